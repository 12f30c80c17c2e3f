// item_props_test.cpp
//
// Format > Object Properties in the real main window: a table's spacing
// through "More...", its rows' alignment and its cells' least height and
// visible sides; a horizontal line's width and colour; a picture's stretch in
// percent of its own size and its alternate text. Each change is one undo step
// of the page, and only the tabs of the item's kind show.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include "formatdialogs/format_window_fixture.h"
#include "formatdialogs/ui/four_sides_dialog.h"
#include "formatdialogs/ui/table_dialogs.h"
#include "formatdialogs/ui/table_props_dialog.h"
#include "platform/richview/rvitem.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;
using test::FormatWindowTest;
using Tab = fmt::TfrmRVItemProp::TTab;

// Drives the item properties dialog through the menu commands of a real main window and checks the
// result on the document model behind the page, not on the dialog. Every test starts from a page
// holding one typed word with the caret at its end, inserts a table, a line or a picture there,
// and runs the command on it. A handler fills in the dialog and presses OK while it is open; the
// checks of the stored item follow once it has closed.
class ItemPropsTest : public FormatWindowTest {
 protected:
  void SetUp() override {
    FormatWindowTest::SetUp();
    Open();
    TypeAndSelect(u"Before"_s);
    // Moves the caret past the word selected by the line before, so that what a test inserts lands
    // after it instead of replacing it.
    Key(Qt::Key_End);
  }
  // The tabs the dialog shows, in order.
  static std::vector<int> ShownTabs(const fmt::TfrmRVItemProp& form) {
    // Holds tab indexes, which the tests compare with TTab values. This works only while the tabs
    // stand in the enum's order; a hidden tab still keeps its index.
    std::vector<int> shown;
    for (int i = 0; i < form.pc->count(); ++i)
      if (form.pc->isTabVisible(i)) shown.push_back(i);
    return shown;
  }
  static void ChooseTab(fmt::TfrmRVItemProp& form, Tab tab) {
    // Clicks the tab's header as a user would, so a tab that can't be reached fails the check
    // below. That ASSERT leaves only this helper: the calling handler runs on after a failure.
    QTest::mouseClick(form.pc->tabBar(), Qt::LeftButton, {}, form.pc->tabBar()->tabRect(tab).center());
    ASSERT_EQ(form.pc->currentIndex(), int(tab));
  }
  // The first item of the body of that kind, and its number.
  rv::TCustomRVItemInfo* FirstOf(rv::TRVItemKind kind, int& itemNo) const {
    // Searches the body's own items only, not those inside table cells. When nothing matches,
    // itemNo ends equal to ItemCount() and must not be used as an index.
    const rv::TCustomRVData& d = *BodyEditor().RVData();
    for (itemNo = 0; itemNo < d.ItemCount(); ++itemNo)
      if (d.GetItem(itemNo)->Kind() == kind) return d.GetItem(itemNo);
    return nullptr;
  }
};

