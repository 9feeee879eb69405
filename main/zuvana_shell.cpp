// The main window's shell: window order, the buttons that open the other windows and programs,
// the print hand-off, the window size and the version check.
#include <filesystem>

#include "main/analiz.h"
#include "main/bilgi.h"
#include "main/down.h"
#include "main/update_server.h"
#include "main/zuvana.h"
#include "platform/os/paths.h"
#include "platform/os/process.h"
#include "shared/coupon_handoff.h"
#include "shared/help_page.h"
#include "shared/window_size.h"

namespace {

constexpr const char* kSizeFile = "zuvmar1.dll";
constexpr const char* kHelpFile = "help.html";
constexpr const char* kCombinationProgram = "rerorazeveraror";

HandoffNumbers CouponNumbers() {
  HandoffNumbers numbers{};
  for (int k = 0; k < kCoupons; ++k)
    for (int c = 0; c < kColumns; ++c)
      for (int i = 0; i < kPlaces; ++i) numbers[k][c][i] = CouponColumns[k][c][i];
  return numbers;
}

}  // namespace

// Whichever of the main and the statistics window was activated last stays above the other;
// with the statistics window hidden the main window stays normal.
void TForm1::FormActivate(TObject*) {
  FormStyle = fsStayOnTop;
  if (Form2) Form2->FormStyle = fsNormal;
  if (!Form2 || !Form2->Visible) FormStyle = fsNormal;
}

// A request still pending would hold the program's end until its time limit: it is stopped.
void TForm1::FormClose(TObject*) {
  IdHTTP1->Cancel();
  if (Form3) Form3->CancelRequests();
}

// "Yazdır": the numbers of every coupon go to the printing program through a file.
void TForm1::Button4Click(TObject*) {
  const std::string path = os::InstallPath(kCouponHandoffFile);
  if (const os::SaveResult saved = WriteCouponHandoff(path, CouponNumbers()); !saved) {
    ShowMessage("Kupon bilgileri yazdırma için kaydedilemedi. Lütfen program klasörünü kontrol ediniz.\n" + path +
                "\n" + saved.failure);
    return;
  }
  if (!os::WinExec(PrintingProgram)) ShowMessage("Yazdırma programı başlatılamadı.");
}

// "Güncelle"
void TForm1::Button5Click(TObject*) {
  Form3->Label1->Caption = "";
  Form3->Label2->Caption = "";
  Form3->ProgressBar1->Position = 0;
  Form3->Show();
}

// "İstatistik"
void TForm1::Button6Click(TObject*) {
  FormStyle = fsNormal;
  Form2->Show();
}

// "Kombinasyon": an outside program in the install folder; the user hears where it was looked
// for when it is not there.
void TForm1::Button7Click(TObject*) {
  const std::string program = os::InstallPath(kCombinationProgram);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(program, ec)) {
    ShowMessage("Kombinasyon programı bulunamadı: " + program);
    return;
  }
  if (!os::WinExec(program)) ShowMessage("Kombinasyon programı başlatılamadı: " + program);
}

// "Hakkında"
void TForm1::Button8Click(TObject*) { Form4->Show(); }

// "Yardım"
void TForm1::Button9Click(TObject*) { OpenHelpPage(os::InstallPath(kHelpFile)); }

void TForm1::Timer1Timer(TObject*) { SaveWindowSize(os::InstallPath(kSizeFile), *this, SavedWidth, SavedHeight); }

// Compares the local draw count with the server's newest draw once a second; two requests at
// most, and the label blinks while the table is behind or the server cannot be reached.
void TForm1::Timer2Timer(TObject*) {
  // Ticks go on while the request is pending: the tick that started it has the say.
  if (IdHTTP1->Busy()) return;
  if (VersionFetchCount <= 1) {
    ++VersionFetchCount;  // first: whatever the request throws, it is not made again and again
    try {
      // The answer comes as an event of its own: an update the user starts meanwhile, with
      // waits of its own, does not hold it back.
      StartDrawNumberFetch(*IdHTTP1, [this](std::future<int> answer) { TakeVersionAnswer(std::move(answer)); });
      return;
    } catch (...) {
      RemoteDrawNumber = 0;
    }
  }
  ShowVersionState();
}

void TForm1::TakeVersionAnswer(std::future<int> answer) {
  try {
    RemoteDrawNumber = static_cast<std::int16_t>(answer.get());
  } catch (const EIdCancelled&) {
    return;  // the program is ending
  } catch (...) {  // no memory for the answer is no answer as well
    RemoteDrawNumber = 0;
  }
  ShowVersionState();
}

void TForm1::ShowVersionState() {
  TLabel* status = Label[1799];
  const DrawTally drawCount = Form2->DrawCount;
  if (drawCount == RemoteDrawNumber) {
    status->Font->Color = clWhite;
    status->Color = clGreen;
    status->Caption = " Programınız güncel. Bol şanslar dileriz... ";
    Timer2->Enabled = false;
  }
  if (drawCount < RemoteDrawNumber) {
    status->Caption = "  Programınız güncel değil! Lütfen güncelleyiniz. ";
    if (status->Font->Color == clYellow) {
      status->Font->Color = clRed;
      status->Color = clYellow;
    } else {
      status->Font->Color = clYellow;
      status->Color = clRed;
    }
  }
  if (RemoteDrawNumber == 0) {
    status->Caption = " Dikkat!!! İnternet bağlantısı kurulamadı... ";
    if (status->Font->Color == clYellow) {
      status->Font->Color = clWhite;
      status->Color = clBlack;
    } else {
      status->Font->Color = clYellow;
      status->Color = clRed;
    }
  }
}
