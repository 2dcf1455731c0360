# The browser build's two programs, from the same libraries:
#   build/web/forest.js (+ .wasm, .data): the page's game, a frame per
#     animation frame, saves in IndexedDB (IDBFS), the font subset preloaded;
#   build/web-node/forest.js (+ .wasm): the desktop's command line under Node,
#     on the real file system (headless runs, the bot, the determinism check).

set(FOREST_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Where the page goes")
set(FOREST_WEB_NODE_OUT "${CMAKE_SOURCE_DIR}/build/web-node" CACHE PATH "Where the Node build goes")
set(FOREST_WEB_FONT "" CACHE FILEPATH "The font subset the page preloads")

set(web_common_link
  "-sALLOW_MEMORY_GROWTH=1" "-sINITIAL_MEMORY=67108864" "-sTOTAL_STACK=1048576")

add_executable(forest_page app/web/WebMain.cpp app/web/WebHook.cpp)
target_link_libraries(forest_page PRIVATE forest_app)
target_compile_options(forest_page PRIVATE ${FOREST_WARNINGS})
set_target_properties(forest_page PROPERTIES OUTPUT_NAME forest SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${FOREST_WEB_OUT}")
target_link_options(forest_page PRIVATE ${web_common_link}
  "-sENVIRONMENT=web" "-lidbfs.js"
  "-sEXPORTED_FUNCTIONS=_main,_forest_pause,_forest_scene,_forest_frame,_forest_report,_forest_rect,_forest_text,_forest_tagged,_forest_stats,_free"
  "-sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,FS,IDBFS,ENV"
  "-sEXIT_RUNTIME=0")
if(FOREST_WEB_FONT)
  target_link_options(forest_page PRIVATE "--preload-file" "${FOREST_WEB_FONT}@/assets/font.ttf")
  set_property(TARGET forest_page APPEND PROPERTY LINK_DEPENDS "${FOREST_WEB_FONT}")
endif()

add_executable(forest_node app/main.cpp)
target_link_libraries(forest_node PRIVATE forest_app)
target_compile_options(forest_node PRIVATE ${FOREST_WARNINGS})
set_target_properties(forest_node PROPERTIES OUTPUT_NAME forest SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${FOREST_WEB_NODE_OUT}")
target_link_options(forest_node PRIVATE ${web_common_link} "-sENVIRONMENT=node" "-sNODERAWFS=1" "-sEXIT_RUNTIME=1")
