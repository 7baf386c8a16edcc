# One set of float trigonometric functions for both builds: musl's (third_party/musl-math, from
# Debian's source package), linked whole into every program of the game, so the desktop uses them
# in place of glibc's and the browser in place of its own C library's. Bullet on the desktop is
# Debian's shared library: the program exports the functions, and the dynamic linker binds
# Bullet's calls to them as it binds every call to a symbol the program defines (a test checks
# it). RB_SHARED_MATH=OFF leaves each build with its C library's functions: desktop and browser
# bouts then drift apart, which the cross-build test shows.
option(RB_SHARED_MATH "Compile musl's float trigonometry into the game (desktop and browser alike)" ON)

# The simulation rounds each operation on its own: no a*b+c fused into one rounding where a
# machine offers it (the browser's never does).
add_compile_options(-ffp-contract=off)

set(RB_SHARED_MATH_FUNCTIONS sinf cosf sincosf tanf asinf acosf atanf atan2f)
add_library(rb_shared_math INTERFACE)
if(RB_SHARED_MATH)
  set(musl ${CMAKE_SOURCE_DIR}/third_party/musl-math)
  file(GLOB musl_sources CONFIGURE_DEPENDS ${musl}/src/*.c)
  add_library(rb_musl_math STATIC ${musl_sources})
  target_include_directories(rb_musl_math PRIVATE ${musl}/src)
  # Their own code, as musl compiles it: no warnings of ours, no builtins standing in for calls.
  target_compile_options(rb_musl_math PRIVATE -include ${musl}/shim/musl_shim.h -fno-builtin -w)
  set_target_properties(rb_musl_math PROPERTIES C_STANDARD 99 C_EXTENSIONS ON POSITION_INDEPENDENT_CODE OFF)
  if(EMSCRIPTEN AND NOT CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED)
    # CMake knows no whole-archive link for emscripten; its linker takes GNU ld's flags.
    set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
    set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
  endif()
  target_link_libraries(rb_shared_math INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,rb_musl_math>")
  if(NOT EMSCRIPTEN)
    foreach(fn IN LISTS RB_SHARED_MATH_FUNCTIONS)
      target_link_options(rb_shared_math INTERFACE "LINKER:--export-dynamic-symbol=${fn}")
    endforeach()
  endif()
  target_compile_definitions(rb_shared_math INTERFACE RB_SHARED_MATH=1)
else()
  target_compile_definitions(rb_shared_math INTERFACE RB_SHARED_MATH=0)
endif()
