// Writes marrowquill.ico from its text form marrowquill_icon.txt.
// Usage: make_icon SOURCE.txt OUTPUT.ico
// Host tool, standard library only; the output is the same bytes on every machine.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const int kSize = 16;        // 16 x 16 pixels
const int kColours = 16;     // 4 bits per pixel
const int kXorRowBytes = 8;  // 16 pixels at 4 bits, already a multiple of 4 bytes
const int kAndRowBytes = 4;  // 16 bits, padded to 32
const int kHeaderBytes = 40;
// 40 + 64 + 128 + 64 = 296 bytes: header, palette, colour bitmap and mask. BuildIcon writes this
// into the directory entry before the data exists, so it must equal what the later steps append.
const int kImageBytes = kHeaderBytes + kColours * 4 + kSize * kXorRowBytes + kSize * kAndRowBytes;
const int kImageOffset = 6 + 16;  // after ICONDIR and the one ICONDIRENTRY

// Rows stay as text, so "." remains distinct from colour 0 until BuildIcon splits the two into
// bitmap and mask.
struct IconSource {
  std::uint32_t palette[kColours];  // 0xRRGGBB
  // Tells an entry given as 000000 from one that was never given; both hold 0 in palette.
  bool paletteSet[kColours];
  std::vector<std::string> rows;    // top row first
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

bool Fail(const std::string& where, int line, const std::string& what) {
  std::fprintf(stderr, "%s:%d: %s\n", where.c_str(), line, what.c_str());
  return false;
}

// Stores the colour only when all six digits are good; "FF8000" gives 0xFF8000.
bool ParseColour(const std::string& text, std::uint32_t* colour) {
  if (text.size() != 6) {
    return false;
  }
  std::uint32_t value = 0;
  for (char c : text) {
    int digit = HexDigit(c);
    if (digit < 0) {
      return false;
    }
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  *colour = value;
  return true;
}

// Lines: "# comment", blank, "palette I RRGGBB", "pixels", then exactly 16 pixel rows.
bool ReadSource(const std::string& path, IconSource* source) {
  std::ifstream in(path);
  if (!in) {
    return Fail(path, 0, "cannot open");
  }
  // The arrays of a plain local IconSource start with indeterminate values, so they are cleared
  // before paletteSet is tested.
  for (int i = 0; i < kColours; ++i) {
    source->palette[i] = 0;
    source->paletteSet[i] = false;
  }
  bool inPixels = false;
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    // Where the stream keeps the carriage return of a CRLF file, a pixel row would otherwise count
    // 17 characters.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (line.empty() || line[0] == '#') {
      continue;
    }
    // After "pixels" every remaining line that is not blank or a comment is a row, so the palette
    // has to come first.
    if (inPixels) {
      if (static_cast<int>(line.size()) != kSize) {
        return Fail(path, lineNumber, "a pixel row must have 16 characters");
      }
      for (char c : line) {
        if (c != '.' && HexDigit(c) < 0) {
          return Fail(path, lineNumber, "a pixel must be a hex digit or '.'");
        }
      }
      if (static_cast<int>(source->rows.size()) == kSize) {
        return Fail(path, lineNumber, "more than 16 pixel rows");
      }
      source->rows.push_back(line);
      continue;
    }
    if (line == "pixels") {
      inPixels = true;
      continue;
    }
    std::istringstream words(line);
    std::string keyword;
    std::string index;
    std::string colour;
    std::string extra;
    words >> keyword >> index >> colour;
    // The size test comes before index[0] is read. Reading extra succeeds only when there is a
    // fourth word; a missing colour stays empty and is turned down by ParseColour.
    if (keyword != "palette" || index.size() != 1 || HexDigit(index[0]) < 0 || (words >> extra)) {
      return Fail(path, lineNumber, "expected \"palette I RRGGBB\" or \"pixels\"");
    }
    int i = HexDigit(index[0]);
    if (source->paletteSet[i]) {
      return Fail(path, lineNumber, "palette entry given twice");
    }
    if (!ParseColour(colour, &source->palette[i])) {
      return Fail(path, lineNumber, "a colour must be six hex digits RRGGBB");
    }
    source->paletteSet[i] = true;
  }
  for (int i = 0; i < kColours; ++i) {
    if (!source->paletteSet[i]) {
      return Fail(path, lineNumber, "the palette needs all 16 entries");
    }
  }
  if (static_cast<int>(source->rows.size()) != kSize) {
    return Fail(path, lineNumber, "expected 16 pixel rows");
  }
  return true;
}

