# `cmake --install build --prefix P`: the game and the web service into P/bin, the assets into
# P/share/rallybrawl/assets (the game finds them beside its binary from any working folder), the
# desktop entry into P/share/applications and the icon, as SVG and rendered PNGs, into the
# hicolor theme under P/share/icons; the credits' licences into P/share/rallybrawl/licences.
include(GNUInstallDirs)
if(NOT EMSCRIPTEN)
  include(${CMAKE_SOURCE_DIR}/cmake/Credits.cmake)
endif()

install(TARGETS rallybrawl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET rallybrawl-server)
  install(TARGETS rallybrawl-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/rallybrawl/assets)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/rallybrawl.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/rallybrawl.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/packaging/icons/hicolor/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
