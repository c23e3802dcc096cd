// The page-number rule: which texts the page dialog accepts.
#pragma once

#include <cstddef>

// Accepted: leading spaces (only byte 32), then either decimal digits with an optional "+",
// or hexadecimal digits after "$", "x", "X", "0x" or "0X"; nothing after the digits; a value
// from 1 to 2147483647. Leading zeros do not count toward the value.
bool IsPageNumber(const char* text, std::size_t length);
