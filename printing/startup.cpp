#include "printing/startup.h"

#include <future>

#include "platform/os/page_printer.h"
#include "platform/sysutils/aside.h"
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
    // An earlier print whose server was away may have left an empty job waiting in the queue.
    const aside::Job leftovers = aside::Start([] { os::CancelLeftoverPrintJobs(); }, [](std::future<void>) {});
    Application->Run();
  });
  return 0;
}
