#include "format/format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "format/text_conversion.h"
#include "allocated_size.h"

#ifdef _WIN32
#include <windows.h>
#include <oleauto.h>
#define WIDE(text) L##text
#else
#define WIDE(text) u##text
#endif

using namespace std::string_literals;

namespace {

std::string Format(const std::string& pattern, const std::vector<FormatArg>& args) {
  ByteString text = FormatText(pattern.data(), pattern.size(), args.data(),
                               static_cast<std::uint32_t>(args.size()));
  std::string result(ByteStringText(text), text.length);
  ReleaseByteString(text);
  return result;
}

// A ByteString with a copy of the text, released at the end of the test.
struct HeldBytes {
  ByteString s = {};
  explicit HeldBytes(const std::string& text) {
    EXPECT_TRUE(AppendToByteString(s, text.data(), text.size()));
  }
  ~HeldBytes() { ReleaseByteString(s); }
};

FormatArg Arg(FormatArgKind kind, const void* address) { return AddressArg(kind, address); }

const char kAbcdef[] = "abcdef";
const char kAbc[] = "abc";
const char kAb[] = "ab";
const char kCd[] = "cd";
const unsigned char kHello[] = {5, 'h', 'e', 'l', 'l', 'o'};
const void* const kAddress1234 = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(0x1234));

struct FormatCase {
  std::string pattern;
  std::vector<FormatArg> args;
  std::string expected;
};

void RunCases(const std::vector<FormatCase>& cases) {
  for (const FormatCase& row : cases) {
    SCOPED_TRACE("pattern \"" + row.pattern + "\"");
    EXPECT_EQ(Format(row.pattern, row.args), row.expected);
  }
}

TEST(FormatText, DirectivesAndLayout) {
  const std::vector<FormatCase> cases = {
      {"%.*x", {IntegerArg(2), IntegerArg(10)}, "0A"},
      {"%.*x", {IntegerArg(2), IntegerArg(255)}, "FF"},
      {"%.*x", {IntegerArg(2), IntegerArg(0)}, "00"},
      {"%.*x", {IntegerArg(2), IntegerArg(4660)}, "1234"},  // the precision is a minimum
      {"%x", {IntegerArg(-1)}, "FFFFFFFF"},
      {"%d", {IntegerArg(-42)}, "-42"},
      {"%u", {IntegerArg(-1)}, "4294967295"},
      {"%d", {IntegerArg(-2147483647 - 1)}, "-2147483648"},
      {"%.4d", {IntegerArg(-42)}, "-0042"},
      {"[%6.4d]", {IntegerArg(-42)}, "[ -0042]"},
      {"%.3d/%.3u/%.3x", {IntegerArg(5), IntegerArg(5), IntegerArg(10)}, "005/005/00A"},
      {"[%5d]", {IntegerArg(42)}, "[   42]"},
      {"[%-5d]", {IntegerArg(42)}, "[42   ]"},
      {"[%05d]", {IntegerArg(42)}, "[   42]"},  // a leading zero is part of the width
      {"%.0d", {IntegerArg(0)}, "0"},
      {"%.15d", {IntegerArg(-7)}, "-00000000000000" "7"},
      {"%.16d", {IntegerArg(7)}, "7"},
      {"%.*d", {IntegerArg(20), IntegerArg(5)}, "5"},
      {"%.*d", {IntegerArg(-1), IntegerArg(5)}, "5"},
      {"[%*d]", {IntegerArg(4), IntegerArg(7)}, "[   7]"},
      {"%p", {Arg(ArgPointer, kAddress1234)}, "00001234"},
      {"%.2p", {Arg(ArgPointer, kAddress1234)}, "00001234"},
      {"[%10p]", {Arg(ArgPointer, kAddress1234)}, "[  00001234]"},
      {"%%", {}, "%"},
      {"100%%", {}, "100%"},
      {"%D %U %X", {IntegerArg(-1), IntegerArg(-1), IntegerArg(255)}, "-1 4294967295 FF"},
      {"%s", {CharArg('q')}, "q"},
      {"%.0s", {CharArg('q')}, "q"},
      {"[%5s]", {CharArg('q')}, "[    q]"},
      {"%s", {CharArg('\0')}, "\0"s},
      // A character is all eight bits of its byte.
      {"%s", {CharArg('\x80')}, "\x80"},
      {"[%2s]", {CharArg('\xBF')}, "[ \xBF]"},
      {"%s%s", {CharArg('\xFF'), CharArg('\x7F')}, "\xFF\x7F"},
      {"%.3s", {Arg(ArgCharPtr, kAbcdef)}, "abc"},
      {"%.s", {Arg(ArgCharPtr, kAbc)}, ""},
      {"[%-4s]", {Arg(ArgCharPtr, kAb)}, "[ab  ]"},
      {"%S", {Arg(ArgCharPtr, kAbc)}, "abc"},
      {"%.2s", {Arg(ArgShortText, kHello)}, "he"},
      {"[%.*s]", {IntegerArg(-1), Arg(ArgShortText, kHello)}, "[hello]"},
      {"[%s]", {Arg(ArgByteString, nullptr)}, "[]"},
      {"%*d", {Arg(ArgCharPtr, kAb), IntegerArg(7)}, "7"},
      {"%1:d %0:d", {IntegerArg(10), IntegerArg(20)}, "20 10"},
      {"%d %:d", {IntegerArg(5)}, "5 5"},
      {"[%-1:5d]", {IntegerArg(10), IntegerArg(20)}, "[   20]"},  // "-" before an index is lost
      {"[%1:-5d]", {IntegerArg(10), IntegerArg(20)}, "[20   ]"},
      {"%0:1:d", {IntegerArg(10), IntegerArg(20)}, "20"},  // the last index counts
      {"%*:d", {IntegerArg(1), IntegerArg(20)}, "20"},
      {"%d %d %0:d%d", {IntegerArg(1), IntegerArg(2)}, "1 2 12"},
      {"abc%", {}, "abc"},
      {"abc%5", {}, "abc"},
      {"abc%.*", {IntegerArg(3)}, "abc"},
      {"%*d", {IntegerArg(-3), IntegerArg(7)}, ""},   // fills the whole buffer
      {"%-*d", {IntegerArg(-3), IntegerArg(7)}, ""},
      {"%4294967296d", {IntegerArg(7)}, "7"},  // the width wraps to 0 in 32 bits
      {"[%4294967299d]", {IntegerArg(7)}, "[  7]"},
      {"%.4294967299d", {IntegerArg(7)}, "007"},
      {"a\0b"s, {}, "a\0b"s},
      {"\x80\xBF\xFF%d\xE6", {IntegerArg(1)}, "\x80\xBF\xFF" "1\xE6"},
      {"\0%d\0"s, {IntegerArg(1)}, "\0" "1\0"s},
      {"", {}, ""},
  };
  RunCases(cases);
}

