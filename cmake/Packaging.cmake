# ./build.sh package: the Debian package and the tarball, in the build folder.
# The package takes the install rules' "system" component under /usr, the
# tarball their "portable" one (cmake/CPackGenerator.cmake chooses).
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_NAME quillow)
set(CPACK_PACKAGE_VENDOR Osmerin)
set(CPACK_PACKAGE_CONTACT "${QUILLOW_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${QUILLOW_PRODUCT_URL}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time stereo widener plug-in (VST3, LV2) and app")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Quillow widens a stereo signal in mid/side form, adding a widened side"
    "signal in one of five modes: double, chorus, phaser, spread and Haas. It"
    "has width, tilt, a mono-bass low cut, a mono-safe mode that leaves the mono"
    "sum untouched, dry/wet mix and output level."
    ""
    "This package holds the VST3 and LV2 plug-ins, which audio hosts find in"
    "the system's plug-in folders, and the standalone app.")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_QUILLOW_SYSTEM_PROJECT "${CMAKE_BINARY_DIR};${PROJECT_NAME};system;/")
set(CPACK_QUILLOW_PORTABLE_PROJECT "${CMAKE_BINARY_DIR};${PROJECT_NAME};portable;/")
set(CPACK_QUILLOW_ARCHIVE_NAME "quillow-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/CPackGenerator.cmake")

include(CPack)
