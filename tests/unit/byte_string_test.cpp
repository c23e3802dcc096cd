#include "format/byte_string.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "allocated_size.h"

using namespace std::string_literals;

namespace {

// The whole stored text, zero bytes included, and a check of the terminator behind it.
std::string Contents(const ByteString& s) {
  EXPECT_EQ(ByteStringText(s)[s.length], '\0') << "no terminator after the length";
  if (s.chars != nullptr) {
    EXPECT_LE(s.length, s.capacity);
  }
  return std::string(ByteStringText(s), s.length);
}

// Releases the string at the end of a test, also when an assertion ends it early.
struct HeldString {
  ByteString s = {};
  ~HeldString() { ReleaseByteString(s); }
};

TEST(ByteString, AllZeroIsTheEmptyString) {
  const ByteString empty = {};
  EXPECT_STREQ(ByteStringText(empty), "");
  EXPECT_EQ(Contents(empty), "");
  HeldString held;
  ASSERT_TRUE(ResizeByteString(held.s, 0));
  ASSERT_TRUE(AppendToByteString(held.s, nullptr, 0));
  EXPECT_EQ(held.s.chars, nullptr) << "nothing to hold, nothing allocated";
}

TEST(ByteString, AppendKeepsZeroBytesAndGrowsPastManyDoublings) {
  HeldString held;
  ASSERT_TRUE(AppendToByteString(held.s, "a\0b", 3));
  EXPECT_EQ(Contents(held.s), "a\0b"s);
  std::string expected = "a\0b"s;
  for (int i = 0; i < 1000; ++i) {
    const char piece[] = {static_cast<char>(i), '\0', 'x'};
    ASSERT_TRUE(AppendToByteString(held.s, piece, sizeof piece));
    expected.append(piece, sizeof piece);
  }
  EXPECT_EQ(Contents(held.s), expected);
}

TEST(ByteString, ResizeZeroesNewCharactersAndCutsWithTheTerminator) {
  HeldString held;
  ASSERT_TRUE(AppendToByteString(held.s, "abcdef", 6));
  CutByteString(held.s, 2);
  EXPECT_EQ(Contents(held.s), "ab");
  // The old characters behind the cut do not come back when the string grows again.
  ASSERT_TRUE(ResizeByteString(held.s, 5));
  EXPECT_EQ(Contents(held.s), "ab\0\0\0"s);
  ASSERT_TRUE(ResizeByteString(held.s, 100));
  EXPECT_EQ(Contents(held.s), "ab"s + std::string(98, '\0'));
  ASSERT_TRUE(ResizeByteString(held.s, 1));
  EXPECT_EQ(Contents(held.s), "a");
  CutByteString(held.s, 7);
  EXPECT_EQ(Contents(held.s), "a") << "a cut never lengthens";
}

TEST(ByteString, InsertAtTheStartInTheMiddleAndAtTheEnd) {
  struct Case {
    std::string start;
    std::size_t position;
    std::string bytes;
    std::string expected;
  };
  const std::string longer(40, 'q');
  const Case cases[] = {
      {"", 0, "ab", "ab"},
      {"page", 0, "http://x/", "http://x/page"},
      {"ad", 1, "bc", "abcd"},
      {"ab", 2, "cd", "abcd"},
      {"a\0c"s, 1, "\0b"s, "a\0b\0c"s},
      {"xy", 1, longer, "x" + longer + "y"},  // the insert itself makes the string grow
      {"xy", 1, "", "xy"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE("\"" + row.bytes + "\" at " + std::to_string(row.position) + " of \"" +
                 row.start + "\"");
    HeldString held;
    ASSERT_TRUE(AppendToByteString(held.s, row.start.data(), row.start.size()));
    ASSERT_TRUE(InsertIntoByteString(held.s, row.position, row.bytes.data(), row.bytes.size()));
    EXPECT_EQ(Contents(held.s), row.expected);
  }
}

// Sizes that cannot be held fail before anything is allocated, and the string stays as it was.
TEST(ByteString, ImpossibleSizesFailAndChangeNothing) {
  HeldString held;
  ASSERT_TRUE(AppendToByteString(held.s, "abc", 3));
  const char* const chars = held.s.chars;
  const std::size_t capacity = held.s.capacity;
  EXPECT_FALSE(ResizeByteString(held.s, SIZE_MAX));
  EXPECT_FALSE(AppendToByteString(held.s, "x", SIZE_MAX - 3));
  EXPECT_FALSE(AppendToByteString(held.s, "x", SIZE_MAX));
  EXPECT_FALSE(InsertIntoByteString(held.s, 0, "x", SIZE_MAX - 3));
  EXPECT_FALSE(InsertIntoByteString(held.s, 4, "x", 1)) << "a position past the end";
  EXPECT_EQ(held.s.chars, chars);
  EXPECT_EQ(held.s.capacity, capacity);
  EXPECT_EQ(Contents(held.s), "abc");
  ByteString empty = {};
  EXPECT_FALSE(ResizeByteString(empty, SIZE_MAX));
  EXPECT_FALSE(AppendToByteString(empty, "x", SIZE_MAX));
  EXPECT_EQ(empty.chars, nullptr);
  EXPECT_EQ(empty.length, 0u);
}

// Sizes below the largest that no allocator can give, as when memory runs out: the growth stops
// doubling at the size asked for, the allocation fails, and the string stays as it was. Every
// row's call fails before it reads its bytes.
TEST(ByteString, SizesTheAllocatorCannotGiveFailAndChangeNothing) {
  struct Row {
    const char* name;
    bool (*call)(ByteString& s);
  };
  const Row rows[] = {
      {"reserve", [](ByteString& s) { return ReserveByteString(s, SIZE_MAX - 1); }},
      {"resize", [](ByteString& s) { return ResizeByteString(s, SIZE_MAX - 1); }},
      {"append",
       [](ByteString& s) { return AppendToByteString(s, "x", SIZE_MAX - 2 - s.length); }},
      {"insert",
       [](ByteString& s) { return InsertIntoByteString(s, 0, "x", SIZE_MAX - 2 - s.length); }},
      {"exact", [](ByteString& s) { return MakeExactByteString(s, "x", SIZE_MAX - 1); }},
  };
  for (const Row& row : rows) {
    for (const char* text : {"abc", ""}) {
      SCOPED_TRACE(testing::Message() << row.name << " after \"" << text << "\"");
      HeldString held;
      ASSERT_TRUE(AppendToByteString(held.s, text, std::strlen(text)));
      const ByteString before = held.s;
      EXPECT_FALSE(row.call(held.s));
      EXPECT_EQ(held.s.chars, before.chars);
      EXPECT_EQ(held.s.capacity, before.capacity);
      EXPECT_EQ(Contents(held.s), text);
    }
  }
}

// The exact string replaces what was there; a failure keeps the old text, block and all.
TEST(ByteString, ExactStringHasCapacityEqualToLengthAndReplacesTheOld) {
  HeldString held;
  ASSERT_TRUE(AppendToByteString(held.s, "old text", 8));
  const std::string cases[] = {"a", "with\0zero"s, std::string(100, 'x'), std::string(4096, 'y'), ""};
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.size());
    ASSERT_TRUE(MakeExactByteString(held.s, text.data(), text.size()));
    EXPECT_EQ(Contents(held.s), text);
    EXPECT_EQ(held.s.capacity, text.size());
    if (text.empty()) {
      EXPECT_EQ(held.s.chars, nullptr) << "nothing to hold, nothing allocated";
    } else if (kKnowsBlockSizes) {
      EXPECT_EQ(AllocatedSize(held.s.chars), text.size() + 1);
    }
  }
  ASSERT_TRUE(MakeExactByteString(held.s, "kept", 4));
  const char* const chars = held.s.chars;
  EXPECT_FALSE(MakeExactByteString(held.s, "x", SIZE_MAX));
  EXPECT_EQ(held.s.chars, chars);
  EXPECT_EQ(held.s.capacity, 4u);
  EXPECT_EQ(Contents(held.s), "kept");
  // Appending past an exact string grows it as usual.
  ASSERT_TRUE(AppendToByteString(held.s, "!", 1));
  EXPECT_EQ(Contents(held.s), "kept!");
}

