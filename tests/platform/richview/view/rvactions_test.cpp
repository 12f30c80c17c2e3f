// rvactions_test.cpp
//
// The formatting commands on headless editors: targets through the control
// panel, selection attributes that are valid only where the selection
// agrees, style conversions that reuse equal styles, links, lists, tables,
// scripted dialogs, and read-only editors.
#include "platform/richview/actions/rvactions.h"

#include "../rv_fixture.h"
#include "platform/richview/rvtable.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace zeruzi::rv;

namespace {

// Answers every dialog as scripted and records which were asked.
class TScriptedDialogs : public TRVActionDialogs {
 public:
  QStringList Asked;
  TColor Color = clRed;
  int RowCount = 2;
  int FontSize = 14;
  bool ChooseColor(TColor& color) override {
    Asked << QStringLiteral("color");
    color = Color;
    return true;
  }
  bool FontDialog(TCustomRichViewEdit&, TRVTextAttributes& attrs) override {
    Asked << QStringLiteral("font");
    attrs.ValidProperties = rvfiSize;
    attrs.Font.Size = FontSize;
    return true;
  }
  bool RowCountDialog(int& count) override {
    Asked << QStringLiteral("rows");
    count = RowCount;
    return true;
  }
  bool InsertTableDialog(int& rows, int& cols, int& width) override {
    Asked << QStringLiteral("table");
    rows = 2;
    cols = 3;
    width = 300;
    return true;
  }
};

struct TActionFixture : ::testing::Test {
  TRichViewEdit edit;
  TRVAControlPanel panel;
  TScriptedDialogs dialogs;
  void SetUp() override {
    test::AddTestStyles(*edit.Style());
    TCustomRVData& d = *edit.RVData();
    d.AddNL(QStringLiteral("plain text "), 0, 0);
    d.Add(QStringLiteral("bold text"), 1);
    d.AddNL(QStringLiteral("second paragraph"), 0, 0);
    edit.Format();
    panel.DefaultControl = &edit;
    panel.Dialogs = &dialogs;
  }
  void Select(int a, int ao, int b, int bo) {
    edit.SetCaretPosition({edit.RVData(), a, ao}, {edit.RVData(), b, bo});
  }
  const TFontInfo& FontOf(int itemNo) { return edit.Style()->TextStyles[edit.RVData()->GetItemStyle(itemNo)]; }
};

}  // namespace

TEST_F(TActionFixture, BoldTogglesAndReusesEqualStyles) {
  TrvActionFontBold bold;
  bold.ControlPanel = &panel;
  Select(0, 6, 1, 4);  // "text " + "bold"
  EXPECT_FALSE(GetSelectionTextAttributes(edit).ValidProperties & rvfiBold);  // mixed
  const int styles = int(edit.Style()->TextStyles.size());
  ASSERT_TRUE(bold.Execute());
  EXPECT_TRUE(bold.isChecked());
  TCustomRVData& d = *edit.RVData();
  EXPECT_EQ(test::DumpItems(d), QStringLiteral("\"plain \" \"text \"s1 \"bold\"s1 \" text\"s1 | \"second paragraph\""));
  EXPECT_EQ(int(edit.Style()->TextStyles.size()), styles);  // the bold style was found, not added
  ASSERT_TRUE(bold.Execute());
  EXPECT_FALSE(bold.isChecked());
  EXPECT_EQ(d.GetItemStyle(1), 0);
  EXPECT_EQ(d.GetItemStyle(2), 0);
  // Undo brings the bold back in one step.
  ASSERT_TRUE(edit.Undo());
  EXPECT_EQ(d.GetItemStyle(1), 1);
}

TEST_F(TActionFixture, FontCommandWithAndWithoutItsDialog) {
  TrvActionFontEx font;
  font.ControlPanel = &panel;
  font.UserInterface = false;
  font.Font.FontName = QStringLiteral("Courier New");
  font.Font.Size = 99;
  font.ValidProperties = rvfiFontName;  // the size is not applied
  Select(0, 0, 0, 5);
  ASSERT_TRUE(font.Execute());
  EXPECT_EQ(FontOf(0).FontName, QStringLiteral("Courier New"));
  EXPECT_EQ(FontOf(0).Size, 10);
  EXPECT_FALSE(FontOf(0).Standard);
  EXPECT_EQ(FontOf(1).FontName, QStringLiteral("Arial"));

  font.UserInterface = true;
  Select(0, 0, 2, 9);
  ASSERT_TRUE(font.Execute());
  EXPECT_EQ(dialogs.Asked, QStringList{QStringLiteral("font")});
  EXPECT_EQ(FontOf(0).Size, 14);
  EXPECT_EQ(FontOf(0).FontName, QStringLiteral("Courier New"));
  EXPECT_TRUE(FontOf(2).Style & fsBold);
  EXPECT_EQ(FontOf(2).Size, 14);
  // Cancelled dialog: nothing happens.
  panel.Dialogs = nullptr;
  EXPECT_FALSE(font.Execute());
}

