# The framework's modules compile once, in the plug-in's shared code target
# (Quillow). A library that uses a module links quillow_framework_<module>:
# an include root holding that module and the modules it depends on, and no
# other, with the shared code's definitions, so that every file sees the
# framework as it was compiled, and the shared code itself to link against.
#   quillow_framework_headers(juce_graphics)

# The module and every module it depends on, as the framework declares them.
function(quillow_framework_module_closure module out_var)
    set(closure "${module}")
    set(pending "${module}")
    while(pending)
        list(POP_FRONT pending current)
        get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
        foreach(link IN LISTS links)
            string(REGEX REPLACE "^juce::" "" link "${link}")
            if(link MATCHES "^juce_[a-z0-9_]+$" AND EXISTS "${QUILLOW_JUCE_DIR}/modules/${link}"
               AND NOT link IN_LIST closure)
                list(APPEND closure "${link}")
                list(APPEND pending "${link}")
            endif()
        endforeach()
    endwhile()
    set(${out_var} "${closure}" PARENT_SCOPE)
endfunction()

function(quillow_framework_headers module)
    set(target quillow_framework_${module})
    if(TARGET ${target})
        return()
    endif()
    quillow_framework_module_closure(${module} closure)
    set(root "${CMAKE_BINARY_DIR}/framework-headers/${module}")
    file(REMOVE_RECURSE "${root}")
    file(MAKE_DIRECTORY "${root}")
    foreach(each IN LISTS closure)
        file(CREATE_LINK "${QUILLOW_JUCE_DIR}/modules/${each}" "${root}/${each}" SYMBOLIC)
    endforeach()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${root}")
    target_compile_definitions(${target} INTERFACE $<TARGET_PROPERTY:Quillow,COMPILE_DEFINITIONS>)
    target_link_libraries(${target} INTERFACE Quillow)
endfunction()
