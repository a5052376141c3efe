# The Windows program and the Linux program on the sample board, every
# section, both on one fixed date: the bulletins and the work file must be
# the same bytes, and the progress lines the same lines, each ending in CR LF
# on Windows. Run by ctest as
#   cmake -DPROGRAM=<exe> -DLINUX_PROGRAM=<program> -DWINE_PREFIX=<dir> -DBOARD=<dir> -DWORK=<dir>
#         -P windows_matches_linux_test.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/wine.cmake")
if(NOT wine)
  return()
endif()
if(NOT EXISTS "${LINUX_PROGRAM}")
  message(STATUS "Skipped: no Linux program to compare with (configure with -DTALVENMARK_LINUX_PROGRAM=<path>)")
  return()
endif()
find_program(faketime faketime NO_CACHE)
if(NOT faketime)
  message(STATUS "Skipped: faketime is not installed")
  return()
endif()

# The programs read today's date from the clock, so both read a faked one: a
# day on which a user of the sample board has a birthday, at noon in UTC
# (which the Windows C library reads from TZ too). Only the wall clock is
# faked: the monotonic clock, and the times of files, by which wine sees
# whether its prefix is up to date, stay true.
set(ENV{TZ} UTC)
set(ENV{NO_FAKE_STAT} 1)
set(ENV{FAKETIME_DONT_FAKE_MONOTONIC} 1)
set(date "2026-12-22 12:00:00")

set(switches /1 /2 /3 /4 /5 /6 /7 /8 /9 /10 /11)
file(REMOVE_RECURSE "${WORK}")
foreach(system linux windows)
  file(MAKE_DIRECTORY "${WORK}/${system}/bulletins")
  file(COPY "${BOARD}/" DESTINATION "${WORK}/${system}")
endforeach()
# The console lines to files: a variable would lose the CR of every CR LF.
foreach(system linux windows)
  if(system STREQUAL linux)
    set(command "${LINUX_PROGRAM}")
  else()
    set(command "${wine}" "${PROGRAM}")
  endif()
  execute_process(COMMAND "${faketime}" "${date}" ${command} ${switches} WORKING_DIRECTORY "${WORK}/${system}"
                  RESULT_VARIABLE status OUTPUT_FILE "${WORK}/${system}.output" ERROR_FILE "${WORK}/${system}.errors")
  if(NOT status EQUAL 0)
    file(READ "${WORK}/${system}.errors" errors)
    message(FATAL_ERROR "exit status ${status} on ${system}: ${errors}")
  endif()
endforeach()
file(READ "${WORK}/linux/bulletins/STATS.ASC" plain)
if(NOT plain MATCHES "Years Old!")
  message(FATAL_ERROR "no birthday on ${date}: the sample board has changed")
endif()

# Windows ends the console's lines in CR LF; wine may add lines of its own on
# the standard error of a prefix's first start.
file(READ "${WORK}/linux.output" output)
string(REPLACE "\n" "\r\n" output "${output}")
file(WRITE "${WORK}/linux/output-crlf" "${output}")
file(RENAME "${WORK}/windows.output" "${WORK}/windows/output-crlf")
foreach(file bulletins/STATS.ANS bulletins/STATS.ASC scores.fmt output-crlf)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/linux/${file}" "${WORK}/windows/${file}"
                  RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "${file} differs between ${WORK}/linux and ${WORK}/windows")
  endif()
endforeach()
