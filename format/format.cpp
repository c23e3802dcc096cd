#include "format/format.h"

#include <cstring>

#include "format/text_conversion.h"

namespace {

constexpr std::uint32_t kNoPrecision = 0xFFFFFFFFu;
constexpr std::uint32_t kScratchSize = 16;
constexpr std::uint32_t kFormatTextCapacity = 4097;
constexpr char kDigits[] = "0123456789ABCDEF";
constexpr char kSpaces[] = "                ";

struct Output {
  char* at;
  std::uint32_t left;
  std::uint32_t count;
};

struct Reader {
  const char* pattern;
  std::uint32_t length;
  std::uint32_t pos;
};

struct ArgList {
  const FormatArg* items;
  std::uint32_t count;
  std::uint32_t next;
};

// All output goes through here: whatever does not fit the capacity left is dropped.
void Put(Output& out, const char* text, std::uint32_t length) {
  const std::uint32_t n = length < out.left ? length : out.left;
  if (n > 0) {
    std::memcpy(out.at, text, n);
  }
  out.at += n;
  out.left -= n;
  out.count += n;
}

void PutSpaces(Output& out, std::uint32_t count) {
  while (count > 0 && out.left > 0) {
    const std::uint32_t n = count < kScratchSize ? count : kScratchSize;
    Put(out, kSpaces, n);
    count -= n;
  }
}

// False when the pattern is used up.
bool Take(Reader& r, char& c) {
  if (r.pos == r.length) {
    return false;
  }
  c = r.pattern[r.pos++];
  return true;
}

std::uint32_t Low32(FormatPayload payload) { return static_cast<std::uint32_t>(payload); }

template <typename T>
const T* Address(const FormatArg& arg) {
  return reinterpret_cast<const T*>(arg.payload);
}

// An index, width or precision starting at c; c becomes the character after it. A number in
// the pattern wraps in 32 bits; "*" takes the next argument, 0 unless it is an integer.
// False when the pattern ends inside the number.
bool ReadNumber(Reader& r, ArgList& args, char& c, std::uint32_t& value) {
  value = 0;
  if (c == '*') {
    if (args.next < args.count) {
      const FormatArg& arg = args.items[args.next++];
      value = arg.kind == ArgInteger ? Low32(arg.payload) : 0;
    }
    return Take(r, c);
  }
  while (c >= '0' && c <= '9') {
    value = value * 10u + static_cast<std::uint32_t>(c - '0');
    if (!Take(r, c)) {
      return false;
    }
  }
  return true;
}

std::uint32_t CutToPrecision(std::size_t length, std::uint32_t precision) {
  return length < precision ? static_cast<std::uint32_t>(length) : precision;
}

std::size_t WideLength(const FormatWideChar* text) {
  std::size_t n = 0;
  while (text[n] != 0) {
    ++n;
  }
  return n;
}

// The main loop of FormatToBuffer; wideText holds the 8-bit form of the last 16-bit text.
void FormatDirectives(Output& out, Reader& r, ArgList& list, ByteString& wideText) {
  for (;;) {
    if (out.left == 0 || r.pos == r.length) {
      return;
    }

    // Literal text: the run up to the next "%", as far as the capacity reaches.
    if (r.pattern[r.pos] != '%') {
      std::uint32_t end = r.pos;
      while (end < r.length && end - r.pos < out.left && r.pattern[end] != '%') {
        ++end;
      }
      Put(out, r.pattern + r.pos, end - r.pos);
      r.pos = end;
      continue;
    }
    const std::uint32_t start = r.pos++;
    char c;
    if (!Take(r, c)) {
      return;
    }
    if (c == '%') {
      Put(out, &c, 1);
      continue;
    }

    // Index groups and flag: the flag is decided afresh after each "n:", the last index counts.
    bool leftJustify;
    std::uint32_t value;
    for (;;) {
      leftJustify = c == '-';
      if (leftJustify && !Take(r, c)) {
        return;
      }
      if (!ReadNumber(r, list, c, value)) {
        return;
      }
      if (c != ':') {
        break;
      }
      list.next = value;
      if (!Take(r, c)) {
        return;
      }
    }

    // Width, then precision: "." with no number gives 0, no "." leaves the precision unlimited.
    const std::uint32_t width = value;
    std::uint32_t precision = kNoPrecision;
    if (c == '.') {
      if (!Take(r, c) || !ReadNumber(r, list, c, precision)) {
        return;
      }
    }

    // Conversion: the letter c, in either case, with the argument at the running position.
    const char letter = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    char scratch[kScratchSize];
    const char* text = nullptr;
    std::uint32_t length = 0;
    ByteString variantText = {};
    bool converted = false;
    if (list.next < list.count) {
      const FormatArg& arg = list.items[list.next++];
      std::uint32_t number = 0;
      std::uint32_t base = 0;
      std::uint32_t digitsWanted = precision;
      bool negative = false;
      switch (arg.kind) {
        case ArgInteger:
          if (letter == 'd' || letter == 'u' || letter == 'x') {
            number = Low32(arg.payload);
            base = letter == 'x' ? 16 : 10;
            negative = letter == 'd' && (number & 0x80000000u) != 0;
            if (negative) {
              number = 0u - number;
            }
          }
          break;
        case ArgPointer:
          // On a 64-bit host only the low 32 bits of the address are shown.
          if (letter == 'p') {
            number = Low32(arg.payload);
            base = 16;
            digitsWanted = 8;
          }
          break;
        case ArgChar:
          if (letter == 's') {
            scratch[0] = static_cast<char>(arg.payload & 0xFF);
            text = scratch;
            length = 1;
            converted = true;
          }
          break;
        case ArgShortText:
          if (letter == 's') {
            const unsigned char* counted = Address<unsigned char>(arg);
            text = reinterpret_cast<const char*>(counted + 1);
            length = CutToPrecision(counted[0], precision);
            converted = true;
          }
          break;
        case ArgCharPtr:
          if (letter == 's') {
            text = Address<char>(arg);
            while (length < precision && text[length] != '\0') {
              ++length;
            }
            converted = true;
          }
          break;
        case ArgByteString:
          if (letter == 's') {
            if (const ByteString* s = Address<ByteString>(arg)) {
              text = s->chars;
              length = CutToPrecision(s->length, precision);
            }
            converted = true;
          }
          break;
        case ArgWideCharPtr:
        case ArgWideText:
          if (letter == 's') {
            const FormatWideChar* wide = nullptr;
            std::size_t wideLength = 0;
            if (arg.kind == ArgWideCharPtr) {
              wide = Address<FormatWideChar>(arg);
              wideLength = wide != nullptr ? WideLength(wide) : 0;
            } else if (const FormatWideString* w = Address<FormatWideString>(arg)) {
              wide = w->chars;
              wideLength = w->length;
            }
            // Without memory for the 8-bit form the directive itself is written.
            converted = ConvertWideText(wide, wideLength, wideText);
            text = wideText.chars;
            length = CutToPrecision(wideText.length, precision);
          }
          break;
        case ArgVariant:
          if (letter == 's') {
            std::uint16_t type;
            std::memcpy(&type, Address<void>(arg), sizeof type);
            // Empty and null variants need no conversion.
            converted = type <= 1 || ConvertVariant(Address<void>(arg), variantText);
            text = variantText.chars;
            length = CutToPrecision(variantText.length, precision);
          }
          break;
        default:
          // Boolean, float, object, class, wide character, currency and interface arguments
          // have no conversion; they are used up like any other.
          break;
      }
      if (base != 0) {
        // Digits back to front, then zero fill below 16 (the sign not counted), then the sign.
        char* const end = scratch + kScratchSize;
        char* at = end;
        do {
          *--at = kDigits[number % base];
          number /= base;
        } while (number != 0);
        while (digitsWanted < kScratchSize && static_cast<std::uint32_t>(end - at) < digitsWanted) {
          *--at = '0';
        }
        if (negative) {
          *--at = '-';
        }
        text = at;
        length = static_cast<std::uint32_t>(end - at);
        converted = true;
      }
    }
    // A failed conversion writes the directive itself, from "%" through the letter, so that a
    // wrong pattern shows in the output where it went wrong.
    if (!converted) {
      text = r.pattern + start;
      length = r.pos - start;
    }

    // Layout: padded with spaces to the width, on the left unless "-" was given.
    const std::uint32_t fill = width > length ? width - length : 0;
    if (!leftJustify) {
      PutSpaces(out, fill);
    }
    Put(out, text, length);
    if (leftJustify) {
      PutSpaces(out, fill);
    }
    ReleaseByteString(variantText);
  }
}

}  // namespace

std::uint32_t FormatToBuffer(char* buffer, std::uint32_t capacity, const char* pattern,
                             std::uint32_t patternLength, const FormatArg* args,
                             std::uint32_t argCount) {
  Output out{buffer, capacity, 0};
  Reader r{pattern, patternLength, 0};
  ArgList list{args, argCount, 0};
  // Kept until the next 16-bit text or the end of the call.
  ByteString wideText = {};
  FormatDirectives(out, r, list, wideText);
  ReleaseByteString(wideText);
  return out.count;
}

ByteString FormatText(const char* pattern, std::size_t patternLength, const FormatArg* args,
                      std::uint32_t argCount) {
  char buffer[kFormatTextCapacity];
  const std::uint32_t length =
      patternLength < 0xFFFFFFFFu ? static_cast<std::uint32_t>(patternLength) : 0xFFFFFFFFu;
  const std::uint32_t count =
      FormatToBuffer(buffer, kFormatTextCapacity, pattern, length, args, argCount);
  ByteString text = {};
  // One block of exactly the text's size. Without it the string stays empty, as for a text
  // that does not fit.
  if (count < kFormatTextCapacity && !MakeExactByteString(text, buffer, count)) {
    return ByteString{};
  }
  return text;
}
