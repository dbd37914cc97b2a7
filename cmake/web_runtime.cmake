# The web runtime, when emscripten is installed: this project configured
# again with emscripten in build/web-runtime, built with every build, its
# player page written to build/share/mirvol/web/player.html (where
# mirvol-play --export-html finds it) and installed to share/mirvol/web.
include(GNUInstallDirs)
option(MIRVOL_WEB "Build the web runtime when emscripten is installed" ON)
find_program(MIRVOL_EMCMAKE emcmake)
set(MIRVOL_WEB_RUNTIME "")
if(MIRVOL_WEB AND MIRVOL_EMCMAKE)
  include(ExternalProject)
  set(MIRVOL_WEB_RUNTIME ${CMAKE_BINARY_DIR}/share/mirvol/web/player.html)
  # Debian's emscripten tools find their node modules only through NODE_PATH.
  set(env ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
  ExternalProject_Add(mirvol_web_runtime
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/web-runtime
    CONFIGURE_COMMAND ${env} ${MIRVOL_EMCMAKE} ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR>
      -G ${CMAKE_GENERATOR} -DCMAKE_BUILD_TYPE=MinSizeRel -DMIRVOL_WERROR=OFF
      # Built for size: the page carries the module.
      "-DCMAKE_CXX_FLAGS_MINSIZEREL=-Oz -DNDEBUG" "-DCMAKE_C_FLAGS_MINSIZEREL=-Oz -DNDEBUG"
      -DMIRVOL_WEB_OUTPUT_DIR=${CMAKE_BINARY_DIR}/share/mirvol/web
    BUILD_COMMAND ${env} ${CMAKE_COMMAND} --build <BINARY_DIR> --target mirvol_web_page_runtime
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${MIRVOL_WEB_RUNTIME})
  install(FILES ${MIRVOL_WEB_RUNTIME} DESTINATION ${CMAKE_INSTALL_DATADIR}/mirvol/web)
endif()
