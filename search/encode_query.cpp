#include "search/encode_query.h"

#include <cstdint>

#include "format/format.h"

// The bytes the site's query reader would take as syntax, the double quote and the backslash.
// The address is handed to the shell, which puts it inside the quotes of the browser's command
// line ("%1"), so a typed quote could end that argument and add arguments of its own. Browsers
// split their command line by the system's rules, under which backslashes before a quote escape
// it, so a typed backslash at the end (or before a quote) would change the argument too. "%22"
// and "%5C" mean the same to the site.
bool IsQueryEscaped(unsigned char c) {
  switch (c) {
    case 9:
    case 10:
    case 13:
    case '"':
    case '#':
    case '%':
    case '&':
    case '*':
    case '+':
    case '<':
    case '=':
    case '>':
    case '?':
    case '\\':
      return true;
    default:
      return false;
  }
}

namespace {

// Appends the query form of one byte; false when memory ran out.
bool AppendEncoded(ByteString& output, unsigned char c) {
  if (IsQueryEscaped(c)) {
    const char hexPattern[] = "%.*x";
    const FormatArg args[] = {IntegerArg(2), IntegerArg(c)};
    ByteString piece = FormatText(hexPattern, sizeof hexPattern - 1, args, 2);
    // Two hex digits never fill the formatter's buffer: an empty text means it had no memory.
    const bool appended = piece.length != 0 && AppendToByteString(output, "%", 1) &&
                          AppendToByteString(output, piece.chars, piece.length);
    ReleaseByteString(piece);
    return appended;
  }
  if (c == ' ') {
    return AppendToByteString(output, "+", 1);
  }
  const char byte = static_cast<char>(c);
  return AppendToByteString(output, &byte, 1);
}

}  // namespace

bool EncodeQuery(const char* input, std::size_t length, ByteString& output) {
  ClearByteString(output);
  // Every byte takes at most three characters: one allocation serves the whole expression. If
  // it cannot be had, the appends below ask again and tell.
  if (length <= SIZE_MAX / 3) {
    ReserveByteString(output, 3 * length);
  }
  for (std::size_t i = 0; i < length; ++i) {
    if (!AppendEncoded(output, static_cast<unsigned char>(input[i]))) {
      return false;
    }
  }
  return true;
}