// A counted text's length byte is read unsigned: 128 to 255 characters are as many characters.
TEST(FormatText, CountedTextOfMoreThanAHundredAndTwentySevenCharacters) {
  for (const std::size_t length : {127u, 128u, 200u, 255u}) {
    SCOPED_TRACE(length);
    std::string counted(1, static_cast<char>(length));
    for (std::size_t i = 0; i < length; ++i) {
      counted += static_cast<char>('a' + i % 26);
    }
    const std::string text = counted.substr(1);
    EXPECT_EQ(Format("[%s]", {Arg(ArgShortText, counted.data())}), "[" + text + "]");
    EXPECT_EQ(Format("%.130s", {Arg(ArgShortText, counted.data())}), text.substr(0, 130));
  }
}

// A conversion that fails writes the directive's own text, laid out like any other text.
TEST(FormatText, ArgumentKindRules) {
  const FormatWideChar wideAbc[] = WIDE("abc");
  const FormatWideChar wideForeign[] = {'a', 0x4E2D, 'b', 0};
  const FormatWideString wideWithZero = {WIDE("x\0y"), 3};
  const FormatWideString wideHello = {WIDE("hello"), 5};
  const HeldBytes bytesWithZero("p\0q"s);
  const std::vector<FormatCase> cases = {
      // "*" on a kind other than integer gives 0 and uses the argument up.
      {"[%.*s]", {Arg(ArgPointer, kAbc), Arg(ArgCharPtr, kAbc)}, "[]"},
      {"[%*s]", {Arg(ArgByteString, nullptr), Arg(ArgCharPtr, kAbc)}, "[abc]"},
      {"[%*s]", {}, "[%*s]"},  // "*" with no argument gives 0
      // No argument at the running position: the position stays.
      {"%d%d", {IntegerArg(1)}, "1%d"},
      {"%5:d|%d", {IntegerArg(1)}, "%5:d|%d"},
      {"%*:d|%d", {IntegerArg(-1), IntegerArg(3)}, "%*:d|%d"},  // no wrap to argument 0
      {"%2:d%0:d", {IntegerArg(1), IntegerArg(2)}, "%2:d1"},
      // A letter that the kind does not take: the argument is used up.
      {"%s%d", {IntegerArg(1), IntegerArg(2)}, "%s2"},
      {"%d%s", {Arg(ArgCharPtr, kAb), Arg(ArgCharPtr, kCd)}, "%dcd"},
      {"%x|%u", {Arg(ArgPointer, kAddress1234), Arg(ArgPointer, kAddress1234)}, "%x|%u"},
      {"%p", {IntegerArg(1)}, "%p"},
      {"%d", {CharArg('q')}, "%d"},
      {"%q%d", {IntegerArg(5), IntegerArg(6)}, "%q6"},
      {"%\0%d"s, {IntegerArg(5), IntegerArg(6)}, "%\0" "6"s},
      {"%1:-3.7q!", {IntegerArg(5), IntegerArg(6)}, "%1:-3.7q!"},
      {"[%8q]", {IntegerArg(5)}, "[     %8q]"},
      {"[%-6.1q]", {IntegerArg(5)}, "[%-6.1q]"},  // wider than 6, and no precision cut
      {"[%-8.1q]", {IntegerArg(5)}, "[%-8.1q  ]"},
      // Kinds that no letter takes, float and currency among them.
      {"%s%d", {FormatArg{0, ArgBoolean}, IntegerArg(1)}, "%s1"},
      {"%d%d", {FormatArg{0, ArgFloat}, IntegerArg(1)}, "%d1"},
      {"%s%d", {FormatArg{0, ArgCurrency}, IntegerArg(1)}, "%s1"},
      {"%s%d", {FormatArg{0, ArgObject}, IntegerArg(1)}, "%s1"},
      {"%s%d", {FormatArg{0, ArgClass}, IntegerArg(1)}, "%s1"},
      {"%s%d", {FormatArg{'w', ArgWideChar}, IntegerArg(1)}, "%s1"},
      {"%s%d", {FormatArg{0, ArgInterface}, IntegerArg(1)}, "%s1"},
      // Null texts are empty.
      {"[%3s]", {Arg(ArgByteString, nullptr)}, "[   ]"},
      {"[%s]", {Arg(ArgWideCharPtr, nullptr)}, "[]"},
      {"[%s]", {Arg(ArgWideText, nullptr)}, "[]"},
      // Counted texts keep their stored length, zero bytes included.
      {"[%s]", {Arg(ArgByteString, &bytesWithZero.s)}, "[p\0q]"s},
      {"%.2s", {Arg(ArgByteString, &bytesWithZero.s)}, "p\0"s},
      // 16-bit text.
      {"[%s]", {Arg(ArgWideCharPtr, wideAbc)}, "[abc]"},
      {"[%-5.2s]", {Arg(ArgWideCharPtr, wideAbc)}, "[ab   ]"},
      {"%s", {Arg(ArgWideCharPtr, wideForeign)}, "a?b"},
      {"[%s]", {Arg(ArgWideText, &wideWithZero)}, "[x\0y]"s},
      {"%.4s|%s", {Arg(ArgWideText, &wideHello), Arg(ArgWideCharPtr, wideAbc)}, "hell|abc"},
  };
  RunCases(cases);
}

