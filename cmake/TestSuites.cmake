# Run by CTest before the tests (see qv3_add_test_suites in Qv3.cmake): lists
# the cases of a Google Test program and writes one CTest test per suite into
# OUTPUT. A suite runs in one process of the program, its cases one after
# another: a process of a test program costs tens of milliseconds to start
# (the dynamic loader binds the web engine's and the desktop's libraries), as
# much as most cases take themselves.
function(qv3_write_suite_tests)
  cmake_parse_arguments(ARG "" "TARGET;EXECUTABLE;WORKING_DIRECTORY;FILTER;OUTPUT" "EMULATOR;PROPERTIES" ${ARGN})
  execute_process(COMMAND ${ARG_EMULATOR} ${ARG_EXECUTABLE} --gtest_list_tests --gtest_filter=${ARG_FILTER}
                  WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY}
                  OUTPUT_VARIABLE listing
                  RESULT_VARIABLE result
                  TIMEOUT 60)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARG_EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}")
  endif()
  # The comments after parameterised names ("# GetParam() = ...") may hold
  # any character; only the names are needed.
  string(REGEX REPLACE " *#[^\n]*" "" listing "${listing}")
  string(REPLACE ";" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")

  set(suites "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ].*)\\.$")
      set(suite ${CMAKE_MATCH_1})
      list(APPEND suites ${suite})
      set(enabled_${suite} FALSE)
    elseif(line MATCHES "^  +([^ ]+)$" AND suite)
      set(case ${CMAKE_MATCH_1})
      if(NOT suite MATCHES "^DISABLED_" AND NOT case MATCHES "^DISABLED_")
        set(enabled_${suite} TRUE)
      endif()
    endif()
  endforeach()

  # The program's own filter is negative ("-*Windowed*"): it follows the
  # suite's pattern.
  set(script "")
  foreach(suite IN LISTS suites)
    set(name "${ARG_TARGET}:${suite}")
    string(APPEND script "add_test([==[${name}]==]")
    foreach(arg IN LISTS ARG_EMULATOR ARG_EXECUTABLE)
      string(APPEND script " [==[${arg}]==]")
    endforeach()
    string(APPEND script " [==[--gtest_filter=${suite}.*${ARG_FILTER}]==])\n")
    string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${ARG_WORKING_DIRECTORY}]==]")
    foreach(arg IN LISTS ARG_PROPERTIES)
      string(APPEND script " [==[${arg}]==]")
    endforeach()
    if(NOT enabled_${suite})
      string(APPEND script " DISABLED TRUE")
    endif()
    string(APPEND script ")\n")
  endforeach()
  # Written aside and moved into place: a CTest started meanwhile in the same
  # build reads the whole old listing or the whole new one, never half a file.
  string(RANDOM LENGTH 8 tag)
  file(WRITE ${ARG_OUTPUT}.${tag} "${script}")
  file(RENAME ${ARG_OUTPUT}.${tag} ${ARG_OUTPUT})
endfunction()
