# The credits the game shows (Settings, Credits): the licence texts of the fonts it ships and the
# Debian copyright files of the libraries it is built with, gathered into build/licences with an
# index, credits.txt (name, use and licence file, tab-separated). `cmake --install` puts the folder
# beside the assets, in P/share/rallybrawl/licences. Each library is found by the header the
# build includes; the package that owns it gives the copyright file.
set(RB_LICENCES_DIR ${CMAKE_BINARY_DIR}/licences)
file(REMOVE_RECURSE ${RB_LICENCES_DIR})
file(MAKE_DIRECTORY ${RB_LICENCES_DIR})
set(RB_CREDITS "")

function(rb_credit_file name use source file)
  configure_file(${source} ${RB_LICENCES_DIR}/${file} COPYONLY)
  set(RB_CREDITS "${RB_CREDITS}${name}\t${use}\t${file}\n" PARENT_SCOPE)
endfunction()

# name | what the game uses it for | a header of it the build includes
set(RB_CREDITED_LIBRARIES
  "SDL2|window, input, gamepads and touch|SDL2/SDL.h"
  "libepoxy|OpenGL function loading|epoxy/gl.h"
  "Bullet Physics|rigid bodies, triggers and ray casts|bullet/btBulletDynamicsCommon.h"
  "OpenAL Soft|sound output|AL/al.h"
  "libcurl|the web service's requests|curl/curl.h"
  "stb|images, fonts and screenshots|stb/stb_image.h"
  "GLM|vector and matrix maths|glm/glm.hpp"
  "JSON for Modern C++|data files and settings|nlohmann/json.hpp"
  "CLI11|the command line|CLI/CLI.hpp")
foreach(entry IN LISTS RB_CREDITED_LIBRARIES)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 use)
  list(GET parts 2 header)
  find_file(RB_HEADER_${header} ${header} PATHS /usr/include /usr/include/${CMAKE_LIBRARY_ARCHITECTURE} NO_CACHE)
  set(package "")
  if(RB_HEADER_${header})
    execute_process(COMMAND dpkg-query -S ${RB_HEADER_${header}} OUTPUT_VARIABLE owner ERROR_QUIET
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REGEX REPLACE ":.*" "" package "${owner}")
  endif()
  if(package AND EXISTS /usr/share/doc/${package}/copyright)
    rb_credit_file("${name}" "${use}" /usr/share/doc/${package}/copyright ${package}.copyright)
  else()
    message(WARNING "No Debian copyright file found for ${name} (${header}): the credits leave it out")
  endif()
endforeach()
if(RB_SHARED_MATH)
  rb_credit_file("musl" "the trigonometry every build shares, so bouts replay alike everywhere"
                 ${CMAKE_SOURCE_DIR}/third_party/musl-math/copyright musl.copyright)
endif()
rb_credit_file("Bebas Neue" "the titles' and buttons' font" ${CMAKE_SOURCE_DIR}/assets/fonts/BebasNeue-LICENSE.txt
               BebasNeue-LICENSE.txt)
rb_credit_file("Roboto" "the texts' font" ${CMAKE_SOURCE_DIR}/assets/fonts/Roboto-LICENSE.txt Roboto-LICENSE.txt)
file(WRITE ${RB_LICENCES_DIR}/credits.txt "${RB_CREDITS}")
install(DIRECTORY ${RB_LICENCES_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/rallybrawl/licences)
