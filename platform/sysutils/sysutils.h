#pragma once
// Strings, the exception class and the number conversions the program's code is written against.
#include <exception>
#include <string>

// All text inside the program is UTF-8.
using AnsiString = std::string;
using String = std::string;

class Exception : public std::exception {
 public:
  explicit Exception(std::string message = {}) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const { return message_; }

 private:
  std::string message_;
};

class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// Equal but for the case of the ASCII letters A..Z. Independent of the locale: under the Turkish
// one (which FLTK sets) the C library would fold "I" to "ı", not "i".
bool SameText(const std::string& a, const std::string& b);
// The ASCII letters in the other case, the rest as it is; independent of the locale, as above.
std::string UpperCase(std::string text);
std::string LowerCase(std::string text);

std::string IntToStr(long long value);
// Leading blanks and a sign are allowed, nothing after the digits; out of 32-bit range is an error.
int StrToInt(const std::string& text);
double StrToFloat(const std::string& text);
std::string FloatToStr(double value);
// Patterns made of '0', '#', one '.' and optionally ',' for thousands, e.g. "0.0", "#,##0.000".
std::string FormatFloat(const std::string& format, double value);

// The user's decimal separator, from the LC_NUMERIC locale ("," for Turkish). Tests may set it.
char DecimalSeparator();
void SetDecimalSeparator(char separator);
