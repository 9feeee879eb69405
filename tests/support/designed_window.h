#pragma once
// A window at its designed size must hold its contents: anything reaching past the client area
// brings up scroll bars, which cover controls the user needs.
#include <gtest/gtest.h>

#include "platform/ui/forms.h"

inline void ExpectContentsFit(TForm& form) {
  int right = 0, bottom = 0;
  form.ContentExtent(right, bottom);
  EXPECT_LE(right, form.ClientWidth()) << form.Name << " reaches past the client area's width";
  EXPECT_LE(bottom, form.ClientHeight()) << form.Name << " reaches past the client area's height";
}
