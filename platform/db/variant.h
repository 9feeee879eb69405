#pragma once
// The value of one field as FieldValues gives it: empty (Null), a number, a date or a text.
#include <string>

class Variant {
 public:
  enum Kind { Null, Integer, Float, Date, Text };

  Variant() = default;
  static Variant FromInteger(long long value);
  static Variant FromFloat(double value);
  // `days` since 30.12.1899; `text` is how the date reads ("12.06.1982").
  static Variant FromDate(double days, std::string text);
  static Variant FromText(std::string text);

  Kind GetKind() const { return kind_; }
  bool IsNull() const { return kind_ == Null; }
  // Null reads 0 and ""; a text reads as a number through StrToInt/StrToFloat (EConvertError).
  int AsInteger() const;
  double AsFloat() const;
  std::string AsString() const;

  operator int() const { return AsInteger(); }
  operator std::string() const { return AsString(); }

 private:
  Kind kind_ = Null;
  long long integer_ = 0;
  double float_ = 0;
  std::string text_;
};
