#pragma once
// Field values inside a Paradox record. Numbers are stored big-endian with the sign bit flipped,
// so that bytes sort like values; all bytes zero means the field is empty. Text is code page 1254,
// padded with NUL.
#include <cstdint>
#include <cstring>
#include <string>

namespace paradox {

// Paradox field types (the codes of the file header).
enum FieldType : int {
  kAlpha = 0x01,
  kDate = 0x02,
  kShort = 0x03,
  kLong = 0x04,
  kCurrency = 0x05,
  kNumber = 0x06,
  kLogical = 0x09,
  kMemo = 0x0C,
  kBlob = 0x0D,
  kFmtMemo = 0x0E,
  kOle = 0x0F,
  kGraphic = 0x10,
  kTime = 0x14,
  kTimestamp = 0x15,
  kAutoInc = 0x16,
  kBcd = 0x17,
  kBytes = 0x18,
};

inline bool AllZero(const unsigned char* p, int length) {
  for (int i = 0; i < length; ++i)
    if (p[i] != 0) return false;
  return true;
}

inline uint64_t ReadBigEndian(const unsigned char* p, int length) {
  uint64_t v = 0;
  for (int i = 0; i < length; ++i) v = (v << 8) | p[i];
  return v;
}

inline void WriteBigEndian(unsigned char* p, int length, uint64_t v) {
  for (int i = length - 1; i >= 0; --i, v >>= 8) p[i] = static_cast<unsigned char>(v);
}

// Two- and four-byte integers; the caller checks for empty first.
inline int32_t GetShort(const unsigned char* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(ReadBigEndian(p, 2) ^ 0x8000u));
}
inline int32_t GetLong(const unsigned char* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(ReadBigEndian(p, 4) ^ 0x80000000u));
}
inline void PutShort(unsigned char* p, int16_t v) {
  WriteBigEndian(p, 2, static_cast<uint16_t>(v) ^ 0x8000u);
}

// Positive doubles have the sign bit set; negative ones are stored with every bit inverted.
inline double GetDouble(const unsigned char* p) {
  uint64_t bits = ReadBigEndian(p, 8);
  bits = (bits & 0x8000000000000000ull) ? bits & 0x7FFFFFFFFFFFFFFFull : ~bits;
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// The code page 1254 bytes up to the first NUL.
inline std::string GetAlpha(const unsigned char* p, int length) {
  int n = 0;
  while (n < length && p[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(p), n);
}

}  // namespace paradox
