#include "main/startup.h"

#include "main/analiz.h"
#include "main/bilgi.h"
#include "main/down.h"
#include "main/giris.h"
#include "main/zuvana.h"
#include "shared/start_guard.h"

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
