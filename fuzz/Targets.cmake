# One libFuzzer target per reader (targets/<name>.cpp gives fuzz_<name>), and
# fuzz_seeds and fuzz_game_seeds, which write their seed corpora. Included
# only by fuzz/run (through Fuzz.cmake), which builds everything with clang
# and the sanitizers.
file(GLOB FUZZ_TARGETS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/targets/*.cpp)
add_custom_target(fuzz_all)
foreach(source ${FUZZ_TARGETS})
  get_filename_component(name ${source} NAME_WE)
  add_executable(fuzz_${name} ${source})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz_${name} PRIVATE hostkit_testing rsbwriter terms)
  if(name MATCHES "^game_")
    # The game's targets run on the mode tests' fixture; the framework comes
    # with the game, as in the game's tests.
    target_link_libraries(fuzz_${name} PRIVATE GTest::gmock GTest::gtest)
    qv3_link_whole(fuzz_${name} game)
  else()
    qv3_link_whole(fuzz_${name} framework)
  endif()
  if(name MATCHES "^ucs_")
    target_link_libraries(fuzz_${name} PRIVATE ulqcentralservices)
  endif()
  if(name MATCHES "^ulqads_")
    target_link_libraries(fuzz_${name} PRIVATE ulqads)
  endif()
  if(name MATCHES "^publisher_")
    target_link_libraries(fuzz_${name} PRIVATE publisher)
  endif()
  if(name MATCHES "^ulqanalytics_")
    target_link_libraries(fuzz_${name} PRIVATE ulqanalytics)
  endif()
  add_dependencies(fuzz_all fuzz_${name})
endforeach()

add_executable(fuzz_seeds ${CMAKE_CURRENT_LIST_DIR}/seeds.cpp)
target_link_libraries(fuzz_seeds PRIVATE hostkit_testing rsbwriter)
qv3_link_whole(fuzz_seeds framework)
add_dependencies(fuzz_all fuzz_seeds)

add_executable(fuzz_game_seeds ${CMAKE_CURRENT_LIST_DIR}/game_seeds.cpp)
target_link_libraries(fuzz_game_seeds PRIVATE hostkit_testing GTest::gmock GTest::gtest)
qv3_link_whole(fuzz_game_seeds game)
add_dependencies(fuzz_all fuzz_game_seeds)
