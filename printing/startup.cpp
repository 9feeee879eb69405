#include "printing/startup.h"

#include "printing/piknok.h"
#include "printing/yaz.h"

void CreateWindows() {
  Application->CreateForm(Form1);
  Application->CreateForm(Form2);
}

int WinMain() {
  try {
    try {
      Application->Initialize();
      Application->MainFormOnTaskBar = true;
      CreateWindows();
      Application->Run();
    } catch (const Exception&) {
      throw;
    } catch (...) {
      throw Exception();  // anything else is shown as an empty error
    }
  } catch (const Exception& e) {
    Application->ShowException(e);
  }
  return 0;
}

void ResetProgramState() {
  ResetPrintingState();
  Form1 = nullptr;
  Form2 = nullptr;
}
