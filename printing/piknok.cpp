/*
 * Builds the dot-pitch window and prints it. A lowered panel holds Animate1, a black control 700
 * pixels tall that serves as the measuring bar. A second panel holds the print button and the
 * instructions. Pressing the button hides that second panel, prints the window unscrolled and
 * shows the panel again.
 */
#include "printing/piknok.h"

#include "printing/unscrolled_print.h"

namespace {

const char* const kInstructions =
    "Monitörünüzün teknik özelliklerini, el kitapcığından veya CD'sinden yada internetten "
    "öğrenebilirsiniz. Baskı kalitesi, kullandığınız yazıcının teknik özelliklerine de bağlı "
    "olduğundan dolayı bu yöntemi kullanarak, monitörünüzün pixel büyüklüğünü (nokta aralığını) "
    "tespit etmenizi öneririz. Yazıcınızı, işletim sisteminizden, varsayılan yazıcı olarak ayarlayın "
    "ve yazıcınıza bir adet A4 kağıdı yerleştirin. Yukardaki Yazdır butonuna tıklayın. Elde ettiğiniz "
    "çıktıdaki koyu renkli çubuğu, milimetrik bir cetvel yardımıyla, hassas şekilde ölçün. Elde "
    "ettiğiniz sonucu, 70'e bölün. Çıkan sonuç monitörünüzün nokta aralığı olacaktır."
    "\n\n "
    "Örnek verecek olursak, ölçüm sonucunuz 25.5cm (25cm, 5mm) olsun. 25.5/70=0.364mm "
    "monitörünüzün yazıcı çıktısı aldığınızdaki, gerçek nokta aralığı olacaktır. ";

}  // namespace

TForm2::TForm2(TComponent* AOwner) : TForm(AOwner) {
  Name = "Form2";
  Caption = "Monitör Pixel Büyüklüğünü Bulma";
  SetClientSize(592, 741);
  Position = poDesktopCenter;
  Color = clWhite;
  SetFont(this, "Tahoma", -11, clWindowText, 0);

  NewPanel(1, this, 255, 8, 185, 723, clWhite)->BevelInner = bvLowered;
  // The 700-pixel height is what the printed bar's length is divided against, so it must not
  // change.
  Animate1 = NewControl<TAnimate>(this, Panel[1], "Animate1", 84, 16, 15, 700);
  Animate1->Color = clBlack;

  // Panel[2] is hidden while printing, so only Panel[1] and its bar reach the page.
  NewPanel(2, this, 16, 8, 233, 477)->BevelOuter = bvNone;
  Panel[2]->Color = clWhite;
  Button1 = NewControl<TButton>(this, Panel[2], "Button1", 76, 5, 75, 25);
  Button1->Caption = "Yazdır";
  SetFont(Button1, "Arial", -12, clWindowText, fsBold);
  Button1->OnClick = [this](TObject* sender) { Button1Click(sender); };
  Label1 = NewControl<TLabel>(this, Panel[2], "Label1", 4, 50, 221, 393);
  Label1->AutoSize = false;
  Label1->WordWrap = true;
  Label1->Color = clWhite;
  SetFont(Label1, "Arial", -12, clBlack, 0, TURKISH_CHARSET);
  Label1->Caption = kInstructions;
}

void TForm2::Button1Click(TObject*) { PrintDotPitchBar(); }

// The text and the button stay off the page; they come back once the picture is taken, and also
// after a failed print.
void TForm2::PrintDotPitchBar() {
  // The guard shows the panel when PrintUnscrolled throws; on success the callback has already
  // shown it, and setting Visible again only repeats that.
  struct Restore {
    TPanel* panel;
    ~Restore() { panel->Visible = true; }
  } restoreAnyway{Panel[2]};
  Panel[2]->Visible = false;
  PrintUnscrolled(*this, [this] { Panel[2]->Visible = true; });
}
