// bare_table_window: the bare comparison for start-up: reads $DUREVIRORE_HOME/sayisal.DB with
// pxlib into plain arrays and shows one FLTK window, captioned as the main window, with a grid
// over the draws and a red strip where startup_timer looks for the painted window.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Table.H>
#include <FL/fl_draw.H>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/scale/bare_draws.h"

namespace {

class DrawGrid : public Fl_Table {
 public:
  DrawGrid(const BareDraws& draws, int x, int y, int w, int h) : Fl_Table(x, y, w, h), draws_(draws) {
    rows(static_cast<int>(draws.size()));
    cols(7);
    col_header(1);
    row_height_all(18);
    col_width_all(60);
    end();
  }

 protected:
  void draw_cell(TableContext context, int r, int c, int x, int y, int w, int h) override {
    if (context == CONTEXT_COL_HEADER) {
      fl_push_clip(x, y, w, h);
      fl_draw_box(FL_THIN_UP_BOX, x, y, w, h, FL_BACKGROUND_COLOR);
      fl_color(FL_BLACK);
      fl_draw(c == 0 ? "#" : ("R" + std::to_string(c)).c_str(), x, y, w, h, FL_ALIGN_CENTER);
      fl_pop_clip();
    } else if (context == CONTEXT_CELL) {
      const int value = c == 0 ? r + 1 : draws_.numbers[static_cast<std::size_t>(r) * 6 + c - 1];
      fl_push_clip(x, y, w, h);
      fl_color(FL_BLACK);
      fl_rectf(x, y, w, h);
      fl_color(FL_WHITE);
      fl_draw(std::to_string(value).c_str(), x, y, w, h, FL_ALIGN_CENTER);
      fl_pop_clip();
    }
  }

 private:
  const BareDraws& draws_;
};

}  // namespace

int main(int argc, char** argv) {
  const char* home = std::getenv("DUREVIRORE_HOME");
  if (!home) {
    std::fprintf(stderr, "bare_table_window: DUREVIRORE_HOME is not set\n");
    return 2;
  }
  const BareDraws draws = ReadBareDraws(std::string(home) + "/sayisal.DB");
  Fl_Double_Window window(1090, 760, "Zuvmar Pro 1.00");
  DrawGrid grid(draws, 10, 10, 500, 700);
  Fl_Box strip(972, 232, 18, 390);
  strip.box(FL_FLAT_BOX);
  strip.color(fl_rgb_color(255, 0, 0));
  window.end();
  window.show(argc, argv);
  return Fl::run();
}
