// IsPageNumber against the rule written out plainly, on any bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "page/page_number.h"

namespace {

bool AllOf(const std::string& s, const char* alphabet) {
  if (s.empty()) {
    return false;
  }
  for (const char c : s) {
    if (c == '\0' || std::strchr(alphabet, c) == nullptr) {
      return false;
    }
  }
  return true;
}

// Digits in the given base, leading zeros dropped, in 1 .. 2147483647.
bool InRange(std::string digits, int base) {
  while (!digits.empty() && digits[0] == '0') {
    digits.erase(0, 1);
  }
  if (digits.empty() || digits.size() > 10) {
    return false;
  }
  const unsigned long long value = std::strtoull(digits.c_str(), nullptr, base);
  return value >= 1 && value <= 2147483647ull;
}

bool Model(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size() && text[start] == ' ') {
    ++start;
  }
  const std::string rest = text.substr(start);
  const char* decimal = "0123456789";
  const char* hex = "0123456789abcdefABCDEF";
  if (AllOf(rest, decimal)) {
    return InRange(rest, 10);
  }
  if (rest.size() > 1 && rest[0] == '+' && AllOf(rest.substr(1), decimal)) {
    return InRange(rest.substr(1), 10);
  }
  for (const char* prefix : {"$", "x", "X", "0x", "0X"}) {
    const std::size_t n = std::strlen(prefix);
    if (rest.compare(0, n, prefix) == 0 && AllOf(rest.substr(n), hex)) {
      return InRange(rest.substr(n), 16);
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::unique_ptr<char[]> text(new char[size]);
  if (size > 0) {
    std::memcpy(text.get(), data, size);
  }
  if (IsPageNumber(text.get(), size) != Model(std::string(text.get(), size))) {
    std::abort();
  }
  return 0;
}
