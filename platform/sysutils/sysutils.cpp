#include "platform/sysutils/sysutils.h"

#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

char LocaleDecimalSeparator() {
  locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return '.';
  const char* radix = nl_langinfo_l(RADIXCHAR, loc);
  char sep = (radix && radix[0] && !radix[1]) ? radix[0] : '.';
  freelocale(loc);
  return sep;
}

char& SeparatorSlot() {
  static char sep = LocaleDecimalSeparator();
  return sep;
}

std::string WithSeparator(std::string s) {
  for (char& ch : s)
    if (ch == '.') ch = DecimalSeparator();
  return s;
}

// |value| with `decimals` places, "-" in front unless it rounds to zero. Like the class library,
// it rounds half away from zero on the value's 18 significant decimal digits, not on a binary
// product (0.3655 is stored as 0.36549999...: "0.365", where value * 1000 would give 366).
std::string RoundedFixed(double value, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17e", std::fabs(value));
  const std::string sig = std::string(1, buf[0]) + std::string(buf + 2, 17);
  const int intDigits = std::atoi(std::strchr(buf, 'e') + 1) + 1;  // digits before the point
  const int keep = intDigits + decimals;  // significant digits that stay
  std::string kept;                       // round(|value| * 10^decimals)
  if (keep <= 0) {
    kept = keep == 0 && sig[0] >= '5' ? "1" : "0";
  } else {
    kept = keep <= 18 ? sig.substr(0, keep) : sig + std::string(keep - 18, '0');
    if (keep < 18 && sig[keep] >= '5') {
      int i = keep - 1;
      while (i >= 0 && kept[i] == '9') kept[i--] = '0';
      if (i >= 0)
        ++kept[i];
      else
        kept.insert(kept.begin(), '1');
    }
  }
  if (static_cast<int>(kept.size()) <= decimals) kept.insert(0, decimals + 1 - kept.size(), '0');
  const bool zero = kept.find_first_not_of('0') == std::string::npos;
  std::string text = (value < 0 && !zero ? "-" : "") + kept.substr(0, kept.size() - decimals);
  if (decimals > 0) text += "." + kept.substr(kept.size() - decimals);
  return text;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

std::string UpperCase(std::string text) {
  for (char& c : text) c = UpperAscii(c);
  return text;
}

std::string LowerCase(std::string text) {
  for (char& c : text) c = LowerAscii(c);
  return text;
}

char DecimalSeparator() { return SeparatorSlot(); }
void SetDecimalSeparator(char separator) { SeparatorSlot() = separator; }

std::string IntToStr(long long value) { return std::to_string(value); }

int StrToInt(const std::string& text) {
  const char* begin = text.c_str();
  while (*begin == ' ' || *begin == '\t') ++begin;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(begin, &end, 10);
  bool digits = end != begin && (end[-1] >= '0' && end[-1] <= '9');
  if (!digits || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX)
    throw EConvertError("'" + text + "' geçerli bir tamsayı değil");
  return static_cast<int>(v);
}

double StrToFloat(const std::string& text) {
  std::string s = text;
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.erase(s.begin());
  for (char& ch : s)
    if (ch == DecimalSeparator()) ch = '.';
  char* end = nullptr;
  double v = s.empty() ? 0.0 : std::strtod(s.c_str(), &end);
  if (s.empty() || *end != '\0' || !std::isfinite(v))
    throw EConvertError("'" + text + "' geçerli bir sayı değil");
  return v;
}

std::string FloatToStr(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15G", value);
  return WithSeparator(buf);
}

std::string FormatFloat(const std::string& format, double value) {
  size_t dot = format.find('.');
  int decimals = 0, minDecimals = 0;
  if (dot != std::string::npos) {
    for (size_t i = dot + 1; i < format.size() && (format[i] == '0' || format[i] == '#'); ++i) {
      ++decimals;
      if (format[i] == '0') minDecimals = decimals;
    }
  }
  bool thousands = format.find(',') != std::string::npos;
  std::string s = RoundedFixed(value, decimals);
  size_t point = s.find('.');
  std::string intPart = point == std::string::npos ? s : s.substr(0, point);
  std::string frac = point == std::string::npos ? "" : s.substr(point + 1);
  while (static_cast<int>(frac.size()) > minDecimals && frac.back() == '0') frac.pop_back();
  if (thousands) {
    bool neg = !intPart.empty() && intPart[0] == '-';
    std::string digits = neg ? intPart.substr(1) : intPart;
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
      if (i && (digits.size() - i) % 3 == 0) grouped += (DecimalSeparator() == ',' ? '.' : ',');
      grouped += digits[i];
    }
    intPart = (neg ? "-" : "") + grouped;
  }
  return frac.empty() ? intPart : intPart + DecimalSeparator() + frac;
}
