# The Windows program on the top-ten board of tests/fixtures, run under wine:
# the bulletins must be, byte for byte, the header followed by the
# hand-written lists that the POSIX build is held to, and the work file the
# same; and its --help. Run by ctest as
#   cmake -DPROGRAM=<exe> -DWINE_PREFIX=<dir> -DFIXTURE=<dir> -DWORK=<dir> -P windows_program_test.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/wine.cmake")
if(NOT wine)
  return()
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY "${FIXTURE}/USER.DAT" "${FIXTURE}/quendril.key" DESTINATION "${WORK}")

execute_process(COMMAND "${wine}" "${PROGRAM}" /10 /9 /8 /7 /6 /5 /4 /3
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "exit status ${status}: ${errors}")
endif()

# --help names the manual that the zip puts beside the program; Windows has
# no man.
execute_process(COMMAND "${wine}" "${PROGRAM}" --help
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status OUTPUT_VARIABLE help ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT help MATCHES "\nThe whole manual: talvenmark-stats\\.txt\r?\n" OR help MATCHES "man talvenmark-stats")
  message(FATAL_ERROR "--help, exit status ${status}, does not name talvenmark-stats.txt:\n${help}${errors}")
endif()

# In hexadecimal, so that every byte, CR and LF above all, is compared as it is.
function(expect_ending actual expected)
  file(READ "${actual}" actualBytes HEX)
  file(READ "${expected}" expectedBytes HEX)
  string(LENGTH "${actualBytes}" actualLength)
  string(LENGTH "${expectedBytes}" expectedLength)
  if(actualLength LESS expectedLength)
    message(FATAL_ERROR "${actual} is shorter than ${expected}")
  endif()
  math(EXPR start "${actualLength} - ${expectedLength}")
  string(SUBSTRING "${actualBytes}" ${start} -1 ending)
  if(NOT ending STREQUAL expectedBytes)
    message(FATAL_ERROR "${actual} does not end in the bytes of ${expected}")
  endif()
endfunction()

expect_ending("${WORK}/STATS.ASC" "${FIXTURE}/expected.ASC")
expect_ending("${WORK}/STATS.ANS" "${FIXTURE}/expected.ANS")
file(SHA256 "${WORK}/scores.fmt" actualScores)
file(SHA256 "${FIXTURE}/expected-scores.fmt" expectedScores)
if(NOT actualScores STREQUAL expectedScores)
  message(FATAL_ERROR "scores.fmt differs from ${FIXTURE}/expected-scores.fmt")
endif()
