/*
 * Grows, edits and frees strings held on the heap. Resizing and inserting go through
 * ReserveByteString before they touch the text, so a failed request changes nothing; appending is
 * inserting at the end. MakeExactByteString goes round it to get a block with no spare room.
 */
#include "format/byte_string.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kFirstCapacity = 15;
// The block also holds the terminator, so a length must stay below the largest size.
constexpr std::size_t kLargestSize = SIZE_MAX;

// Whether count more characters keep the length below the largest size.
bool Fits(const ByteString& s, std::size_t count) { return count < kLargestSize - s.length; }

}  // namespace

// The capacity at least doubles, so that appending one character at a time costs a constant
// per character.
bool ReserveByteString(ByteString& s, std::size_t length) {
  if (length <= s.capacity && (s.chars != nullptr || length == 0)) {
    return true;
  }
  if (length >= kLargestSize) {
    return false;
  }
  std::size_t capacity = s.capacity < kFirstCapacity ? kFirstCapacity : s.capacity;
  while (capacity < length) {
    // A first request for 40 steps through 15, 30 and 60. Where doubling would pass the largest
    // size, the requested length is taken as it is.
    capacity = capacity <= (kLargestSize - 1) / 2 ? capacity * 2 : length;
  }
  // On failure realloc leaves the old block in place, so s is updated only after the test.
  char* chars = static_cast<char*>(std::realloc(s.chars, capacity + 1));
  if (chars == nullptr) {
    return false;
  }
  if (s.chars == nullptr) {
    chars[0] = '\0';
  }
  s.chars = chars;
  s.capacity = capacity;
  return true;
}

bool MakeExactByteString(ByteString& s, const char* bytes, std::size_t count) {
  if (count >= kLargestSize) {
    return false;
  }
  char* chars = nullptr;
  if (count > 0) {
    chars = static_cast<char*>(std::malloc(count + 1));
    if (chars == nullptr) {
      return false;
    }
    std::memcpy(chars, bytes, count);
    chars[count] = '\0';
  }
  std::free(s.chars);
  s = ByteString{chars, count, count};
  return true;
}

bool ResizeByteString(ByteString& s, std::size_t length) {
  if (!ReserveByteString(s, length)) {
    return false;
  }
  // The room past the old length may still hold characters of an earlier, longer text, so it is
  // zeroed.
  if (length > s.length) {
    std::memset(s.chars + s.length, 0, length - s.length);
  }
  if (s.chars != nullptr) {
    s.chars[length] = '\0';
  }
  s.length = length;
  return true;
}

bool AppendToByteString(ByteString& s, const char* bytes, std::size_t count) {
  return InsertIntoByteString(s, s.length, bytes, count);
}

bool InsertIntoByteString(ByteString& s, std::size_t position, const char* bytes,
                          std::size_t count) {
  // Checked before s.length + count is formed, so that the sum cannot wrap.
  if (position > s.length || !Fits(s, count)) {
    return false;
  }
  if (count == 0) {
    return true;
  }
  if (!ReserveByteString(s, s.length + count)) {
    return false;
  }
  // The tail moves with its terminator.
  std::memmove(s.chars + position + count, s.chars + position, s.length - position + 1);
  // Inserting "xy" at 1 into "abc" has moved "bc" and the terminator to 3; filling the gap gives
  // "axybc".
  std::memcpy(s.chars + position, bytes, count);
  s.length += count;
  return true;
}

void CutByteString(ByteString& s, std::size_t length) {
  if (length < s.length) {
    s.length = length;
    s.chars[length] = '\0';
  }
}

void ClearByteString(ByteString& s) { CutByteString(s, 0); }

void ReleaseByteString(ByteString& s) {
  std::free(s.chars);
  s = ByteString{};
}

const char* ByteStringText(const ByteString& s) { return s.chars != nullptr ? s.chars : ""; }
