# The files the Debian package installs besides the binaries: desktop entry,
# icons, AppStream metainfo, manual page, changelog and copyright. They are
# made in the build folder and installed with the system layout.

# The desktop's name for the app: the maker's site name reversed, as AppStream asks.
string(REPLACE "." ";" quillow_site_parts "${QUILLOW_SITE_NAME}")
list(REVERSE quillow_site_parts)
list(JOIN quillow_site_parts "." quillow_app_prefix)
set(QUILLOW_APP_ID "${quillow_app_prefix}.quillow")

# Debian wants a reachable address; without the maker's e-mail the site's domain stands in.
if(QUILLOW_MAINTAINER_EMAIL STREQUAL "")
    set(QUILLOW_PACKAGE_MAINTAINER "Osmerin <noreply@${QUILLOW_SITE_NAME}>")
else()
    string(REGEX REPLACE "^mailto:" "" quillow_maintainer_address "${QUILLOW_MAINTAINER_EMAIL}")
    set(QUILLOW_PACKAGE_MAINTAINER "Osmerin <${quillow_maintainer_address}>")
endif()

execute_process(COMMAND date -u -R -d "${QUILLOW_RELEASE_DATE}"
    OUTPUT_VARIABLE quillow_release_date_rfc2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

set(quillow_files "${CMAKE_BINARY_DIR}/package-files")
set(quillow_packaging "${PROJECT_SOURCE_DIR}/packaging")
configure_file("${quillow_packaging}/quillow.desktop.in" "${quillow_files}/${QUILLOW_APP_ID}.desktop" @ONLY)
configure_file("${quillow_packaging}/quillow.metainfo.xml.in" "${quillow_files}/${QUILLOW_APP_ID}.metainfo.xml" @ONLY)
configure_file("${quillow_packaging}/quillow.1.in" "${quillow_files}/quillow.1" @ONLY)
configure_file("${quillow_packaging}/changelog.in" "${quillow_files}/changelog" @ONLY)
configure_file("${quillow_packaging}/copyright.in" "${quillow_files}/copyright.in" @ONLY)

# Without a name or a time stamp inside, so that the same sources give the same package.
add_custom_command(OUTPUT "${quillow_files}/quillow.1.gz" "${quillow_files}/changelog.gz"
    COMMAND gzip -9nkf quillow.1 changelog
    DEPENDS "${quillow_files}/quillow.1" "${quillow_files}/changelog"
    WORKING_DIRECTORY "${quillow_files}"
    VERBATIM)

add_custom_command(OUTPUT "${quillow_files}/copyright"
    COMMAND "${CMAKE_COMMAND}" "-DTEMPLATE=${quillow_files}/copyright.in"
        "-DJUCE_COPYRIGHT=${QUILLOW_JUCE_DIR}/debian/copyright"
        "-DOFL=${PROJECT_SOURCE_DIR}/resources/IBMPlexSansCondensed-OFL.txt"
        "-DOUT=${quillow_files}/copyright" -P "${CMAKE_CURRENT_LIST_DIR}/WriteCopyright.cmake"
    DEPENDS "${quillow_files}/copyright.in" "${QUILLOW_JUCE_DIR}/debian/copyright"
        "${PROJECT_SOURCE_DIR}/resources/IBMPlexSansCondensed-OFL.txt" "${CMAKE_CURRENT_LIST_DIR}/WriteCopyright.cmake"
    VERBATIM)

set(quillow_icon_sizes 16 32 48 64 128 256)
set(quillow_icons "")
foreach(size IN LISTS quillow_icon_sizes)
    set(icon "${quillow_files}/icons/${size}x${size}/apps/${QUILLOW_APP_ID}.png")
    list(APPEND quillow_icons "${icon}")
    install(FILES "${icon}" DESTINATION "share/icons/hicolor/${size}x${size}/apps" COMPONENT system)
endforeach()
add_custom_command(OUTPUT ${quillow_icons}
    COMMAND quillow_icon "${QUILLOW_APP_ID}" "${quillow_files}/icons" ${quillow_icon_sizes}
    DEPENDS quillow_icon
    VERBATIM)

add_custom_target(quillow_package_files ALL
    DEPENDS "${quillow_files}/quillow.1.gz" "${quillow_files}/changelog.gz" "${quillow_files}/copyright" ${quillow_icons})

install(FILES "${quillow_files}/${QUILLOW_APP_ID}.desktop" DESTINATION share/applications COMPONENT system)
install(FILES "${quillow_files}/${QUILLOW_APP_ID}.metainfo.xml" DESTINATION share/metainfo COMPONENT system)
install(FILES "${quillow_files}/quillow.1.gz" DESTINATION share/man/man1 COMPONENT system)
install(FILES "${quillow_files}/copyright" "${quillow_files}/changelog.gz" DESTINATION share/doc/quillow COMPONENT system)
