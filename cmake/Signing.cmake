# Signing the release's marrowquill.exe, off unless a certificate is given. The certificate and
# its key stay where they are: the build keeps only their paths and prints neither. The key's
# password, if it has one, is read from the environment when the package is made, never from
# the cache.
set(MQ_SIGNING_CERTIFICATE "" CACHE FILEPATH
    "Code-signing certificate (PEM or DER, the chain may follow it) that signs marrowquill.exe in the package; empty for no signing")
set(MQ_SIGNING_KEY "" CACHE FILEPATH
    "Private key of MQ_SIGNING_CERTIFICATE; a password it needs comes from the environment variable MQ_SIGNING_KEY_PASSWORD")
set(MQ_SIGNING_TIMESTAMP_URL "" CACHE STRING
    "RFC 3161 time-stamp server for the signature (contacted when the package is made); empty for none")

set(MQ_SIGNING OFF)
if(NOT MQ_SIGNING_CERTIFICATE STREQUAL "" OR NOT MQ_SIGNING_KEY STREQUAL "")
  foreach(_mq_setting IN ITEMS MQ_SIGNING_CERTIFICATE MQ_SIGNING_KEY)
    if("${${_mq_setting}}" STREQUAL "")
      message(FATAL_ERROR "Signing needs both MQ_SIGNING_CERTIFICATE and MQ_SIGNING_KEY; ${_mq_setting} is empty")
    elseif(NOT IS_ABSOLUTE "${${_mq_setting}}" OR NOT EXISTS "${${_mq_setting}}" OR IS_DIRECTORY "${${_mq_setting}}")
      message(FATAL_ERROR "${_mq_setting} names no file: it must be the full path of an existing file")
    endif()
  endforeach()
  if(NOT MQ_SIGNING_TIMESTAMP_URL STREQUAL "" AND NOT MQ_SIGNING_TIMESTAMP_URL MATCHES "^https?://[^ \t\r\n\"']+$")
    message(FATAL_ERROR "MQ_SIGNING_TIMESTAMP_URL must be an http:// or https:// address without spaces or quotes")
  endif()
  find_program(MQ_OSSLSIGNCODE osslsigncode)
  # OpenSSL asks for a missing or wrong password on the terminal; with no terminal it fails
  # instead, so the signing runs in a session of its own.
  find_program(MQ_SETSID setsid)
  if(NOT MQ_OSSLSIGNCODE OR NOT MQ_SETSID)
    message(FATAL_ERROR "Signing needs osslsigncode and setsid (Debian packages osslsigncode and util-linux)")
  endif()
  set(MQ_SIGNING ON)
  message(STATUS "The package's marrowquill.exe will be signed with MQ_SIGNING_CERTIFICATE")
endif()
