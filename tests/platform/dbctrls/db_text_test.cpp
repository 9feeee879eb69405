/*
 * Checks a data-aware text bound to the fixture's source. It must show the current record's field
 * and follow record moves and field changes. Like a label, it fills its background and then draws
 * its text, unless it is transparent. It shows nothing while the table is closed or the field is
 * unknown.
 */
#include "db_controls_fixture.h"

namespace {

class DbText : public DbControlsTest {
 protected:
  // The text is added after the fixture's SetUp, so the table is already open when it binds. The
  // flush paints it once before each test.
  void SetUp() override {
    DbControlsTest::SetUp();
    text = new TDBText(form);
    text->Parent = form;
    text->SetBounds(400, 20, 98, 20);
    text->DataSource = &source;
    text->DataField = "TARIH";
    ui.Flush();
  }
  TDBText* text = nullptr;
};

TEST_F(DbText, ShowsTheCurrentRecordAndFollowsMoves) {
  EXPECT_EQ(ShownText(text), "01.01.2000");
  table.Next();
  EXPECT_EQ(text->Text(), "04.01.2000");
  EXPECT_EQ(ShownText(text), "04.01.2000");
  // Record 2 holds 2 to 7, so its R1 shows 2.
  text->DataField = "r1";  // field names are found without regard to case
  EXPECT_EQ(ShownText(text), "2");
}

TEST_F(DbText, DrawsLikeALabel) {
  text->Font->Color = clRed;
  text->Color = clYellow;
  text->Alignment = taRightJustify;
  ui.Flush();
  const DisplayList& ops = text->Canvas->Ops();
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0].kind, CanvasOpKind::FillRect);
  EXPECT_EQ(ops[0].brushColor, clYellow);
  EXPECT_FALSE(ops[1].Opaque());
  EXPECT_EQ(ops[1].font.color, clRed);
  // Right justification puts the text's left edge at the 98-pixel width minus the text's width.
  EXPECT_EQ(ops[1].origin.X, 98 - text->Canvas->TextWidth("01.01.2000"));

  text->Transparent = true;
  ui.Flush();
  EXPECT_EQ(text->Canvas->Ops().size(), 1u) << "no background over the parent";
}

TEST_F(DbText, IsEmptyWhileTheTableIsClosedOrTheFieldUnknown) {
  table.Close();
  EXPECT_EQ(ShownText(text), "");
  // Closing the table also drops the bound field.
  EXPECT_EQ(text->Field(), nullptr);
  table.Open();
  EXPECT_EQ(ShownText(text), "01.01.2000");
  text->DataField = "NOSUCH";
  EXPECT_EQ(ShownText(text), "");
}

}  // namespace
