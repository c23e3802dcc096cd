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

// What one directive asks for, as read from the pattern.
struct Directive {
  std::uint32_t start;      // where its "%" stands
  bool leftJustify;
  std::uint32_t width;
  std::uint32_t precision;  // kNoPrecision when none was given
  char letter;              // the conversion letter in lower case
};

// The text a directive puts out before its layout. Unconverted, the directive writes itself.
struct Piece {
  const char* text;
  std::uint32_t length;
  bool converted;
};

// An integer or address to be written in digits; base 0 when the argument is none for the
// directive's letter.
struct Number {
  std::uint32_t value;
  std::uint32_t base;
  std::uint32_t digitsWanted;
  bool negative;
};

// Literal text: the run up to the next "%", as far as the capacity reaches.
void PutLiteralRun(Output& out, Reader& r) {
  std::uint32_t end = r.pos;
  while (end < r.length && end - r.pos < out.left && r.pattern[end] != '%') {
    ++end;
  }
  Put(out, r.pattern + r.pos, end - r.pos);
  r.pos = end;
}

// Index groups and flag, then the width, starting at c: the flag is decided afresh after each
// "n:", and the last index counts. False when the pattern ends inside the directive.
bool ReadFlagIndexesAndWidth(Reader& r, ArgList& list, char& c, Directive& d) {
  for (;;) {
    d.leftJustify = c == '-';
    if (d.leftJustify && !Take(r, c)) {
      return false;
    }
    std::uint32_t value = 0;
    if (!ReadNumber(r, list, c, value)) {
      return false;
    }
    if (c != ':') {
      d.width = value;
      return true;
    }
    list.next = value;
    if (!Take(r, c)) {
      return false;
    }
  }
}

// The directive after its "%", from the character c on through the conversion letter, which is
// taken from the pattern too. "." with no number gives precision 0, no "." leaves it unlimited.
// False when the pattern ends inside the directive.
bool ReadDirective(Reader& r, ArgList& list, char c, Directive& d) {
  if (!ReadFlagIndexesAndWidth(r, list, c, d)) {
    return false;
  }
  d.precision = kNoPrecision;
  if (c == '.') {
    if (!Take(r, c) || !ReadNumber(r, list, c, d.precision)) {
      return false;
    }
  }
  d.letter = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return true;
}

Number NumberOf(const FormatArg& arg, const Directive& d) {
  Number number = {0, 0, d.precision, false};
  if (arg.kind == ArgInteger && (d.letter == 'd' || d.letter == 'u' || d.letter == 'x')) {
    number.value = Low32(arg.payload);
    number.base = d.letter == 'x' ? 16 : 10;
    number.negative = d.letter == 'd' && (number.value & 0x80000000u) != 0;
    if (number.negative) {
      number.value = 0u - number.value;
    }
  } else if (arg.kind == ArgPointer && d.letter == 'p') {
    // On a 64-bit host only the low 32 bits of the address are shown.
    number.value = Low32(arg.payload);
    number.base = 16;
    number.digitsWanted = 8;
  }
  return number;
}

// Digits back to front, then zero fill below 16 (the sign not counted), then the sign.
Piece WriteDigits(Number number, char (&scratch)[kScratchSize]) {
  std::uint32_t count = 0;
  do {
    scratch[kScratchSize - 1 - count] = kDigits[number.value % number.base];
    number.value /= number.base;
    ++count;
  } while (number.value != 0);
  const std::uint32_t wanted = number.digitsWanted < kScratchSize ? number.digitsWanted : 0;
  while (count < wanted) {
    scratch[kScratchSize - 1 - count] = '0';
    ++count;
  }
  if (number.negative) {
    scratch[kScratchSize - 1 - count] = '-';
    ++count;
  }
  return Piece{scratch + (kScratchSize - count), count, true};
}

// The 8-bit form of a 16-bit text, kept in wideText; without memory for it the directive
// itself is written.
Piece WideTextOf(const FormatArg& arg, std::uint32_t precision, ByteString& wideText) {
  const FormatWideChar* wide = nullptr;
  std::size_t wideLength = 0;
  if (arg.kind == ArgWideCharPtr) {
    wide = Address<FormatWideChar>(arg);
    wideLength = wide != nullptr ? WideLength(wide) : 0;
  } else if (const FormatWideString* w = Address<FormatWideString>(arg)) {
    wide = w->chars;
    wideLength = w->length;
  }
  const bool converted = ConvertWideText(wide, wideLength, wideText);
  return Piece{wideText.chars, CutToPrecision(wideText.length, precision), converted};
}