TEST_F(TActionFixture, TargetIsTheControlElseThePanelsDefault) {
  TRichViewEdit other;
  other.RVData()->AddNL(QStringLiteral("other"), 0, 0);
  other.Format();
  TrvActionAlignCenter center;
  center.ControlPanel = &panel;
  ASSERT_TRUE(center.Execute());
  EXPECT_EQ(edit.Style()->ParaStyles[edit.RVData()->GetItemPara(0)].Alignment, rvaCenter);
  EXPECT_TRUE(center.isChecked());
  EXPECT_EQ(other.Style()->ParaStyles[other.RVData()->GetItemPara(0)].Alignment, rvaLeft);
  center.Control = &other;
  ASSERT_TRUE(center.Execute());
  EXPECT_EQ(other.Style()->ParaStyles[other.RVData()->GetItemPara(0)].Alignment, rvaCenter);
  TrvActionAlignLeft left;
  EXPECT_FALSE(left.Execute());  // no panel, no control
}

TEST_F(TActionFixture, ColoursThroughTheDialogOrAsSet) {
  TrvActionFontColor color;
  color.ControlPanel = &panel;
  Select(0, 0, 0, 5);
  ASSERT_TRUE(color.Execute());
  EXPECT_EQ(FontOf(0).Color, clRed);
  TrvActionFillColor fill;
  fill.ControlPanel = &panel;
  fill.UserInterface = false;
  fill.Color = clSilver;
  ASSERT_TRUE(fill.Execute());
  EXPECT_EQ(edit.Style()->ParaStyles[edit.RVData()->GetItemPara(0)].Background.Color, clSilver);
  EXPECT_EQ(edit.Style()->ParaStyles[edit.RVData()->GetItemPara(3)].Background.Color, clNone);
}

TEST_F(TActionFixture, HyperlinkCreatedRetargetedAndInserted) {
  TrvActionInsertHyperlink link;
  link.ControlPanel = &panel;
  QStringList forms;
  QString nextTarget = QStringLiteral("42");
  link.OnHyperlinkForm = [&](bool isNew, QString& text, QString& target, bool& proceed) {
    forms << QStringLiteral("%1:%2:%3").arg(isNew).arg(text, target);
    target = nextTarget;
    proceed = true;
  };
  TCustomRVData& d = *edit.RVData();
  Select(2, 7, 2, 16);  // "paragraph"
  ASSERT_TRUE(link.Execute());
  const int item = 3;
  ASSERT_EQ(d.GetItemText(item), QStringLiteral("paragraph"));
  EXPECT_TRUE(FontOf(item).Jump);
  EXPECT_EQ(d.GetItemTag(item), QStringLiteral("42"));
  // With the caret inside the link the whole link is edited.
  edit.SetCaretPosition({&d, item, 3}, {&d, item, 3});
  nextTarget = QStringLiteral("43");
  ASSERT_TRUE(link.Execute());
  EXPECT_EQ(d.GetItemTag(item), QStringLiteral("43"));
  EXPECT_EQ(forms, (QStringList{QStringLiteral("1:paragraph:"), QStringLiteral("0:paragraph:42")}));
  // Without a selection a new link is typed in.
  edit.SetCaretPosition({&d, 0, 0}, {&d, 0, 0});
  link.OnHyperlinkForm = [&](bool isNew, QString& text, QString& target, bool& proceed) {
    EXPECT_TRUE(isNew);
    text = QStringLiteral("new");
    target = QStringLiteral("7");
    proceed = true;
  };
  ASSERT_TRUE(link.Execute());
  EXPECT_EQ(d.GetItemText(0), QStringLiteral("new"));
  EXPECT_EQ(d.GetItemTag(0), QStringLiteral("7"));
  EXPECT_TRUE(FontOf(0).Jump);
  EXPECT_EQ(d.GetItemText(1), QStringLiteral("plain text "));
  EXPECT_TRUE(d.GetItemTag(1).isEmpty());
  // A declined form changes nothing.
  const QString before = test::DumpItems(d);
  link.OnHyperlinkForm = [](bool, QString&, QString&, bool& proceed) { proceed = false; };
  Select(0, 0, 1, 3);
  EXPECT_FALSE(link.Execute());
  EXPECT_EQ(test::DumpItems(d), before);
}