// Low byte first, as the icon format requires: 296 (0x128) becomes 28 01.
void Put16(std::vector<std::uint8_t>* out, std::uint32_t value) {
  out->push_back(static_cast<std::uint8_t>(value & 0xFF));
  out->push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void Put32(std::vector<std::uint8_t>* out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// Needs a source that ReadSource accepted: rows and characters are indexed without checks, and
// HexDigit's -1 would spoil a byte. The parts are appended in file order, 22 + 296 = 318 bytes in
// all.
std::vector<std::uint8_t> BuildIcon(const IconSource& source) {
  std::vector<std::uint8_t> out;
  // ICONDIR: reserved, type 1 (icon), one image.
  Put16(&out, 0);
  Put16(&out, 1);
  Put16(&out, 1);
  // ICONDIRENTRY.
  out.push_back(kSize);
  out.push_back(kSize);
  out.push_back(kColours);
  out.push_back(0);
  Put16(&out, 1);  // planes
  Put16(&out, 4);  // bits per pixel
  Put32(&out, kImageBytes);
  Put32(&out, kImageOffset);
  // BITMAPINFOHEADER: the height counts the colour bitmap and the mask together.
  Put32(&out, kHeaderBytes);
  Put32(&out, kSize);
  Put32(&out, kSize * 2);
  Put16(&out, 1);
  Put16(&out, 4);
  Put32(&out, 0);  // BI_RGB
  Put32(&out, kSize * kXorRowBytes + kSize * kAndRowBytes);
  Put32(&out, 0);
  Put32(&out, 0);
  Put32(&out, 0);
  Put32(&out, 0);
  // Palette as RGBQUAD: blue, green, red, 0.
  for (int i = 0; i < kColours; ++i) {
    std::uint32_t rgb = source.palette[i];
    out.push_back(static_cast<std::uint8_t>(rgb & 0xFF));
    out.push_back(static_cast<std::uint8_t>((rgb >> 8) & 0xFF));
    out.push_back(static_cast<std::uint8_t>((rgb >> 16) & 0xFF));
    out.push_back(0);
  }
  // Both bitmaps are stored bottom row first; a transparent pixel has colour 0 and mask 1.
  for (int y = kSize - 1; y >= 0; --y) {
    const std::string& row = source.rows[y];
    for (int x = 0; x < kSize; x += 2) {
      // Two pixels share a byte, the left one in the high half: "1A" gives 1 * 16 + 10 = 0x1A.
      int high = row[x] == '.' ? 0 : HexDigit(row[x]);
      int low = row[x + 1] == '.' ? 0 : HexDigit(row[x + 1]);
      out.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
  }
  for (int y = kSize - 1; y >= 0; --y) {
    const std::string& row = source.rows[y];
    std::uint32_t bits = 0;
    for (int x = 0; x < kSize; ++x) {
      if (row[x] == '.') {
        // The leftmost pixel is the top bit: x = 0 sets 0x8000, x = 15 sets 0x0001.
        bits |= 0x8000u >> x;
      }
    }
    // High byte first, unlike Put16, because the mask runs from left to right across its bytes.
    out.push_back(static_cast<std::uint8_t>(bits >> 8));
    out.push_back(static_cast<std::uint8_t>(bits & 0xFF));
    for (int pad = 2; pad < kAndRowBytes; ++pad) {
      out.push_back(0);
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_icon SOURCE.txt OUTPUT.ico\n");
    return 2;
  }
  IconSource source;
  // The output is opened only after the source has been read in full, so a faulty source leaves an
  // existing icon untouched.
  if (!ReadSource(argv[1], &source)) {
    return 1;
  }
  std::vector<std::uint8_t> bytes = BuildIcon(source);
  // Without binary mode, Windows would write each byte 10 as 13 10 and shift everything after it.
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so the test below also catches a write that fails only
  // then.
  out.close();
  if (!out) {
    std::fprintf(stderr, "%s: cannot write\n", argv[2]);
    return 1;
  }
  return 0;
}
