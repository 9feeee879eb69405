/*
 * Converts between code page 1254 and UTF-8 one character at a time. Decoding looks each byte up
 * in a 32-entry table and a short list of exceptions. Encoding uses a reverse table built once
 * from the decoder, so the two directions cannot disagree.
 */
#include "codepage.h"

#include <array>
#include <cstdint>

namespace os {
namespace {

// 0x80..0x9F; the five unassigned bytes keep their C1 code point so they survive a round trip.
constexpr std::array<char32_t, 32> kHigh80 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x008E, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x009E, 0x0178};

char32_t Decode(unsigned char b) {
  if (b < 0x80) return b;
  if (b < 0xA0) return kHigh80[b - 0x80];
  // From 0xA0 up, a byte is its own code point except for these six.
  switch (b) {  // where 1254 differs from Latin-1
    case 0xD0: return 0x011E;  // Ğ
    case 0xDD: return 0x0130;  // İ
    case 0xDE: return 0x015E;  // Ş
    case 0xF0: return 0x011F;  // ğ
    case 0xFD: return 0x0131;  // ı
    case 0xFE: return 0x015F;  // ş
    default: return b;
  }
}

// Three bytes at most are enough because every Decode result is below 0x10000. For example, 0x011E
// gives 0xC0|4 = 0xC4, then 0x80|0x1E = 0x9E.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Only bytes 0x80..0xFF are entered. Zero can mark a missing entry because Encode handles
// everything below 0x80 before it looks here.
struct ReverseTable {
  std::array<unsigned char, 0x10000> byCodePoint{};  // 0 = not representable
  ReverseTable() {
    for (int b = 0x80; b <= 0xFF; ++b) byCodePoint[Decode(static_cast<unsigned char>(b))] = static_cast<unsigned char>(b);
  }
};

unsigned char Encode(char32_t c) {
  if (c < 0x80) return static_cast<unsigned char>(c);
  static const ReverseTable table;
  // This is checked before indexing, since the table has only 0x10000 entries; four-byte sequences
  // always end up here.
  if (c > 0xFFFF) return '?';
  unsigned char b = table.byCodePoint[c];
  return b ? b : '?';
}

}  // namespace

std::string Cp1254ToUtf8(std::string_view in) {
  std::string out;
  out.reserve(in.size() + in.size() / 4);
  for (unsigned char b : in) AppendUtf8(out, Decode(b));
  return out;
}

std::string Utf8ToCp1254(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  size_t i = 0;
  while (i < in.size()) {
    unsigned char b = static_cast<unsigned char>(in[i]);
    // The lead byte gives the number of continuation bytes; a stray continuation byte or an
    // invalid lead gives -1.
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    // A sequence cut off by the end, or a bad lead, becomes one '?', and only that one byte is
    // skipped. The following bytes are then looked at afresh.
    if (extra < 0 || i + extra >= in.size()) {
      out += '?';
      ++i;
      continue;
    }
    // The lead mask is 0x1F, 0x0F or 0x07. For example, C4 9E gives 4, then (4 << 6) | 0x1E =
    // 0x11E, which Encode turns into 0xD0.
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char cont = static_cast<unsigned char>(in[i + k]);
      if ((cont & 0xC0) != 0x80) { ok = false; break; }
      c = (c << 6) | (cont & 0x3F);
    }
    if (!ok) {
      out += '?';
      ++i;
      continue;
    }
    out += static_cast<char>(Encode(c));
    i += extra + 1;
  }
  return out;
}

}  // namespace os
