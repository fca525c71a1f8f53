# SPDX-License-Identifier: GPL-3.0-or-later
# Install rules and the Debian packages. Two components: "app" (the reader
# with its data, desktop entry, metadata and icons) and "service" (the content
# service with its systemd unit), each its own package.
#
#   cmake --install build --prefix DIR     everything into DIR
#   cd build && cpack -G DEB               pelmora_<version>_<arch>.deb and
#                                          pelmora-content-service_<version>_<arch>.deb
#
# The fonts are not installed: Debian ships them (the package depends on its
# font packages), and the program finds them through fontconfig.

install(TARGETS pelmora RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT app)
install(TARGETS pelmora_online_module pelmora_sword_module LIBRARY DESTINATION "${PELMORA_INSTALL_MODULEDIR}" COMPONENT app)
install(FILES "${PELMORA_BIBLE_ASSET}" "${PELMORA_BIBLE_HANT_ASSET}" DESTINATION "${PELMORA_INSTALL_DATADIR}/assets" COMPONENT app)
install(FILES "${PROJECT_SOURCE_DIR}/CREDITS" DESTINATION "${PELMORA_INSTALL_DATADIR}" COMPONENT app)

install(TARGETS pelmora-content-service RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT service)
# Relative to the prefix: /usr/lib/systemd/system for the package.
install(FILES "${PROJECT_SOURCE_DIR}/packaging/pelmora-content-service.service"
        DESTINATION "lib/systemd/system" COMPONENT service)

# Debian wants a copyright file and a compressed changelog in each package's
# documentation folder.
configure_file("${PROJECT_SOURCE_DIR}/packaging/changelog.in" "${PROJECT_BINARY_DIR}/packaging/changelog" @ONLY)
set(_changelog "${PROJECT_BINARY_DIR}/packaging/changelog.gz")
add_custom_command(OUTPUT "${_changelog}"
  COMMAND gzip -9 -n -k -f "${PROJECT_BINARY_DIR}/packaging/changelog"
  DEPENDS "${PROJECT_BINARY_DIR}/packaging/changelog"
  VERBATIM)
add_custom_target(package_changelog ALL DEPENDS "${_changelog}")
foreach(component app service)
  if(component STREQUAL "app")
    set(_package pelmora)
  else()
    set(_package pelmora-content-service)
  endif()
  install(FILES "${PROJECT_SOURCE_DIR}/packaging/${_package}.copyright"
          DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/${_package}" RENAME copyright COMPONENT ${component})
  install(FILES "${_changelog}"
          DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/${_package}" COMPONENT ${component})
endforeach()

# ---- Debian packages --------------------------------------------------------
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "pelmora")
set(CPACK_PACKAGE_VERSION "${PELMORA_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Pelmora developers")
set(CPACK_PACKAGE_CONTACT "The Pelmora developers <packages@pelmora.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://pelmora.org/")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL app service)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")

set(CPACK_DEBIAN_APP_PACKAGE_NAME "pelmora")
set(CPACK_DEBIAN_APP_PACKAGE_SECTION "text")
# Beyond the linked libraries: the SQLite driver and the SVG icon engine are
# Qt plugins, libVLC and OpenCC are loaded when first needed (libVLC then
# loads its codecs as plugins), and the fonts come from Debian's font packages.
set(CPACK_DEBIAN_APP_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libqt6svg6, libvlc5, vlc-plugin-base, libopencc1.1, fonts-noto-core, fonts-noto-cjk, fonts-material-design-icons-iconfont")
set(CPACK_DEBIAN_APP_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_COMPONENT_APP_DESCRIPTION
"Chinese Union Version Bible reader and video catalogue
Pelmora is a desktop application for Chinese-speaking readers of the Bible.
It reads the Chinese Union Version offline (book and chapter lists, section
titles, proper names underlined, verse copying with references, keyword
search, adjustable text size) and plays videos and audio programmes from an
online catalogue.")

set(CPACK_DEBIAN_SERVICE_PACKAGE_NAME "pelmora-content-service")
set(CPACK_DEBIAN_SERVICE_PACKAGE_SECTION "net")
# ffmpeg makes the sample media when the service seeds its data folder.
set(CPACK_DEBIAN_SERVICE_PACKAGE_DEPENDS "ffmpeg, fonts-noto-core")
set(CPACK_COMPONENT_SERVICE_DESCRIPTION
"Content service for the Pelmora video catalogue
Serves the catalogue, the service check, the host list and the update feed
that Pelmora asks for, over HTTP on the loopback address. A systemd unit runs
it as a dynamic user with its data in /var/lib/pelmora-content-service; the
port is a setting of the unit.")

include(CPack)
