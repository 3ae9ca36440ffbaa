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
# g++ 12 flags libstdc++'s own inlined string and vector copies in test code as overlapping or
# overflowing (known compiler false positives, fixed in later releases). Tests only, and they stay
# warnings; the shipped code keeps them as errors. Its string concatenation, inlined under the
# precompiled header, gives out-of-bounds false positives by the dozen: tests do without that
# warning (the sanitizer trees check their bounds).
set(SAMPLER_TEST_WARNINGS ${SAMPLER_WARNINGS})
if(SAMPLER_WERROR AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    list(APPEND SAMPLER_TEST_WARNINGS -Wno-error=restrict -Wno-error=stringop-overflow -Wno-error=stringop-overread
         -Wno-array-bounds)
endif()
# Test programs are scaffolding around the libraries they link, which keep their optimisation:
# unoptimised, GoogleTest's large assertion code compiles about four times faster.
set(SAMPLER_TEST_OPTIONS ${SAMPLER_TEST_WARNINGS} -O0)

# A faster linker where Debian's is installed (mold, else lld), else the compiler's default. The
# modules a host loads are linked by GNU ld instead where it packs relative relocations (binutils
# 2.38 and later; mold 1.10 packs them without the version mark the C library's loader asks for,
# which then refuses the module): a host reads a few kilobytes of them instead of 24 bytes for each
# pointer in the module's tables, and GNU ld's layout of the code leaves a fresh instance with about
# half of it mapped where mold's leaves nearly all. A target says so with SAMPLER_MODULE_LINKER.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=bfd;LINKER:-z,pack-relative-relocs" SAMPLER_MODULE_LINKER_BFD)
set(sampler_fast_linked "$<NOT:$<BOOL:$<TARGET_PROPERTY:SAMPLER_MODULE_LINKER>>>")
foreach(linker mold lld)
    check_linker_flag(CXX "-fuse-ld=${linker}" SAMPLER_LINKER_${linker})
    if(SAMPLER_LINKER_${linker})
        add_link_options($<${sampler_fast_linked}:-fuse-ld=${linker}>)
        # Debian's mold can start the read-only-after-relocation range at a thread-local section
        # that lies just before a page boundary; the loader then cannot protect it and the
        # program does not start. Segments that begin on pages of their own avoid that.
        if(linker STREQUAL "mold")
            add_link_options($<${sampler_fast_linked}:-Wl,-z,separate-loadable-segments>)
        endif()
        # Start-up and cold code in sections of their own, as GNU ld lays them out: the static
        # initialisers of every unit then lie together, and a fresh process maps a few pages of
        # code for them instead of most of the code around each.
        add_link_options($<${sampler_fast_linked}:-Wl,-z,keep-text-section-prefix>)
        break()
    endif()
endforeach()

# The sanitizer trees look for faults, not speed: light optimisation and line tables compile in
# about half the time and still give every report its source lines.
if(SAMPLER_SANITIZE OR SAMPLER_TSAN OR SAMPLER_FUZZ)
    foreach(lang C CXX)
        set(CMAKE_${lang}_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
    endforeach()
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
# code shifts its loops. The sanitizer trees build hot code as the rest, but in every tree its
# arithmetic is fixed operation by operation: no product and sum contracted into one rounding, so
# a vector path rounds as the scalar one does whatever instruction set a function targets.
set(SAMPLER_HOT_OPTIONS -ffp-contract=off)
if(NOT (SAMPLER_SANITIZE OR SAMPLER_TSAN OR SAMPLER_FUZZ))
    list(APPEND SAMPLER_HOT_OPTIONS $<$<NOT:$<CONFIG:Debug>>:-O3>)
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
        if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
            list(APPEND SAMPLER_HOT_OPTIONS $<$<NOT:$<CONFIG:Debug>>:-mbranches-within-32B-boundaries>)
        else()
            list(APPEND SAMPLER_HOT_OPTIONS $<$<NOT:$<CONFIG:Debug>>:-Wa,-mbranches-within-32B-boundaries>)
        endif()
    endif()
endif()

# Precompiled headers, each made once and reused: the standard headers most sources use, for the
# libraries (position-independent code), the same with the hot code's options for the hot
# libraries, and the same with GoogleTest for the test programs (position-independent
# executables). A compiler takes a header made with the same code model and sanitizers, which
# every target of a kind shares. GCC gives a function with its own instruction-set target the
# optimisation options the header was made with, not the source's: hot code's header is made with
# hot code's options, so such a function contracts no product and sum that its source keeps apart.
# Clang leaves the header's time stamp out, so the compiler cache keeps what is built with it.
set(SAMPLER_PCH_HEADERS <algorithm> <atomic> <cmath> <cstdint> <cstdlib> <cstring> <memory> <new> <string>
                        <vector>)
set(SAMPLER_TEST_PCH_HEADERS ${SAMPLER_PCH_HEADERS} <gtest/gtest.h> <filesystem> <fstream> <functional>)
function(sampler_pch_owner name)
    cmake_parse_arguments(ARG "" "" "HEADERS;LINK;OPTIONS" ${ARGN})
    add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/PchAnchor.cpp)
    target_compile_options(${name} PRIVATE ${ARG_OPTIONS})
    target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
    target_link_libraries(${name} PRIVATE ${ARG_LINK})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        target_compile_options(${name} PRIVATE -Xclang -fno-pch-timestamp)
    endif()
endfunction()
if(SAMPLER_PCH)
    sampler_pch_owner(sampler_pch HEADERS ${SAMPLER_PCH_HEADERS}
                      OPTIONS ${SAMPLER_WARNINGS} -fno-semantic-interposition)
    set_target_properties(sampler_pch PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    sampler_pch_owner(sampler_hot_pch HEADERS ${SAMPLER_PCH_HEADERS}
                      OPTIONS ${SAMPLER_WARNINGS} -fno-semantic-interposition ${SAMPLER_HOT_OPTIONS})
    set_target_properties(sampler_hot_pch PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    if(SAMPLER_TESTS)
        sampler_pch_owner(sampler_test_pch HEADERS ${SAMPLER_TEST_PCH_HEADERS} LINK GTest::gtest
                          OPTIONS ${SAMPLER_TEST_OPTIONS} -fPIE)
        set_target_properties(sampler_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    endif()
endif()
# sampler_precompile(<target> <owner>): the target's sources start with the owner's header.
function(sampler_precompile target owner)
    if(SAMPLER_PCH)
        target_precompile_headers(${target} REUSE_FROM ${owner})
    endif()
endfunction()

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
        sampler_precompile(${name} sampler_hot_pch)
    else()
        sampler_precompile(${name} sampler_pch)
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

# The leak checker's options for every test and every program a test starts: leak detection on,
# with only the third-party leaks the file names suppressed.
set(SAMPLER_LSAN_OPTIONS "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp:print_suppressions=0")

# sampler_tests(<name> SOURCES ... LINK <libs>... [TEST_FILTER <gtest filter>])
# One GoogleTest executable for a directory's tests folder; TEST_FILTER leaves the other tests to
# a registration of the directory's own (one that needs a fixture, for example).
function(sampler_tests name)
    if(NOT SAMPLER_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "TEST_FILTER" "SOURCES;LINK" ${ARGN})
    add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/TestFolders.cpp)
    target_compile_options(${name} PRIVATE ${SAMPLER_TEST_OPTIONS})
    sampler_link_objects(${name} ${ARG_LINK})
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
    sampler_precompile(${name} sampler_test_pch)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${ARG_TEST_FILTER}"
                         PROPERTIES ENVIRONMENT "SAMPLER_HEADLESS=1;${SAMPLER_LSAN_OPTIONS}")
endfunction()

# sampler_directory(<name> LINK <libs>... [DEPENDS <libs>...] [HOT] [TEST_FILTER <gtest filter>])
# The usual directory: its *.cpp as the object library <name> (when there are any) and its
# tests/*.cpp as the test program <name>_tests, linked with the given libraries.
function(sampler_directory name)
    cmake_parse_arguments(ARG "HOT" "TEST_FILTER" "LINK;DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(sources)
        if(ARG_HOT)
            sampler_library(${name} SOURCES ${sources} DEPENDS ${ARG_DEPENDS} HOT)
        else()
            sampler_library(${name} SOURCES ${sources} DEPENDS ${ARG_DEPENDS})
        endif()
    endif()
    file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(test_sources)
        sampler_tests(${name}_tests SOURCES ${test_sources} LINK ${ARG_LINK} TEST_FILTER "${ARG_TEST_FILTER}")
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
    if(SAMPLER_MODULE_LINKER_BFD)
        set_target_properties(${name} PROPERTIES SAMPLER_MODULE_LINKER ON)
        target_link_options(${name} PRIVATE -fuse-ld=bfd "LINKER:-z,pack-relative-relocs")
    endif()
endfunction()

# sampler_install_requires(<component> <target> <file>...)
# Each program installs through its own component, whole or not at all: before the component
# copies anything, every file it needs must be built, else the install stops there and names the
# missing file and the target that builds it. Call it before the component's install rules.
function(sampler_install_requires component target)
    set(code "")
    foreach(file IN LISTS ARGN)
        string(APPEND code "if(NOT EXISTS \"${file}\")\n"
               "    message(FATAL_ERROR \"The ${component} component is not built: no ${file} \"\n"
               "                        \"(cmake --build <tree> --target ${target})\")\n"
               "endif()\n")
    endforeach()
    install(CODE "${code}" COMPONENT ${component})
endfunction()

# sampler_usage_test(<program target> <bad argument>...)
# The program's usage: --help prints it on standard output and ends with status 0; the bad
# arguments print it on the error output and end with another status.
function(sampler_usage_test target)
    if(SAMPLER_TESTS)
        string(JOIN "|" bad ${ARGN})
        add_test(NAME ${target}.usage COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}>
                 "-DBAD_ARGUMENTS=${bad}" -P ${PROJECT_SOURCE_DIR}/cmake/CheckUsage.cmake)
        set_tests_properties(${target}.usage PROPERTIES TIMEOUT 30 ENVIRONMENT "SAMPLER_HEADLESS=1")
    endif()
endfunction()