TEST_F(ItemPropsTest, ATablesSpacingRowsAndCellsInOneStep) {
  Run("mnuTableInsert", "TfrmInsTable", [](QDialog& d) { Click(d, "btnOk"); });
  ASSERT_NE(FirstTable(), nullptr);
  // Queued before the properties dialog opens, because the click on btnSpacing brings this form up
  // from inside the other handler.
  dialogs->ExpectForm(u"TfrmRVSpacing"_s, [this](QDialog& d) {
    auto& form = static_cast<fmt::TfrmRVSpacing&>(d);
    Shot(&form, "TfrmRVSpacing");
    EXPECT_EQ(form.windowTitle(), u"Cell Spacing"_s);
    EXPECT_EQ(form.seTop->text(), u"2"_s);
    EXPECT_TRUE(form.cbEqual->isChecked()) << "a new table's four spacings are equal";
    // Turns equality off so the sides can differ. Only top and right are then edited; the other
    // two keep 2.
    form.cbEqual->click();
    form.seTop->setText(u"5"_s);    // between cells, horizontally
    form.seRight->setText(u"7"_s);  // between the border and the cells, vertically
    Click(form, "btnOk");
    return form.result();
  });
  Run("mnuFormatObjectProperties", "TfrmRVItemProp", [this](QDialog& d) {
    auto& form = static_cast<fmt::TfrmRVItemProp&>(d);
    EXPECT_EQ(ShownTabs(form), (std::vector<int>{Tab::tsTable, Tab::tsRows, Tab::tsCells}));
    Shot(&form, "TfrmRVItemProp-table");
    EXPECT_EQ(form.seCellSpacing->text(), u"2"_s);
    // Returns after the nested form has closed, so the next line already sees the spacings 5, 2, 2
    // and 7, which one field can't show.
    form.btnSpacing->click();
    EXPECT_TRUE(form.seCellSpacing->text().isEmpty()) << "unequal spacings show undetermined";
    ChooseTab(form, Tab::tsRows);
    EXPECT_TRUE(form.rbRowTop->isChecked());
    form.rbRowBottom->click();
    ChooseTab(form, Tab::tsCells);
    EXPECT_TRUE(form.gbCellBorder->isVisible()) << "the new table's cells have a border";
    EXPECT_TRUE(form.btnSide[0]->isChecked());
    form.cbCellHeight->click();
    form.seCellHeight->setText(u"40"_s);
    // Sent to the form rather than the button, to test the shortcut itself.
    QTest::keyClick(&form, Qt::Key_L, Qt::ControlModifier);  // the left side off
    EXPECT_FALSE(form.btnSide[0]->isChecked());
    Shot(&form, "TfrmRVItemProp-cells");
    Click(form, "btnOk");
  });
  const rv::TRVTableItemInfo* table = FirstTable();
  // Of the four spacings, top went to CellHSpacing (5) and right to BorderVSpacing (7); the two
  // left alone are still 2.
  EXPECT_EQ(table->CellHSpacing, 5);
  EXPECT_EQ(table->CellVSpacing, 2);
  EXPECT_EQ(table->BorderHSpacing, 2);
  EXPECT_EQ(table->BorderVSpacing, 7);
  EXPECT_EQ(int(table->Rows[0].VAlign), int(rv::rvcBottom));
  EXPECT_EQ(int(table->Rows[1].VAlign), int(rv::rvcTop)) << "the caret's row only";
  EXPECT_EQ(table->Cells(0, 0)->BestHeight, 40);
  EXPECT_EQ(table->Cells(0, 0)->VisibleBorders, rv::rvbTop | rv::rvbRight | rv::rvbBottom);
  // The caret was in cell (0, 0), so a cell outside the selection keeps all four sides.
  EXPECT_EQ(table->Cells(1, 1)->VisibleBorders, rv::rvbAll);
  EXPECT_TRUE(BodyEditor().Modified);

  Key(Qt::Key_Z, Qt::ControlModifier);
  // The table is looked up again, so the check doesn't rely on the earlier pointer surviving the
  // undo.
  EXPECT_EQ(FirstTable()->CellHSpacing, 2) << "one undo step takes it all back";
  EXPECT_EQ(FirstTable()->Cells(0, 0)->BestHeight, 0);
}

