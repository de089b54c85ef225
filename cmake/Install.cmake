# Install rules and the Debian package. `cmake --install build --prefix DIR` lays the game out as a
# distribution would (executable, desktop file, icons, AppStream metainfo); cpack wraps that same layout
# in a .deb (scripts/package). The installed game needs nothing from the source or build tree: the tuning
# file is built into the executable, sounds and meshes are generated, fonts come from fonts-dejavu-core.
include(GNUInstallDirs)

set(LEAPLING_VERSION 0.1.0)
# The freedesktop application id: the desktop file, the icon and the metainfo are named after it.
set(LEAPLING_APP_ID org.leapling.Leapling)

add_subdirectory(${PROJECT_SOURCE_DIR}/tools/icon ${CMAKE_BINARY_DIR}/tools/icon)

set(metainfo ${CMAKE_BINARY_DIR}/packaging/${LEAPLING_APP_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/packaging/${LEAPLING_APP_ID}.metainfo.xml.in ${metainfo} @ONLY)

install(TARGETS leapling RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${LEAPLING_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# The repository carries no licence file yet; whichever of these appears is shipped with the game.
foreach(name LICENSE LICENSE.md LICENSE.txt COPYING)
  if(EXISTS ${PROJECT_SOURCE_DIR}/${name})
    install(FILES ${PROJECT_SOURCE_DIR}/${name} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/leapling)
    set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/${name})
    break()
  endif()
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME leapling)
set(CPACK_PACKAGE_VERSION ${LEAPLING_VERSION})
set(CPACK_PACKAGE_CONTACT "Leapling developers <maintainers@leapling.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-finger 3D jump game")
set(CPACK_PACKAGE_DESCRIPTION "Press and hold to charge, release to leap to the next platform.
Landings near a platform's centre are perfect and pay growing coin combos; coins buy skins and
dances, and four theme maps and an endless mode wait to be unlocked.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps finds the libraries the executable links (SDL2, SDL2_mixer, SDL2_ttf, Bullet, SQLite,
# epoxy, fmt, ...). What the game opens at run time by path or through dlopen is listed by hand: the
# DejaVu fonts, and the GL libraries that SDL and epoxy load with Mesa's drivers behind them (ES through
# EGL first, desktop GL through GLX as the fallback).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libegl1, libgles2, libgl1, libgl1-mesa-dri")
include(CPack)
