#include "platform/ui/backend.h"

namespace {
UiBackend* installed = nullptr;
}

UiBackend::~UiBackend() {
  if (installed == this) installed = nullptr;
}

void SetBackend(UiBackend* backend) { installed = backend; }

UiBackend* Backend() { return installed; }
