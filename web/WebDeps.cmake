# The browser build's libraries, compiled by emscripten from the sources in
# FOREST_WEB_DEPS (read-only; everything is built in the build tree), under
# the same target and variable names the desktop build takes from Debian:
#   Recast/Detour/DetourCrowd, SDL 2.0.20 (emscripten's own port, fed from
#   these sources by scripts/web.sh), SDL_mixer 2.0.4, FreeType 2.14.3 and
#   Mbed TLS 3.6.6's AES. Header-only libraries (glm, nlohmann-json, CLI11,
#   stb) come from Debian's /usr/include through a folder of links, so the
#   rest of /usr/include never reaches the browser build.

set(FOREST_WEB_DEPS "" CACHE PATH "Folder of the browser build's library sources")
if(NOT FOREST_WEB_DEPS OR NOT EXISTS "${FOREST_WEB_DEPS}/recastnavigation")
  message(FATAL_ERROR "FOREST_WEB_DEPS must name the library sources folder (see README), got '${FOREST_WEB_DEPS}'")
endif()
set(deps "${FOREST_WEB_DEPS}")

# ---- header-only libraries from Debian, through links -----------------------
set(header_links "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${header_links}")
foreach(dir glm nlohmann CLI stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing (Debian packages libglm-dev, nlohmann-json3-dev, libcli11-dev, libstb-dev)")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${header_links}/${dir}" SYMBOLIC)
endforeach()
# The renderer names its GL entry points by the Khronos core header's types
# (Debian's libgl-dev); only that one header, beside emscripten's own GL headers.
if(NOT EXISTS /usr/include/GL/glcorearb.h)
  message(FATAL_ERROR "/usr/include/GL/glcorearb.h is missing (Debian package libgl-dev)")
endif()
file(MAKE_DIRECTORY "${header_links}/GL")
file(CREATE_LINK /usr/include/GL/glcorearb.h "${header_links}/GL/glcorearb.h" SYMBOLIC)
add_library(web_host_headers INTERFACE)
target_include_directories(web_host_headers SYSTEM INTERFACE "${header_links}")
add_library(glm::glm ALIAS web_host_headers)
add_library(nlohmann_json::nlohmann_json ALIAS web_host_headers)
add_library(CLI11::CLI11 ALIAS web_host_headers)
set(STB_INCLUDE_DIR "${header_links}/stb")

# ---- Recast / Detour / DetourCrowd ----------------------------------------
set(rn "${deps}/recastnavigation")
file(GLOB recast_src "${rn}/Recast/Source/*.cpp")
file(GLOB detour_src "${rn}/Detour/Source/*.cpp")
file(GLOB crowd_src "${rn}/DetourCrowd/Source/*.cpp")
add_library(web_recast STATIC ${recast_src})
add_library(web_detour STATIC ${detour_src})
add_library(web_detour_crowd STATIC ${crowd_src})
set(RECAST_INCLUDE_DIR "${rn}/Recast/Include" "${rn}/Detour/Include" "${rn}/DetourCrowd/Include")
foreach(t web_recast web_detour web_detour_crowd)
  target_include_directories(${t} PUBLIC ${RECAST_INCLUDE_DIR})
  target_compile_options(${t} PRIVATE -w)
endforeach()
target_link_libraries(web_detour_crowd PUBLIC web_detour)
set(RECAST_LIB web_recast)
set(DETOUR_LIB web_detour)
set(DETOUR_CROWD_LIB web_detour_crowd)

# ---- Mbed TLS: only the AES the save files need ------------------------------
add_library(forest_aes STATIC "${deps}/mbedtls/library/aes.c" "${deps}/mbedtls/library/platform_util.c")
target_include_directories(forest_aes PUBLIC "${deps}/mbedtls/include" PRIVATE "${deps}/mbedtls/library")
target_compile_options(forest_aes PRIVATE -w)

# ---- SDL2: emscripten's port (built from the sources in its cache) ----------
add_library(web_sdl2 INTERFACE)
target_compile_options(web_sdl2 INTERFACE "-sUSE_SDL=2")
target_link_options(web_sdl2 INTERFACE "-sUSE_SDL=2")
add_library(SDL2::SDL2 ALIAS web_sdl2)

# ---- SDL_mixer: the mixer core; the game plays raw samples, so no decoders ---
set(mix "${deps}/SDL2_mixer")
add_library(web_sdl2_mixer STATIC
  "${mix}/mixer.c" "${mix}/music.c" "${mix}/effect_position.c" "${mix}/effect_stereoreverse.c"
  "${mix}/effects_internal.c" "${mix}/load_aiff.c" "${mix}/load_voc.c")
target_include_directories(web_sdl2_mixer PUBLIC "${mix}" PRIVATE "${CMAKE_SOURCE_DIR}/web/mixer-include")
target_link_libraries(web_sdl2_mixer PUBLIC web_sdl2)
target_compile_options(web_sdl2_mixer PRIVATE -w)
add_library(SDL2_mixer::SDL2_mixer ALIAS web_sdl2_mixer)

# ---- FreeType, without its optional codecs ------------------------------------
foreach(opt FT_DISABLE_ZLIB FT_DISABLE_BZIP2 FT_DISABLE_PNG FT_DISABLE_HARFBUZZ FT_DISABLE_BROTLI)
  set(${opt} TRUE CACHE BOOL "" FORCE)
endforeach()
set(SKIP_INSTALL_ALL TRUE)
add_subdirectory("${deps}/freetype" "${CMAKE_BINARY_DIR}/freetype" EXCLUDE_FROM_ALL)
target_compile_options(freetype PRIVATE -w)
add_library(Freetype::Freetype ALIAS freetype)

# ---- OpenGL ES 3 = WebGL 2 ----------------------------------------------------
add_library(web_gl INTERFACE)
target_link_options(web_gl INTERFACE "-sMIN_WEBGL_VERSION=2" "-sMAX_WEBGL_VERSION=2")
add_library(OpenGL::GL ALIAS web_gl)

# emscripten 3.1.6's libc++ keeps the coroutine types in std::experimental
# (engine/Platform.h); clang warns of that on every routine.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>")

# WebAssembly's 128-bit SIMD (every browser and Node since 2021): the
# compiler vectorises the matrix products as it does with SSE on the desktop.
# Vectorised float arithmetic rounds exactly as scalar arithmetic does.
add_compile_options(-msimd128)
add_link_options(-msimd128)

# Link-time optimisation: the simulation's hot loops cross files (the crowd,
# the transforms, the components' updates); inlining across them makes the
# Node build's autoplay about an eighth faster. Floating-point results are
# unchanged: contraction stays off and no fast-math is used.
add_compile_options(-flto)
add_link_options(-flto)

# ---- C++ exceptions: only the command line parser (CLI11) throws and catches;
# everything else is built without the cost of exception support.
set_source_files_properties("${CMAKE_SOURCE_DIR}/app/Options.cpp" PROPERTIES COMPILE_OPTIONS "-fexceptions"
                            SKIP_PRECOMPILE_HEADERS ON)
add_link_options("-fexceptions")
