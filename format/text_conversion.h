// Turning 16-bit text and variants into the 8-bit text the formatter writes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "format/format.h"

#ifndef _WIN32
// A variant for builds without the platform's VARIANT. Like it, it begins with the type code.
// Converted: 3 (32-bit integer, in decimal) and 8 (zero-terminated 16-bit text in text, or
// null for the empty text). Every other code but 0 and 1 cannot be converted.
struct PortableVariant {
  std::uint16_t type;
  std::int32_t integer;
  const FormatWideChar* text;
};
#endif

// Replaces out with the 8-bit form of length 16-bit characters in the system's ANSI code page;
// false when no memory can be had for it.
bool ConvertWideText(const FormatWideChar* chars, std::size_t length, ByteString& out);

// Replaces out with a variant's text form; false when the variant has none or no memory can be
// had for it. The caller handles the empty and null variants (type codes 0 and 1) itself.
bool ConvertVariant(const void* variant, ByteString& out);
