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
  Font->Name = "Tahoma";
  Font->Height = -11;

  Panel[1] = new TPanel(this);
  Panel[1]->Name = "Panel1";
  Panel[1]->Parent = this;
  Panel[1]->SetBounds(255, 8, 185, 723);
  Panel[1]->Color = clWhite;
  Panel[1]->BevelInner = bvLowered;
  Animate1 = new TAnimate(this);
  Animate1->Name = "Animate1";
  Animate1->Parent = Panel[1];
  Animate1->SetBounds(84, 16, 15, 700);
  Animate1->Color = clBlack;

  Panel[2] = new TPanel(this);
  Panel[2]->Name = "Panel2";
  Panel[2]->Parent = this;
  Panel[2]->SetBounds(16, 8, 233, 477);
  Panel[2]->BevelOuter = bvNone;
  Panel[2]->Color = clWhite;
  Button1 = new TButton(this);
  Button1->Name = "Button1";
  Button1->Parent = Panel[2];
  Button1->SetBounds(76, 5, 75, 25);
  Button1->Caption = "Yazdır";
  Button1->Font->Name = "Arial";
  Button1->Font->Height = -12;
  Button1->Font->Style = fsBold;
  Button1->OnClick = [this](TObject* sender) { Button1Click(sender); };
  Label1 = new TLabel(this);
  Label1->Name = "Label1";
  Label1->Parent = Panel[2];
  Label1->AutoSize = false;
  Label1->WordWrap = true;
  Label1->SetBounds(4, 50, 221, 393);
  Label1->Color = clWhite;
  Label1->Font->Name = "Arial";
  Label1->Font->Height = -12;
  Label1->Font->Color = clBlack;
  Label1->Font->Charset = TURKISH_CHARSET;
  Label1->Caption = kInstructions;
}

void TForm2::Button1Click(TObject*) { PrintDotPitchBar(); }

// The text and the button stay off the page; they come back also after a failed print.
void TForm2::PrintDotPitchBar() {
  struct Restore {
    TPanel* panel;
    ~Restore() { panel->Visible = true; }
  };
  Panel[2]->Visible = false;
  Restore restore{Panel[2]};
  PrintUnscrolled(*this);
}
