#pragma once
// The printing window: the coupon preview (the coupon area with its 400 marks and the coupon
// label), the command buttons, the coupon table, the coupon choice and the calibration pages.
// It prints itself as a picture, so the preview's pixels are the printed layout.
#include <array>
#include <cstdint>

#include "printing/calibration.h"
#include "printing/coupon_layout.h"
#include "printing/program_state.h"
#include "platform/ui/form_building.h"
#include "platform/ui/vcl.h"
#include "shared/coupon_grid.h"

constexpr TColor kCouponAreaColor = 0xCEFDFB;

class TForm1 : public TForm, public NumberedControls<TForm1> {
 public:
  explicit TForm1(TComponent* AOwner);

  // Controls by their resource numbers; index 0 stays null.
  std::array<TLabel*, 177> Label{};
  std::array<TAnimate*, 402> Animate{};  // 1..400 the marks, 401 the sample mark
  std::array<TUpDown*, 25> UpDown{};
  std::array<TRadioButton*, 22> RadioButton{};
  std::array<TButton*, 8> Button{};
  std::array<TPanel*, 8> Panel{};
  std::array<TTabSheet*, 5> TabSheet{};
  TCheckBox* CheckBox1 = nullptr;
  TScrollBox* ScrollBox1 = nullptr;
  TPageControl* PageControl1 = nullptr;
  TTimer* Timer1 = nullptr;
  TOpenDialog* OpenDialog1 = nullptr;
  TSaveDialog* SaveDialog1 = nullptr;

  // Controls by rule: column c = 0..7, slot s = 0..5.
  TLabel* TableCell(int c, int s) const { return Label[43 + 6 * c + s]; }
  TLabel* CouponLabel() const { return Label[26]; }

  // --- The window as a whole (yaz.cpp) ---
  void ArrangeSidePanel();
  void ReadCouponHandoff();
  void ReadFixedProfile();
  void Timer1Timer(TObject* Sender);
  void Button2Click(TObject* Sender);  // "Yardım"
  void Button7Click(TObject* Sender);  // "Monitör Nokta Aralığını Öğren"

  // --- Layout and calibration (yaz_layout.cpp) ---
  void ApplyLayout();
  // The up-down handlers; each takes its value from its up-down's position.
  void MoveCoupon(int upDown);        // UpDown1 (top), UpDown2 (left)
  void MoveNumberColumn(int i);       // UpDown11 .. UpDown7 for i = 0..4
  void MoveNumberRow(int r);          // UpDown12 .. UpDown19 for rows 2..9
  void ShiftRightBlocks();            // UpDown3
  void ShiftBlockRow(int b);          // UpDown4 .. UpDown6 for block rows 2..4
  void ResizeCoupon(int upDown);      // UpDown20 (height), UpDown21 (width)
  void ResizeMarks(int upDown);       // UpDown24 (width), UpDown23 (height)
  void SetDotPitch();                 // UpDown22
  void SetPrintCouponNumber();        // CheckBox1

  // --- Coupon choice, marks and printing (yaz_coupons.cpp) ---
  void ShowCoupon(int k);
  void ShowTestCoupon();
  void FillCouponTable();
  void ShowAllMarks();
  void ShowCouponMarks();
  void PrintCoupon();

  // --- Layout settings files (yaz_files.cpp) ---
  void Button3Click(TObject* Sender);  // "Sabit Kaydet"
  void Button4Click(TObject* Sender);  // "Farklı Kaydet"
  void Button5Click(TObject* Sender);  // "Yazıcı Seç"
  void ResetPrinterProfile();          // "Orjinal Ayarlara Geri Dön"

 private:
  // Construction, in yaz.cpp.
  void CreateWindowParts();
  void CreateCouponArea();
  void CreateSidePanel();
  void CreateCouponTable();
  void CreateCouponChoice();
  void CreateCalibrationPages();
  void CreateDotPitchPage();
  void CreateCouponPage();
  void CreateBlockPage();
  void CreateRowColumnPage();
  void CreateCalibrationControls(CalibrationPlace place, TWinControl* parent);
  void ConfigureUpDowns();
  void CreateDialogs();
  void BindHandlers();
  TLabel* NewCaption(int number, TWinControl* parent, int left, int top, const std::string& caption);
  TLabel* NewReadout(int number, TWinControl* parent, int left, int top);
  TLabel* NewTile(int number, TWinControl* parent, int left, int top, int width, int height,
                  const std::string& caption, const char* fontName, int fontHeight);
  TButton* NewButton(int number, TWinControl* parent, const std::string& caption);
  TUpDown* NewUpDown(int number, TWinControl* parent, int left, int top, int width, int height);
  TTabSheet* NewPage(int number, const std::string& caption);

  // Layout, in yaz_layout.cpp.
  void WritePixelReadout(int upDown);
  void WriteMmReadout(int upDown);
  // Every readout: the millimetre ones with a fresh MmPerPixel, the pixel ones from positions.
  void WriteMmReadouts();
  void WritePixelReadouts();
  void PlaceCouponLabel();
  void PlaceMarks();
  // Settings files, in yaz_files.cpp.
  bool SaveProfileTo(const std::string& path);
};
