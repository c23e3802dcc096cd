// Turning a typed search expression into the query text of the site's search address.
#pragma once

#include <cstddef>

#include "format/byte_string.h"

// Whether the query form writes the byte as "%" and two upper-case hex digits: tab and the
// line breaks, the bytes the site's query reader takes as syntax, the double quote and the
// backslash.
bool IsQueryEscaped(unsigned char c);

// Replaces output with the length bytes of input in the site's query form: the escaped bytes
// as "%" and two upper-case hex digits, the space as "+", every other byte as it is. False
// when memory ran out: the output is then incomplete and must not be used.
bool EncodeQuery(const char* input, std::size_t length, ByteString& output);
