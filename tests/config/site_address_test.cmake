# Configure must accept only a plain http address of a host for SiteBaseAddress, and the
# accepted value must reach the generated header unchanged.
# Run as: cmake -DSOURCE_DIR=... -DWORK_DIR=... -P site_address_test.cmake
set(accepted
  "http://www.varnagora.pl"
  "http://localhost:8080"
  "http://example.org/mirror")
set(rejected
  "https://www.varnagora.pl"
  "www.varnagora.pl"
  "http://"
  "http:///kk"
  "http://www.varnagora.pl/"
  "http://www.varna gora.pl"
  "http://www.varnagora.pl\""
  "http://www.varnagora.pl'"
  "http://www.varna\tgora.pl"
  "http://www.varna\ngora.pl")

file(WRITE "${WORK_DIR}/load.cmake"
  "set(PROJECT_BINARY_DIR \"${WORK_DIR}\")\ninclude(\"${SOURCE_DIR}/cmake/SiteAddress.cmake\")\n")
set(failures 0)
foreach(value IN LISTS accepted rejected)
  file(REMOVE "${WORK_DIR}/generated/site_address.h")
  execute_process(COMMAND ${CMAKE_COMMAND} "-DSiteBaseAddress=${value}" -P "${WORK_DIR}/load.cmake"
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE messages)
  list(FIND accepted "${value}" index)
  if(index GREATER_EQUAL 0)
    file(READ "${WORK_DIR}/generated/site_address.h" header)
    string(FIND "${header}" "\"${value}\"" at)
    if(NOT result EQUAL 0 OR at LESS 0)
      message(SEND_ERROR "accepted value refused or not in the header: '${value}'\n${messages}")
      math(EXPR failures "${failures} + 1")
    endif()
  elseif(result EQUAL 0 OR NOT messages MATCHES "SiteBaseAddress")
    message(SEND_ERROR "bad value accepted or refused without a clear message: '${value}'")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} SiteBaseAddress case(s) failed")
endif()
