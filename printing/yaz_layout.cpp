// The whole profile onto the window, its readouts, and the calibration controls that change it
// one pixel at a time.
#include "printing/yaz.h"

namespace {

constexpr int kDotPitchUpDown = 22;

// The readouts of each up-down: a pixel readout shows its position, a millimetre readout the
// value it holds times MmPerPixel. The number-column readouts stand side by side, so only the
// right-most one carries its unit.
struct Readouts {
  int pixelLabel;
  const char* pixelUnit;
  int mmLabel;
  const char* mmUnit;
};

Readouts ReadoutsOf(int upDown) {
  switch (upDown) {
    case 1: return {2, " pixel", 24, " mm"};
    case 2: return {3, " pixel", 23, " mm"};
    case 3: return {17, " pixel", 27, " mm"};
    case 4: case 5: case 6: return {upDown + 14, " pixel", upDown + 24, " mm"};
    case 7: return {5, " px", 33, " mm"};
    case 8: return {6, "", 34, ""};
    case 9: return {7, "", 164, ""};
    case 10: return {8, "", 165, ""};
    case 11: return {25, "", 166, ""};
    case 20: return {1, " pixel", 21, " mm"};
    case 21: return {22, " pixel", 149, " mm"};
    case 23: return {158, " pixel", 159, " mm"};
    case 24: return {156, " pixel", 157, " mm"};
    default: return {upDown - 3, " pixel", upDown + 155, " mm"};  // 12..19: the number rows
  }
}

// The profile value behind each up-down.
std::int16_t& HeldValue(int upDown) {
  auto& grid = Profile.LayoutGrid;
  switch (upDown) {
    case 1: return Profile.CouponTop;
    case 2: return Profile.CouponLeft;
    case 3: return grid[5];
    case 4: return grid[20];
    case 5: return grid[29];
    case 6: return grid[38];
    case 20: return Profile.CouponHeight;
    case 21: return Profile.CouponWidth;
    case 22: return Profile.DotPitch;
    case 23: return Profile.BoxHeight;
    case 24: return Profile.BoxWidth;
    default: return upDown <= 11 ? grid[11 - upDown] : grid[upDown];  // 7..11 columns, 12..19 rows
  }
}

// The orders in which a whole profile is written onto the controls.
constexpr int kPositionOrder[] = {11, 10, 9, 8, 7, 3, 12, 13, 14, 15, 16, 17, 18, 19,
                                  4, 5, 6, 1, 2, 22, 23, 24, 20, 21};
constexpr int kMmReadoutOrder[] = {22, 2, 1, 20, 21, 24, 23, 3, 4, 5, 6, 7, 8, 9, 10, 11,
                                   12, 13, 14, 15, 16, 17, 18, 19};
constexpr int kPixelReadoutOrder[] = {1, 2, 20, 21, 24, 23, 11, 10, 9, 8, 7, 12, 13, 14, 15, 16,
                                      17, 18, 19, 3, 4, 5, 6};

}  // namespace

void TForm1::WritePixelReadout(int upDown) {
  const Readouts r = ReadoutsOf(upDown);
  Label[r.pixelLabel]->Caption = IntToStr(UpDown[upDown]->Position) + r.pixelUnit;
}

void TForm1::WriteMmReadout(int upDown) {
  if (upDown == kDotPitchUpDown) {
    Label[155]->Caption = FormatFloat("0.000", MmPerPixel) + " mm";
    return;
  }
  const Readouts r = ReadoutsOf(upDown);
  Label[r.mmLabel]->Caption = FormatFloat("0.00", HeldValue(upDown) * MmPerPixel) + r.mmUnit;
}

void TForm1::WriteMmReadouts() {
  MmPerPixel = MmPerPixelOf(Profile.DotPitch);
  for (int upDown : kMmReadoutOrder) WriteMmReadout(upDown);
}

void TForm1::WritePixelReadouts() {
  for (int upDown : kPixelReadoutOrder) WritePixelReadout(upDown);
}

// The label's 90-pixel width centred, its top 20 pixels above the area's lower edge.
void TForm1::PlaceCouponLabel() {
  CouponLabel()->Top = Profile.CouponHeight - 20;
  CouponLabel()->Left = Profile.CouponWidth / 2 - 45;
}

// Every mark where the profile puts it. Marks that keep their place are left alone, so a
// calibration click repaints only what it moved.
void TForm1::PlaceMarks() {
  for (int m = 1; m <= kMarks; ++m) Animate[m]->Left = MarkLeft(Profile, m);
  for (int m = 1; m <= kMarks; ++m) Animate[m]->Top = MarkTop(Profile, m);
}