TEST_F(TActionFixture, BulletsOnAndOff) {
  TrvActionParaBullets bullets;
  bullets.ControlPanel = &panel;
  TCustomRVData& d = *edit.RVData();
  edit.SetCaretPosition({&d, 2, 3}, {&d, 2, 3});
  ASSERT_TRUE(bullets.Execute());
  ASSERT_EQ(d.GetItem(2)->Kind(), TRVItemKind::Marker);
  const int listNo = static_cast<TRVMarkerItemInfo*>(d.GetItem(2))->ListNo;
  EXPECT_EQ(edit.Style()->ListStyles[listNo].Levels.front().ListType, rvlstBullet);
  const int lists = int(edit.Style()->ListStyles.size());
  // Off again, and on again with the same list style.
  ASSERT_TRUE(bullets.Execute());
  EXPECT_NE(d.GetItem(2)->Kind(), TRVItemKind::Marker);
  ASSERT_TRUE(bullets.Execute());
  EXPECT_EQ(int(edit.Style()->ListStyles.size()), lists);
}

TEST_F(TActionFixture, TablesInsertedAndRowsAddedInOneUndoStep) {
  TrvActionInsertTable insert;
  insert.ControlPanel = &panel;
  TCustomRVData& d = *edit.RVData();
  edit.SetCaretPosition({&d, 2, 16}, {&d, 2, 16});
  ASSERT_TRUE(insert.Execute());
  int tableNo = -1;
  for (int i = 0; i < d.ItemCount(); ++i)
    if (d.GetItem(i)->Kind() == TRVItemKind::Table) tableNo = i;
  ASSERT_GE(tableNo, 0);
  auto* table = static_cast<TRVTableItemInfo*>(d.GetItem(tableNo));
  EXPECT_EQ(table->RowCount(), 2);
  EXPECT_EQ(table->ColCount(), 3);
  EXPECT_EQ(table->BestWidth, 300);
  // The author goes on typing in the new table's first cell.
  EXPECT_EQ(edit.CaretData(), table->Cells(0, 0));
  const QString before = test::DumpItems(d);
  TrvActionTableInsertRowsBelow rows;
  rows.ControlPanel = &panel;
  rows.AllowMultiple = true;
  edit.SetCaretPosition({&d, 0, 0}, {&d, 0, 0});
  EXPECT_FALSE(rows.Execute());  // the caret is not in a table
  // Above the last row one row goes in without asking.
  dialogs.Asked.clear();
  edit.SetCaretPosition({table->Cells(0, 1), 0, 0}, {table->Cells(0, 1), 0, 0});
  ASSERT_TRUE(rows.Execute());
  EXPECT_EQ(table->RowCount(), 3);
  EXPECT_TRUE(dialogs.Asked.isEmpty()) << dialogs.Asked.join(u',').toStdString();
  EXPECT_EQ(edit.CaretData(), table->Cells(0, 1));
  ASSERT_TRUE(edit.Undo());
  EXPECT_EQ(test::DumpItems(d), before);
  // From the last row the count is asked (undo put back a copy of the table).
  table = static_cast<TRVTableItemInfo*>(d.GetItem(tableNo));
  edit.SetCaretPosition({table->Cells(1, 0), 0, 0}, {table->Cells(1, 0), 0, 0});
  ASSERT_TRUE(rows.Execute());
  EXPECT_EQ(dialogs.Asked, QStringList{QStringLiteral("rows")});
  EXPECT_EQ(table->RowCount(), 4);
  EXPECT_EQ(edit.CaretData(), table->Cells(1, 0));
  ASSERT_TRUE(edit.Undo());
  EXPECT_EQ(test::DumpItems(d), before);
}

TEST_F(TActionFixture, ReadOnlyEditorsAndMissingDialogs) {
  edit.ReadOnly = true;
  const QString before = test::DumpItems(*edit.RVData());
  Select(0, 0, 1, 3);
  TrvActionFontBold bold;
  bold.ControlPanel = &panel;
  EXPECT_FALSE(bold.Execute());
  TrvActionInsertHLine line;
  line.ControlPanel = &panel;
  EXPECT_FALSE(line.Execute());
  EXPECT_EQ(test::DumpItems(*edit.RVData()), before);
  edit.ReadOnly = false;
  panel.Dialogs = nullptr;
  TrvActionPrintPreview preview;
  preview.ControlPanel = &panel;
  EXPECT_FALSE(preview.Execute());
  TrvActionParagraph para;
  para.ControlPanel = &panel;
  EXPECT_FALSE(para.Execute());
  EXPECT_TRUE(line.Execute());
}

TEST(RVAControlPanel, Languages) {
  TRVAControlPanel panel;
  EXPECT_EQ(panel.Language(), QStringLiteral("English (US)"));
  QString heard;
  QObject::connect(&panel, &TRVAControlPanel::languageChanged, &panel, [&](const QString& n) { heard = n; });
  panel.SwitchLanguage(QStringLiteral("Chinese (Simplified)"));
  EXPECT_EQ(panel.Language(), QStringLiteral("Chinese (Simplified)"));
  EXPECT_EQ(heard, QStringLiteral("Chinese (Simplified)"));
  try {
    panel.SwitchLanguage(QStringLiteral("Klingon"));
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Invalid language: Klingon");
  }
  EXPECT_EQ(panel.Language(), QStringLiteral("Chinese (Simplified)"));
}