#ifdef _WIN32
struct TestVariant {
  VARIANT value;
  TestVariant() { VariantInit(&value); }
  ~TestVariant() { VariantClear(&value); }
};

TEST(FormatText, Variants) {
  TestVariant empty;
  TestVariant null;
  V_VT(&null.value) = VT_NULL;
  TestVariant number;
  V_VT(&number.value) = VT_I4;
  V_I4(&number.value) = -42;
  TestVariant text;
  V_VT(&text.value) = VT_BSTR;
  V_BSTR(&text.value) = SysAllocString(L"hello");
  TestVariant unconvertible;
  V_VT(&unconvertible.value) = VT_UNKNOWN;
  V_UNKNOWN(&unconvertible.value) = nullptr;
  const VARIANT* emptyValue = &empty.value;
  const VARIANT* nullValue = &null.value;
  const VARIANT* numberValue = &number.value;
  const VARIANT* textValue = &text.value;
  const VARIANT* unconvertibleValue = &unconvertible.value;
#else
TEST(FormatText, Variants) {
  const PortableVariant empty{0, 0, nullptr};
  const PortableVariant null{1, 0, nullptr};
  const PortableVariant number{3, -42, nullptr};
  const PortableVariant text{8, 0, u"hello"};
  const PortableVariant unconvertible{13, 0, nullptr};
  const PortableVariant* emptyValue = &empty;
  const PortableVariant* nullValue = &null;
  const PortableVariant* numberValue = &number;
  const PortableVariant* textValue = &text;
  const PortableVariant* unconvertibleValue = &unconvertible;
#endif
  const std::vector<FormatCase> cases = {
      {"[%3s]", {Arg(ArgVariant, emptyValue)}, "[   ]"},
      {"[%s]", {Arg(ArgVariant, nullValue)}, "[]"},
      {"[%s]", {Arg(ArgVariant, numberValue)}, "[-42]"},
      {"[%.2s|%-6s]", {Arg(ArgVariant, textValue), Arg(ArgVariant, textValue)}, "[he|hello ]"},
      {"[%6s]%d", {Arg(ArgVariant, unconvertibleValue), IntegerArg(1)}, "[   %6s]1"},
      {"%d", {Arg(ArgVariant, numberValue)}, "%d"},
  };
  RunCases(cases);
}

#ifdef _WIN32
// The test prefix runs with the Polish code page (LC_ALL=pl_PL.UTF-8 on the wine commands); a
// prefix that lost it must fail here rather than pass with other bytes.
TEST(FormatText, WideTextInTheAnsiCodePage) {
  ASSERT_EQ(GetACP(), 1250u) << "the ANSI code page of this Wine prefix is " << GetACP()
                             << ", not 1250: the wine command lacks LC_ALL=pl_PL.UTF-8";
  const FormatWideChar polish[] = L"za\u017C\u00F3\u0142\u0107";
  EXPECT_EQ(Format("%s", {Arg(ArgWideCharPtr, polish)}), "za\xBF\xF3\xB3\xE6");
  // Around the end of ASCII: U+0080 has no place in Windows-1250 (its 0x80 is the euro sign).
  const FormatWideChar edge[] = {0x7F, 0x80, 0xF3, 0x20AC, 0};
  EXPECT_EQ(Format("%s", {Arg(ArgWideCharPtr, edge)}), "\x7F?\xF3\x80");
}
#else
// Without the platform's code pages only ASCII stands for itself.
TEST(FormatText, WideTextOutsideAsciiIsAQuestionMarkOnTheHost) {
  const FormatWideChar edge[] = {0x7F, 0x80, 0xF3, 0xFF, 0x100, 0};
  EXPECT_EQ(Format("%s", {Arg(ArgWideCharPtr, edge)}), "\x7F????");
}
#endif

TEST(FormatText, BufferOfFourThousandNinetySevenCharacters) {
  const std::vector<FormatArg> one = {IntegerArg(1)};
  EXPECT_EQ(Format("%4096d", one), std::string(4095, ' ') + "1");
  EXPECT_EQ(Format("%4097d", one), "");
  EXPECT_EQ(Format("%4095d|", one), std::string(4094, ' ') + "1|");
  EXPECT_EQ(Format(std::string(4096, 'z'), {}), std::string(4096, 'z'));
  EXPECT_EQ(Format(std::string(4097, 'z'), {}), "");
  EXPECT_EQ(Format(std::string(5000, 'z'), {}), "");
}

// The result is made in one block of exactly its length and the terminator; an empty result
// needs no block at all.
TEST(FormatText, ResultTakesABlockOfExactlyItsSize) {
  if (!kKnowsBlockSizes) {
    GTEST_SKIP() << "block sizes are known only under AddressSanitizer and on Windows";
  }
  struct SizeCase {
    std::string pattern;
    std::vector<FormatArg> args;
    std::size_t length;
  };
  const std::vector<SizeCase> cases = {
      {"", {}, 0},
      {"%s", {Arg(ArgCharPtr, "")}, 0},
      {"x", {}, 1},
      {"%d", {IntegerArg(7)}, 1},
      {"%100d", {IntegerArg(1)}, 100},
      {std::string(100, 'z'), {}, 100},
      {"%4096d", {IntegerArg(1)}, 4096},
      {std::string(4096, 'z'), {}, 4096},
  };
  for (const SizeCase& row : cases) {
    SCOPED_TRACE("pattern of " + std::to_string(row.pattern.size()) + " characters, \"" +
                 row.pattern.substr(0, 8) + "\"");
    ByteString text = FormatText(row.pattern.data(), row.pattern.size(), row.args.data(),
                                 static_cast<std::uint32_t>(row.args.size()));
    EXPECT_EQ(text.length, row.length);
    EXPECT_EQ(text.capacity, row.length);
    if (row.length == 0) {
      EXPECT_EQ(text.chars, nullptr) << "an empty result needs no memory";
    } else {
      ASSERT_NE(text.chars, nullptr);
      EXPECT_EQ(AllocatedSize(text.chars), row.length + 1);
      EXPECT_EQ(text.chars[row.length], '\0');
    }
    ReleaseByteString(text);
  }
}

struct BufferCase {
  std::uint32_t capacity;
  std::string pattern;
  std::vector<FormatArg> args;
  std::string expected;
};

// The buffer is larger than the capacity and starts filled with a guard byte, so that a write
// past the capacity shows.
TEST(FormatToBuffer, StopsAtTheCapacity) {
  const std::vector<BufferCase> cases = {
      {3, "abcdef", {}, "abc"},
      {3, "%5d", {IntegerArg(42)}, "   "},
      {3, "%-5d", {IntegerArg(42)}, "42 "},
      {3, "%.8d", {IntegerArg(-42)}, "-00"},
      {3, "ab%%", {}, "ab%"},
      {3, "ab%%cd", {}, "ab%"},
      {1, "%d%d", {IntegerArg(3), IntegerArg(4)}, "3"},
      {20, "%*d", {IntegerArg(-3), IntegerArg(7)}, std::string(20, ' ')},
      {20, "%-*d", {IntegerArg(-3), IntegerArg(7)}, "7" + std::string(19, ' ')},
      {5, "[%7q]", {IntegerArg(1)}, "[    "},
      {6, "%s|%s", {Arg(ArgCharPtr, kAbcdef), Arg(ArgCharPtr, kAbc)}, "abcdef"},
      {0, "abc", {}, ""},
      {0, "%d", {IntegerArg(1)}, ""},
      {10, "", {}, ""},
      {10, "%d", {}, "%d"},
  };
  constexpr std::size_t kBufferSize = 64;
  for (const BufferCase& row : cases) {
    SCOPED_TRACE("capacity " + std::to_string(row.capacity) + ", pattern \"" + row.pattern + "\"");
    char buffer[kBufferSize];
    std::memset(buffer, 0x5A, sizeof buffer);
    const std::uint32_t count =
        FormatToBuffer(buffer, row.capacity, row.pattern.data(),
                       static_cast<std::uint32_t>(row.pattern.size()), row.args.data(),
                       static_cast<std::uint32_t>(row.args.size()));
    EXPECT_EQ(count, row.expected.size());
    EXPECT_EQ(std::string(buffer, count), row.expected);
    for (std::size_t i = row.capacity; i < kBufferSize; ++i) {
      ASSERT_EQ(buffer[i], 0x5A) << "written past the capacity at " << i;
    }
    if (count < row.capacity) {
      EXPECT_EQ(buffer[count], 0x5A) << "written past the count";
    }
  }
}

// Each pattern is cut after every one of its characters; the pattern lies in a block of exactly
// its length, so that a read past the length shows under the address sanitizer.
TEST(FormatToBuffer, DirectiveCutShortWritesNothingOfIt) {
  struct CutCase {
    std::string pattern;
    std::size_t directiveStart;
  };
  const CutCase cases[] = {
      {"ab%-1:-12.*d", 2},
      {"ab%*:*.*s", 2},
      {"ab%.5x", 2},
      {"ab%4294967299:d", 2},
  };
  const std::vector<FormatArg> args = {IntegerArg(0), IntegerArg(2), IntegerArg(3),
                                       Arg(ArgCharPtr, kAbc)};
  for (const CutCase& row : cases) {
    for (std::size_t length = row.directiveStart; length < row.pattern.size(); ++length) {
      SCOPED_TRACE("pattern \"" + row.pattern.substr(0, length) + "\"");
      std::unique_ptr<char[]> pattern(new char[length]);
      std::memcpy(pattern.get(), row.pattern.data(), length);
      char buffer[32];
      const std::uint32_t count =
          FormatToBuffer(buffer, sizeof buffer, pattern.get(), static_cast<std::uint32_t>(length),
                         args.data(), static_cast<std::uint32_t>(args.size()));
      EXPECT_EQ(std::string(buffer, count), row.pattern.substr(0, row.directiveStart));
    }
  }
}

TEST(FormatText, HexPairForEveryByte) {
  const char digits[] = "0123456789ABCDEF";
  for (int value = 0; value < 256; ++value) {
    SCOPED_TRACE(value);
    const std::string expected = {digits[value / 16], digits[value % 16]};
    EXPECT_EQ(Format("%.*x", {IntegerArg(2), IntegerArg(value)}), expected);
  }
}

}  // namespace
