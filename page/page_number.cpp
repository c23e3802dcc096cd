/*
 * Judges typed text in one pass from left to right: spaces, a prefix that picks base 10 or 16,
 * then digits whose value is held against the range. Only length bounds the reading, so no
 * terminator is needed.
 */
#include "page/page_number.h"

#include <cstdint>

namespace {

constexpr std::uint64_t kLargestPage = 2147483647;

int DigitValue(char c, unsigned base) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (base == 16 && c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (base == 16 && c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

}  // namespace

bool IsPageNumber(const char* text, std::size_t length) {
  std::size_t i = 0;
  while (i < length && text[i] == ' ') {
    ++i;
  }

  unsigned base = 10;
  if (i < length && text[i] == '+') {
    ++i;
  } else if (i < length && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < length && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }

  // Turns away empty text, spaces alone and a bare prefix such as "$" or "0x".
  if (i == length) {
    return false;
  }
  // The value saturates just past the largest page, so any run of digits is judged
  // by its value alone without overflowing.
  std::uint64_t value = 0;
  for (; i < length; ++i) {
    const int digit = DigitValue(text[i], base);
    if (digit < 0) {
      return false;
    }
    // At most 2147483648 * 16 + 15, which 64 bits hold easily.
    value = value * base + static_cast<std::uint64_t>(digit);
    if (value > kLargestPage) {
      value = kLargestPage + 1;
    }
  }
  return value >= 1 && value <= kLargestPage;
}
