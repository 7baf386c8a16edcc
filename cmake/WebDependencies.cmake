# The browser build (emscripten): the same targets the native build finds, made from the prefix
# that scripts/web-deps builds (SDL2 and Bullet from Debian's source packages, stb, the header-only
# libraries) and from emscripten's own WebGL2, OpenAL and fetch ports.
set(RB_WEB_DEPS "" CACHE PATH "Prefix with the browser build's libraries (printed by scripts/web-deps)")
if(NOT EXISTS "${RB_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "RB_WEB_DEPS must name the prefix built by scripts/web-deps")
endif()

function(rb_web_library name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM BEFORE INTERFACE ${ARG_INCLUDES})
  target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  target_link_options(${name} INTERFACE ${ARG_OPTIONS})
endfunction()

set(inc ${RB_WEB_DEPS}/include)
set(lib ${RB_WEB_DEPS}/lib)
# Emscripten carries SDL headers of its own: ours come first.
rb_web_library(SDL2::SDL2 INCLUDES ${inc}/SDL2 LIBS ${lib}/libSDL2.a)
rb_web_library(PkgConfig::BULLET INCLUDES ${inc}/bullet
  LIBS ${lib}/libBulletDynamics.a ${lib}/libBulletCollision.a ${lib}/libLinearMath.a)
rb_web_library(PkgConfig::STB INCLUDES ${inc} ${inc}/stb LIBS ${lib}/libstb.a)
rb_web_library(glm::glm INCLUDES ${inc})
rb_web_library(nlohmann_json::nlohmann_json INCLUDES ${inc})
rb_web_library(CLI11::CLI11 INCLUDES ${inc})
# GL through WebGL2; the shim header stands where the native build's loader header is.
rb_web_library(PkgConfig::EPOXY INCLUDES ${CMAKE_SOURCE_DIR}/src/platform/web/include
  OPTIONS -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1)
rb_web_library(OpenAL::OpenAL OPTIONS -lopenal)
rb_web_library(CURL::libcurl OPTIONS -sFETCH=1)
rb_web_library(Threads::Threads)

# What the game needs of the language and runtime: exceptions, and (in place of <coroutine>,
# which this emscripten's library lacks) the shim beside the GL header.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/src/platform/web/include)
# The shim is the only coroutine library this compiler has; its note that LLVM 15 drops it is no
# fault of the game's (the native build uses <coroutine>).
add_compile_options(-Wno-deprecated-experimental-coroutine)
