// Turning a typed search expression into the query text of the site's search address.
#pragma once

#include <cstddef>

#include "format/byte_string.h"

// Replaces output with the length bytes of input in the site's query form: the bytes of the
// escape set as "%" and two upper-case hex digits, the space as "+", every other byte as it is.
// False when memory ran out: the output is then incomplete and must not be used.
bool EncodeQuery(const char* input, std::size_t length, ByteString& output);
