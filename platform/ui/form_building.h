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

// A component owned by `owner` under its resource name (timers, dialogs).
template <class T>
T* NewComponent(TComponent* owner, const std::string& name) {
  auto* component = new T(owner);
  component->Name = name;
  return component;
}

// A control owned by `owner`, named and placed in `parent`.
template <class T>
T* NewControl(TComponent* owner, TWinControl* parent, const std::string& name, int left, int top, int width,
              int height) {
  auto* control = NewComponent<T>(owner, name);
  control->Parent = parent;
  control->SetBounds(left, top, width, height);
  return control;
}

// The controls of a form that keeps them by resource number in its public arrays (Label, Panel,
// Button ...): a form derives from NumberedControls<itself>. Each is named by its prefix and
// number ("Label51") and put into its array under that number. A numbered label keeps the size it
// is given; a panel gets the colour, when one is given.
template <class Form>
class NumberedControls {
 protected:
  template <class T, class Slots>
  T* NewNumbered(Slots& slots, const char* prefix, int number, TWinControl* parent, int left, int top, int width,
                 int height) {
    auto* control =
        NewControl<T>(static_cast<Form*>(this), parent, prefix + IntToStr(number), left, top, width, height);
    slots[number] = control;
    return control;
  }

  TLabel* NewLabel(int number, TWinControl* parent, int left, int top, int width, int height,
                   const std::string& caption = "") {
    auto* label =
        NewNumbered<TLabel>(static_cast<Form*>(this)->Label, "Label", number, parent, left, top, width, height);
    label->AutoSize = false;
    label->Caption = caption;
    return label;
  }

  TPanel* NewPanel(int number, TWinControl* parent, int left, int top, int width, int height) {
    return NewNumbered<TPanel>(static_cast<Form*>(this)->Panel, "Panel", number, parent, left, top, width, height);
  }

  TPanel* NewPanel(int number, TWinControl* parent, int left, int top, int width, int height, TColor color) {
    TPanel* panel = NewPanel(number, parent, left, top, width, height);
    panel->Color = color;
    return panel;
  }
};
