# Where the products go: the system layout under the install prefix for the
# Debian package (component "system") and one flat folder for the tarball
# (component "portable"). Binaries are installed as targets so that packaging
# strips them and drops their build-tree search paths.

# A plug-in bundle as the build leaves it, less its binary, which `inner`
# names as a folder inside the bundle ("." for the bundle itself).
function(quillow_install_bundle target inner destination component)
    get_target_property(bundle ${target} JUCE_PLUGIN_ARTEFACT_FILE)
    get_filename_component(name "${bundle}" NAME)
    install(DIRECTORY "${bundle}" DESTINATION "${destination}" COMPONENT ${component}
            PATTERN "*.so" EXCLUDE)
    install(TARGETS ${target} LIBRARY DESTINATION "${destination}/${name}/${inner}" COMPONENT ${component})
endfunction()

set(quillow_vst3_binary_folder "Contents/${JUCE_TARGET_ARCHITECTURE}-linux")

quillow_install_bundle(Quillow_VST3 "${quillow_vst3_binary_folder}" lib/vst3 system)
quillow_install_bundle(Quillow_LV2 . lib/lv2 system)
install(TARGETS Quillow_Standalone RUNTIME DESTINATION bin COMPONENT system)

quillow_install_bundle(Quillow_VST3 "${quillow_vst3_binary_folder}" . portable)
quillow_install_bundle(Quillow_LV2 . . portable)
install(TARGETS Quillow_Standalone RUNTIME DESTINATION . COMPONENT portable)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/INSTALL" DESTINATION . COMPONENT portable)
