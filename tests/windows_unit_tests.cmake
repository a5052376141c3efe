# The unit tests of the Windows build, run whole under wine (listing them one
# by one would mean running the binary at build time). Run by ctest as
#   cmake -DPROGRAM=<talvenmark_tests.exe> -DWINE_PREFIX=<dir> -P windows_unit_tests.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/wine.cmake")
if(NOT wine)
  return()
endif()
execute_process(COMMAND "${wine}" "${PROGRAM}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the unit tests ended with status ${status}")
endif()
