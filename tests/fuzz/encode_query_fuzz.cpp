// EncodeQuery on any bytes: the length stays within one to three times the input, and
// decoding the query form gives the input back exactly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "search/encode_query.h"

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;  // lower-case digits are not what the encoder writes
}

bool Decode(const std::string& query, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < query.size(); ++i) {
    if (query[i] == '+') {
      out += ' ';
    } else if (query[i] == '%') {
      if (i + 2 >= query.size()) {
        return false;
      }
      const int high = HexValue(query[i + 1]);
      const int low = HexValue(query[i + 2]);
      if (high < 0 || low < 0) {
        return false;
      }
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else if (query[i] == ' ' || query[i] == '"' || query[i] == '\\') {
      return false;  // these never go out as themselves: a quote or a backslash could end or
                     // change the browser's quoted argument
    } else {
      out += query[i];
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  ByteString encoded = {};
  if (!AppendToByteString(encoded, "stale", 5) ||
      !EncodeQuery(input.data(), input.size(), encoded)) {
    std::abort();
  }
  const std::string output(ByteStringText(encoded), encoded.length);
  ReleaseByteString(encoded);
  if (output.size() < input.size() || output.size() > 3 * input.size()) {
    std::abort();
  }
  std::string decoded;
  if (!Decode(output, decoded) || decoded != input) {
    std::abort();
  }
  return 0;
}
