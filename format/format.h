// The program's own printf-like formatter: directives d, u, x, p and s over tagged arguments.
#pragma once

#include <cstddef>
#include <cstdint>

#include "format/byte_string.h"

// One argument's kind. The values are fixed: callers and tables elsewhere use the numbers.
enum FormatArgKind : std::uint8_t {
  ArgInteger = 0,
  ArgBoolean = 1,
  ArgChar = 2,
  ArgFloat = 3,
  ArgShortText = 4,
  ArgPointer = 5,
  ArgCharPtr = 6,
  ArgObject = 7,
  ArgClass = 8,
  ArgWideChar = 9,
  ArgWideCharPtr = 10,
  ArgByteString = 11,
  ArgCurrency = 12,
  ArgVariant = 13,
  ArgInterface = 14,
  ArgWideText = 15,
};

// The payload is 32 bits on the program's 32-bit target. Elsewhere it is as wide as an address,
// so that a host build can carry its own pointers; the formatter reads integers, characters and
// the %p address from the low 32 bits only.
using FormatPayload = std::uintptr_t;

// What the payload holds, by kind:
//   ArgInteger      a signed 32-bit integer in the low 32 bits
//   ArgChar         an 8-bit character in the low 8 bits
//   ArgShortText    address of one length byte followed by that many characters
//   ArgPointer      any address
//   ArgCharPtr      address of zero-terminated 8-bit text
//   ArgWideCharPtr  address of zero-terminated FormatWideChar text, or null
//   ArgByteString   address of a ByteString, or null
//   ArgVariant      address of a VARIANT on Windows; elsewhere of a PortableVariant
//                   (format/text_conversion.h); both begin with the 16-bit type code
//   ArgWideText     address of a FormatWideString, or null
struct FormatArg {
  FormatPayload payload;
  FormatArgKind kind;
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(FormatArg::payload) == 4, "the payload is 32 bits on the target");
#endif

// 16-bit text: the platform's wide character on Windows, a UTF-16 code unit elsewhere.
#ifdef _WIN32
using FormatWideChar = wchar_t;
#else
using FormatWideChar = char16_t;
#endif
static_assert(sizeof(FormatWideChar) == 2, "16-bit text has 16-bit code units");

// 16-bit text with its length, which may include zero code units. The formatter only reads it.
struct FormatWideString {
  const FormatWideChar* chars;
  std::size_t length;
};

inline FormatArg IntegerArg(std::int32_t value) {
  return FormatArg{static_cast<std::uint32_t>(value), ArgInteger};
}

inline FormatArg CharArg(char value) {
  return FormatArg{static_cast<unsigned char>(value), ArgChar};
}

inline FormatArg AddressArg(FormatArgKind kind, const void* address) {
  return FormatArg{reinterpret_cast<FormatPayload>(address), kind};
}

// Writes at most capacity characters into buffer, with no terminator, and returns how many it
// wrote. The pattern needs no terminator; any byte may stand in it.
std::uint32_t FormatToBuffer(char* buffer, std::uint32_t capacity, const char* pattern,
                             std::uint32_t patternLength, const FormatArg* args,
                             std::uint32_t argCount);

// The formatted text, at most 4096 characters, as a new string that the caller releases. A text
// that fills the 4097-character buffer is taken for one that did not fit and gives the empty
// string; so does a text for which no memory can be had. All patternLength characters count.
ByteString FormatText(const char* pattern, std::size_t patternLength, const FormatArg* args,
                      std::uint32_t argCount);
