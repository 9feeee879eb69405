/*
 * Prints a form with both scroll bars at zero and puts them back after the picture, or when
 * printing throws.
 */
#include "printing/unscrolled_print.h"

void PrintUnscrolled(TForm& form, const std::function<void()>& pictureTaken) {
  const int x = form.HorzScrollBar->Position, y = form.VertScrollBar->Position;
  auto restore = [&] {
    form.HorzScrollBar->Position = x;
    form.VertScrollBar->Position = y;
  };
  struct Restore {
    std::function<void()> put;
    ~Restore() { put(); }
  } restoreAnyway{restore};
  form.HorzScrollBar->Position = 0;
  form.VertScrollBar->Position = 0;
  form.Print([&] {
    restore();
    if (pictureTaken) pictureTaken();
  });
}
