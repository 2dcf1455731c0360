# Writes every shader of render/shaders/ into a C++ include file as raw string
# literals, so the binary needs no files at run time. Run with -P, given
# SHADER_DIR and OUT.
file(GLOB files ${SHADER_DIR}/*.vert ${SHADER_DIR}/*.frag)
list(SORT files)
set(text "// Generated from render/shaders/ at build time; edit the shader files instead.\n")
foreach(f ${files})
  get_filename_component(name ${f} NAME)
  file(READ ${f} body)
  string(APPEND text "{\"${name}\", R\"forest_glsl(${body})forest_glsl\"},\n")
endforeach()
file(WRITE ${OUT}.tmp "${text}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUT}.tmp ${OUT})
