/*
 * Builds one field value per kind through a factory that sets the kind and only the member that
 * kind uses, and reads any kind back as an int, a double or a text. Null reads as zero or empty.
 */
#include "platform/db/variant.h"

#include <cmath>
#include <utility>

#include "platform/sysutils/sysutils.h"

Variant Variant::FromInteger(long long value) {
  Variant v;
  v.kind_ = Integer;
  v.integer_ = value;
  return v;
}

Variant Variant::FromFloat(double value) {
  Variant v;
  v.kind_ = Float;
  v.float_ = value;
  return v;
}

Variant Variant::FromDate(double days, std::string text) {
  Variant v;
  v.kind_ = Date;
  v.float_ = days;
  v.text_ = std::move(text);
  return v;
}

Variant Variant::FromText(std::string text) {
  Variant v;
  v.kind_ = Text;
  v.text_ = std::move(text);
  return v;
}

int Variant::AsInteger() const {
  switch (kind_) {
    case Null: return 0;
    case Integer: return static_cast<int>(integer_);
    case Float:
    case Date: {
      // Float and Date round to the nearest integer in the current rounding mode, which by default
      // sends halves to even: 2.5 gives 2.
      double rounded = std::nearbyint(float_);
      // The negated range test also rejects NaN, which compares false both ways; 3e9 throws
      // EConvertError.
      if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        throw EConvertError("Değer tamsayıya çevrilemez: " + FloatToStr(float_));
      return static_cast<int>(rounded);
    }
    case Text: return StrToInt(text_);
  }
  return 0;
}

double Variant::AsFloat() const {
  switch (kind_) {
    case Null: return 0;
    case Integer: return static_cast<double>(integer_);
    case Float:
    case Date: return float_;
    case Text: return StrToFloat(text_);
  }
  return 0;
}

std::string Variant::AsString() const {
  switch (kind_) {
    case Null: return {};
    case Integer: return IntToStr(integer_);
    case Float: return FloatToStr(float_);
    // A date reads as the text it was built with, not as its day count.
    case Date:
    case Text: return text_;
  }
  return {};
}
