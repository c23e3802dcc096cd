/*
 * Builds linked lists of page texts with AppendPageHistory, reads them back from the head along
 * the next pointers, and releases them with FreePageHistory. A list starts with head and tail both
 * null, and each test frees its list last, because the entries belong to the list.
 */
#include "base/page_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Texts(const PageHistoryList& list) {
  std::vector<std::string> texts;
  for (const PageHistoryEntry* e = list.head; e != nullptr; e = e->next) {
    texts.push_back(e->text);
  }
  return texts;
}

TEST(PageHistory, KeepsTheOrderOfOpeningAndOwnsItsCopies) {
  PageHistoryList list = {nullptr, nullptr};
  std::string typed = "9";
  ASSERT_TRUE(AppendPageHistory(list, typed.data(), typed.size()));
  typed = "10";
  ASSERT_TRUE(AppendPageHistory(list, typed.data(), typed.size()));
  typed = " 7";
  ASSERT_TRUE(AppendPageHistory(list, typed.data(), typed.size()));
  std::fill(typed.begin(), typed.end(), 'x');  // the caller's text changes; the entries do not
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"9", "10", " 7"}));
  EXPECT_EQ(list.tail->next, nullptr);
  // The append is given a length, yet the stored copy must end in a zero byte: this check and
  // Texts both read it as a C string.
  EXPECT_STREQ(list.tail->text, " 7");
  FreePageHistory(list);
}

TEST(PageHistory, FreeingEmptiesTheListAndItCanGrowAgain) {
  PageHistoryList list = {nullptr, nullptr};
  FreePageHistory(list);  // an empty list is fine
  EXPECT_EQ(list.head, nullptr);
  for (const char* text : {"1", "2", "3"}) {
    ASSERT_TRUE(AppendPageHistory(list, text, 1));
  }
  FreePageHistory(list);
  EXPECT_EQ(list.head, nullptr);
  EXPECT_EQ(list.tail, nullptr);
  // The first append after a free must set head and tail again, both to the one new entry.
  ASSERT_TRUE(AppendPageHistory(list, "$a", 2));
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"$a"}));
  EXPECT_EQ(list.head, list.tail);
  FreePageHistory(list);  // leak checking under the sanitizers proves every block is freed
}

}  // namespace
