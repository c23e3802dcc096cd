/*
 * Keeps texts in a singly linked list whose tail pointer lets an append attach at the end without
 * a walk.
 */
#include "base/page_history.h"

#include <cstdlib>
#include <cstring>

bool AppendPageHistory(PageHistoryList& list, const char* text, std::size_t length) {
  char* copy = static_cast<char*>(std::malloc(length + 1));
  PageHistoryEntry* entry = static_cast<PageHistoryEntry*>(std::malloc(sizeof(PageHistoryEntry)));
  // Both blocks are requested before the list is touched, so a failure only has to free whichever
  // was had; free ignores null.
  if (copy == nullptr || entry == nullptr) {
    std::free(copy);
    std::free(entry);
    return false;
  }
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  entry->text = copy;
  entry->next = nullptr;
  if (list.head == nullptr) {
    list.head = entry;
  } else {
    list.tail->next = entry;
  }
  list.tail = entry;
  return true;
}

void FreePageHistory(PageHistoryList& list) {
  while (list.head != nullptr) {
    // Read before the entry that holds it is freed.
    PageHistoryEntry* next = list.head->next;
    std::free(list.head->text);
    std::free(list.head);
    list.head = next;
  }
  list.tail = nullptr;
}
