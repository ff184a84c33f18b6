# Included by fuzz/run into the project's configuration (as
# CMAKE_PROJECT_qv3_INCLUDE), so the project's own CMake files know nothing
# of fuzzing: once the top folder is configured, the fuzz targets are added.
# (A deferred call's arguments are expanded when it runs, hence the variable.)
set(QV3_FUZZ_TARGETS_FILE ${CMAKE_CURRENT_LIST_DIR}/Targets.cmake)
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL include ${QV3_FUZZ_TARGETS_FILE})
