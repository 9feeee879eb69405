#include "printing/startup.h"

#include "printing/piknok.h"
#include "printing/yaz.h"
#include "shared/start_guard.h"

void CreateWindows() {
  Application->CreateForm(Form1);
  Application->CreateForm(Form2);
}

int WinMain() {
  Guarded([] {
    Application->Initialize();
    Application->MainFormOnTaskBar = true;
    CreateWindows();
    Application->Run();
  });
  return 0;
}
