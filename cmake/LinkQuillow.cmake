# Links an executable against the plug-in's shared code without compiling the
# JUCE modules a second time: it borrows the shared code's include paths and
# definitions instead of linking the module interface targets again.
function(quillow_link_shared_code target)
    target_link_libraries(${target} PRIVATE Quillow)
    target_include_directories(${target} PRIVATE
        $<TARGET_PROPERTY:Quillow,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE
        $<TARGET_PROPERTY:Quillow,COMPILE_DEFINITIONS>)
endfunction()
