# What `cmake --install` puts where, and the Debian package `make package`
# builds from it.

# The icons, drawn from the game's own artwork at build time.
set(KELPAR_ICON_SIZES 48 128 256)
set(icon_outputs "")
set(icon_commands "")
foreach(size IN LISTS KELPAR_ICON_SIZES)
  set(icon ${CMAKE_BINARY_DIR}/icons/${size}/kelpar.png)
  list(APPEND icon_outputs ${icon})
  list(APPEND icon_commands COMMAND kelpar-assets --icon ${size}:${icon})
endforeach()
add_custom_command(OUTPUT ${icon_outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/48
          ${CMAKE_BINARY_DIR}/icons/128 ${CMAKE_BINARY_DIR}/icons/256
  ${icon_commands}
  DEPENDS kelpar-assets
  COMMENT "Drawing the icons")
add_custom_target(kelpar_icons ALL DEPENDS ${icon_outputs})

set(KELPAR_APP_ID io.github.kelpar.Kelpar)
configure_file(${PROJECT_SOURCE_DIR}/packaging/${KELPAR_APP_ID}.metainfo.xml
               ${CMAKE_BINARY_DIR}/packaging/${KELPAR_APP_ID}.metainfo.xml @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/kelpar.6
               ${CMAKE_BINARY_DIR}/packaging/kelpar.6 @ONLY)

install(TARGETS kelpar kelpar-headless RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(data_files KELPAR.OV1 KELPAR.OV2 KELPAR.JFT KELPAR.OV4 KELPAR.OV5 KELPAR.OV7)
list(TRANSFORM data_files PREPEND ${CMAKE_BINARY_DIR}/)
install(FILES ${data_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/kelpar)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${KELPAR_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${KELPAR_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS KELPAR_ICON_SIZES)
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}/kelpar.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/packaging/kelpar.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package; its dependencies are read off the binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelpar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "KELPAR developers <kelpar@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "logic game: keep the boat afloat by turning the tiles ahead of it")
set(CPACK_PACKAGE_DESCRIPTION
    "A boat stands on a sea of channel tiles; when the clock has run down it sails one cell\n"
    "a second and sinks where the cell ahead has no channel that takes it. Click the tiles\n"
    "ahead of it to turn them. Thirty levels, bonus rounds and a top-ten table, on the\n"
    "game's own emulated DOS machine with an EGA screen and the PC speaker.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
