# Checked builds in a build folder of their own (./build.sh sanitize, ./build.sh fuzz, ./build.sh tsan).
#   QUILLOW_SANITIZE  AddressSanitizer and UndefinedBehaviorSanitizer on everything (GCC or Clang)
#   QUILLOW_FUZZ      the same plus libFuzzer coverage, and the fuzz targets (Clang only)
#   QUILLOW_TSAN      ThreadSanitizer on everything (Clang), in a folder of its own
option(QUILLOW_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(QUILLOW_FUZZ "Build the libFuzzer targets (Clang), with the sanitizers" OFF)
option(QUILLOW_TSAN "Build everything with ThreadSanitizer (Clang)" OFF)

if(QUILLOW_SANITIZE OR QUILLOW_FUZZ)
    set(quillow_sanitizers -fsanitize=address,undefined,float-cast-overflow)
    add_compile_options(${quillow_sanitizers} -fno-omit-frame-pointer -g1)
    add_link_options(${quillow_sanitizers})
endif()

if(QUILLOW_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "QUILLOW_FUZZ needs Clang (libFuzzer)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(QUILLOW_TSAN)
    if(QUILLOW_SANITIZE OR QUILLOW_FUZZ)
        message(FATAL_ERROR "QUILLOW_TSAN cannot share a build with QUILLOW_SANITIZE or QUILLOW_FUZZ")
    endif()
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "QUILLOW_TSAN needs Clang")
    endif()
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -g1)
    add_link_options(-fsanitize=thread)
    # Load-time resolvers (ifuncs) run before the sanitizer's runtime is set up.
    add_compile_definitions(QUILLOW_NO_TARGET_CLONES=1)
endif()
