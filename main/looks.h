#pragma once
// The looks of the main window's labels, each a background and a text colour. The handlers read
// the window's state back from these colours, so every look is named once, here.
#include "platform/ui/controls.h"

struct Look {
  TColor background;
  TColor text;
  bool operator==(const Look&) const = default;
};

// Background of a free number (blue F4, green CE, red FD).
constexpr TColor FreeNumberColor = 0xF4CEFD;

// A number of a picking grid, the banko panel or the check panel.
constexpr Look FreeLook{FreeNumberColor, clRed};
constexpr Look DisabledLook = FreeLook;  // and not enabled: a free number of a column holding six
constexpr Look PickedLook{clBlack, clWhite};
constexpr Look BankoLook{clBlue, clWhite};
constexpr Look ExcludedLook{clGray, clWhite};  // in the banko panel; hidden in a switched-on column
constexpr Look CheckPickedLook{clGreen, clWhite};

// A hit cell that shows no count: its caption stays, unseen.
constexpr Look HitHiddenLook{clBlack, clBlack};

// A coupon panel.
constexpr Look SelectedCouponLook{clMoneyGreen, clGreen};
constexpr Look UnselectedCouponLook{clSkyBlue, clBlue};

// A column letter of the selected coupon, over its picking grid's colour.
constexpr Look ColumnOnLook{clWhite, clRed};
constexpr Look ColumnOffLook{clGray, clWhite};
constexpr TColor ColumnOnGridColor = clWhite;
constexpr TColor ColumnOffGridColor = clYellow;

// The banko panel's mode labels: no mode on, "Banko" (Label509) on, "Çıkart" (Label510) on.
constexpr Look ModeOffLook{clRed, clWhite};
constexpr Look BankoModeLook{clBlue, clWhite};
constexpr Look ExcludeModeLook{clGray, clWhite};

// A control's background, then its text colour. Some handlers change the text first; the order
// is kept because a peer is told of each change as it happens.
inline void SetLook(TControl* control, const Look& look) {
  control->Color = look.background;
  control->Font->Color = look.text;
}

inline void SetTextThenBackground(TControl* control, const Look& look) {
  control->Font->Color = look.text;
  control->Color = look.background;
}
