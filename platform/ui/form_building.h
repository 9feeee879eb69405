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

// Label<number> and Panel<number> of a form that keeps its controls by resource number, in its
// public arrays Label and Panel: a form derives from NumberedControls<itself>. A numbered label
// keeps the size it is given; a panel gets the colour, when one is given.
template <class Form>
class NumberedControls {
 protected:
  TLabel* NewLabel(int number, TWinControl* parent, int left, int top, int width, int height,
                   const std::string& caption = "") {
    Form* form = static_cast<Form*>(this);
    auto* label = NewControl<TLabel>(form, parent, "Label" + IntToStr(number), left, top, width, height);
    label->AutoSize = false;
    label->Caption = caption;
    form->Label[number] = label;
    return label;
  }

  TPanel* NewPanel(int number, TWinControl* parent, int left, int top, int width, int height) {
    Form* form = static_cast<Form*>(this);
    auto* panel = NewControl<TPanel>(form, parent, "Panel" + IntToStr(number), left, top, width, height);
    form->Panel[number] = panel;
    return panel;
  }

  TPanel* NewPanel(int number, TWinControl* parent, int left, int top, int width, int height, TColor color) {
    TPanel* panel = NewPanel(number, parent, left, top, width, height);
    panel->Color = color;
    return panel;
  }
};
