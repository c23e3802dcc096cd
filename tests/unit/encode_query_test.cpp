#include "search/encode_query.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/query_expectations.h"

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
  for (const QueryExample& row : kQueryExamples) {
    SCOPED_TRACE("input \"" + std::string(row.text) + "\"");
    EXPECT_EQ(Encode(row.text), row.query);
  }
  // Texts the search field does not give: the empty one, line breaks, upper case and control
  // bytes, zero included.
  struct Case {
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"", ""},
      {"a\nb\rc", "a%0Ab%0Dc"},
      {"Ala", "Ala"},  // no change of case
      {"\x01\x1F\x7F\0z"s, "\x01\x1F\x7F\0z"s},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE("input \"" + row.input + "\"");
    EXPECT_EQ(Encode(row.input), row.expected);
  }
}

TEST(EncodeQuery, EveryByteValue) {
  std::string all;
  std::string expectedAll;
  for (int value = 0; value < 256; ++value) {
    SCOPED_TRACE(value);
    const unsigned char c = static_cast<unsigned char>(value);
    const std::string input(1, static_cast<char>(c));
    EXPECT_EQ(Encode(input), ExpectedQueryPiece(c));
    all += input;
    expectedAll += ExpectedQueryPiece(c);
  }
  EXPECT_EQ(Encode(all), expectedAll);
}

}  // namespace
