/*
 * Runs IsPageNumber over tables of accepted and rejected texts, then over arrays that have no
 * terminator. The tables fix the grammar: spaces may lead a decimal number but not follow it, tabs
 * are refused, and a plus goes with decimal digits but not with a hexadecimal prefix. They also
 * fix the range, 1 to 2147483647, however many leading zeros are written.
 */
#include "page/page_number.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool Accepts(const std::string& text) { return IsPageNumber(text.data(), text.size()); }

TEST(IsPageNumber, AcceptsDecimalAndHexadecimalForms) {
  const char* accepted[] = {
      "1", "12", "+31", " 7", "   42", "007", "999999",
      "$1F", "x1f", "X1F", "0x1F", "0X1f", "$a", "$A", "xFFFFF", "$FFFFF", "$00001",
      "2147483647", "$7FFFFFFF", "0x7fffffff", "+2147483647",
      "0000000000000000000000000002147483647",  // leading zeros do not count
      "0x00000000000000000000000000000001",
      "$0000000000000000000000007FFFFFFF",
  };
  for (const char* text : accepted) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(Accepts(text));
  }
}

TEST(IsPageNumber, RejectsEverythingElse) {
  const char* rejected[] = {
      "", " ", "   ", "+", "$", "x", "X", "0x", "0X",
      "0", "000", "$0", "+0", "0x0", "x000",
      "-5", "-0x1", "+$10", "+0x10", "$+10", "+ 5", "$ 5", "0 x5",
      "5 ", "12 ", "12a", "1.5", "5a", "1,5", "$1G", "x1g", "0x1F ",
      "\t5", "5\t", "\n5", "0x-1", "--5", "++5", "$$5", "0xx5", "x0x5",
      "2147483648", "$80000000", "0x80000000", "+2147483648",
      "99999999999999999999999", "0xFFFFFFFFFFFFFFFFFF",
      "4294967297",  // would wrap to 1 in 32 bits
      "0x100000001",
      "18446744073709551617",  // would wrap to 1 in 64 bits
      "0x10000000000000001",
      "0000000000000000000000000002147483648",  // leading zeros do not hide the excess
      "$00000000000000000000000080000000",
      "0000000000000000000000000000000000000",
      " \t5", "5 \t", "\t 5",
  };
  for (const char* text : rejected) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(Accepts(text));
  }
}

TEST(IsPageNumber, ReadsOnlyTheGivenLength) {
  const char text[] = {'1', '2', 'z'};
  // With length 2 the z lies outside the text and "12" passes; with length 3 it is read and
  // refused.
  EXPECT_TRUE(IsPageNumber(text, 2));
  EXPECT_FALSE(IsPageNumber(text, 3));
  const char withZero[] = {'1', '\0', '2'};
  // A zero byte within the length is a wrong character, not an end; stopping there would accept
  // the "1".
  EXPECT_FALSE(IsPageNumber(withZero, 3));
}

}  // namespace
