// The whole profile onto the window, its readouts, and the calibration controls that change it
// one pixel at a time.
#include "printing/yaz.h"

namespace {

std::int16_t& HeldValue(int upDown) { return HeldValue(Profile, CalibrationOf(upDown)); }

// The orders in which a whole profile is written onto the controls.
constexpr int kPositionOrder[] = {11, 10, 9, 8, 7, 3, 12, 13, 14, 15, 16, 17, 18, 19,
                                  4, 5, 6, 1, 2, 22, 23, 24, 20, 21};
constexpr int kMmReadoutOrder[] = {22, 2, 1, 20, 21, 24, 23, 3, 4, 5, 6, 7, 8, 9, 10, 11,
                                   12, 13, 14, 15, 16, 17, 18, 19};
constexpr int kPixelReadoutOrder[] = {1, 2, 20, 21, 24, 23, 11, 10, 9, 8, 7, 12, 13, 14, 15, 16,
                                      17, 18, 19, 3, 4, 5, 6};

}  // namespace

// A pixel readout shows its up-down's position, a millimetre readout the value it holds times
// MmPerPixel; the dot pitch's shows MmPerPixel itself.
void TForm1::WritePixelReadout(int upDown) {
  const CalibrationLabel& readout = CalibrationOf(upDown).pixel;
  Label[readout.number]->Caption = IntToStr(UpDown[upDown]->Position) + readout.text;
}

void TForm1::WriteMmReadout(int upDown) {
  const CalibrationControl& control = CalibrationOf(upDown);
  const double shown = upDown == kDotPitchUpDown ? MmPerPixel : HeldValue(Profile, control) * MmPerPixel;
  Label[control.mm.number]->Caption = FormatFloat(upDown == kDotPitchUpDown ? "0.000" : "0.00", shown) + control.mm.text;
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
