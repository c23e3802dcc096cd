// The formatter and the query encoding beside snprintf doing the same work.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "format/format.h"
#include "search/encode_query.h"

namespace {

// 30 bytes, as many as the search field takes, with a third of them escaped.
const char kExpression[] = "ala ma kota? & psa*2+1=3 #1 \xBF\xF3";
constexpr std::size_t kExpressionLength = sizeof kExpression - 1;

// Both sides keep their text in a ByteString, so that both pay for the same allocations.
void Append(ByteString& text, const char* bytes, std::size_t count) {
  if (!AppendToByteString(text, bytes, count)) {
    std::abort();
  }
}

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
  const char pattern[] = "%.*x";
  std::int32_t value = 0;
  for (auto _ : state) {
    const FormatArg args[] = {IntegerArg(2), IntegerArg(value++ & 0xFF)};
    ByteString text = FormatText(pattern, sizeof pattern - 1, args, 2);
    benchmark::DoNotOptimize(text);
    ReleaseByteString(text);
  }
}
BENCHMARK(FormatTextHex);

// The same as FormatText: a 4097-character buffer, then a new string of the exact length.
void SnprintfTextHex(benchmark::State& state) {
  int value = 0;
  for (auto _ : state) {
    char buffer[4097];
    const int count = std::snprintf(buffer, sizeof buffer, "%.*X", 2, value++ & 0xFF);
    ByteString text = {};
    Append(text, buffer, static_cast<std::size_t>(count));
    benchmark::DoNotOptimize(text);
    ReleaseByteString(text);
  }
}
BENCHMARK(SnprintfTextHex);

void EncodeQueryExpression(benchmark::State& state) {
  ByteString output = {};
  for (auto _ : state) {
    if (!EncodeQuery(kExpression, kExpressionLength, output)) {
      std::abort();
    }
    benchmark::DoNotOptimize(output);
  }
  ReleaseByteString(output);
}
BENCHMARK(EncodeQueryExpression);

// The encoder's own escape set, with snprintf writing the hex digits.
void SnprintfEncode(const char* input, std::size_t length, ByteString& output) {
  ClearByteString(output);
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(input[i]);
    if (IsQueryEscaped(c)) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      Append(output, hex, 3);
    } else if (c == ' ') {
      Append(output, "+", 1);
    } else {
      Append(output, input + i, 1);
    }
  }
}

void SnprintfEncodeExpression(benchmark::State& state) {
  ByteString output = {};
  for (auto _ : state) {
    SnprintfEncode(kExpression, kExpressionLength, output);
    benchmark::DoNotOptimize(output);
  }
  ReleaseByteString(output);
}
BENCHMARK(SnprintfEncodeExpression);

}  // namespace

BENCHMARK_MAIN();
