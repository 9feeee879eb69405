#include "main/startup.h"

#include "main/analiz.h"
#include "main/bilgi.h"
#include "main/down.h"
#include "main/giris.h"
#include "main/zuvana.h"

namespace {

// Anything that is not an Exception is shown as an empty one, like the start-up always did.
template <class F>
bool Guarded(F&& step) {
  try {
    try {
      step();
      return true;
    } catch (const Exception&) {
      throw;
    } catch (...) {
      throw Exception();
    }
  } catch (const Exception& e) {
    Application->ShowException(e);
  }
  return false;
}

}  // namespace

void CreateWindows() {
  Application->CreateForm(Form1);
  Application->CreateForm(Form2);
  Application->CreateForm(Form3);
  Application->CreateForm(Form4);
}

bool StartUp() {
  return Guarded([] {
    Form5 = new TForm5(Application);
    Form5->DoCreate();
    Form5->Show();
    Application->ProcessMessages();  // paints the splash before the long steps
    Application->Initialize();
    Application->MainFormOnTaskBar = true;
    CreateWindows();
    Form5->Hide();
    Form5->Close();
  });
}

int WinMain() {
  if (StartUp()) Guarded([] { Application->Run(); });
  return 0;
}

void ResetProgramState() {
  ResetCouponSheet();
  Form1 = nullptr;
  Form2 = nullptr;
  Form3 = nullptr;
  Form4 = nullptr;
  Form5 = nullptr;
  SavedWidth = SavedHeight = 0;
  StatsSavedWidth = StatsSavedHeight = 0;
  VersionFetchCount = 0;
  RemoteDrawNumber = 0;
  LocalDrawCount = 0;
}
