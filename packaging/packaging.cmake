# Desktop integration and the Debian package: the menu entry, the hicolor icons (made by
# tools/gen_icons.py), the AppStream metainfo, the manual page, the copyright and changelog, and
# CPack's .deb (`make deb`). Included from the top-level CMakeLists.txt.

# The desktop and AppStream id (reverse-DNS); the .desktop and metainfo files are named after it.
set(PV_APP_ID "com.pinvale.bowling3d" CACHE STRING "Desktop and AppStream id")

set(PV_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_CURRENT_LIST_DIR}/pinvale3d.desktop.in ${PV_PACKAGING_OUT}/${PV_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/pinvale3d.metainfo.xml.in
  ${PV_PACKAGING_OUT}/${PV_APP_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${PV_PACKAGING_OUT}/changelog @ONLY)

# Debian wants manual pages and changelogs compressed, reproducibly (no name, no time stamp).
find_program(PV_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${PV_PACKAGING_OUT}/pinvale3d.6.gz
  COMMAND ${PV_GZIP} -9nc ${CMAKE_CURRENT_LIST_DIR}/pinvale3d.6 > ${PV_PACKAGING_OUT}/pinvale3d.6.gz
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/pinvale3d.6 VERBATIM)
add_custom_command(OUTPUT ${PV_PACKAGING_OUT}/changelog.gz
  COMMAND ${PV_GZIP} -9nc ${PV_PACKAGING_OUT}/changelog > ${PV_PACKAGING_OUT}/changelog.gz
  DEPENDS ${PV_PACKAGING_OUT}/changelog VERBATIM)
# Part of the default build, so that `cmake --install` always finds them.
add_custom_target(pv_packaging_files ALL
  DEPENDS ${PV_PACKAGING_OUT}/pinvale3d.6.gz ${PV_PACKAGING_OUT}/changelog.gz)

install(FILES ${PV_PACKAGING_OUT}/${PV_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PV_PACKAGING_OUT}/${PV_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${PV_PACKAGING_OUT}/pinvale3d.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${PV_PACKAGING_OUT}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pinvale3d)
set(CPACK_PACKAGE_VERSION ${PV_VERSION_STRING})
set(CPACK_PACKAGE_VENDOR "${PV_PUBLISHER_NAME}")
set(CPACK_PACKAGE_CONTACT "${PV_PUBLISHER_NAME} <games@${PV_MAIL_DOMAIN}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ten-pin bowling game in 3D")
# The synopsis comes from the summary; CPack indents these lines.
set(CPACK_PACKAGE_DESCRIPTION "Bowl alone, against the computer, or take turns with up to four players.
Full ten-pin rules, a swipe throw with two spin styles, pins that fall by
physics, a sliding scorecard, statistics and high scores.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PV_WEB_URL}")
# Libraries found by dpkg-shlibdeps; the font and the GL driver are looked up at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk, libgl1-mesa-dri | libgl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
