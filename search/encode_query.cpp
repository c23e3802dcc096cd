#include "search/encode_query.h"

#include "format/format.h"

namespace {

// The bytes the site's query reader would take as syntax, and the double quote: the address is
// handed to the shell, which puts it inside the quotes of the browser's command line ("%1"), so
// a typed quote could end that argument and add arguments of its own. "%22" means the same to
// the site.
bool IsEscaped(unsigned char c) {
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
      return true;
    default:
      return false;
  }
}

}  // namespace

void EncodeQuery(const std::string& input, std::string& output) {
  output.clear();
  const std::string hexPattern = "%.*x";
  const std::size_t length = input.size();
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(input[i]);
    if (IsEscaped(c)) {
      const FormatArg args[] = {IntegerArg(2), IntegerArg(c)};
      const std::string hex = FormatText(hexPattern, args, 2);
      if (!hex.empty()) {
        output += '%' + hex;
      }
    } else if (c == ' ') {
      output += '+';
    } else {
      output += static_cast<char>(c);
    }
  }
}
