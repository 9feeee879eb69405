#pragma once
// Every widget test runs on a fresh application object and headless backend.
#include <gtest/gtest.h>

#include "platform/ui/headless/headless.h"
#include "platform/ui/vcl.h"

class UiTest : public ::testing::Test {
 protected:
  // A shown form with a known client size, owned by the application.
  TForm* NewForm(int clientWidth = 400, int clientHeight = 300) {
    auto* form = new TForm(Application);
    form->SetClientSize(clientWidth, clientHeight);
    return form;
  }
  template <class T>
  T* Add(TWinControl* parent, int left, int top, int width, int height) {
    auto* control = new T(parent->ParentForm() ? static_cast<TComponent*>(parent->ParentForm())
                                               : static_cast<TComponent*>(parent));
    control->Parent = parent;
    control->SetBounds(left, top, width, height);
    return control;
  }

  HeadlessSession session;
  HeadlessBackend& ui = session.ui;
};
