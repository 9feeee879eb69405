/*
 * Tests when an image gets its picture and how drawing on its canvas is recorded, using two
 * same-sized images stacked at one place on a shown form. The fixture flushes the fixture's ui
 * after Show, before each test. One test expects the picture to appear only on first canvas use,
 * sized from the image at that moment. The other reads the recorded display list back and checks
 * that each image keeps its own canvas state.
 */
#include "ui_fixture.h"

namespace {

// Two chart images stacked at one place, as the statistics window has them.
class Images : public UiTest {
 protected:
  void SetUp() override {
    form = NewForm(1100, 300);
    below = Add<TImage>(form, 10, 7, 1052, 240);
    above = Add<TImage>(form, 10, 7, 1052, 240);
    form->Show();
    ui.Flush();
  }
  TForm* form;
  TImage *below, *above;
};

TEST_F(Images, FirstCanvasUseMakesAWhitePictureOfTheImagesSizeThen) {
  above->Visible = false;
  above->Width = 500;
  EXPECT_FALSE(above->HasPicture()) << "nothing but the canvas makes a picture";
  EXPECT_TRUE(above->Drawing().empty());

  // Touching only the font through Canvas is enough to make the picture, even while the image is
  // hidden: 500 wide from the new Width and 240 from the fixture's height.
  above->Canvas->Font->Style = fsBold;
  EXPECT_TRUE(above->HasPicture());
  EXPECT_EQ(above->PictureWidth(), 500);
  EXPECT_EQ(above->PictureHeight(), 240);
  EXPECT_TRUE(above->Drawing().empty()) << "white and nothing drawn yet";
  EXPECT_TRUE(ui.RepaintPending(above));

  above->Width = 1052;
  EXPECT_EQ(above->PictureWidth(), 500) << "the picture keeps the size it was made with";
  EXPECT_FALSE(below->HasPicture());
}

TEST_F(Images, DrawingGoesIntoThePictureAndRepaintsTheImage) {
  TCanvas* canvas = above->Canvas;
  canvas->Font->Color = clRed;
  canvas->TextOut(500, 1, "Çekiliş Analizi");
  // Flushing between the two drawings lets the check below show that the line drawn afterwards
  // marks the image for repaint again.
  ui.Flush();
  canvas->Pen->Color = clGreen;
  canvas->Pen->Width = 4;
  canvas->MoveTo(25, 220);
  canvas->LineTo(1040, 220);
  EXPECT_TRUE(ui.RepaintPending(above));

  const DisplayList& drawn = above->Drawing();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].text, "Çekiliş Analizi");
  EXPECT_EQ(drawn[0].font.color, clRed);
  EXPECT_EQ(drawn[1].from, (TPoint{25, 220}));
  EXPECT_EQ(drawn[1].penWidth, 4);
  // Each image has its own canvas, and a canvas keeps its state between drawings.
  EXPECT_NE(below->Canvas.get(), canvas);
  EXPECT_EQ(above->Canvas->Pen->Color, clGreen);
  EXPECT_EQ(below->Canvas->Pen->Color, clBlack);
}

}  // namespace
