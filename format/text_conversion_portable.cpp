#include "format/text_conversion.h"

// Without the platform's code pages: code units below 128 stand for themselves, every other
// one becomes "?", one character per code unit.
void ConvertWideText(const FormatWideChar* chars, std::size_t length, std::string& out) {
  out.assign(length, '?');
  for (std::size_t i = 0; i < length; ++i) {
    if (chars[i] < 128) {
      out[i] = static_cast<char>(chars[i]);
    }
  }
}

bool ConvertVariant(const void* variant, std::string& out) {
  const PortableVariant* v = static_cast<const PortableVariant*>(variant);
  switch (v->type) {
    case 3:
      out = std::to_string(v->integer);
      return true;
    case 8:
      out.clear();
      if (v->text != nullptr) {
        std::size_t length = 0;
        while (v->text[length] != 0) {
          ++length;
        }
        ConvertWideText(v->text, length, out);
      }
      return true;
    default:
      return false;
  }
}
