#include "platform/ui/backend.h"

#include "platform/sysutils/aside.h"

namespace {
UiBackend* installed = nullptr;
}

UiBackend::~UiBackend() {
  if (installed == this) installed = nullptr;
}

void SetBackend(UiBackend* backend) {
  installed = backend;
  if (backend)
    aside::SetPump([](int maxWaitMs) {
      if (UiBackend* current = Backend()) current->WaitForEventsAtMost(maxWaitMs);
    });
  else
    aside::SetPump({});
}

UiBackend* Backend() { return installed; }
