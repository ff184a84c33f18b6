# Collects the sources of a library folder: every .cpp below it except tests/.
function(qv3_collect_sources out dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/tests/")
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# Sources that include the window system's headers (X11, EGL, SDL's window
# manager info) compile alone, outside the unity batches: X11's macros (None,
# Always, Bool ...) would break names of ours in the sources batched after
# them, and a batch hides a source that includes them before one of our
# headers when an earlier source of the batch read that header first.
function(qv3_alone_with_window_system_headers)
  foreach(source ${ARGN})
    file(STRINGS ${source} includes REGEX "^#include [<\"](X11/|EGL/|SDL2/SDL_syswm\\.h|hostkit/gl/Egl\\.h)")
    if(includes)
      set_source_files_properties(${source} PROPERTIES QV3_UNITY_ALONE ON)
    endif()
  endforeach()
endfunction()

# Links a static library whole, so that objects which register themselves at
# static initialisation are kept.
function(qv3_link_whole target)
  foreach(lib ${ARGN})
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  endforeach()
endfunction()

# Builds the tests of one module folder (<dir>/tests/*.cpp) into one executable
# named <name>_tests and registers its cases with CTest. THREADED marks a
# program whose code runs threads of its own: its cases carry the label
# "threaded", and the ThreadSanitizer build's thread_tests target builds it.
# The tests that need a display run on a virtual X display of their own,
# which scripts/on-display starts (scripts/setup installs xvfb).
find_program(XVFB Xvfb REQUIRED)
set(QV3_ON_DISPLAY ${PROJECT_SOURCE_DIR}/scripts/on-display)
# The session the tests run in, as environment assignments. The sound library
# the window's audio output tries first makes its runtime folder in the
# system's temporary folder when the session has none; tests keep it in the
# build's own test data. The tests use no message bus, and name none that
# could be reached: where no bus is named, the bus library that SDL's start
# loads looks for one by forking the process and running dbus-launch from the
# copy, and in a sanitizer build that copy can deadlock on an allocator lock
# another thread held at the fork, leaving the game waiting for it for good.
set(QV3_TEST_SESSION "PULSE_RUNTIME_PATH=${PROJECT_BINARY_DIR}/test-data/pulse" "DBUS_SESSION_BUS_ADDRESS=disabled:")

function(qv3_module_tests name dir)
  cmake_parse_arguments(ARG "THREADED" "" "LIBS;WHOLE" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
  if(NOT test_sources)
    return()
  endif()
  add_executable(${name}_tests ${test_sources})
  qv3_unity(${name}_tests ${QV3_TEST_UNITY_BATCH})
  # The tests' own code is checked, not timed: compiled with -Og, in about a
  # third less time than -O1, against libraries optimised as shipped.
  target_compile_options(${name}_tests PRIVATE -Og)
  target_link_libraries(${name}_tests PRIVATE ${ARG_LIBS} hostkit_testing GTest::gmock GTest::gtest_main)
  qv3_link_whole(${name}_tests ${ARG_WHOLE})
  # Tests run (and are listed) with their own data and content folders and
  # without a display; the variables go through `env` because a list given
  # as a test property would be split.
  set_target_properties(${name}_tests PROPERTIES CROSSCOMPILING_EMULATOR
    "env;${QV3_TEST_SESSION};QV3_HEADLESS=1;QV3_DATA_DIR=${PROJECT_BINARY_DIR}/test-data;QV3_CONTENT_DIR=${PROJECT_BINARY_DIR}/test-content")
  # The sanitizers make the longest play-through tests run for tens of
  # minutes, past CTest's default limit of 1500 s.
  set(properties "")
  if(QV3_SANITIZE)
    list(APPEND properties TIMEOUT 5400)
  endif()
  if(ARG_THREADED)
    list(APPEND properties LABELS threaded)
    if(TARGET thread_tests)
      add_dependencies(thread_tests ${name}_tests)
    endif()
  endif()
  if(properties)
    list(PREPEND properties PROPERTIES)
  endif()
  # Tests named "Windowed" need a display: they run as their own entries
  # on scripts/on-display (hostkit_gl_windowed, vilodemo_windowed_tests), never
  # skipped here.
  qv3_add_test_suites(${name}_tests FILTER "-*Windowed*" ${properties})
endfunction()

# Registers each test suite of a Google Test program as one CTest test named
# <target>:<suite> (cmake/TestSuites.cmake). The suites are listed when CTest
# starts, once the program is built, and again whenever it or the listing
# script changed.
function(qv3_add_test_suites target)
  cmake_parse_arguments(ARG "" "FILTER" "PROPERTIES" ${ARGN})
  get_target_property(emulator ${target} CROSSCOMPILING_EMULATOR)
  set(listed ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  file(GENERATE OUTPUT ${include} CONTENT
"if(NOT EXISTS [==[$<TARGET_FILE:${target}>]==])
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
  return()
endif()
if(NOT EXISTS [==[${listed}]==] OR
   NOT [==[${listed}]==] IS_NEWER_THAN [==[$<TARGET_FILE:${target}>]==] OR
   NOT [==[${listed}]==] IS_NEWER_THAN \${CMAKE_CURRENT_LIST_FILE} OR
   NOT [==[${listed}]==] IS_NEWER_THAN [==[${PROJECT_SOURCE_DIR}/cmake/TestSuites.cmake]==])
  include([==[${PROJECT_SOURCE_DIR}/cmake/TestSuites.cmake]==])
  qv3_write_suite_tests(
    TARGET ${target}
    EXECUTABLE [==[$<TARGET_FILE:${target}>]==]
    EMULATOR [==[${emulator}]==]
    WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==]
    FILTER [==[${ARG_FILTER}]==]
    PROPERTIES [==[${ARG_PROPERTIES}]==]
    OUTPUT [==[${listed}]==])
endif()
include([==[${listed}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()

# Gives a target the build's absolute paths (NAME VALUE pairs; generator
# expressions allowed) through one generated source file, read with
# hostkit::testing::BuildPath("NAME"). No other file's compile line carries
# a path of this checkout, so they compile alike in every clone and ccache
# serves a clone in another folder.
function(qv3_build_paths target)
  set(args ${ARGN})
  set(entries "")
  while(args)
    list(POP_FRONT args name value)
    string(APPEND entries "        {\"${name}\", \"${value}\"},\n")
  endwhile()
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_BuildPath.cpp)
  file(GENERATE OUTPUT ${file} CONTENT
"// Generated by CMake: the paths of this build that ${target} reads.
#include \"hostkit/testing/BuildPath.h\"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace hostkit::testing {

std::string BuildPath(const char* name) {
    static const struct {
        const char* name;
        const char* value;
    } kPaths[] = {
${entries}    };
    for (const auto& path : kPaths)
        if (std::strcmp(path.name, name) == 0)
            return path.value;
    std::fprintf(stderr, \"BuildPath: ${target} has no path named %s\\n\", name);
    std::abort();
}

} // namespace hostkit::testing
")
  target_sources(${target} PRIVATE ${file})
endfunction()

# qv3_unity(target [size]) compiles a target's own sources in batches: each
# batch is one generated file that includes QV3_UNITY_BATCH sources (or the
# size given) by their path from the source root, so the headers they share
# are read and their templates instantiated once a batch. (CMake's own unity
# build names the sources by absolute path, which differs from clone to clone
# and would defeat ccache.) A source can keep to itself with the source
# property QV3_UNITY_ALONE; QV3_UNITY_BATCH 1 compiles every source alone. A
# test program's sources share more of what they include (the game, its test
# kits), so their batches are larger: a program of up to 48 sources compiles
# as one batch, which pays once for headers that take most of a test source's
# compile time.
set(QV3_UNITY_BATCH 8 CACHE STRING "Sources compiled together in one unity file (1: each alone)")
set(QV3_TEST_UNITY_BATCH 48 CACHE STRING "Test sources compiled together in one unity file")
function(qv3_unity target)
  set(size ${QV3_UNITY_BATCH})
  if(ARGC GREATER 1 AND QV3_UNITY_BATCH GREATER 1)
    set(size ${ARGV1})
  endif()
  if(size LESS 2)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(batchable "")
  foreach(source ${sources})
    if(source MATCHES "^\\$<" OR NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir})
    get_source_file_property(alone ${source} TARGET_DIRECTORY ${target} QV3_UNITY_ALONE)
    cmake_path(IS_PREFIX PROJECT_BINARY_DIR ${source} generated)
    if(alone OR generated)
      continue()
    endif()
    list(APPEND batchable ${source})
  endforeach()
  list(LENGTH batchable count)
  set(index 0)
  set(batch 0)
  while(index LESS count)
    set(content "// Generated by CMake: one batch of ${target}'s sources.\n")
    set(members "")
    foreach(n RANGE 1 ${size})
      if(index LESS count)
        list(GET batchable ${index} source)
        cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
        string(APPEND content "#include \"${relative}\"\n")
        list(APPEND members ${source})
        math(EXPR index "${index} + 1")
      endif()
    endforeach()
    set(file ${CMAKE_CURRENT_BINARY_DIR}/unity/${target}_${batch}.cpp)
    file(CONFIGURE OUTPUT ${file} CONTENT "${content}")
    set_source_files_properties(${members} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${target} PRIVATE ${file})
    math(EXPR batch "${batch} + 1")
  endwhile()
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  # A type from a source's anonymous namespace is that source's own even
  # when the source is included by its batch file; GCC would warn as if it
  # stood in a header.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()
