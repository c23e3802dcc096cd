# Run by CPack once the package's files are staged, before they are zipped. It first clears an
# earlier run's files from the release folder, so that a run that fails leaves no package
# there; then, when the build was given a certificate, it signs the staged marrowquill.exe.
# Any failure stops CPack before the zip is made: a package asked to be signed never holds an
# unsigned exe.
# CPack reads this file with no policies set; the project's own apply.
cmake_policy(VERSION 3.25)
file(REMOVE
  "${CPACK_OUTPUT_FILE_PREFIX}/${CPACK_PACKAGE_FILE_NAME}.zip"
  "${CPACK_OUTPUT_FILE_PREFIX}/marrowquill.exe"
  "${CPACK_OUTPUT_FILE_PREFIX}/SHA256SUMS")
if(NOT CPACK_MQ_SIGNING)
  return()
endif()

set(_exe "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/marrowquill.exe")
set(_signed "${_exe}.signed")
file(REMOVE "${_signed}")

# The password goes to osslsigncode on its standard input, written by the shell's built-in
# printf, so it never stands on a command line, where other users could read it.
set(_command ${CPACK_MQ_SETSID} --wait)
set(_password_state "is not set")
if(NOT "$ENV{MQ_SIGNING_KEY_PASSWORD}" STREQUAL "")
  set(_password_state "is set")
  list(APPEND _command sh -c [[printf '%s' "$MQ_SIGNING_KEY_PASSWORD" | "$@" -readpass /dev/stdin]] sh)
endif()
list(APPEND _command ${CPACK_MQ_OSSLSIGNCODE} sign
  -certs "${CPACK_MQ_SIGNING_CERTIFICATE}" -key "${CPACK_MQ_SIGNING_KEY}"
  -h sha256 -n "${CPACK_MQ_PROGRAM_NAME}")
if(NOT "${CPACK_MQ_SIGNING_TIMESTAMP_URL}" STREQUAL "")
  list(APPEND _command -ts "${CPACK_MQ_SIGNING_TIMESTAMP_URL}")
endif()
list(APPEND _command -in "${_exe}" -out "${_signed}")
execute_process(COMMAND ${_command} INPUT_FILE /dev/null
                RESULT_VARIABLE _result OUTPUT_VARIABLE _output ERROR_VARIABLE _output)

if(NOT _result EQUAL 0 OR NOT EXISTS "${_signed}")
  file(REMOVE "${_signed}" "${_exe}")
  # osslsigncode's own lines, without OpenSSL's error stack and its password prompts, and with
  # the settings' names in place of the files' paths.
  string(REPLACE "${CPACK_MQ_SIGNING_CERTIFICATE}" "<MQ_SIGNING_CERTIFICATE>" _output "${_output}")
  string(REPLACE "${CPACK_MQ_SIGNING_KEY}" "<MQ_SIGNING_KEY>" _output "${_output}")
  string(REPLACE ";" "\\;" _output "${_output}")
  string(REPLACE "\n" ";" _lines "${_output}")
  set(_said "")
  foreach(_line IN LISTS _lines)
    if(NOT _line MATCHES ":error:|pass phrase:|^[ \t]*$")
      string(APPEND _said "\n    ${_line}")
    endif()
  endforeach()
  message(FATAL_ERROR
    "Signing marrowquill.exe failed (${_result}), so no package was made. osslsigncode said:${_said}\n"
    "MQ_SIGNING_CERTIFICATE must be a code-signing certificate, MQ_SIGNING_KEY its private key, "
    "and the environment variable MQ_SIGNING_KEY_PASSWORD, which ${_password_state}, the key's "
    "password if it has one.")
endif()
file(RENAME "${_signed}" "${_exe}")
message(STATUS "Signed marrowquill.exe with MQ_SIGNING_CERTIFICATE")
