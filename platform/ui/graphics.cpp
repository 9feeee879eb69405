#include "platform/ui/graphics.h"

namespace {

// The desktop scheme system colours resolve to, as 0xRRGGBB, by system colour index.
std::uint32_t SystemRGB(std::uint32_t index) {
  switch (index) {
    case 0: return 0xC8C8C8;   // scroll bar
    case 1: return 0x000000;   // background
    case 2: return 0x99B4D1;   // active caption
    case 3: return 0xBFCDDB;   // inactive caption
    case 4: return 0xF0F0F0;   // menu
    case 5: return 0xFFFFFF;   // window
    case 6: return 0x646464;   // window frame
    case 7: return 0x000000;   // menu text
    case 8: return 0x000000;   // window text
    case 9: return 0x000000;   // caption text
    case 10: return 0xB4B4B4;  // active border
    case 11: return 0xF4F7FC;  // inactive border
    case 12: return 0xABABAB;  // application workspace
    case 13: return 0x0078D7;  // highlight
    case 14: return 0xFFFFFF;  // highlight text
    case 15: return 0xF0F0F0;  // button face
    case 16: return 0xA0A0A0;  // button shadow
    case 17: return 0x6D6D6D;  // grey text
    case 18: return 0x000000;  // button text
    case 19: return 0x000000;  // inactive caption text
    case 20: return 0xFFFFFF;  // button highlight
    case 21: return 0x696969;  // 3D dark shadow
    case 22: return 0xE3E3E3;  // 3D light
    case 23: return 0x000000;  // info text
    case 24: return 0xFFFFE1;  // info background
    default: return 0xF0F0F0;
  }
}

}  // namespace

std::uint32_t ColorToRGB(TColor color) {
  const auto value = static_cast<std::uint32_t>(color);
  if (value & 0x80000000u) return SystemRGB(value & 0xFFu);
  if (color == clNone) return 0xFFFFFF;
  if (color == clDefault) return SystemRGB(5);
  const std::uint32_t red = value & 0xFF, green = (value >> 8) & 0xFF, blue = (value >> 16) & 0xFF;
  return (red << 16) | (green << 8) | blue;
}

void TFont::Assign(const TFont& other) {
  if (SameAs(other)) return;
  // One notice for the whole change, so a control re-measures and repaints once.
  Name.SetQuietly(other.Name);
  Height.SetQuietly(other.Height);
  Color.SetQuietly(other.Color);
  Style.SetQuietly(other.Style);
  Charset.SetQuietly(other.Charset);
  PropertyChanged(this);
}

bool TFont::SameAs(const TFont& other) const {
  return Name == other.Name && Height == other.Height && Color == other.Color &&
         Style == other.Style && Charset == other.Charset;
}

void TFont::PropertyChanged(const void* /*property*/) {
  if (owner_) owner_->PropertyChanged(this);
}
