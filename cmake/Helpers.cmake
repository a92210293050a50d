# Precompiled headers: the standard library headers nearly every source includes (and gtest for the tests)
# are parsed once per target instead of once per source file. TOVRIN_PCH=OFF builds without them, which
# also shows a source that forgets one of its own includes.
option(TOVRIN_PCH "Precompile the common standard-library and gtest headers" ON)
set(TOVRIN_PCH_HEADERS
    <algorithm> <array> <cmath> <cstdint> <cstring> <functional> <map> <memory> <optional> <string>
    <string_view> <unordered_map> <utility> <variant> <vector>)
# A library with fewer sources than this compiles faster without its own precompiled header.
set(TOVRIN_PCH_MIN_SOURCES 8)

# Unity builds: each library and test area is compiled as a few combined units of TOVRIN_UNITY_BATCH sources, so
# the headers, the precompiled header and the templates every source instantiates (std::function, the Dynamic
# conversions, gtest's assertions) are handled once per unit instead of once per file. TOVRIN_UNITY=OFF builds
# file by file, as an edit-compile cycle on one file wants. A source that must stay apart sets
# SKIP_UNITY_BUILD_INCLUSION.
option(TOVRIN_UNITY "Compile the libraries and test areas as combined units" ON)
set(TOVRIN_UNITY_BATCH 12 CACHE STRING "Sources per combined unit of a unity build")

# tovrin_unity(target): a unity build of that target when TOVRIN_UNITY is on.
function(tovrin_unity target)
    if(TOVRIN_UNITY)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
                                                   UNITY_BUILD_BATCH_SIZE ${TOVRIN_UNITY_BATCH})
        # g++ warns of a class in an unnamed namespace used as a base outside the main file, which every test
        # fixture is once its source is included into a combined unit.
        target_compile_options(${target} PRIVATE $<$<COMPILE_LANG_AND_ID:CXX,GNU>:-Wno-subobject-linkage>)
    endif()
endfunction()

