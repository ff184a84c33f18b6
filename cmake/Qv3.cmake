include(GoogleTest)

# Collects the sources of a library folder: every .cpp below it except tests/.
function(qv3_collect_sources out dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/tests/")
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# Links a static library whole, so that objects which register themselves at
# static initialisation are kept.
function(qv3_link_whole target)
  foreach(lib ${ARGN})
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  endforeach()
endfunction()

# Builds the tests of one module folder (<dir>/tests/*.cpp) into one executable
# named <name>_tests and registers its cases with CTest.
function(qv3_module_tests name dir)
  cmake_parse_arguments(ARG "" "" "LIBS;WHOLE" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
  if(NOT test_sources)
    return()
  endif()
  add_executable(${name}_tests ${test_sources})
  target_link_libraries(${name}_tests PRIVATE ${ARG_LIBS} hostkit_testing GTest::gmock GTest::gtest_main)
  qv3_link_whole(${name}_tests ${ARG_WHOLE})
  # Tests run (and are listed) with their own data and content folders and
  # without a display; the variables go through `env` because a list given
  # as a test property would be split.
  set_target_properties(${name}_tests PROPERTIES CROSSCOMPILING_EMULATOR
    "env;QV3_HEADLESS=1;QV3_DATA_DIR=${PROJECT_BINARY_DIR}/test-data;QV3_CONTENT_DIR=${PROJECT_BINARY_DIR}/test-content")
  # The sanitizers make the longest play-through tests run for tens of
  # minutes, past CTest's default limit of 1500 s.
  set(properties "")
  if(QV3_SANITIZE)
    set(properties PROPERTIES TIMEOUT 5400)
  endif()
  gtest_discover_tests(${name}_tests
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    ${properties})
endfunction()
