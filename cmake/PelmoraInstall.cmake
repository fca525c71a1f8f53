# SPDX-License-Identifier: GPL-3.0-or-later
# Install rules and the Debian packages. Three components, each its own
# package:
#   data     pelmora-data (Architecture: all): the two database assets, the
#            proper-name resource and the credits
#   app      pelmora: the reader, its modules (online, SWORD, speech),
#            desktop entry, metadata, icons and manual page; depends on
#            pelmora-data of its version
#   service  pelmora-content-service: the content service, its systemd unit
#            and manual page, with maintainer scripts for the unit
# The two architecture-dependent packages each get a -dbgsym package with
# their debug symbols (the binaries in the packages are stripped).
#
#   cmake --install build --prefix DIR     everything into DIR
#   packaging/build-packages.sh DIR        the packages, built as Debian builds
#                                          them (see that script)
#
# The fonts are not installed: Debian ships them (the package depends on its
# font packages), and the program finds them through fontconfig.

install(TARGETS pelmora RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT app)
install(TARGETS pelmora_online_module pelmora_sword_module pelmora_speech_module LIBRARY DESTINATION "${PELMORA_INSTALL_MODULEDIR}" COMPONENT app)
install(FILES "${PELMORA_BIBLE_ASSET}" "${PELMORA_BIBLE_HANT_ASSET}" "${PELMORA_NAMES_RESOURCE}"
        DESTINATION "${PELMORA_INSTALL_DATADIR}/assets" COMPONENT data)
install(FILES "${PROJECT_SOURCE_DIR}/CREDITS" DESTINATION "${PELMORA_INSTALL_DATADIR}" COMPONENT data)

install(TARGETS pelmora-content-service RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT service)
# Relative to the prefix: /usr/lib/systemd/system for the package.
install(FILES "${PROJECT_SOURCE_DIR}/packaging/pelmora-content-service.service"
        DESTINATION "lib/systemd/system" COMPONENT service)

# Manual pages, compressed as Debian wants them (no name or date in the
# gzip header, so that two builds give the same bytes).
foreach(page pelmora.1 pelmora-content-service.1)
  set(_page_gz "${PROJECT_BINARY_DIR}/man/${page}.gz")
  add_custom_command(OUTPUT "${_page_gz}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${PROJECT_BINARY_DIR}/man"
    COMMAND sh -c "gzip -9 -n -c \"$0\" > \"$1\"" "${PROJECT_SOURCE_DIR}/data/man/${page}" "${_page_gz}"
    DEPENDS "${PROJECT_SOURCE_DIR}/data/man/${page}"
    VERBATIM)
  list(APPEND _man_pages "${_page_gz}")
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${_man_pages})
install(FILES "${PROJECT_BINARY_DIR}/man/pelmora.1.gz"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT app)
install(FILES "${PROJECT_BINARY_DIR}/man/pelmora-content-service.1.gz"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT service)

# Debian wants a copyright file and a compressed changelog in each package's
# documentation folder; the reader's and the data package have the credits
# there too.
configure_file("${PROJECT_SOURCE_DIR}/packaging/changelog.in" "${PROJECT_BINARY_DIR}/packaging/changelog" @ONLY)
set(_changelog "${PROJECT_BINARY_DIR}/packaging/changelog.gz")
add_custom_command(OUTPUT "${_changelog}"
  COMMAND gzip -9 -n -k -f "${PROJECT_BINARY_DIR}/packaging/changelog"
  DEPENDS "${PROJECT_BINARY_DIR}/packaging/changelog"
  VERBATIM)
add_custom_target(package_changelog ALL DEPENDS "${_changelog}")
foreach(component data app service)
  if(component STREQUAL "app")
    set(_package pelmora)
  else()
    set(_package pelmora-${component})
    if(component STREQUAL "service")
      set(_package pelmora-content-service)
    endif()
  endif()
  set(_docdir "${CMAKE_INSTALL_DATAROOTDIR}/doc/${_package}")
  install(FILES "${PROJECT_SOURCE_DIR}/packaging/copyright"
          DESTINATION "${_docdir}" COMPONENT ${component})
  install(FILES "${_changelog}" DESTINATION "${_docdir}" COMPONENT ${component})
