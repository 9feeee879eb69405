#pragma once
// Small helpers for forms that create their controls in code, by rule.
#include <string>

#include "platform/ui/controls.h"

inline void SetFont(TFont* font, const char* name, int height, TColor color, TFontStyles style = fsBold,
                    int charset = DEFAULT_CHARSET) {
  font->Name = name;
  font->Height = height;
  font->Color = color;
  font->Style = style;
  font->Charset = charset;
}

inline void SetFont(TControl* control, const char* name, int height, TColor color, TFontStyles style = fsBold,
                    int charset = DEFAULT_CHARSET) {
  SetFont(control->Font, name, height, color, style, charset);
}

// A control owned by `owner`, named and placed in `parent`.
template <class T>
T* NewControl(TComponent* owner, TWinControl* parent, const std::string& name, int left, int top, int width,
              int height) {
  auto* control = new T(owner);
  control->Name = name;
  control->Parent = parent;
  control->SetBounds(left, top, width, height);
  return control;
}
