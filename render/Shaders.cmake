# Embeds the shaders of render/shaders/ into the render library.
file(GLOB FOREST_SHADER_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/shaders/*.vert ${CMAKE_CURRENT_LIST_DIR}/shaders/*.frag)
set(FOREST_SHADER_INC ${CMAKE_BINARY_DIR}/generated/render/EmbeddedShaders.inc)
add_custom_command(
  OUTPUT ${FOREST_SHADER_INC}
  COMMAND ${CMAKE_COMMAND} -DSHADER_DIR=${CMAKE_CURRENT_LIST_DIR}/shaders -DOUT=${FOREST_SHADER_INC}
          -P ${CMAKE_CURRENT_LIST_DIR}/EmbedShaders.cmake
  DEPENDS ${FOREST_SHADER_FILES} ${CMAKE_CURRENT_LIST_DIR}/EmbedShaders.cmake
  COMMENT "Embedding shaders"
  VERBATIM)
target_sources(render PRIVATE ${FOREST_SHADER_INC})
target_include_directories(render PRIVATE ${CMAKE_BINARY_DIR}/generated)