endforeach()
foreach(component data app)
  set(_package pelmora-data)
  if(component STREQUAL "app")
    set(_package pelmora)
  endif()
  install(FILES "${PROJECT_SOURCE_DIR}/CREDITS" DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/${_package}" COMPONENT ${component})
endforeach()

# ---- Debian packages --------------------------------------------------------
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "pelmora")
set(CPACK_PACKAGE_VERSION "${PELMORA_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Pelmora developers")
set(CPACK_PACKAGE_CONTACT "The Pelmora developers <packages@pelmora.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://pelmora.org/")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
# Stripping is the debug packages' work: the symbols are split off first.
set(CPACK_STRIP_FILES OFF)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_COMPONENTS_ALL data app service)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# Two runs on the same build give the same bytes: file dates are clamped to
# SOURCE_DATE_EPOCH (build-packages.sh takes it from the last commit, and
# builds the packages again with dpkg-deb, xz-compressed; CPack's own
# compression need only be quick).
set(CPACK_DEBIAN_COMPRESSION_TYPE "gzip")

set(CPACK_DEBIAN_DATA_PACKAGE_NAME "pelmora-data")
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE "all")
set(CPACK_DEBIAN_DATA_PACKAGE_SECTION "text")
set(CPACK_DEBIAN_DATA_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_DATA_DEBUGINFO_PACKAGE OFF)
set(CPACK_COMPONENT_DATA_DESCRIPTION
"Chinese Union Version Bible reader and video catalogue - data
Pelmora is a desktop application for Chinese-speaking readers of the Bible.
.
This package holds the data the reader uses on every architecture: the
Chinese Union Version in simplified and in traditional script as SQLite
databases (with section titles and the positions of proper names), the
proper-name lists, and the credits of these works.")

set(CPACK_DEBIAN_APP_PACKAGE_NAME "pelmora")
set(CPACK_DEBIAN_APP_PACKAGE_SECTION "text")
# Beyond the linked libraries: the SQLite driver and the SVG icon engine are
# Qt plugins, libVLC and OpenCC are loaded when first needed (libVLC then
# loads its codecs as plugins), and the fonts come from Debian's font packages.
set(CPACK_DEBIAN_APP_PACKAGE_DEPENDS
    "pelmora-data (= ${PELMORA_VERSION}), libqt6sql6-sqlite, libqt6svg6, libvlc5, vlc-plugin-base, libopencc1.1, fonts-noto-core, fonts-noto-cjk, fonts-material-design-icons-iconfont")
# Reading aloud goes through Qt TextToSpeech, which speaks only with an
# engine plugin: speech-dispatcher's (with its espeak-ng voices, Mandarin
# among them). The reader reads without them.
set(CPACK_DEBIAN_APP_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-speech-speechd-plugin, speech-dispatcher")
# The reader shows the installed SWORD modules: it is the front end that
# libsword recommends, so apt need not bring another one with it.
set(CPACK_DEBIAN_APP_PACKAGE_PROVIDES "sword-frontend")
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
# The unit is enabled and started on installation, stopped on removal and
# forgotten on purge, as debhelper's scripts do it; purge also removes the
# service's data.
set(CPACK_DEBIAN_SERVICE_PACKAGE_CONTROL_EXTRA
    "${PROJECT_SOURCE_DIR}/packaging/service/postinst"
    "${PROJECT_SOURCE_DIR}/packaging/service/prerm"
    "${PROJECT_SOURCE_DIR}/packaging/service/postrm")
set(CPACK_COMPONENT_SERVICE_DESCRIPTION
"Content service for the Pelmora video catalogue
Serves the catalogue, the service check, the host list and the update feed
that Pelmora asks for, over HTTP on the loopback address. A systemd unit runs
it as a dynamic user with its data in /var/lib/pelmora-content-service; the
port is a setting of the unit.")

include(CPack)
