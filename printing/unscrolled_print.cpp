#include "printing/unscrolled_print.h"

void PrintUnscrolled(TForm& form) {
  struct Restore {
    TForm& form;
    int x, y;
    ~Restore() {
      form.HorzScrollBar->Position = x;
      form.VertScrollBar->Position = y;
    }
  };
  Restore restore{form, form.HorzScrollBar->Position, form.VertScrollBar->Position};
  form.HorzScrollBar->Position = 0;
  form.VertScrollBar->Position = 0;
  form.Print();
}
