#include "search/encode_query.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace std::string_literals;

namespace {

std::string Encode(const std::string& input) {
  ByteString output = {};
  EXPECT_TRUE(AppendToByteString(output, "left over", 9));
  EXPECT_TRUE(EncodeQuery(input.data(), input.size(), output));
  std::string result(ByteStringText(output), output.length);
  ReleaseByteString(output);
  return result;
}

TEST(EncodeQuery, WorkedExamples) {
  struct Case {
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"", ""},
      {"a b", "a+b"},
      {"1+1=2", "1%2B1%3D2"},
      {"50%", "50%25"},
      {"a*b?", "a%2Ab%3F"},
      {"x=1&y=2", "x%3D1%26y%3D2"},
      {"1<2>0", "1%3C2%3E0"},
      {"#1", "%231"},
      {"a/b:c;d", "a/b:c;d"},
      {"kot?", "kot%3F"},
      {"a\tb", "a%09b"},
      {"a\nb\rc", "a%0Ab%0Dc"},
      {"  ", "++"},
      {" x  ", "+x++"},
      {"za\xBF\xF3\xB3\xE6", "za\xBF\xF3\xB3\xE6"},  // Polish letters stay single bytes
      {"\xB9 \xEA", "\xB9+\xEA"},
      {"/:;'@!$,()[]~", "/:;'@!$,()[]~"},
      {"Ala", "Ala"},  // no change of case
      {"\x01\x1F\x7F\0z"s, "\x01\x1F\x7F\0z"s},
      // The quote would end the browser's quoted argument; the site reads %22 as a quote.
      {"\"", "%22"},
      {"a\" --x \"b", "a%22+--x+%22b"},
      // Backslashes before the closing quote would escape it; the site reads %5C as a backslash.
      {"\\", "%5C"},
      {"a\\", "a%5C"},
      {"a\\\\\"", "a%5C%5C%22"},
      {"c:\\dir\\", "c:%5Cdir%5C"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE("input \"" + row.input + "\"");
    EXPECT_EQ(Encode(row.input), row.expected);
  }
}

// What each byte must become, by the rules written out once more.
std::string ExpectedPiece(unsigned char c) {
  if (c == ' ') {
    return "+";
  }
  const unsigned char escaped[] = {9, 10, 13, 34, 35, 37, 38, 42, 43, 60, 61, 62, 63, 92};
  for (const unsigned char e : escaped) {
    if (c == e) {
      char piece[4];
      std::snprintf(piece, sizeof piece, "%%%02X", c);
      return piece;
    }
  }
  return std::string(1, static_cast<char>(c));
}

TEST(EncodeQuery, EveryByteValue) {
  std::string all;
  std::string expectedAll;
  for (int value = 0; value < 256; ++value) {
    SCOPED_TRACE(value);
    const unsigned char c = static_cast<unsigned char>(value);
    const std::string input(1, static_cast<char>(c));
    EXPECT_EQ(Encode(input), ExpectedPiece(c));
    all += input;
    expectedAll += ExpectedPiece(c);
  }
  EXPECT_EQ(Encode(all), expectedAll);
}

}  // namespace