Piece VariantTextOf(const FormatArg& arg, std::uint32_t precision, ByteString& variantText) {
  std::uint16_t type = 0;
  std::memcpy(&type, Address<void>(arg), sizeof type);
  // Empty and null variants need no conversion.
  const bool converted = type <= 1 || ConvertVariant(Address<void>(arg), variantText);
  return Piece{variantText.chars, CutToPrecision(variantText.length, precision), converted};
}

// The text kinds under "s". Boolean, float, object, class, wide character, currency and
// interface arguments have no conversion; they are used up like any other.
Piece TextOf(const FormatArg& arg, const Directive& d, char (&scratch)[kScratchSize],
             ByteString& wideText, ByteString& variantText) {
  Piece piece = {nullptr, 0, false};
  if (d.letter != 's') {
    return piece;
  }
  switch (arg.kind) {
    case ArgChar:
      scratch[0] = static_cast<char>(arg.payload & 0xFF);
      return Piece{scratch, 1, true};
    case ArgShortText: {
      const unsigned char* counted = Address<unsigned char>(arg);
      return Piece{reinterpret_cast<const char*>(counted + 1),
                   CutToPrecision(counted[0], d.precision), true};
    }
    case ArgCharPtr:
      piece.text = Address<char>(arg);
      while (piece.length < d.precision && piece.text[piece.length] != '\0') {
        ++piece.length;
      }
      piece.converted = true;
      return piece;
    case ArgByteString:
      if (const ByteString* s = Address<ByteString>(arg)) {
        piece.text = s->chars;
        piece.length = CutToPrecision(s->length, d.precision);
      }
      piece.converted = true;
      return piece;
    case ArgWideCharPtr:
    case ArgWideText:
      return WideTextOf(arg, d.precision, wideText);
    case ArgVariant:
      return VariantTextOf(arg, d.precision, variantText);
    default:
      return piece;
  }
}

// The argument at the running position, converted by the directive's letter. A missing
// argument or a failed conversion writes the directive itself, from "%" through the letter, so
// that a wrong pattern shows in the output where it went wrong.
Piece ConvertArgument(const Reader& r, ArgList& list, const Directive& d,
                      char (&scratch)[kScratchSize], ByteString& wideText,
                      ByteString& variantText) {
  Piece piece = {nullptr, 0, false};
  if (list.next < list.count) {
    const FormatArg& arg = list.items[list.next++];
    const Number number = NumberOf(arg, d);
    piece = number.base != 0 ? WriteDigits(number, scratch)
                             : TextOf(arg, d, scratch, wideText, variantText);
  }
  if (!piece.converted) {
    piece = Piece{r.pattern + d.start, r.pos - d.start, false};
  }
  return piece;
}

// Layout: padded with spaces to the width, on the left unless "-" was given.
void LayOut(Output& out, const Directive& d, const Piece& piece) {
  const std::uint32_t fill = d.width > piece.length ? d.width - piece.length : 0;
  if (!d.leftJustify) {
    PutSpaces(out, fill);
  }
  Put(out, piece.text, piece.length);
  if (d.leftJustify) {
    PutSpaces(out, fill);
  }
}

// The main loop of FormatToBuffer, one pass over the pattern; wideText holds the 8-bit form of
// the last 16-bit text.
void FormatDirectives(Output& out, Reader& r, ArgList& list, ByteString& wideText) {
  while (out.left > 0 && r.pos < r.length) {
    if (r.pattern[r.pos] != '%') {
      PutLiteralRun(out, r);
      continue;
    }
    Directive d = {r.pos++, false, 0, kNoPrecision, '\0'};
    char c = '\0';
    if (!Take(r, c)) {
      return;
    }
    if (c == '%') {
      Put(out, &c, 1);
      continue;
    }
    if (!ReadDirective(r, list, c, d)) {
      return;
    }
    char scratch[kScratchSize] = {};
    ByteString variantText = {};
    const Piece piece = ConvertArgument(r, list, d, scratch, wideText, variantText);
    LayOut(out, d, piece);
    ReleaseByteString(variantText);
  }
}

}  // namespace

std::uint32_t FormatToBuffer(char* buffer, std::uint32_t capacity, const char* pattern,
                             std::uint32_t patternLength, const FormatArg* args,
                             std::uint32_t argCount) {
  // The buffer is only written to; FormatText hands in one whose bytes are not set yet.
  // cppcheck-suppress uninitvar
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