void TForm1::ApplyLayout() {
  PlaceMarks();
  ComputeGridOffsets(Profile.LayoutGrid, GridOffsets);
  for (int upDown : kPositionOrder) UpDown[upDown]->Position = HeldValue(upDown);
  PlaceCouponLabel();
  // Any other value leaves the box and the label as they are.
  if (Profile.PrintCouponNumber == 1) {
    CheckBox1->Checked = true;
    CouponLabel()->Font->Color = clBlack;
    Label[160]->Visible = true;
  }
  if (Profile.PrintCouponNumber == 0) {
    CheckBox1->Checked = false;
    CouponLabel()->Font->Color = clRed;
    Label[160]->Visible = false;
  }
  WriteMmReadouts();
  RadioButton[21]->Checked = true;  // runs ShowTestCoupon when a coupon was on display
  CouponLabel()->Caption = "Test Kuponu";
  WritePixelReadouts();
  Panel[1]->SetBounds(Profile.CouponLeft, Profile.CouponTop, Profile.CouponWidth, Profile.CouponHeight);
  Animate[401]->Width = 10 * Profile.BoxWidth;
  Animate[401]->Height = 10 * Profile.BoxHeight;
  for (int m = 1; m <= kMarks; ++m) Animate[m]->Height = Profile.BoxHeight;
  for (int m = 1; m <= kMarks; ++m) Animate[m]->Width = Profile.BoxWidth;
}

// --- Position calibration

void TForm1::MoveCoupon(int upDown) {
  const auto v = static_cast<std::int16_t>(UpDown[upDown]->Position);
  if (upDown == 1) {
    Panel[1]->Top = v;
    Profile.CouponTop = static_cast<std::int16_t>(Panel[1]->Top);
  } else {
    Panel[1]->Left = v;
    Profile.CouponLeft = static_cast<std::int16_t>(Panel[1]->Left);
  }
  WritePixelReadout(upDown);
  WriteMmReadout(upDown);
  UpDown[upDown]->Position = HeldValue(upDown);
}

void TForm1::MoveNumberColumn(int i) {
  const int upDown = 11 - i;
  WritePixelReadout(upDown);
  SetNumberColumnX(Profile.LayoutGrid, GridOffsets, i, static_cast<std::int16_t>(UpDown[upDown]->Position));
  PlaceMarks();
  WriteMmReadout(upDown);
}

void TForm1::MoveNumberRow(int r) {
  const int upDown = 10 + r;
  WritePixelReadout(upDown);
  SetNumberRowY(Profile.LayoutGrid, GridOffsets, r, static_cast<std::int16_t>(UpDown[upDown]->Position));
  PlaceMarks();
  WriteMmReadout(upDown);
}

void TForm1::ShiftRightBlocks() {
  WritePixelReadout(3);
  SetRightBlocksX(Profile.LayoutGrid, GridOffsets, static_cast<std::int16_t>(UpDown[3]->Position));
  PlaceMarks();
  WriteMmReadout(3);
}

void TForm1::ShiftBlockRow(int b) {
  const int upDown = b + 2;
  WritePixelReadout(upDown);
  SetBlockRowY(Profile.LayoutGrid, GridOffsets, b, static_cast<std::int16_t>(UpDown[upDown]->Position));
  PlaceMarks();
  WriteMmReadout(upDown);
}

// --- Sizes, dot pitch and the coupon number

void TForm1::ResizeCoupon(int upDown) {
  const auto p = static_cast<std::int16_t>(UpDown[upDown]->Position);
  if (upDown == 20) {
    Panel[1]->Height = p;
    Profile.CouponHeight = static_cast<std::int16_t>(Panel[1]->Height);
  } else {
    Panel[1]->Width = p;
    Profile.CouponWidth = static_cast<std::int16_t>(Panel[1]->Width);
  }
  WritePixelReadout(upDown);
  UpDown[upDown]->Position = HeldValue(upDown);
  PlaceCouponLabel();
  WriteMmReadout(upDown);
}

void TForm1::ResizeMarks(int upDown) {
  const auto p = static_cast<std::int16_t>(UpDown[upDown]->Position);
  const bool width = upDown == 24;
  Prop<int>& firstMark = width ? Animate[1]->Width : Animate[1]->Height;
  firstMark = p;
  HeldValue(upDown) = static_cast<std::int16_t>(firstMark.get());
  WritePixelReadout(upDown);
  WriteMmReadout(upDown);
  const std::int16_t size = HeldValue(upDown);
  UpDown[upDown]->Position = size;
  (width ? Animate[401]->Width : Animate[401]->Height) = 10 * size;
  for (int m = 1; m <= kMarks; ++m) (width ? Animate[m]->Width : Animate[m]->Height) = size;
}

// The other millimetre readouts keep the old factor until their own control is used.
void TForm1::SetDotPitch() {
  Profile.DotPitch = static_cast<std::int16_t>(UpDown[kDotPitchUpDown]->Position);
  MmPerPixel = MmPerPixelOf(Profile.DotPitch);
  WriteMmReadout(kDotPitchUpDown);
}

// A red coupon label stays on screen but is left out of the print.
void TForm1::SetPrintCouponNumber() {
  const bool print = CheckBox1->Checked;
  CouponLabel()->Font->Color = print ? clBlack : clRed;
  Label[160]->Visible = print;
  Profile.PrintCouponNumber = print ? 1 : 0;
}
