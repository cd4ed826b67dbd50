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

# Where the project lives, who answers for the package, and the release.
set(KELPAR_HOMEPAGE "https://github.com/kelpar/kelpar" CACHE STRING "The project's address")
set(KELPAR_MAINTAINER "KELPAR developers <kelpar@users.noreply.github.com>" CACHE STRING
    "The package's maintainer, as Name <address>")
# The pictures of docs/screenshots as the project serves them.
set(KELPAR_PICTURES_URL "https://raw.githubusercontent.com/kelpar/kelpar/main/docs/screenshots")
set(KELPAR_RELEASE_DATE 2026-12-25)
set(KELPAR_RELEASE_DATE_RFC2822 "Fri, 25 Dec 2026 12:00:00 +0000")

set(KELPAR_APP_ID io.github.kelpar.kelpar)
set(packaging ${CMAKE_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/${KELPAR_APP_ID}.metainfo.xml
               ${packaging}/${KELPAR_APP_ID}.metainfo.xml @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${packaging}/copyright @ONLY)

# The man pages and the changelog, compressed as Debian keeps them (gzip -n:
# no time stamp, so a build gives the same bytes).
find_program(GZIP gzip REQUIRED)
set(gzipped "")
foreach(page kelpar.6 kelpar-headless.6 kelpar-scores.6 changelog)
  set(source ${PROJECT_SOURCE_DIR}/packaging/${page})
  if(page STREQUAL "changelog")
    set(source ${source}.in)
  endif()
  configure_file(${source} ${packaging}/${page} @ONLY)
  add_custom_command(OUTPUT ${packaging}/${page}.gz
    COMMAND ${GZIP} -9 -n -f -k ${packaging}/${page}
    DEPENDS ${packaging}/${page}
    COMMENT "Compressing ${page}")
  list(APPEND gzipped ${packaging}/${page}.gz)
endforeach()
# The README too: Debian's policy compresses documents over 4 kB.
add_custom_command(OUTPUT ${packaging}/README.md.gz
  COMMAND ${GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/README.md > ${packaging}/README.md.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/README.md
  COMMENT "Compressing README.md")
list(APPEND gzipped ${packaging}/README.md.gz)
add_custom_target(kelpar_gzipped ALL DEPENDS ${gzipped})

install(TARGETS kelpar kelpar-headless kelpar-scores RUNTIME DESTINATION ${KELPAR_INSTALL_BINDIR})
# A stripped install (the package's) also drops the sections that only name
# the compiler, as Debian's own strip step does.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program kelpar kelpar-headless kelpar-scores)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${KELPAR_INSTALL_BINDIR}/\${program}\")
    endforeach()
  endif()")
list(TRANSFORM KELPAR_DATA_FILES PREPEND ${CMAKE_BINARY_DIR}/ OUTPUT_VARIABLE data_files)
install(FILES ${data_files} DESTINATION ${KELPAR_INSTALL_DATADIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${KELPAR_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging}/${KELPAR_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS KELPAR_ICON_SIZES)
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}/kelpar.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${packaging}/kelpar.6.gz ${packaging}/kelpar-headless.6.gz
              ${packaging}/kelpar-scores.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# The shared table's server as a systemd unit, which nothing enables.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/kelpar-scores.service
        DESTINATION lib/systemd/system)
# The README with the pictures it shows, the licence and the changelog.
install(FILES ${packaging}/README.md.gz ${packaging}/copyright ${packaging}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(GLOB readme_pictures ${PROJECT_SOURCE_DIR}/docs/screenshots/*.png)
install(FILES ${readme_pictures} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs/screenshots)

# The Debian package; its dependencies are read off the binaries, which go in
# stripped.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelpar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${KELPAR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "logic game: keep the boat afloat by turning the tiles ahead of it")
# One string (no list: a list would lose its semicolons), lines under 80 columns.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "A boat stands on a sea of channel tiles; when the clock has run down it\n"
  "sails one cell a second and sinks where the cell ahead has no channel that\n"
  "takes it. Click the tiles ahead of it to turn them. Thirty levels, bonus\n"
  "rounds and a top-ten table, on the game's own emulated DOS machine with an\n"
  "EGA screen and the PC speaker.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KELPAR_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
