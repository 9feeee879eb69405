// bare_table_window: the bare comparison for start-up: reads $DUREVIRORE_HOME/sayisal.DB with
// pxlib into plain arrays and shows one FLTK window, captioned as the main window, with a grid
// over the draws and a red strip where startup_timer looks for the painted window.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Scrollbar.H>
#include <FL/fl_draw.H>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/scale/bare_draws.h"

namespace {

// Rows of the draws under a scroll bar; only the rows in view are drawn (Fl_Table adds up every
// row's height whenever it scrolls, which a million rows make slow).
class DrawGrid : public Fl_Group {
 public:
  DrawGrid(const BareDraws& draws, int x, int y, int w, int h)
      : Fl_Group(x, y, w, h), draws_(draws), bar_(x + w - 16, y, 16, h) {
    bar_.type(FL_VERTICAL);
    bar_.value(0, RowsInView(), 0, static_cast<int>(draws.size()));
    bar_.callback([](Fl_Widget*, void* grid) { static_cast<DrawGrid*>(grid)->redraw(); }, this);
    end();
  }

 protected:
  void draw() override {
    fl_push_clip(x(), y(), w() - 16, h());
    fl_color(FL_BLACK);
    fl_rectf(x(), y(), w() - 16, h());
    fl_font(FL_HELVETICA, 12);
    const std::size_t top = static_cast<std::size_t>(bar_.value());
    for (int row = 0; row < RowsInView() && top + row < draws_.size(); ++row) {
      for (int c = 0; c < 7; ++c) {
        const int value = c == 0 ? static_cast<int>(top + row + 1) : draws_.numbers[(top + row) * 6 + c - 1];
        fl_color(FL_WHITE);
        fl_draw(std::to_string(value).c_str(), x() + c * kColumn, y() + row * kRow, kColumn, kRow, FL_ALIGN_CENTER);
      }
    }
    fl_pop_clip();
    draw_child(bar_);
  }

 private:
  static constexpr int kRow = 18, kColumn = 60;
  int RowsInView() const { return h() / kRow; }

  const BareDraws& draws_;
  Fl_Scrollbar bar_;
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
