// A growable run of 8-bit characters on the C heap, for the program's texts.
#pragma once

#include <cstddef>

// An all-zero ByteString is the empty string, so one needs no set-up. Once its characters are
// allocated, chars[length] is always 0, so they can be handed on as zero-terminated text; the
// characters before it may hold zero bytes of their own. Every procedure that may allocate
// returns false when no memory can be had, and then leaves the string as it was.
struct ByteString {
  char* chars;            // null until the first allocation
  std::size_t length;
  std::size_t capacity;   // characters that fit before the terminator's place
};

// Makes room for length characters without changing the text, so that later appends up to that
// length need no allocation.
bool ReserveByteString(ByteString& s, std::size_t length);
// Replaces s with a copy of the count bytes in a block of exactly count characters and the
// terminator (the capacity is the length), freeing what s held before; count 0 gives the
// all-zero empty string, with nothing allocated. bytes must not lie inside s.
[[nodiscard]] bool MakeExactByteString(ByteString& s, const char* bytes, std::size_t count);
// Sets the length; characters added at the end are zero.
[[nodiscard]] bool ResizeByteString(ByteString& s, std::size_t length);
// bytes must not lie inside s: growing may move its characters.
[[nodiscard]] bool AppendToByteString(ByteString& s, const char* bytes, std::size_t count);
// Puts the bytes before the character at position (at most the length); false also for a
// position past the end. bytes must not lie inside s.
[[nodiscard]] bool InsertIntoByteString(ByteString& s, std::size_t position, const char* bytes,
                                        std::size_t count);
// Shortens to length; a longer length changes nothing. Never allocates.
void CutByteString(ByteString& s, std::size_t length);
// Length 0; the memory is kept for the next use.
void ClearByteString(ByteString& s);
// Frees the memory; s is the all-zero empty string afterwards.
void ReleaseByteString(ByteString& s);
// The characters as zero-terminated text, "" while none are allocated.
const char* ByteStringText(const ByteString& s);
