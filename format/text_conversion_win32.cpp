#include "format/text_conversion.h"

#include <windows.h>
#include <oleauto.h>

#include <climits>

// Characters that the ANSI code page lacks come out as the platform writes them, usually "?".
bool ConvertWideText(const FormatWideChar* chars, std::size_t length, ByteString& out) {
  ClearByteString(out);
  const int count = length < INT_MAX ? static_cast<int>(length) : INT_MAX;
  if (count == 0) {
    return true;
  }
  const int size = WideCharToMultiByte(CP_ACP, 0, chars, count, nullptr, 0, nullptr, nullptr);
  if (size <= 0) {
    return true;
  }
  if (!ResizeByteString(out, static_cast<std::size_t>(size))) {
    return false;
  }
  const int written =
      WideCharToMultiByte(CP_ACP, 0, chars, count, out.chars, size, nullptr, nullptr);
  CutByteString(out, written > 0 ? static_cast<std::size_t>(written) : 0);
  return true;
}

bool ConvertVariant(const void* variant, ByteString& out) {
  VARIANT text;
  VariantInit(&text);
  // The source is only read; some headers declare it without const.
  VARIANT* source = const_cast<VARIANT*>(static_cast<const VARIANT*>(variant));
  const HRESULT result = VariantChangeTypeEx(&text, source, LOCALE_USER_DEFAULT, 0, VT_BSTR);
  if (FAILED(result)) {
    return false;
  }
  const bool converted = ConvertWideText(V_BSTR(&text), SysStringLen(V_BSTR(&text)), out);
  VariantClear(&text);
  return converted;
}
