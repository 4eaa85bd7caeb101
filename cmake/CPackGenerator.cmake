# Read by cpack once for each generator: the Debian package installs the
# system layout under /usr, the tarball holds the flat folder.
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_QUILLOW_SYSTEM_PROJECT}")
else()
    set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_QUILLOW_PORTABLE_PROJECT}")
    set(CPACK_PACKAGING_INSTALL_PREFIX /)
    set(CPACK_PACKAGE_FILE_NAME "${CPACK_QUILLOW_ARCHIVE_NAME}")
endif()