# ccache caches sources that use a precompiled header only when told that the header's defines and time
# macros may be ignored; without that it compiles them every time.
if(TOVRIN_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache" AND NOT CMAKE_CXX_COMPILER_LAUNCHER MATCHES "SLOPPINESS")
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

# tovrin_library(name SOURCES... LINKS...): a static library over one folder group.
function(tovrin_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    if(NOT ARG_SOURCES)
        return()  # a folder group with no sources yet
    endif()
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
    if(ARG_LINKS)
        target_link_libraries(${name} PUBLIC ${ARG_LINKS})
    endif()
    tovrin_unity(${name})
    list(LENGTH ARG_SOURCES count)
    if(TOVRIN_PCH AND count GREATER_EQUAL TOVRIN_PCH_MIN_SOURCES)
        target_precompile_headers(${name} PRIVATE ${TOVRIN_PCH_HEADERS})
    endif()
endfunction()

# The test executables, some thirty of them over the same large libraries, and the content tools are linked by lld
# or gold where the toolchain has one: a fraction of the default linker's time each. The game and the benchmarks
# keep the default linker, so that the code whose speed is measured is laid out as before.
include(CheckLinkerFlag)
set(TOVRIN_FAST_LINKER "")
foreach(linker lld gold)
    check_linker_flag(CXX -fuse-ld=${linker} TOVRIN_HAVE_LINKER_${linker})
    if(TOVRIN_HAVE_LINKER_${linker})
        set(TOVRIN_FAST_LINKER ${linker})
        break()
    endif()
endforeach()

# tovrin_fast_link(target): that executable linked by the faster linker, when there is one.
function(tovrin_fast_link target)
    if(TOVRIN_FAST_LINKER)
        target_link_options(${target} PRIVATE -fuse-ld=${TOVRIN_FAST_LINKER})
    endif()
endfunction()

# tovrin_test(name SOURCES... LINKS... [SEPARATE suite...]): one gtest executable per area, run by ctest. The
# shared main (tests/support/TestMain.cpp) comes from the support library, compiled once for all areas.
# Each SEPARATE suite (a long one: a run of the real program, a soak) is its own ctest entry, name.suite, so
# that ctest can run it beside the rest of the area; the entry `name` runs every other test.
function(tovrin_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;SEPARATE" ${ARGN})
    list(FILTER ARG_SOURCES EXCLUDE REGEX "/tests/support/TestMain\\.cpp$")
    # The game files several areas share are compiled once, in their own library.
    set(shared_game_files ${ARG_SOURCES})
    list(FILTER shared_game_files INCLUDE REGEX "/tests/model/GameFiles\\.cpp$")
    list(FILTER ARG_SOURCES EXCLUDE REGEX "/tests/model/GameFiles\\.cpp$")
    add_executable(${name} ${ARG_SOURCES})
    if(shared_game_files)
        target_link_libraries(${name} PRIVATE tovrin_test_game_files)
    endif()
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    tovrin_test_flags(${name})
    tovrin_unity(${name})
    target_link_libraries(${name} PRIVATE tovrin_test_support ${ARG_LINKS} GTest::gtest)
    tovrin_fast_link(${name})
    if(TOVRIN_PCH)
        target_precompile_headers(${name} REUSE_FROM tovrin_test_pch)
    endif()
    set(entries ${name})
    set(rest "")
    foreach(suite IN LISTS ARG_SEPARATE)
        add_test(NAME ${name}.${suite} COMMAND ${name} --gtest_filter=${suite}.* WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
        # Started first: the long entries set the pace of a parallel run.
        set_tests_properties(${name}.${suite} PROPERTIES COST 1000)
        list(APPEND entries ${name}.${suite})
        string(APPEND rest ":${suite}.*")
    endforeach()
    if(rest)
        string(SUBSTRING "${rest}" 1 -1 rest)
        add_test(NAME ${name} COMMAND ${name} --gtest_filter=-${rest} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    else()
        add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    endif()
    # No rasteriser threads: each program rasterises on its own thread. The tests run side by side on every
    # core already, and the pictures are the same with any number of threads. With one rasteriser thread about
    # one run in 40 on a loaded machine ended in a heap corrupted inside the software driver (malloc aborting
    # in a driver call, the rasteriser thread busy), which no run without it has shown.
    # The player's save folder is the build's own (XDG_DATA_HOME): no test, nor a program a test starts, reads or
    # writes the saves of whoever runs the suite.
    set(environment "XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-data-home;SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ALSOFT_DRIVERS=null;TOVRIN_SOURCE_DIR=${CMAKE_SOURCE_DIR};TOVRIN_BUILD_DIR=${CMAKE_BINARY_DIR};LIBGL_ALWAYS_SOFTWARE=1;LP_NUM_THREADS=0")
    if(TOVRIN_SANITIZE)
        # What third-party libraries keep for the process is not our leak (tests/support/lsan.supp).
        list(APPEND environment "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/support/lsan.supp:print_suppressions=0")
        if(TOVRIN_GL_DRIVER)
            list(APPEND environment "LD_PRELOAD=${TOVRIN_GL_DRIVER}")
        endif()
    endif()
    set_tests_properties(${entries} PROPERTIES ENVIRONMENT "${environment}")
endfunction()

# The compile flags every test source shares, so that all of them can use one precompiled header.
# _REENTRANT is what SDL's flags add to the areas that link it; the others get it too, so the flags match.
function(tovrin_test_flags name)
    target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
    # The tests' own code is compiled often and runs briefly: -O1 takes about three quarters of the compile
    # time of -O2. The code under test, in the libraries, keeps the release flags.
    target_compile_options(${name} PRIVATE $<$<CONFIG:Release>:-O1>)
    target_compile_definitions(${name} PRIVATE _REENTRANT)
endfunction()

# tovrin_class_tables(target sources...): the class tables by name (a *Classes.cpp, EngineByName.cpp). Each is
# thousands of registrations, one small callable apiece, run once at start, and by-name trampolines no frame spends
# measurable time in; they are the heaviest sources of their libraries to compile. In release builds they take
# -O1, about three quarters of the compile time of -O2, and each is then compiled on its own rather than in a
# combined unit (a source with options of its own stays apart).
function(tovrin_class_tables target)
    if(NOT TARGET ${target})
        return()
    endif()
    set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target}
        PROPERTIES COMPILE_OPTIONS $<$<CONFIG:Release>:-O1>)
endfunction()
