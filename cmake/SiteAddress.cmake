# The start of every address the program opens: scheme, host, no trailing slash.
set(SiteBaseAddress "http://www.varnagora.pl" CACHE STRING
    "Scheme and host name that every opened address starts with (no trailing slash)")

string(LENGTH "${SiteBaseAddress}" _mq_site_length)
string(REGEX MATCH "[\x01-\x1f\x7f \"']" _mq_site_bad_char "${SiteBaseAddress}")
if(NOT SiteBaseAddress MATCHES "^http://[^/]")
  message(FATAL_ERROR "SiteBaseAddress \"${SiteBaseAddress}\" must start with \"http://\" followed by a host name")
elseif(SiteBaseAddress MATCHES "/$")
  message(FATAL_ERROR "SiteBaseAddress \"${SiteBaseAddress}\" must not end with a slash")
elseif(NOT _mq_site_bad_char STREQUAL "" OR SiteBaseAddress MATCHES "\t")
  message(FATAL_ERROR "SiteBaseAddress must not contain spaces, quotes or control characters")
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/site_address.h.in ${PROJECT_BINARY_DIR}/generated/site_address.h @ONLY)