// Cells that disagree on their preferred width show the box grayed, and OK
// leaves each cell's own width as it was.
TEST_F(ItemPropsTest, CellsThatDisagreeOnTheirWidthKeepTheirOwn) {
  Run("mnuTableInsert", "TfrmInsTable", [](QDialog& d) { Click(d, "btnOk"); });
  ASSERT_NE(FirstTable(), nullptr);
  Run("mnuFormatObjectProperties", "TfrmRVItemProp", [this](QDialog& d) {
    auto& form = static_cast<fmt::TfrmRVItemProp&>(d);
    ChooseTab(form, Tab::tsCells);
    // A new autosized table's cells may already have a width, and a blind click would then clear
    // the box.
    if (!form.cbCellWidth->isChecked()) form.cbCellWidth->click();
    form.seCellWidth->setText(u"80"_s);
    Click(form, "btnOk");
  });
  const int own = FirstTable()->Cells(0, 0)->BestWidth;
  ASSERT_NE(own, 0);
  // Without two different widths the grayed state tested below could not arise.
  ASSERT_NE(FirstTable()->Cells(0, 1)->BestWidth, own);
  Key(Qt::Key_Right, Qt::ShiftModifier);  // on into the next cell: both cells selected
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Run("mnuFormatObjectProperties", "TfrmRVItemProp", [this](QDialog& d) {
    auto& form = static_cast<fmt::TfrmRVItemProp&>(d);
    ChooseTab(form, Tab::tsCells);
    EXPECT_EQ(form.cbCellWidth->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(form.seCellWidth->isEnabled());
    Click(form, "btnOk");
  });
  EXPECT_EQ(FirstTable()->Cells(0, 0)->BestWidth, own);
}

TEST_F(ItemPropsTest, AHorizontalLinesWidthAndColour) {
  Item("mnuInsertHorizontalLine")->trigger();
  int itemNo = 0;
  ASSERT_NE(FirstOf(rv::TRVItemKind::Break, itemNo), nullptr);
  // Both ends are the same position, so nothing is selected; offset 1 is just behind the line
  // item, which makes it the current item.
  BodyEditor().SetCaretPosition({BodyEditor().RVData(), itemNo, 1}, {BodyEditor().RVData(), itemNo, 1});
  Body()->SyncCaretFromModel();
  Run("mnuFormatObjectProperties", "TfrmRVItemProp", [this](QDialog& d) {
    auto& form = static_cast<fmt::TfrmRVItemProp&>(d);
    EXPECT_EQ(ShownTabs(form), std::vector<int>{Tab::tsLine});
    EXPECT_EQ(form.cmbLineWidth->currentIndex(), 0);
    form.cmbLineWidth->setCurrentIndex(3);
    // findText gives -1 for a missing name, which would leave no colour chosen and fail the colour
    // check at the end.
    form.cmbLineColor->setCurrentIndex(form.cmbLineColor->findText(u"Dark Blue"_s));
    Shot(&form, "TfrmRVItemProp-line");
    Click(form, "btnOk");
  });
  const auto* line = static_cast<const rv::TRVBreakItemInfo*>(FirstOf(rv::TRVItemKind::Break, itemNo));
  // Index 3 of the list stands for a width of 4, as index 0 is the thinnest line.
  EXPECT_EQ(line->Width, 4);
  EXPECT_EQ(line->Color, rv::QColorToTColor(QColor(0, 0, 128)));
}

TEST_F(ItemPropsTest, APictureStretchedByPercentOfItsOwnSize) {
  // The sides differ so that a mix-up of width and height would show.
  QImage image(200, 100, QImage::Format_RGB32);
  image.fill(QColor(0, 153, 204));
  ASSERT_TRUE(BodyEditor().InsertPicture(u"pic"_s, rv::TRVGraphic::FromImage(image, u"TPNGObject"_s), rv::rvvaBaseline));
  Body()->SyncCaretFromModel();
  Run("mnuFormatObjectProperties", "TfrmRVItemProp", [this](QDialog& d) {
    auto& form = static_cast<fmt::TfrmRVItemProp&>(d);
    EXPECT_EQ(ShownTabs(form), (std::vector<int>{Tab::tsImage, Tab::tsLayout}));
    EXPECT_FALSE(form.gbTransp->isVisible()) << "transparency is a bitmap's";
    Shot(&form, "TfrmRVItemProp-image");
    ChooseTab(form, Tab::tsLayout);
    EXPECT_TRUE(form.seImgWidth->text().isEmpty()) << "natural size";
    EXPECT_TRUE(form.seImgHeight->text().isEmpty());
    EXPECT_EQ(form.lblDefSize->text(), u"Default size: 200 x 100"_s);
    form.cmbImgWidthUnit->setCurrentIndex(0);  // percent
    form.seImgWidth->setText(u"50"_s);
    // Changing the unit converts the number: 50 % of 200 is 100 pixels, and back again 100 of 200
    // is 50 %.
    form.cmbImgWidthUnit->setCurrentIndex(1);  // pixels
    EXPECT_EQ(form.seImgWidth->text(), u"100"_s);
    form.cmbImgWidthUnit->setCurrentIndex(0);
    EXPECT_EQ(form.seImgWidth->text(), u"50"_s);
    form.fldAlt->setText(u"The main window"_s);
    Shot(&form, "TfrmRVItemProp-layout");
    Click(form, "btnOk");
  });
  int itemNo = 0;
  const auto* picture = static_cast<const rv::TRVGraphicItemInfo*>(FirstOf(rv::TRVItemKind::Picture, itemNo));
  ASSERT_NE(picture, nullptr);
  // Stored in pixels although the dialog was closed with percent chosen.
  EXPECT_EQ(picture->ImageWidth, 100);
  EXPECT_EQ(picture->ImageHeight, 0) << "left at its natural height";
  EXPECT_EQ(picture->AltText, u"The main window"_s);
}

}  // namespace
}  // namespace zeruzi
