# A layer of source/ as a static library. Its include root in the build folder
# holds one link, <layer> -> source/<layer>, so a file sees the headers of its
# own layer and of the layers its library links, and an include of any other
# layer does not compile.
#   quillow_add_layer(screen)               every .cpp and .h under source/screen
#   quillow_publish_layer_headers(target layer)   the include root alone

function(quillow_publish_layer_headers target layer)
    set(root "${CMAKE_BINARY_DIR}/layer-headers/${layer}")
    file(REMOVE_RECURSE "${root}")
    file(MAKE_DIRECTORY "${root}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/source/${layer}" "${root}/${layer}" SYMBOLIC)
    target_include_directories(${target} PUBLIC "${root}")
endfunction()

# New files join their layer by living in its folder.
function(quillow_add_layer layer)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${PROJECT_SOURCE_DIR}/source/${layer}/*.cpp"
        "${PROJECT_SOURCE_DIR}/source/${layer}/*.h")
    add_library(quillow_${layer} STATIC ${sources})
    quillow_publish_layer_headers(quillow_${layer} ${layer})
    # As the plug-in's shared code is built: it links into the plug-in modules.
    set_target_properties(quillow_${layer} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        VISIBILITY_INLINES_HIDDEN ON
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
endfunction()
