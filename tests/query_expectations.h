// What the site's query must be for a search expression, written apart from the program: one
// rule for every byte, and worked examples. The unit tests and the search suite judge the
// encoding by these.
#pragma once

#include <cstdio>
#include <string>

// The query form of one byte: the space as "+"; tab, line feed, carriage return and
// " # % & * + < = > ? \ as "%" and two upper-case hexadecimal digits; every other byte as is.
inline std::string ExpectedQueryPiece(unsigned char c) {
  if (c == ' ') {
    return "+";
  }
  const std::string escaped = "\t\n\r\"#%&*+<=>?\\";
  if (escaped.find(static_cast<char>(c)) != std::string::npos) {
    char piece[4];
    std::snprintf(piece, sizeof piece, "%%%02X", c);
    return piece;
  }
  return std::string(1, static_cast<char>(c));
}

inline std::string ExpectedQuery(const std::string& text) {
  std::string query;
  for (const char c : text) {
    query += ExpectedQueryPiece(static_cast<unsigned char>(c));
  }
  return query;
}

// Worked examples that a user can type into the search field (a tab only by pasting it): in
// Windows-1250 bytes, lower case, at most 30 characters. The unit tests encode them directly,
// the search suite types them and reads the address the browser gets.
struct QueryExample {
  const char* text;
  const char* query;
};

inline constexpr QueryExample kQueryExamples[] = {
    {"a b", "a+b"},
    {"a\tb", "a%09b"},
    {"1+1=2", "1%2B1%3D2"},
    {"50%", "50%25"},
    {"a*b?", "a%2Ab%3F"},
    {"x=1&y=2", "x%3D1%26y%3D2"},
    {"1<2>0", "1%3C2%3E0"},
    {"#1", "%231"},
    {"a/b:c;d", "a/b:c;d"},
    {"kot?", "kot%3F"},
    {"kot*", "kot%2A"},
    {"a?b", "a%3Fb"},
    {" ", "+"},
    {"  ", "++"},
    {" x  ", "+x++"},
    {"za\xBF\xF3\xB3\xE6", "za\xBF\xF3\xB3\xE6"},  // Polish letters stay single bytes
    {"\xB9 \xEA", "\xB9+\xEA"},
    {"/:;'@!$,()[]~", "/:;'@!$,()[]~"},
    // The quote would end the browser's quoted argument; the site reads %22 as a quote.
    {"\"", "%22"},
    {"say \"hi\"", "say+%22hi%22"},
    {"a\" --x \"b", "a%22+--x+%22b"},
    // Backslashes before the closing quote would escape it; the site reads %5C as a backslash.
    {"\\", "%5C"},
    {"abc\\", "abc%5C"},
    {"a\\\\\"", "a%5C%5C%22"},
    {"c:\\dir\\", "c:%5Cdir%5C"},
};
