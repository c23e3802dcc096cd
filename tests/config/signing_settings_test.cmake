# Configure must take the signing settings only as a pair of existing files, with at most an
# http or https time-stamp address, and must name the setting it refuses; with neither file
# the build does not sign.
# Run as: cmake -DSOURCE_DIR=... -DWORK_DIR=... -P signing_settings_test.cmake
cmake_policy(VERSION 3.25)
file(MAKE_DIRECTORY "${WORK_DIR}/a folder")
file(WRITE "${WORK_DIR}/cert.pem" "")
file(WRITE "${WORK_DIR}/a folder/key.pem" "")
set(cert "${WORK_DIR}/cert.pem")
set(key "${WORK_DIR}/a folder/key.pem")

# Each row: certificate | key | time-stamp address | "signs", "does not sign", or the setting
# the refusal must name. The runs start in WORK_DIR: a relative path is taken from there, as
# CMake takes a path setting from the folder configure starts in.
set(rows
  "||| does not sign"
  "${cert}|${key}|| signs"
  "${cert}|${key}|http://timestamp.example.org| signs"
  "${cert}|${key}|https://tsa.example.org/rfc3161| signs"
  "${cert}||| MQ_SIGNING_KEY"
  "|${key}|| MQ_SIGNING_CERTIFICATE"
  "${WORK_DIR}/missing.pem|${key}|| MQ_SIGNING_CERTIFICATE"
  "${cert}|${WORK_DIR}/a folder|| MQ_SIGNING_KEY"
  "cert.pem|${key}|| signs"
  "missing.pem|${key}|| MQ_SIGNING_CERTIFICATE"
  "${cert}|${key}|ftp://tsa.example.org| MQ_SIGNING_TIMESTAMP_URL"
  "${cert}|${key}|http://tsa.example.org/a b| MQ_SIGNING_TIMESTAMP_URL"
  "${cert}|${key}|http://tsa.example.org/\"| MQ_SIGNING_TIMESTAMP_URL")

file(WRITE "${WORK_DIR}/load.cmake" "cmake_policy(VERSION 3.25)\ninclude(\"${SOURCE_DIR}/cmake/Signing.cmake\")\n")
set(failures 0)
foreach(row IN LISTS rows)
  string(REGEX MATCH "^([^|]*)\\|([^|]*)\\|([^|]*)\\| (.*)$" _ "${row}")
  set(expected "${CMAKE_MATCH_4}")
  execute_process(COMMAND ${CMAKE_COMMAND} "-DMQ_SIGNING_CERTIFICATE=${CMAKE_MATCH_1}"
                          "-DMQ_SIGNING_KEY=${CMAKE_MATCH_2}" "-DMQ_SIGNING_TIMESTAMP_URL=${CMAKE_MATCH_3}"
                          -P "${WORK_DIR}/load.cmake"
                  WORKING_DIRECTORY "${WORK_DIR}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE messages ERROR_VARIABLE messages)
  string(FIND "${messages}" "will be signed" signing_said)
  if(expected STREQUAL "signs")
    if(NOT result EQUAL 0 OR signing_said LESS 0)
      message(SEND_ERROR "refused or not signing: '${row}'\n${messages}")
      math(EXPR failures "${failures} + 1")
    endif()
  elseif(expected STREQUAL "does not sign")
    if(NOT result EQUAL 0 OR signing_said GREATER_EQUAL 0)
      message(SEND_ERROR "refused or signing: '${row}'\n${messages}")
      math(EXPR failures "${failures} + 1")
    endif()
  elseif(result EQUAL 0 OR NOT messages MATCHES "${expected}")
    message(SEND_ERROR "accepted, or refused without naming ${expected}: '${row}'\n${messages}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} signing settings case(s) failed")
endif()
