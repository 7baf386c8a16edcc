# The browser build's program: rallybrawl.js and rallybrawl.wasm, with the assets packed into
# rallybrawl.data. The page (web/index.html) is ours: linking to .html breaks in this emscripten's
# packaging at -O1 and above.
set_target_properties(rallybrawl PROPERTIES SUFFIX ".js")
set(RB_WEB_LINK_OPTIONS
  -sENVIRONMENT=web
  -sMODULARIZE=0
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sMAXIMUM_MEMORY=268435456
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  "-sEXPORTED_FUNCTIONS=_main,_rb_buttons_json,_rb_texts_json,_rb_cards_json,_rb_overlays_json,_rb_log_json,_rb_stats_json,_rb_share_ended,_rb_hold_quality_rung,_rb_trace_json,_rb_replay_json"
  "-sEXPORTED_RUNTIME_METHODS=FS,IDBFS,UTF8ToString,addRunDependency,removeRunDependency"
  --js-library ${CMAKE_SOURCE_DIR}/web/pixel-ratio.js
  --preload-file ${CMAKE_SOURCE_DIR}/assets@/assets
  --exclude-file ${CMAKE_SOURCE_DIR}/assets/demo)
target_link_options(rallybrawl PRIVATE ${RB_WEB_LINK_OPTIONS})
set_property(TARGET rallybrawl APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/pixel-ratio.js)
