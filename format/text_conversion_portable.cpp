/*
 * Produces the formatter's 8-bit text without platform calls. A variant takes one of two routes:
 * integers are printed through FormatToBuffer, text goes through ConvertWideText.
 */
#include "format/text_conversion.h"

// Without the platform's code pages: code units below 128 stand for themselves, every other
// one becomes "?", one character per code unit.
bool ConvertWideText(const FormatWideChar* chars, std::size_t length, ByteString& out) {
  ClearByteString(out);
  if (!ResizeByteString(out, length)) {
    return false;
  }
  for (std::size_t i = 0; i < length; ++i) {
    out.chars[i] = chars[i] < 128 ? static_cast<char>(chars[i]) : '?';
  }
  return true;
}

bool ConvertVariant(const void* variant, ByteString& out) {
  const PortableVariant* v = static_cast<const PortableVariant*>(variant);
  ClearByteString(out);
  switch (v->type) {
    case 3: {
      // The longest result, -2147483648, takes 11 characters, so 16 bytes hold it; count carries
      // the length because no terminator is written.
      char digits[16];
      const FormatArg number[] = {IntegerArg(v->integer)};
      const std::uint32_t count = FormatToBuffer(digits, sizeof digits, "%d", 2, number, 1);
      return AppendToByteString(out, digits, count);
    }
    case 8: {
      std::size_t length = 0;
      // Null text leaves length at 0, so ConvertWideText never reads through the pointer.
      if (v->text != nullptr) {
        while (v->text[length] != 0) {
          ++length;
        }
      }
      return ConvertWideText(v->text, length, out);
    }
    default:
      return false;
  }
}
