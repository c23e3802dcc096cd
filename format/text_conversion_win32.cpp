#include "format/text_conversion.h"

#include <windows.h>
#include <oleauto.h>

#include <climits>

namespace {

// The variant procedures, from OLEAUT32.dll. It is loaded on the first variant conversion, not
// at start: it brings OLE32 and RPCRT4 with it, and the program's own actions never convert a
// variant. Once loaded it stays until the process ends.
struct VariantProcs {
  bool loadTried;
  decltype(&VariantInit) init;
  decltype(&VariantChangeTypeEx) changeType;
  decltype(&VariantClear) clear;
  decltype(&SysStringLen) stringLength;
};

VariantProcs Variants = {};

template <typename Proc>
bool FindProc(HMODULE module, const char* name, Proc& proc) {
  // Through void (*)(), which converts to any other function type without a warning.
  proc = reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
  return proc != nullptr;
}

// False when the library or one of its procedures cannot be had; it is tried only once. Only
// the system folder is searched, so that a DLL of the same name beside the exe or in the
// current folder is never loaded.
bool LoadVariantProcs() {
  if (!Variants.loadTried) {
    Variants.loadTried = true;
    HMODULE module = LoadLibraryExA("oleaut32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module == nullptr || !FindProc(module, "VariantInit", Variants.init) ||
        !FindProc(module, "VariantChangeTypeEx", Variants.changeType) ||
        !FindProc(module, "VariantClear", Variants.clear) ||
        !FindProc(module, "SysStringLen", Variants.stringLength)) {
      Variants.changeType = nullptr;
    }
  }
  return Variants.changeType != nullptr;
}

}  // namespace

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

// Without OLEAUT32 no variant has a text form.
bool ConvertVariant(const void* variant, ByteString& out) {
  if (!LoadVariantProcs()) {
    return false;
  }
  VARIANT text;
  Variants.init(&text);
  // The source is only read; some headers declare it without const.
  VARIANT* source = const_cast<VARIANT*>(static_cast<const VARIANT*>(variant));
  const HRESULT result = Variants.changeType(&text, source, LOCALE_USER_DEFAULT, 0, VT_BSTR);
  if (FAILED(result)) {
    return false;
  }
  const bool converted =
      ConvertWideText(V_BSTR(&text), Variants.stringLength(V_BSTR(&text)), out);
  Variants.clear(&text);
  return converted;
}
