# Build rules shared by every directory.
#
# Every code directory is one OBJECT library. Programs, tests and shared objects link the
# object files themselves (never an archive), so no unit that only registers a class from a
# static initialiser can be dropped by the linker.

set(SAMPLER_WARNINGS -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual -Wno-unused-parameter)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND SAMPLER_WARNINGS -Wshadow=local)
else()
    list(APPEND SAMPLER_WARNINGS -Wshadow-uncaptured-local)
endif()
if(SAMPLER_WERROR)
    list(APPEND SAMPLER_WARNINGS -Werror)
endif()
# g++ 12 at -O3 flags libstdc++'s own inlined string and vector copies in test code as
# overlapping or overflowing (known compiler false positives, fixed in later releases). Tests
# only, and they stay warnings; the shipped code keeps them as errors.
set(SAMPLER_TEST_WARNINGS ${SAMPLER_WARNINGS})
if(SAMPLER_WERROR AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    list(APPEND SAMPLER_TEST_WARNINGS -Wno-error=restrict -Wno-error=stringop-overflow -Wno-error=stringop-overread)
endif()

if(SAMPLER_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
if(SAMPLER_FUZZ)
    # Coverage instrumentation for everything the fuzz targets link.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
if(SAMPLER_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# Optimisation of the sound kernels and whatever runs per sample, outside debug builds. On x86-64
# no branch of hot code crosses or ends on a 32-byte boundary: on the many cores whose microcode
# penalises such branches, a kernel's speed would otherwise move by a third whenever unrelated
# code shifts its loops.
set(SAMPLER_HOT_OPTIONS $<$<NOT:$<CONFIG:Debug>>:-O3>)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        list(APPEND SAMPLER_HOT_OPTIONS $<$<NOT:$<CONFIG:Debug>>:-mbranches-within-32B-boundaries>)
    else()
        list(APPEND SAMPLER_HOT_OPTIONS $<$<NOT:$<CONFIG:Debug>>:-Wa,-mbranches-within-32B-boundaries>)
    endif()
endif()

# sampler_library(<name> SOURCES ... [DEPENDS <libs>...] [HOT])
# An object library for one directory; DEPENDS names system libraries and usage requirements.
# Symbols are hidden and never interposed, so calls inside the code bind and inline directly; a
# shared object exports only what it marks. HOT code is built with SAMPLER_HOT_OPTIONS.
function(sampler_library name)
    cmake_parse_arguments(ARG "HOT" "" "SOURCES;DEPENDS" ${ARGN})
    add_library(${name} OBJECT ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${SAMPLER_WARNINGS} -fno-semantic-interposition)
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    if(ARG_HOT)
        target_compile_options(${name} PRIVATE ${SAMPLER_HOT_OPTIONS})
    endif()
    if(ARG_DEPENDS)
        target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
    endif()
    set_property(GLOBAL APPEND PROPERTY SAMPLER_LIBRARIES ${name})
endfunction()

# sampler_link_objects(<target> <libs>...)
# Links the object files of the given object libraries into a target, with their usage
# requirements (include paths, system libraries).
function(sampler_link_objects target)
    foreach(lib IN LISTS ARGN)
        target_sources(${target} PRIVATE $<TARGET_OBJECTS:${lib}>)
        target_link_libraries(${target} PRIVATE $<TARGET_PROPERTY:${lib},INTERFACE_LINK_LIBRARIES>)
        target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:${lib},INTERFACE_INCLUDE_DIRECTORIES>)
    endforeach()
endfunction()

# sampler_tests(<name> SOURCES ... LINK <libs>...)
# One GoogleTest executable for a directory's tests folder.
function(sampler_tests name)
    if(NOT SAMPLER_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE ${SAMPLER_TEST_WARNINGS})
    sampler_link_objects(${name} ${ARG_LINK})
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "SAMPLER_HEADLESS=1")
endfunction()

# sampler_directory(<name> LINK <libs>... [DEPENDS <libs>...] [HOT] [AUDIO_UNIT])
# The usual directory: its *.cpp as the object library <name> (when there are any) and its
# tests/*.cpp as the test program <name>_tests, linked with the given libraries. AUDIO_UNIT also
# builds the sources a second time as <name>_au, the Audio Unit flavour (SAMPLER_AUDIO_UNIT_BUILD):
# a directory whose code depends on the plug-in's host binding.
function(sampler_directory name)
    cmake_parse_arguments(ARG "HOT;AUDIO_UNIT" "" "LINK;DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(sources)
        set(flavours ${name})
        if(ARG_AUDIO_UNIT)
            list(APPEND flavours ${name}_au)
        endif()
        foreach(flavour IN LISTS flavours)
            if(ARG_HOT)
                sampler_library(${flavour} SOURCES ${sources} DEPENDS ${ARG_DEPENDS} HOT)
            else()
                sampler_library(${flavour} SOURCES ${sources} DEPENDS ${ARG_DEPENDS})
            endif()
        endforeach()
        if(ARG_AUDIO_UNIT)
            target_compile_definitions(${name}_au PRIVATE SAMPLER_AUDIO_UNIT_BUILD)
        endif()
    endif()
    file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(test_sources)
        sampler_tests(${name}_tests SOURCES ${test_sources} LINK ${ARG_LINK})
    endif()
endfunction()

# sampler_vst_module(<name> SOURCES ... LINK <libs>...)
# A shared object that a host loads: the sources over the object files of the given libraries.
# It exports its entry point alone, so every other symbol binds inside the module and none of
# the host's can replace it.
function(sampler_vst_module name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
    add_library(${name} MODULE ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${SAMPLER_WARNINGS})
    sampler_link_objects(${name} ${ARG_LINK})
    set(map ${PROJECT_SOURCE_DIR}/cmake/VstModule.map)
    set_target_properties(${name} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
                                             LINK_DEPENDS ${map})
    target_link_options(${name} PRIVATE "LINKER:--version-script=${map}")
endfunction()
