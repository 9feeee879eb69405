#pragma once
// The calibration up-downs of the printing window, one row each: where the up-down stands, the
// caption above it, its pixel and millimetre readouts and the profile value it changes. The
// settings pages are built from this table and the readouts are written from it.
#include <array>
#include <cstdint>

#include "printing/printer_profile.h"

// The container an up-down stands on.
enum class CalibrationPlace { kDotPitchPanel, kMarkSizePanel, kCouponPage, kBlockPage, kRowColumnPage };

struct CalibrationLabel {
  int number = 0;  // 0: none
  int left = 0, top = 0;
  const char* text = "";  // a caption's text, a readout's unit
};

struct CalibrationControl {
  int upDown;
  CalibrationPlace place;
  int left, top, width, height;
  CalibrationLabel caption, pixel, mm;
  // The profile value: a field of its own, else an entry of the layout grid.
  std::int16_t PrinterProfile::*field;
  int gridEntry;
};

constexpr int kDotPitchUpDown = 22;
constexpr int kCalibrationUpDowns = 24;  // UpDown1 .. UpDown24

// In the order the controls are built on each container. The number-column readouts stand side
// by side, so only the right-most one carries its unit.
inline constexpr CalibrationControl kCalibration[kCalibrationUpDowns] = {
    {22, CalibrationPlace::kDotPitchPanel, 10, 40, 30, 50, {}, {}, {155, 50, 40, " mm"}, &PrinterProfile::DotPitch, 0},
    {24, CalibrationPlace::kMarkSizePanel, 100, 65, 50, 30, {162, 100, 45, "Kutu Eni"}, {156, 156, 65, " pixel"},
     {157, 156, 80, " mm"}, &PrinterProfile::BoxWidth, 0},
    {23, CalibrationPlace::kMarkSizePanel, 65, 100, 30, 50, {163, 8, 118, "Kutu Boyu"}, {158, 30, 151, " pixel"},
     {159, 30, 170, " mm"}, &PrinterProfile::BoxHeight, 0},

    {20, CalibrationPlace::kCouponPage, 50, 60, 30, 50, {150, 15, 75, "Boyu"}, {1, 15, 115, " pixel"},
     {21, 15, 130, " mm"}, &PrinterProfile::CouponHeight, 0},
    {21, CalibrationPlace::kCouponPage, 80, 30, 50, 30, {151, 80, 11, "Genişliği"}, {22, 140, 30, " pixel"},
     {149, 140, 44, " mm"}, &PrinterProfile::CouponWidth, 0},
    {1, CalibrationPlace::kCouponPage, 245, 60, 30, 50, {153, 220, 45, "Yukarı - Aşağı"}, {2, 245, 116, " pixel"},
     {24, 245, 130, " mm"}, &PrinterProfile::CouponTop, 0},
    {2, CalibrationPlace::kCouponPage, 80, 300, 50, 30, {152, 12, 308, "Sağa - Sola"}, {3, 133, 300, " pixel"},
     {23, 133, 315, " mm"}, &PrinterProfile::CouponLeft, 0},

    // The right blocks sideways, block rows 2..4 up and down.
    {3, CalibrationPlace::kBlockPage, 220, 29, 50, 30, {32, 215, 10, "Sağa - Sola"}, {17, 155, 28, " pixel"},
     {27, 155, 43, " mm"}, nullptr, 5},
    {4, CalibrationPlace::kBlockPage, 90, 140, 30, 50, {31, 56, 121, "Yukarı - Aşağı"}, {18, 15, 151, " pixel"},
     {28, 15, 167, " mm"}, nullptr, 20},
    {5, CalibrationPlace::kBlockPage, 90, 210, 30, 50, {}, {19, 15, 217, " pixel"}, {29, 15, 236, " mm"}, nullptr, 29},
    {6, CalibrationPlace::kBlockPage, 90, 280, 30, 50, {}, {20, 15, 289, " pixel"}, {30, 15, 308, " mm"}, nullptr, 38},

    // UpDown11 .. UpDown7 stand over the number columns 37-45 .. 1-9, left to right.
    {11, CalibrationPlace::kRowColumnPage, 132, 36, 30, 20, {175, 63, 35, "Sola - Sağa"}, {25, 132, 5, ""},
     {166, 132, 20, ""}, nullptr, 0},
    {10, CalibrationPlace::kRowColumnPage, 169, 36, 30, 20, {}, {8, 169, 5, ""}, {165, 169, 20, ""}, nullptr, 1},
    {9, CalibrationPlace::kRowColumnPage, 206, 37, 30, 20, {}, {7, 206, 5, ""}, {164, 206, 20, ""}, nullptr, 2},
    {8, CalibrationPlace::kRowColumnPage, 243, 36, 30, 20, {}, {6, 243, 5, ""}, {34, 243, 20, ""}, nullptr, 3},
    {7, CalibrationPlace::kRowColumnPage, 280, 36, 30, 20, {}, {5, 280, 5, " px"}, {33, 280, 20, " mm"}, nullptr, 4},
    // UpDown12 .. UpDown19 beside the number rows 2..9.
    {12, CalibrationPlace::kRowColumnPage, 57, 96, 25, 28, {176, 2, 77, "Yukarı - Aşağı"}, {9, 1, 96, " pixel"},
     {167, 1, 109, " mm"}, nullptr, 12},
    {13, CalibrationPlace::kRowColumnPage, 57, 131, 25, 28, {}, {10, 1, 131, " pixel"}, {168, 1, 144, " mm"}, nullptr, 13},
    {14, CalibrationPlace::kRowColumnPage, 57, 166, 25, 28, {}, {11, 1, 166, " pixel"}, {169, 1, 179, " mm"}, nullptr, 14},
    {15, CalibrationPlace::kRowColumnPage, 57, 201, 25, 28, {}, {12, 1, 201, " pixel"}, {170, 1, 214, " mm"}, nullptr, 15},
    {16, CalibrationPlace::kRowColumnPage, 57, 236, 25, 28, {}, {13, 1, 236, " pixel"}, {171, 1, 249, " mm"}, nullptr, 16},
    {17, CalibrationPlace::kRowColumnPage, 57, 271, 25, 28, {}, {14, 1, 271, " pixel"}, {172, 1, 284, " mm"}, nullptr, 17},
    {18, CalibrationPlace::kRowColumnPage, 57, 306, 25, 28, {}, {15, 1, 306, " pixel"}, {173, 1, 319, " mm"}, nullptr, 18},
    {19, CalibrationPlace::kRowColumnPage, 57, 341, 25, 28, {}, {16, 1, 341, " pixel"}, {174, 1, 354, " mm"}, nullptr, 19},
};

// The row of UpDown<n>, n = 1..24.
inline const CalibrationControl& CalibrationOf(int upDown) {
  static constexpr auto kRowOf = [] {
    std::array<int, kCalibrationUpDowns + 1> row{};
    for (int i = 0; i < kCalibrationUpDowns; ++i) row[kCalibration[i].upDown] = i;
    return row;
  }();
  return kCalibration[kRowOf[upDown]];
}

// The profile value behind an up-down.
inline std::int16_t& HeldValue(PrinterProfile& profile, const CalibrationControl& control) {
  return control.field ? profile.*control.field : profile.LayoutGrid[control.gridEntry];
}
