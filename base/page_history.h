// The run's page history: the page texts opened so far, oldest first. Nothing of it is saved.
#pragma once

#include <cstddef>

struct PageHistoryEntry {
  char* text;  // the entry's own zero-terminated copy
  PageHistoryEntry* next;
};

struct PageHistoryList {
  PageHistoryEntry* head;  // null when the list is empty
  PageHistoryEntry* tail;  // meaningful only while head is not null
};

// Appends a copy of the text. Returns false, leaving the list as it was, when no memory
// can be had for the entry or its text.
bool AppendPageHistory(PageHistoryList& list, const char* text, std::size_t length);

// Frees every entry and its text; the list is empty afterwards.
void FreePageHistory(PageHistoryList& list);
