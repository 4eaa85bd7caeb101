# The framework's LV2 helper writes the bundle's TTL files after the build but
# declares every effect a plain lv2:Plugin and has no room for a maker e-mail
# that hosts read as a mailto: address. This step edits its dsp.ttl after it.
function(quillow_add_lv2_metadata target)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND "${CMAKE_COMMAND}"
            "-DTTL_FILE=$<TARGET_FILE_DIR:${target}>/dsp.ttl"
            "-DMAINTAINER_EMAIL=${QUILLOW_MAINTAINER_EMAIL}"
            -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/EditLv2DspTtl.cmake"
        VERBATIM)
endfunction()
