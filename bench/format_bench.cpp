// The formatter and the query encoding beside snprintf doing the same work.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "format/format.h"
#include "search/encode_query.h"

namespace {

// 30 bytes, as many as the search field takes, with a third of them escaped.
const std::string kExpression = "ala ma kota? & psa*2+1=3 #1 \xBF\xF3";

void FormatToBufferHex(benchmark::State& state) {
  char buffer[16];
  std::int32_t value = 0;
  for (auto _ : state) {
    const FormatArg args[] = {IntegerArg(2), IntegerArg(value++ & 0xFF)};
    benchmark::DoNotOptimize(FormatToBuffer(buffer, sizeof buffer, "%.*x", 4, args, 2));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(FormatToBufferHex);

void SnprintfHex(benchmark::State& state) {
  char buffer[16];
  int value = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%.*X", 2, value++ & 0xFF));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(SnprintfHex);

void FormatTextHex(benchmark::State& state) {
  const std::string pattern = "%.*x";
  std::int32_t value = 0;
  for (auto _ : state) {
    const FormatArg args[] = {IntegerArg(2), IntegerArg(value++ & 0xFF)};
    std::string text = FormatText(pattern, args, 2);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(FormatTextHex);

// The same as FormatText: a 4097-character buffer, then a string of the exact length.
void SnprintfTextHex(benchmark::State& state) {
  int value = 0;
  for (auto _ : state) {
    char buffer[4097];
    const int count = std::snprintf(buffer, sizeof buffer, "%.*X", 2, value++ & 0xFF);
    std::string text(buffer, static_cast<std::size_t>(count));
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(SnprintfTextHex);

void EncodeQueryExpression(benchmark::State& state) {
  std::string output;
  for (auto _ : state) {
    EncodeQuery(kExpression, output);
    benchmark::DoNotOptimize(output);
  }
}
BENCHMARK(EncodeQueryExpression);

// The same rules with snprintf writing the hex digits.
void SnprintfEncode(const std::string& input, std::string& output) {
  output.clear();
  for (const char ch : input) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c != 0 && std::strchr("\t\n\r\"#%&*+<=>?", c) != nullptr) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      output += hex;
    } else if (c == ' ') {
      output += '+';
    } else {
      output += ch;
    }
  }
}

void SnprintfEncodeExpression(benchmark::State& state) {
  std::string output;
  for (auto _ : state) {
    SnprintfEncode(kExpression, output);
    benchmark::DoNotOptimize(output);
  }
}
BENCHMARK(SnprintfEncodeExpression);

}  // namespace

BENCHMARK_MAIN();
