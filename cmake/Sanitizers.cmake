# Checked builds in a build folder of their own (./build.sh sanitize, ./build.sh fuzz).
#   QUILLOW_SANITIZE  AddressSanitizer and UndefinedBehaviorSanitizer on everything (GCC or Clang)
#   QUILLOW_FUZZ      the same plus libFuzzer coverage, and the fuzz targets (Clang only)
option(QUILLOW_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(QUILLOW_FUZZ "Build the libFuzzer targets (Clang), with the sanitizers" OFF)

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
