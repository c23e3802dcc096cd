// The formatter on any pattern, capacity and argument list. Pointer kinds point at texts this
// harness owns, so every case keeps the caller's side of the contract.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "format/format.h"
#include "format/text_conversion.h"

namespace {

constexpr std::uint32_t kGuardSize = 16;
constexpr unsigned char kGuard = 0xA5;
constexpr std::uint32_t kMaxArgs = 12;
constexpr std::uint32_t kTextCapacity = 4097;

const char* const kTexts[] = {"", "a", "abc", "za\xBF\xF3\xB3\xE6", "with %d inside",
                              "a rather longer text of some forty characters"};
const FormatWideChar kWideEmpty[] = {0};
const FormatWideChar kWideAbc[] = {'a', 'b', 'c', 0};
const FormatWideChar kWideForeign[] = {'z', 0x0105, 0x4E2D, 0xD83D, 0xDE00, 0};
const FormatWideChar* const kWideTexts[] = {nullptr, kWideEmpty, kWideAbc, kWideForeign};

struct Pools {
  unsigned char shortTexts[3][256];
  ByteString byteStrings[3];
  FormatWideString wideStrings[3];
  PortableVariant variants[5];
};

Pools& TheBuffers() {
  static Pools* pools = [] {
    Pools* p = new Pools();
    for (int i = 0; i < 3; ++i) {
      const unsigned char length = static_cast<unsigned char>(i == 2 ? 255 : i * 7);
      p->shortTexts[i][0] = length;
      for (int k = 1; k < 256; ++k) {
        p->shortTexts[i][k] = static_cast<unsigned char>('A' + k % 26);
      }
    }
    if (!AppendToByteString(p->byteStrings[1], "bytes", 5) ||
        !AppendToByteString(p->byteStrings[2], "with\0zero\xFF", 10)) {
      std::abort();
    }
    p->wideStrings[1] = {kWideAbc, 3};
    p->wideStrings[2] = {kWideForeign, 6};  // its terminator included, as a character of its own
    p->variants[0] = {0, 0, nullptr};
    p->variants[1] = {1, 0, nullptr};
    p->variants[2] = {3, -2147483647 - 1, nullptr};
    p->variants[3] = {8, 0, kWideForeign};
    p->variants[4] = {17, 0, nullptr};
    return p;
  }();
  return *pools;
}

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::uint32_t Byte() {
    if (size == 0) {
      return 0;
    }
    --size;
    return *data++;
  }
  std::uint32_t Word() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      v = v << 8 | Byte();
    }
    return v;
  }
};

FormatArg MakeArg(Input& in) {
  const Pools& pools = TheBuffers();
  const FormatArgKind kind = static_cast<FormatArgKind>(in.Byte() % 16);
  const std::uint32_t value = in.Word();
  switch (kind) {
    case ArgShortText:
      return AddressArg(kind, pools.shortTexts[value % 3]);
    case ArgCharPtr:
      return AddressArg(kind, kTexts[value % 6]);
    case ArgWideCharPtr:
      return AddressArg(kind, kWideTexts[value % 4]);
    case ArgByteString:
      return AddressArg(kind, value % 3 == 0 ? nullptr : &pools.byteStrings[value % 3]);
    case ArgWideText:
      return AddressArg(kind, value % 3 == 0 ? nullptr : &pools.wideStrings[value % 3]);
    case ArgVariant:
      return AddressArg(kind, &pools.variants[value % 5]);
    default:
      return FormatArg{value, kind};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  // Mostly small capacities, sometimes one past FormatText's buffer.
  const std::uint32_t capacitySelector = in.Byte() << 8 | in.Byte();
  const std::uint32_t capacity = capacitySelector % 4200;
  const std::uint32_t argCount = in.Byte() % (kMaxArgs + 1);
  FormatArg args[kMaxArgs];
  for (std::uint32_t i = 0; i < argCount; ++i) {
    args[i] = MakeArg(in);
  }

  // An exactly sized block, so that reading past the pattern's length is caught.
  const std::uint32_t patternLength = static_cast<std::uint32_t>(in.size);
  std::unique_ptr<char[]> pattern(new char[patternLength]);
  if (patternLength > 0) {
    std::memcpy(pattern.get(), in.data, patternLength);
  }

  std::unique_ptr<char[]> buffer(new char[capacity + kGuardSize]);
  std::memset(buffer.get(), kGuard, capacity + kGuardSize);
  const std::uint32_t count =
      FormatToBuffer(buffer.get(), capacity, pattern.get(), patternLength, args, argCount);
  if (count > capacity) {
    std::abort();
  }
  for (std::uint32_t i = capacity; i < capacity + kGuardSize; ++i) {
    if (static_cast<unsigned char>(buffer[i]) != kGuard) {
      std::abort();
    }
  }

  std::unique_ptr<char[]> full(new char[kTextCapacity]);
  const std::uint32_t fullCount =
      FormatToBuffer(full.get(), kTextCapacity, pattern.get(), patternLength, args, argCount);
  // Both runs write the start of the same text; a run that ended before its capacity has the
  // whole of it.
  const std::uint32_t common = count < fullCount ? count : fullCount;
  if (std::memcmp(buffer.get(), full.get(), common) != 0) {
    std::abort();
  }
  if ((count < capacity && fullCount != (count < kTextCapacity ? count : kTextCapacity)) ||
      (fullCount < kTextCapacity && count != (fullCount < capacity ? fullCount : capacity))) {
    std::abort();
  }
  ByteString formatted = FormatText(pattern.get(), patternLength, args, argCount);
  const std::string text(ByteStringText(formatted), formatted.length);
  ReleaseByteString(formatted);
  const std::string expected =
      fullCount == kTextCapacity ? std::string() : std::string(full.get(), fullCount);
  if (text != expected) {
    std::abort();
  }
  return 0;
}
