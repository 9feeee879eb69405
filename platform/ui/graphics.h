#pragma once
// Colours and fonts as the program's code knows them. A colour is stored exactly as written
// (blue in the high byte, system colours as their own values) and only turned into screen RGB
// when painted.
#include <cstdint>
#include <string>

#include "platform/ui/property.h"

using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;

// System colours: the high bit set and the system colour's index below.
constexpr TColor SystemColor(int index) { return static_cast<TColor>(0x80000000u | static_cast<std::uint32_t>(index)); }
constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor clInfoBk = SystemColor(24);
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// Screen colour as 0xRRGGBB; system colours resolve to the classic desktop scheme.
std::uint32_t ColorToRGB(TColor color);

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;  // a set of TFontStyle bits

enum TFontCharset : int { DEFAULT_CHARSET = 1, TURKISH_CHARSET = 162 };

// A font belongs to one control (or canvas); any change tells the owner, which repaints.
class TFont : public PropertyOwner {
 public:
  explicit TFont(PropertyOwner* owner = nullptr) : owner_(owner) {}
  virtual ~TFont() = default;
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;

  Prop<std::string> Name{this, "Tahoma"};
  Prop<int> Height{this, -11};  // negative: character height in pixels
  Prop<TColor> Color{this, clWindowText};
  Prop<TFontStyles> Style{this, 0};
  Prop<int> Charset{this, DEFAULT_CHARSET};

  // Copies every property; the owner hears once when anything differed.
  void Assign(const TFont& other);
  bool SameAs(const TFont& other) const;
  int PixelHeight() const { return Height < 0 ? -Height : Height; }

  void PropertyChanged(const void* property) override;

 private:
  PropertyOwner* owner_;
};