TEST(ByteString, ReservedRoomTakesAppendsWithoutMovingTheText) {
  HeldString held;
  ASSERT_TRUE(AppendToByteString(held.s, "ab", 2));
  ASSERT_TRUE(ReserveByteString(held.s, 100));
  EXPECT_EQ(Contents(held.s), "ab");
  const char* const chars = held.s.chars;
  for (int i = 0; i < 98; ++i) {
    ASSERT_TRUE(AppendToByteString(held.s, "x", 1));
  }
  EXPECT_EQ(held.s.chars, chars) << "the reserved room was not used";
  EXPECT_EQ(Contents(held.s), "ab" + std::string(98, 'x'));
  EXPECT_FALSE(ReserveByteString(held.s, SIZE_MAX));
  EXPECT_EQ(held.s.chars, chars);
}

// Filled to exactly its capacity, at the first one and after growing, a string still has the
// terminator's place in its block; the block's size shows that without a sanitizer too.
TEST(ByteString, FilledToItsCapacityKeepsTheTerminatorInItsBlock) {
  HeldString held;
  std::string expected;
  for (int grown = 0; grown < 4; ++grown) {
    // At its capacity already (or empty), the string grows for this one.
    ASSERT_TRUE(AppendToByteString(held.s, "x", 1));
    expected += 'x';
    const std::size_t capacity = held.s.capacity;
    SCOPED_TRACE("capacity " + std::to_string(capacity));
    const char* const chars = held.s.chars;
    while (held.s.length < capacity) {
      ASSERT_TRUE(AppendToByteString(held.s, "y", 1));
      expected += 'y';
    }
    EXPECT_EQ(held.s.chars, chars) << "grew before its capacity was used";
    EXPECT_EQ(held.s.chars[capacity], '\0');
    EXPECT_EQ(Contents(held.s), expected);
    if (kKnowsBlockSizes) {
      // Where the block size cannot be known AllocatedSize is 0 and this branch is not taken;
      // cppcheck reads that 0 into the comparison.
      // cppcheck-suppress unsignedLessThanZero
      EXPECT_GE(AllocatedSize(held.s.chars), capacity + 1) << "no room for the terminator";
    }
  }
  ByteString reserved = {};
  ASSERT_TRUE(ReserveByteString(reserved, 40));
  ASSERT_TRUE(ResizeByteString(reserved, reserved.capacity));
  EXPECT_EQ(reserved.chars[reserved.capacity], '\0');
  if (kKnowsBlockSizes) {
    // cppcheck-suppress unsignedLessThanZero
    EXPECT_GE(AllocatedSize(reserved.chars), reserved.capacity + 1);
  }
  ReleaseByteString(reserved);
}

TEST(ByteString, ClearKeepsTheMemoryAndReleaseMakesItEmptyForReuse) {
  ByteString s = {};
  ASSERT_TRUE(AppendToByteString(s, "first", 5));
  const std::size_t capacity = s.capacity;
  ClearByteString(s);
  EXPECT_EQ(Contents(s), "");
  EXPECT_EQ(s.capacity, capacity);
  ReleaseByteString(s);
  EXPECT_EQ(s.chars, nullptr);
  EXPECT_EQ(s.length, 0u);
  EXPECT_EQ(s.capacity, 0u);
  EXPECT_STREQ(ByteStringText(s), "");
  ReleaseByteString(s);  // releasing the empty string is harmless
  ASSERT_TRUE(AppendToByteString(s, "second", 6));
  EXPECT_EQ(Contents(s), "second");
  ReleaseByteString(s);
}

}  // namespace
