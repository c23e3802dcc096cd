# The start of every address the program opens: scheme, host, no trailing slash.
set(SiteBaseAddress "http://www.varnagora.pl" CACHE STRING
    "Scheme and host name that every opened address starts with (no trailing slash)")

# Bytes that would let the value break out of the address: the space, quotes and control codes.
string(HEX "${SiteBaseAddress}" _mq_site_hex)
if(NOT SiteBaseAddress MATCHES "^http://[^/:?#@]+")
  message(FATAL_ERROR "SiteBaseAddress \"${SiteBaseAddress}\" must start with \"http://\" followed by a host name")
elseif(SiteBaseAddress MATCHES "/$")
  message(FATAL_ERROR "SiteBaseAddress \"${SiteBaseAddress}\" must not end with a slash")
elseif(_mq_site_hex MATCHES "^(..)*(0.|1.|20|22|27|7f)")
  message(FATAL_ERROR "SiteBaseAddress must not contain spaces, quotes or control characters")
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/site_address.h.in ${PROJECT_BINARY_DIR}/generated/site_address.h @ONLY)
