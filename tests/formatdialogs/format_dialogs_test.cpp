// format_dialogs_test.cpp
//
// The formatting dialogs on a headless editor, answered through the strict
// scripted responder as a user would answer them: the font dialog on a
// selection mixing bold and plain text in two fonts, the paragraph dialog's
// hanging indent and mixed alignment, inserting a table at half the width,
// splitting merged cells back, the row count at a table's end and the symbol
// dialog. OK on an untouched dialog and Cancel change nothing.
#include <QFont>
#include <QFontInfo>
#include <QCheckBox>
#include <QComboBox>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QAbstractItemModel>
#include <QApplication>
#include <QTableView>

#include <gtest/gtest.h>

#include "app/globals.h"
#include "common/seam_test.h"
#include "dialog_shots.h"
#include "formatdialogs/ui/background_dialog.h"
#include "formatdialogs/ui/color_grid.h"
#include "formatdialogs/ui/fill_color_dialog.h"
#include "formatdialogs/ui/font_dialog.h"
#include "formatdialogs/ui/four_sides_dialog.h"
#include "formatdialogs/ui/format_dialogs.h"
#include "formatdialogs/ui/para_border_dialog.h"
#include "formatdialogs/ui/para_dialog.h"
#include "formatdialogs/ui/symbol_dialog.h"
#include "formatdialogs/ui/picture_panel.h"
#include "formatdialogs/ui/table_border_dialog.h"
#include "formatdialogs/ui/table_dialogs.h"
#include "formatdialogs/ui/table_props_dialog.h"
#include "platform/richview/actions/rvactions.h"
#include "platform/richview/actions/rvtableactions.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvtable.h"
#include "platform/ui/scripted_responder.h"

namespace zeruzi::fmt {
namespace {

using namespace rv;
using namespace Qt::StringLiterals;

// Runs formatting commands against a small document while queued answers play the user in the
// dialogs they open. A test fixes the selection and queues an answer with ExpectForm, because the
// dialog opens inside Execute and the answer runs while it is up. The answer checks what the form
// shows, changes controls and clicks a button; then the test compares the document with what was
// there before. Editor, panel and dialogs are shared through the fixture, and commands reach them
// by their ControlPanel. A few tests build a form directly and use its setters and getters
// instead.
class FormatDialogsTest : public test::SeamTest {
 protected:
  // Later tests depend on the numbers made here. The first paragraph holds items 0 ("plain ", text
  // style 0) and 1 ("bold", style 1), since Add continues the paragraph; item 2 ("courier line",
  // style 2) starts the second one, in paragraph style 1. Changing the order of the Add calls
  // shifts these indexes.
  void SetUp() override {
    SeamTest::SetUp();
    TRVStyle& style = *edit.Style();
    // A fresh TFontInfo differs from style 0 in nothing but what is set on it, so the mixed
    // selection disagrees about bold and font name and still agrees about the size.
    TFontInfo bold;
    bold.Style = fsBold;
    style.AddTextStyle(bold);  // 1
    TFontInfo courier;
    courier.FontName = u"Courier New"_s;
    style.AddTextStyle(courier);  // 2
    TParaInfo centred;
    centred.Alignment = rvaCenter;
    style.AddParaStyle(centred);  // 1
    TCustomRVData& d = *edit.RVData();
    d.AddNL(u"plain "_s, 0, 0);
    d.Add(u"bold"_s, 1);
    d.AddNL(u"courier line"_s, 2, 1);
    // Formatting comes after the last item is added and before a test sets a caret or a selection,
    // as these work on the laid-out document.
    edit.Format();
    // This is the whole connection between a command and the fixture: a test sets just
    // ControlPanel, and the command then works on this editor and opens its forms through these
    // dialogs.
    panel.DefaultControl = &edit;
    panel.Dialogs = &formatDialogs;
  }
  void SelectAll() { edit.SelectAll(); }
  // The count shows whether a command added a style, which comparing the items' indexes alone
  // would miss if the new style went unused.
  int Styles() const { return int(edit.Style()->TextStyles.size()); }
  // Takes a snapshot to compare before and after a command. The lists differ when a run changes
  // its style index and also when an item is split, joined, added or removed, as their lengths
  // then differ.
  QList<int> ItemStyles() const {
    QList<int> styles;
    for (int i = 0; i < edit.RVData()->ItemCount(); ++i) styles << edit.RVData()->GetItemStyle(i);
    return styles;
  }
  // Takes an item number, not a paragraph number, which is why the tests loop over {0, 2} to visit
  // the two paragraphs. The result refers into the style list and is no copy, so look it up again
  // after a command, which may move the paragraph to another style.
  const TParaInfo& ParaOf(int itemNo) const { return edit.Style()->ParaStyles[edit.RVData()->GetItemPara(itemNo)]; }
  const TFontInfo& FontOf(int itemNo) const { return edit.Style()->TextStyles[edit.RVData()->GetItemStyle(itemNo)]; }

  TRichViewEdit edit;
  // Declared after edit and therefore destroyed before it, as it is given the editor's address in
  // SetUp.
  TRVAControlPanel panel;
  TFormatDialogs formatDialogs{nullptr};
};

// Three runs of the same command on one selection: OK untouched, OK with one change, and Cancel
// after changes. The snapshot taken at the start serves all three, because the second run is
// undone before the third.
TEST_F(FormatDialogsTest, FontDialogOnAMixedSelectionLeavesWhatItDoesNotTouch) {
  SelectAll();
  const int styles = Styles();
  const QList<int> before = ItemStyles();
  TrvActionFontEx font;
  font.ControlPanel = &panel;

  dialogs->ExpectForm(u"TfrmRVFont"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmRVFont&>(d);
    // A control whose value differs within the selection shows no definite state: the check box is
    // partial and the font box empty. On OK such a control must leave the property alone, which
    // the checks after Execute confirm.
    EXPECT_EQ(form.cbBold->checkState(), Qt::PartiallyChecked) << "bold and plain text";
    EXPECT_EQ(form.cbItalic->checkState(), Qt::Unchecked);
    EXPECT_TRUE(form.cmbFont->currentText().isEmpty()) << "two fonts";
    EXPECT_EQ(form.cmbSize->currentText(), u"10"_s);
    EXPECT_EQ(form.cmbScript->currentText(), u"(Default)"_s) << "the same charset throughout";
    EXPECT_EQ(form.cmbScript->itemText(0), u"(Default)"_s);
    Click(form, "btnOk");
    // The answer ends with the form's own result, so what the command sees follows from the button
    // clicked and not from a constant in the test.
    return form.result();
  });
  // Execute reports that the dialog was confirmed, not that something changed: it is true here
  // although the document stays as it was.
  EXPECT_TRUE(font.Execute());
  EXPECT_EQ(Styles(), styles) << "no style added";
  EXPECT_EQ(ItemStyles(), before);

  // Bold clicked once (grayed to checked): every part bold, each keeping its font.
  dialogs->ExpectForm(u"TfrmRVFont"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmRVFont&>(d);
    // Qt steps a three-state box from partial (1) to checked (2), so one click is enough to make
    // the mixed state definite.
    form.cbBold->click();
    EXPECT_EQ(form.cbBold->checkState(), Qt::Checked);
    Click(form, "btnOk");
    return form.result();
  });
  EXPECT_TRUE(font.Execute());
  // Style is a set of flags, so the bold bit is masked out instead of comparing the whole value.
  for (int i = 0; i < edit.RVData()->ItemCount(); ++i) EXPECT_TRUE(FontOf(i).Style & fsBold) << i;
  // The font box was left empty, so the two font names must survive the bold change. Item 0 never
  // had a name set and shows the default, Arial.
  EXPECT_EQ(FontOf(2).FontName, u"Courier New"_s);
  EXPECT_EQ(FontOf(0).FontName, u"Arial"_s);
  // One undo step brings all of it back.
  ASSERT_TRUE(edit.Undo());
  EXPECT_EQ(ItemStyles(), before);

  // Cancel after changing everything changes nothing.
  dialogs->ExpectForm(u"TfrmRVFont"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmRVFont&>(d);
    form.cmbFont->setEditText(u"Courier New"_s);
    // Both a typed value and a clicked one are pending when Cancel comes, so neither kind of edit
    // may reach the document early.
    form.cbItalic->click();
    Click(form, "btnCancel");
    return form.result();
  });
  EXPECT_FALSE(font.Execute());
  EXPECT_EQ(ItemStyles(), before);
  // Fails if a queued dialog was never opened, which the checks on the document alone could not
  // tell.
  EXPECT_TRUE(dialogs->AllConsumed());
}

// The script list follows the font chosen; a script chosen reaches every part.
TEST_F(FormatDialogsTest, FontDialogScriptsOfTheChosenFont) {
  SelectAll();
  TrvActionFontEx font;
  font.ControlPanel = &panel;
  dialogs->ExpectForm(u"TfrmRVFont"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmRVFont&>(d);
    // The scripts listed below depend on the fonts of the machine: the test needs DejaVu Sans to
    // be installed or replaced by a face that also covers Cyrillic.
    form.cmbFont->setEditText(u"DejaVu Sans"_s);
    // findText gives -1 when the entry is missing, hence the check for 0 or more before the index
    // is used.
    const int cyrillic = form.cmbScript->findText(u"Cyrillic"_s);
    EXPECT_GE(cyrillic, 0) << "DejaVu Sans writes Cyrillic";
    EXPECT_EQ(form.cmbScript->currentText(), u"(Default)"_s) << "the charset chosen stays";
    form.cmbScript->setCurrentIndex(cyrillic);
    shots::Shot(&form, "TfrmRVFont-script");
    Click(form, "btnOk");
    return form.result();
  });
  ASSERT_TRUE(font.Execute());
  for (int i = 0; i < edit.RVData()->ItemCount(); ++i) {
    // 204 is the charset number that choosing Cyrillic stores in the run. The items had two fonts
    // and one charset before; now they must agree on both.
    EXPECT_EQ(FontOf(i).Charset, 204) << i;
    EXPECT_EQ(FontOf(i).FontName, u"DejaVu Sans"_s) << i;
  }
  EXPECT_TRUE(dialogs->AllConsumed());
}

// A font the machine lacks (the demo's Arial where only its look-alikes are
// installed) offers the scripts of the face it is drawn in, not "(Default)" alone.
TEST_F(FormatDialogsTest, FontDialogScriptsOfAFontTheMachineLacks) {
  const struct {
    QString family;
  } cases[] = {{u"Arial"_s}, {u"Times New Roman"_s}, {u"No Such Face Anywhere"_s}};
  for (const auto& c : cases) {
    TrvActionFontEx font;
    font.ControlPanel = &panel;
    // Capturing by reference is fine here, since Execute runs the answer before this turn of the
    // loop ends and c and font go out of scope.
    dialogs->ExpectForm(u"TfrmRVFont"_s, [&](QDialog& d) {
      auto& form = static_cast<TfrmRVFont&>(d);
      form.cmbFont->setEditText(c.family);
      EXPECT_GE(form.cmbScript->findText(u"Western"_s), 0) << c.family.toStdString();
      // The list keeps its "(Default)" entry, so more than one entry means that real scripts were
      // found for the family, even for a name that no machine has.
      EXPECT_GT(form.cmbScript->count(), 1) << c.family.toStdString();
      if (c.family == u"Arial"_s) shots::Shot(&form, "TfrmRVFont-substituted-scripts");
      Click(form, "btnCancel");
      return form.result();
    });
    SelectAll();
    EXPECT_FALSE(font.Execute());
  }
  EXPECT_TRUE(dialogs->AllConsumed());
}

TEST_F(FormatDialogsTest, FontDialogCorrectsTheSizeAndCondensedSpacing) {
  // Offsets 0 to 5 of item 0 select "plain" without its trailing space, so the command has to
  // split the item, and item 0 afterwards holds the selected text.
  edit.SetCaretPosition({edit.RVData(), 0, 0}, {edit.RVData(), 0, 5});
  TrvActionFontEx font;
  font.ControlPanel = &panel;
  dialogs->ExpectForm(u"TfrmRVFont"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmRVFont&>(d);
    EXPECT_TRUE(form.lblSample->text().contains(u"plain"_s)) << form.lblSample->text().toStdString();
    // setEditText alone does not correct the value; UpdateSample does. It holds numbers to the
    // range 1 to 100, so 250 becomes 100 and 0 becomes 1, but it leaves text that is no number as
    // typed, and that is resolved on OK.
    form.cmbSize->setEditText(u"250"_s);
    form.UpdateSample();
    EXPECT_EQ(form.cmbSize->currentText(), u"100"_s);
    form.cmbSize->setEditText(u"0"_s);
    form.UpdateSample();
    EXPECT_EQ(form.cmbSize->currentText(), u"1"_s);
    form.cmbSize->setEditText(u"big"_s);
    form.UpdateSample();
    EXPECT_EQ(form.cmbSize->currentText(), u"big"_s);
    // The number is typed key by key, as a user would enter it, and doing so picks the expanded
    // option without a click on it.
    form.seSpacing->clear();
    QTest::keyClicks(form.seSpacing, u"50"_s);
    EXPECT_TRUE(form.rbExpanded->isChecked());
    // Condensed spacing has a lower limit than expanded: the 50 that was accepted a moment ago is
    // cut to 20 as soon as the option changes.
    form.rbCondensed->click();
    EXPECT_EQ(form.seSpacing->text(), u"20"_s);
    form.pc->setCurrentIndex(1);
    shots::Shot(&form, "TfrmRVFont-layout");
    Click(form, "btnOk");
    return form.result();
  });
  EXPECT_TRUE(font.Execute());
  EXPECT_EQ(FontOf(0).Size, 10) << "a size that is not a number applies 10";
  // The dialog shows the amount without a sign and the option gives the direction, so condensed by
  // 20 is stored as -20.
  EXPECT_EQ(FontOf(0).CharSpacing, -20);
}

// The sample as drawn: a line in the text colour along the baseline across
// the whole sample, the markers either side in grey, and the line following
// the text when it is raised by a vertical offset.
TEST_F(FormatDialogsTest, FontSampleDrawsTheBaselineAndGreyMarkers) {
  edit.SetCaretPosition({edit.RVData(), 0, 0}, {edit.RVData(), 0, 5});
  TrvActionFontEx font;
  font.ControlPanel = &panel;
  // The rows drawn all across in the text colour, and whether the markers'
  // ink (left and right of the text) is grey rather than black.
  const auto baselineRows = [](const QImage& img) {
    QList<int> rows;
    for (int y = 0; y < img.height(); ++y) {
      int dark = 0;
      // The comparison counts as 0 or 1, so the sum is the number of dark pixels in the row.
      for (int x = 0; x < img.width(); ++x) dark += qGray(img.pixel(x, y)) < 40;
      if (dark >= img.width() * 95 / 100) rows << y;
    }
    return rows;
  };
  dialogs->ExpectForm(u"TfrmRVFont"_s, [&](QDialog& d) {
    auto& form = static_cast<TfrmRVFont&>(d);
    // The form is shown and its events are processed first, so that the label has its final size
    // and the grabbed image matches what a user sees.
    form.show();
    QCoreApplication::processEvents();
    const QImage img = form.lblSample->grab().toImage();
    const QList<int> rows = baselineRows(img);
    EXPECT_EQ(rows.size(), 1) << "one baseline line across the sample";
    // The rest of the answer indexes rows[0]. An ASSERT cannot leave a lambda that returns a
    // value, so the test closes the dialog with Cancel and returns by hand after the failed
    // expectation.
    if (rows.size() != 1) {
      Click(form, "btnCancel");
      return form.result();
    }
    // The first ink from the left, off the line, is the ">>>" marker: grey, never black.
    int first = img.width();
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (y != rows[0] && qGray(img.pixel(x, y)) < 200) first = std::min(first, x);
    // Counts pixels in the 15 columns from the first ink. Anything below 200 is ink and below 60
    // is black, so a grey marker gives ink without black. The ink check is needed too, because
    // zero black pixels would also be true of a blank area.
    int ink = 0, black = 0;
    for (int y = 0; y < img.height(); ++y) {
      if (y == rows[0]) continue;
      for (int x = first; x < std::min(img.width(), first + 15); ++x) {
        const int g = qGray(img.pixel(x, y));
        ink += g < 200;
        black += g < 60;
      }
    }
    EXPECT_GT(ink, 10) << "the marker is drawn";
    EXPECT_EQ(black, 0) << "the marker is grey";
    shots::Shot(&form, "TfrmRVFont-sample");
    // The same row detection is repeated after raising the text. Image rows count downwards, so a
    // raised line has a smaller row number than before.
    form.rbUp->click();
    form.seOffset->setText(u"50"_s);
    form.UpdateSample();
    const QList<int> raised = baselineRows(form.lblSample->grab().toImage());
    EXPECT_EQ(raised.size(), 1);
    if (raised.size() == 1) { EXPECT_LT(raised[0], rows[0]) << "the line follows the raised text"; }
    Click(form, "btnCancel");
    return form.result();
  });
  EXPECT_FALSE(font.Execute());
  EXPECT_TRUE(dialogs->AllConsumed());
}

// The selection covers a left-aligned and a centred paragraph. The first run sets indents on both
// and must keep their alignments apart; the second has just a caret and must change one paragraph.
TEST_F(FormatDialogsTest, ParagraphDialogHangingIndentAndMixedAlignment) {
  SelectAll();
  // The margin limits how far a hanging line may reach to the left, and the expected 25 below is
  // worked out from it.
  edit.LeftMargin = 5;
  TrvActionParagraph paragraph;
  paragraph.ControlPanel = &panel;
  dialogs->ExpectForm(u"TfrmRVPara"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmRVPara&>(d);
    // With two alignments selected none of the buttons is checked, and OK then leaves the
    // alignment of both paragraphs as it was.
    for (QRadioButton* b : {form.rbLeft, form.rbRight, form.rbCenter, form.rbJustify})
      EXPECT_FALSE(b->isChecked()) << "left and centred paragraphs";
    EXPECT_EQ(form.seLeft->text(), u"0"_s);
    form.seLeft->setText(u"10"_s);
    form.rbHanging->click();
    // A first line hanging by 30 from a left indent of 10 would start at -20. The form raises the
    // indent to 25, so that it starts at 25 - 30 = -5, exactly at the edge of the margin of 5.
    form.seFirst->setText(u"30"_s);
    EXPECT_EQ(form.seLeft->text(), u"25"_s) << "margin 5: -5 + 30";
    shots::Shot(&form, "TfrmRVPara");
    Click(form, "btnOk");
    return form.result();
  });
  EXPECT_TRUE(paragraph.Execute());
  for (int i : {0, 2}) {
    EXPECT_EQ(ParaOf(i).LeftIndent, 25) << i;
    // Hanging is stored as a negative first indent, though the form takes the amount as a positive
    // number.
    EXPECT_EQ(ParaOf(i).FirstIndent, -30) << i;
  }
  EXPECT_EQ(ParaOf(0).Alignment, rvaLeft);
  EXPECT_EQ(ParaOf(2).Alignment, rvaCenter);

  // "Multiple" on single spacing offers 3; OK applies 300 %.
  edit.SetCaretPosition({edit.RVData(), 0, 0}, {edit.RVData(), 0, 0});
  dialogs->ExpectForm(u"TfrmRVPara"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmRVPara&>(d);
    EXPECT_EQ(form.cmbLineSpacing->currentIndex(), 0);
    form.cmbLineSpacing->setCurrentIndex(3);
    // setCurrentIndex does not emit activated, which Qt sends for a user's choice, so the test
    // emits it to make the form react as it would to a real pick.
    emit form.cmbLineSpacing->activated(3);
    EXPECT_EQ(form.seAt->text(), u"3"_s);
    Click(form, "btnOk");
    return form.result();
  });
  EXPECT_TRUE(paragraph.Execute());
  EXPECT_EQ(ParaOf(0).LineSpacing, 300);
  // The caret stood in the first paragraph, so the second keeps single spacing, stored as 100.
  EXPECT_EQ(ParaOf(2).LineSpacing, 100);
  EXPECT_TRUE(dialogs->AllConsumed());
}

// One command object is used for three dialogs in a row, because the remembered dimensions are
// kept in its RowCount, ColCount and BestWidth and are what the next dialog opens with.
TEST_F(FormatDialogsTest, InsertTableAtHalfTheWidthAndRememberedDimensions) {
  // Offset 12 is the end of "courier line", so the table goes in after the text without splitting
  // it.
  edit.SetCaretPosition({edit.RVData(), 2, 12}, {edit.RVData(), 2, 12});
  TrvActionInsertTable insert;
  insert.ControlPanel = &panel;
  dialogs->ExpectForm(u"TfrmInsTable"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmInsTable&>(d);
    EXPECT_TRUE(form.rbAutosize->isChecked());
    EXPECT_FALSE(form.seWidth->isEnabled());
    form.seColumns->setText(u"4"_s);
    form.seRows->setText(u"3"_s);
    form.rbCustom->click();
    EXPECT_TRUE(form.seWidth->isEnabled());
    form.seWidth->setText(u"50"_s);
    // With this box checked, OK writes the dimensions back to the command as well as to the new
    // table; lines further down check both places.
    form.cbRemember->click();
    Click(form, "btnOk");
    return form.result();
  });
  ASSERT_TRUE(insert.Execute());
  TRVTableItemInfo* table = nullptr;
  // Looks at the kind before casting, as an item carries its type there. The scan runs once a
  // single table exists, so taking the last match is the same as taking the only one.
  for (int i = 0; i < edit.RVData()->ItemCount(); ++i)
    if (edit.RVData()->GetItem(i)->Kind() == TRVItemKind::Table) table = static_cast<TRVTableItemInfo*>(edit.RVData()->GetItem(i));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->RowCount(), 3);
  EXPECT_EQ(table->ColCount(), 4);
  // A negative BestWidth is a percentage of the available width, so 50 percent becomes -50; a
  // positive one, as for autosized cells, is in pixels.
  EXPECT_EQ(table->BestWidth, -50);
  EXPECT_EQ(insert.RowCount, 3);
  EXPECT_EQ(insert.ColCount, 4);

  // 150 percent is the whole width, the same code as "Fit window", and is
  // shown as that next time.
  dialogs->ExpectForm(u"TfrmInsTable"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmInsTable&>(d);
    EXPECT_EQ(form.seColumns->text(), u"4"_s);
    EXPECT_TRUE(form.rbCustom->isChecked());
    form.seWidth->setText(u"150"_s);
    // The box has to be clicked again: it does not come back checked, and without it the -100
    // checked below would not be stored.
    form.cbRemember->click();
    Click(form, "btnOk");
    return form.result();
  });
  ASSERT_TRUE(insert.Execute());
  EXPECT_EQ(insert.BestWidth, -100);
  dialogs->ExpectForm(u"TfrmInsTable"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmInsTable&>(d);
    EXPECT_TRUE(form.rbFitWindow->isChecked());
    Click(form, "btnCancel");
    return form.result();
  });
  // Counted after both tables are in, so that the comparison shows just whether the cancelled
  // third run inserted something.
  const int items = edit.RVData()->ItemCount();
  EXPECT_FALSE(insert.Execute());
  EXPECT_EQ(edit.RVData()->ItemCount(), items);
  EXPECT_TRUE(dialogs->AllConsumed());
}

TEST_F(FormatDialogsTest, AutosizedTableCellsShareTheFormattedWidth) {
  // A fixed text width makes the expected cell widths independent of the size of the window.
  edit.TextWidth = 600;
  TrvActionInsertTable insert;
  insert.ControlPanel = &panel;
  dialogs->ExpectForm(u"TfrmInsTable"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmInsTable&>(d);
    form.seColumns->setText(u"3"_s);
    Click(form, "btnOk");
    return form.result();
  });
  edit.SetCaretPosition({edit.RVData(), 0, 0}, {edit.RVData(), 0, 0});
  ASSERT_TRUE(insert.Execute());
  TRVTableItemInfo* table = nullptr;
  // The callback returns true to go on, so the walk stops at the first table it meets.
  edit.RVData()->ForEachItem([&](TCustomRVData* d, int i) {
    if (d->GetItem(i)->Kind() == TRVItemKind::Table) table = static_cast<TRVTableItemInfo*>(d->GetItem(i));
    return table == nullptr;
  });
  ASSERT_NE(table, nullptr);
  // (600 - 10 - 4 spacings x 2 - 2 x (1 + 2) - 2 x 3 x 1) / 3: the spacing
  // before, between and after the three cells, the table's border and its
  // room, each cell's border on both sides.
  EXPECT_EQ(table->Cells(0, 0)->BestWidth, 190);
  // A cell from another row and the last column, so the width is known to be shared evenly and not
  // just right for the first cell.
  EXPECT_EQ(table->Cells(1, 2)->BestWidth, 190);
}

// Replaces the text of the base fixture with a 3 x 3 table whose upper left 2 x 2 cells are
// merged, and puts the caret in the merged cell. Tests that need another cell move the caret
// themselves.
class TableDialogsTest : public FormatDialogsTest {
 protected:
  // The base SetUp runs first because it connects the panel and prepares the styles; then the
  // items it added are cleared, so the table becomes item 0.
  void SetUp() override {
    FormatDialogsTest::SetUp();
    edit.Clear();
    auto table = std::make_unique<TRVTableItemInfo>(3, 3);
    // Cells are numbered by row, so the text of row r, column c is r * 3 + c; row 2, column 1
    // holds "7". Each text has one character, which makes offset 1 the end of a cell. Clearing
    // first leaves the number as item 0 of its cell.
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) table->Cells(r, c)->Clear(), table->Cells(r, c)->AddNL(QString::number(r * 3 + c), 0, 0);
    // After the merge the other three places of the block hold no cell of their own: Cells returns
    // null for them, so a test must check before using one.
    table->MergeCells(0, 0, 2, 2, true);
    table->SameAsPrev = false;
    // Ownership passes to the document and the local pointer is empty from here on, so the table
    // is fetched from item 0 again after formatting.
    edit.RVData()->AddItem(std::move(table));
    edit.Format();
    Table = static_cast<TRVTableItemInfo*>(edit.RVData()->GetItem(0));
    TRVTableCellData* merged = Table->Cells(0, 0);
    edit.SetCaretPosition({merged, 0, 0}, {merged, 0, 0});
  }
  // Belongs to the document. Undo may put another object in item 0, so fetch it again afterwards.
  TRVTableItemInfo* Table = nullptr;
};

TEST_F(TableDialogsTest, SplitMergedCellsBackToTheOriginals) {
  TrvActionTableSplitCells split;
  split.ControlPanel = &panel;
  // Makes sure the starting point really is merged, as the checks after the split would otherwise
  // prove nothing.
  ASSERT_EQ(Table->Cells(0, 0)->ColSpan, 2);
  dialogs->ExpectForm(u"TfrmRVSplit"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmRVSplit&>(d);
    EXPECT_TRUE(form.rbOriginal->isEnabled());
    EXPECT_TRUE(form.cbOriginalRows->isChecked());
    EXPECT_TRUE(form.cbOriginalCols->isChecked());
    form.rbOriginal->click();
    // isVisibleTo asks whether the group would show if the form did, so it works whether or not
    // the form itself is on screen.
    EXPECT_FALSE(form.gbSpecified->isVisibleTo(&form));
    EXPECT_TRUE(form.gbOriginal->isVisibleTo(&form));
    Click(form, "btnOk");
    return form.result();
  });
  ASSERT_TRUE(split.Execute());
  // Going back to the original cells adds no rows or columns; the four places of the block are
  // just filled again.
  EXPECT_EQ(Table->RowCount(), 3);
  EXPECT_EQ(Table->ColCount(), 3);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      // Must stop the test on null, since the next two lines use the cell.
      ASSERT_NE(Table->Cells(r, c), nullptr) << r << c;
      EXPECT_EQ(Table->Cells(r, c)->ColSpan, 1);
      EXPECT_EQ(Table->Cells(r, c)->RowSpan, 1);
    }
  // One undo merges them again.
  ASSERT_TRUE(edit.Undo());
  // Fetched again because the pointer held from before the undo may no longer be the table in the
  // document.
  Table = static_cast<TRVTableItemInfo*>(edit.RVData()->GetItem(0));
  EXPECT_EQ(Table->Cells(0, 0)->ColSpan, 2);
  EXPECT_EQ(Table->Cells(0, 1), nullptr);
  EXPECT_TRUE(dialogs->AllConsumed());
}

TEST_F(TableDialogsTest, SplitAPlainCellIntoColumnsAndRows) {
  TRVTableCellData* plain = Table->Cells(2, 2);
  edit.SetCaretPosition({plain, 0, 0}, {plain, 0, 0});
  TrvActionTableSplitCells split;
  split.ControlPanel = &panel;
  dialogs->ExpectForm(u"TfrmRVSplit"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmRVSplit&>(d);
    // The counterpart of the test above: with an unmerged cell there is nothing to restore, so
    // these options are off and unchecked.
    EXPECT_FALSE(form.rbOriginal->isEnabled()) << "no merged cell selected";
    EXPECT_FALSE(form.cbOriginalRows->isEnabled());
    EXPECT_FALSE(form.cbOriginalRows->isChecked());
    EXPECT_FALSE(form.cbMerge->isEnabled());
    form.seColumns->setText(u"2"_s);
    form.seRows->setText(u"1"_s);
    Click(form, "btnOk");
    return form.result();
  });
  ASSERT_TRUE(split.Execute());
  // Splitting one cell into two columns gives the whole table a column more, 3 + 2 - 1 = 4, while
  // one row leaves the row count alone.
  EXPECT_EQ(Table->ColCount(), 4);
  EXPECT_EQ(Table->RowCount(), 3);
}

// The prompt appears when the caret is in the last row and AllowMultiple is set. The test goes
// through the prompt confirmed, the prompt cancelled, and a caret higher up, where no prompt
// comes.
TEST_F(TableDialogsTest, RowsAtTheTablesEndAreCountedFirst) {
  TRVTableCellData* last = Table->Cells(2, 0);
  edit.SetCaretPosition({last, 0, 0}, {last, 0, 0});
  TrvActionTableInsertRowsBelow below;
  below.ControlPanel = &panel;
  below.AllowMultiple = true;
  dialogs->ExpectForm(u"TfrmInteger"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmInteger&>(d);
    EXPECT_EQ(form.windowTitle(), u"Add Rows"_s);
    EXPECT_EQ(form.seValue->text(), u"1"_s);
    form.seValue->setText(u"3"_s);
    Click(form, "btnOk");
    return form.result();
  });
  ASSERT_TRUE(below.Execute());
  // The three original rows and the three asked for; the pointer is still good, as the command
  // changes the table in place.
  EXPECT_EQ(Table->RowCount(), 6);
  dialogs->ExpectForm(u"TfrmInteger"_s, [](QDialog& d) {
    Click(d, "btnCancel");
    return d.result();
  });
  // Row 5 is the last of the six rows now, which is what makes the prompt come again.
  last = Table->Cells(5, 0);
  edit.SetCaretPosition({last, 0, 0}, {last, 0, 0});
  EXPECT_FALSE(below.Execute());
  EXPECT_EQ(Table->RowCount(), 6);
  // Above the last row one row goes in without asking.
  TRVTableCellData* first = Table->Cells(0, 2);
  edit.SetCaretPosition({first, 0, 0}, {first, 0, 0});
  // No answer is queued here, so a prompt would find nothing to match it.
  ASSERT_TRUE(below.Execute());
  EXPECT_EQ(Table->RowCount(), 7);
  EXPECT_TRUE(dialogs->AllConsumed());
}

// Three runs that depend on the selection: a plain caret applies to the table, a selection of
// cells to those cells, and a caret again removes the table's colour.
TEST_F(TableDialogsTest, FillColourOnTheSelectedCellsAndOnTheTable) {
  TrvActionFillColor fill;
  fill.ControlPanel = &panel;
  // Caret in a cell, nothing selected: the table, with its colour.
  dialogs->ExpectForm(u"TfrmRVFillColor"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmRVFillColor&>(d);
    EXPECT_EQ(form.cmbApplyTo->currentText(), u"table"_s);
    EXPECT_EQ(form.cmbApplyTo->count(), 3) << "text, paragraph, table";
    // Padding belongs to paragraphs, so the button is off while the table is the target.
    EXPECT_FALSE(form.btnPadding->isEnabled());
    form.Cell(13)->click();  // Teal
    EXPECT_EQ(form.lblColor->text(), u"Teal"_s);
    shots::Shot(&form, "TfrmRVFillColor");
    Click(form, "btnOk");
    return form.result();
  });
  ASSERT_TRUE(fill.Execute());
  EXPECT_EQ(Table->Color, QColorToTColor(QColor(0, 128, 128)));
  // The colour goes on the table itself and is not copied into its cells.
  EXPECT_EQ(Table->Cells(2, 2)->Color, clNone);

  // Two cells of different colours: "cell" with no colour; OK asks for one.
  Table->Cells(2, 1)->Color = clRed;
  // The two ends lie in different cells, which makes this a selection of whole cells and not of
  // text; the next line confirms it before the dialog relies on it.
  edit.SetCaretPosition({Table->Cells(2, 1), 0, 0}, {Table->Cells(2, 2), 0, 1});
  ASSERT_TRUE(edit.MultiCellSelection());
  dialogs->ExpectForm(u"TfrmRVFillColor"_s, [this](QDialog& d) {
    auto& form = static_cast<TfrmRVFillColor&>(d);
    EXPECT_EQ(form.cmbApplyTo->currentText(), u"cell"_s);
    EXPECT_TRUE(form.lblColor->text().isEmpty());
    // Queued inside the answer, because the box opens during the click on OK below and has to be
    // expected by then.
    dialogs->Expect(TDialogKind::MessageBox, u"Please select a color"_s, Ok());
    Click(form, "btnOk");
    EXPECT_TRUE(form.isVisible()) << "stays open without a colour";
    form.Cell(27)->click();  // Yellow
    Click(form, "btnOk");
    return form.result();
  });
  ASSERT_TRUE(fill.Execute());
  const TColor yellow = QColorToTColor(QColor(255, 255, 0));
  EXPECT_EQ(Table->Cells(2, 1)->Color, yellow);
  EXPECT_EQ(Table->Cells(2, 2)->Color, yellow);
  // The neighbour in the same row was outside the selection and must stay without a colour.
  EXPECT_EQ(Table->Cells(2, 0)->Color, clNone);
  // "Transparent" is a colour too: it removes the table's.
  edit.SetCaretPosition({Table->Cells(0, 0), 0, 0}, {Table->Cells(0, 0), 0, 0});
  dialogs->ExpectForm(u"TfrmRVFillColor"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmRVFillColor&>(d);
    form.Cell(0)->click();
    Click(form, "btnOk");
    return form.result();
  });
  ASSERT_TRUE(fill.Execute());
  // Transparent is stored as clNone, so choosing it differs from choosing nothing, which OK
  // refuses.
  EXPECT_EQ(Table->Color, clNone);
  EXPECT_TRUE(dialogs->AllConsumed());
}

TEST_F(FormatDialogsTest, FillColourOnParagraphsWithPadding) {
  SelectAll();
  TrvActionFillColor fill;
  fill.ControlPanel = &panel;
  // The prompt for the padding opens from inside this form, so its answer is queued here, before
  // the button is clicked. The answer captures this to reach the queue.
  dialogs->ExpectForm(u"TfrmRVFillColor"_s, [this](QDialog& d) {
    auto& form = static_cast<TfrmRVFillColor&>(d);
    EXPECT_EQ(form.cmbApplyTo->currentText(), u"text"_s) << "a selection";
    form.cmbApplyTo->setCurrentIndex(form.cmbApplyTo->findText(u"paragraph"_s));
    EXPECT_TRUE(form.btnPadding->isEnabled());
    dialogs->ExpectForm(u"TfrmRVFourSides"_s, [](QDialog& s) {
      auto& sides = static_cast<TfrmRVFourSides&>(s);
      EXPECT_TRUE(sides.cbEqual->isChecked()) << "all four 0";
      // Unchecked first, since the four boxes would otherwise follow one another and could not
      // take different values.
      sides.cbEqual->click();
      sides.seLeft->setText(u"1"_s);
      sides.seTop->setText(u"2"_s);
      sides.seRight->setText(u"3"_s);
      sides.seBottom->setText(u"4"_s);
      // Checking the box again replaces the four values by their average without the fraction: 10
      // / 4 gives 2, the value the paragraphs are checked for below.
      sides.cbEqual->click();
      EXPECT_EQ(sides.seTop->text(), u"2"_s) << "(1 + 2 + 3 + 4) / 4";
      EXPECT_EQ(sides.seRight->text(), u"2"_s);
      shots::Shot(&sides, "TfrmRVFourSides");
      Click(sides, "btnOk");
      return sides.result();
    });
    form.btnPadding->click();
    form.Cell(1)->click();  // Black
    Click(form, "btnOk");
    return form.result();
  });
  ASSERT_TRUE(fill.Execute());
  for (int i : {0, 2}) {
    EXPECT_EQ(ParaOf(i).Background.Color, clBlack) << i;
    EXPECT_EQ(ParaOf(i).Background.BorderOffsets, (TRVRect4{2, 2, 2, 2})) << i;
  }
  EXPECT_TRUE(dialogs->AllConsumed());
}

// Adds up the lines and gaps of a border. Width 2 with a gap of 1 gives 2 + 1 + 2 = 5 for double
// and 3 x 2 + 2 x 1 = 8 for triple. The two thick types count one line double: 3 x 2 + 1 = 7 and 3
// x 1 + 4 = 7. Single ignores the gap, and no border is 0 whatever its widths say.
TEST(ParagraphBorder, TotalWidthByType) {
  const struct {
    TRVBorderStyle style;
    int width, internal, total;
  } cases[] = {{rvbNone, 3, 2, 0},      {rvbSingle, 3, 2, 3},         {rvbDouble, 2, 1, 5},
               {rvbTriple, 2, 1, 8},    {rvbThickInside, 2, 1, 7},    {rvbThickOutside, 1, 4, 7}};
  for (const auto& c : cases) {
    TRVBorder border;
    border.Style = c.style;
    border.Width = c.width;
    border.InternalWidth = c.internal;
    EXPECT_EQ(RVBorderTotalWidth(border), c.total) << int(c.style);
  }
}

// The second paragraph carries a thick red border without its top side.
TEST_F(FormatDialogsTest, ParagraphBorderOnDisagreeingParagraphsLeavesTheirBordersAlone) {
  // A copy is changed and stored back, so bordered stays at hand to compare with after the
  // command.
  TParaInfo bordered = edit.Style()->ParaStyles[1];
  bordered.Border.Style = rvbSingle;
  bordered.Border.Width = 8;
  bordered.Border.Color = clRed;
  bordered.Border.VisibleBorders = rvbAll & ~rvbTop;
  edit.Style()->ParaStyles[1] = bordered;
  SelectAll();
  // Taken before the command runs, to count the styles it adds.
  const int paraStyles = int(edit.Style()->ParaStyles.size());
  TrvActionParaBorder command;
  command.ControlPanel = &panel;

  // Untouched OK: nothing changes.
  dialogs->ExpectForm(u"TfrmRVParaBrdr"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmRVParaBrdr&>(d);
    // One paragraph has no border and the other a single one, so type, width and colour are
    // undetermined here and OK must not write them.
    for (QRadioButton* b : form.rbType) EXPECT_FALSE(b->isChecked()) << "None and Single";
    EXPECT_EQ(form.cmbWidth->currentIndex(), -1);
    EXPECT_FALSE(form.cmbColor->Color().has_value());
    // Flat stands for a side that the paragraphs disagree on. The visible sides are compared even
    // where no border is drawn: the first paragraph has all sides set but type None.
    EXPECT_EQ(form.SideState(1), TfrmRVParaBrdr::Flat) << "the top differs";
    EXPECT_EQ(form.SideState(0), TfrmRVParaBrdr::Down) << "both draw the left";
    EXPECT_EQ(form.lblFill->text(), u"Transparent"_s) << "neither has a fill";
    shots::Shot(&form, "TfrmRVParaBrdr");
    Click(form, "btnOk");
    return form.result();
  });
  command.Execute();
  EXPECT_EQ(ParaOf(0).Border, TRVBorder()) << "still none";
  EXPECT_EQ(ParaOf(0).LeftIndent, 0);
  EXPECT_EQ(ParaOf(2).Border, bordered.Border);
  // The text of the bordered paragraph no longer runs into its border: 8 - 1.
  EXPECT_EQ(ParaOf(2).LeftIndent, 7);
  // One new style, for the bordered paragraph alone, whose indent went from 0 to 7; the first
  // paragraph still fits the style it had.
  EXPECT_EQ(int(edit.Style()->ParaStyles.size()), paraStyles + 1);

  // Only a fill colour and the top side: each border keeps its type, width and colour.
  dialogs->ExpectForm(u"TfrmRVParaBrdr"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmRVParaBrdr&>(d);
    form.pc->setCurrentIndex(1);
    form.grid->Cell(36)->click();  // Light Green
    EXPECT_EQ(form.lblFill->text(), u"Light Green"_s);
    shots::Shot(&form, "TfrmRVParaBrdr-background");
    form.pc->setCurrentIndex(0);
    // The top side was undetermined, so the shortcut makes it pressed for both paragraphs, and
    // just that flag is written.
    QTest::keyClick(&form, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(form.SideState(1), TfrmRVParaBrdr::Down);
    Click(form, "btnOk");
    return form.result();
  });
  ASSERT_TRUE(command.Execute());
  for (int i : {0, 2}) {
    EXPECT_EQ(ParaOf(i).Background.Color, QColorToTColor(QColor(204, 255, 204))) << i;
    EXPECT_EQ(ParaOf(i).Border.VisibleBorders, rvbAll) << i;
  }
  // The type was never chosen, so the first paragraph still has no border even though its sides
  // are all marked visible.
  EXPECT_EQ(ParaOf(0).Border.Style, rvbNone);
  EXPECT_EQ(ParaOf(2).Border.Style, rvbSingle);
  EXPECT_EQ(ParaOf(2).Border.Width, 8);
  EXPECT_EQ(ParaOf(2).Border.Color, clRed);
  EXPECT_EQ(ParaOf(2).Alignment, rvaCenter) << "the rest of the paragraph style stays";

  // One undo step takes it all back.
  ASSERT_TRUE(edit.Undo());
  EXPECT_EQ(ParaOf(0).Background.Color, clNone);
  EXPECT_EQ(ParaOf(2).Border.VisibleBorders, rvbAll & ~rvbTop);
  EXPECT_TRUE(dialogs->AllConsumed());
}

// Double, width 2, internal width 1: total width 5; with a left offset of 2
// and padding of 3 the text keeps 5 - 1 + 2 = 6 pixels from the border's side.
TEST_F(FormatDialogsTest, ParagraphBorderTypeOffsetsAndPaddingRaiseTheIndents) {
  edit.SetCaretPosition({edit.RVData(), 0, 0}, {edit.RVData(), 0, 0});
  TrvActionParaBorder command;
  command.ControlPanel = &panel;
  // This form opens three further dialogs. Their answers are queued after it, in the order its
  // buttons are clicked: margins, padding, then the colour dialog. Moving one of the clicks means
  // moving the matching answer.
  dialogs->ExpectForm(u"TfrmRVParaBrdr"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmRVParaBrdr&>(d);
    EXPECT_TRUE(form.rbType[rvbNone]->isChecked());
    EXPECT_FALSE(form.seInternalWidth->isEnabled());
    // A side pressed on a paragraph without a border gives it a single one on all sides.
    form.btnSide[2]->click();
    EXPECT_EQ(form.SideState(2), TfrmRVParaBrdr::Up) << "drawn, were there a border";
    EXPECT_TRUE(form.rbType[rvbNone]->isChecked());
    form.btnSide[2]->click();
    EXPECT_TRUE(form.rbType[rvbSingle]->isChecked());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(form.SideState(i), TfrmRVParaBrdr::Down) << i;
    form.rbType[rvbDouble]->click();
    EXPECT_TRUE(form.seInternalWidth->isEnabled());
    // Entry 1 of the list is a width of 2, as the entries begin at 1.
    form.cmbWidth->setCurrentIndex(1);
    form.seInternalWidth->setText(u"1"_s);
    form.cmbColor->setCurrentIndex(form.cmbColor->findText(u"Blue"_s));
    form.btnMargins->click();
    form.pc->setCurrentIndex(1);
    form.btnPadding->click();
    // A colour outside the grid is named by its components.
    form.btnMore->click();
    // The colour picked is #123456, and the label gives its parts in decimal: 0x12 is 18, 0x34 is
    // 52 and 0x56 is 86.
    EXPECT_EQ(form.lblFill->text(), u"RGB(18,52,86)"_s);
    form.pc->setCurrentIndex(0);
    shots::Shot(&form, "TfrmRVParaBrdr-double");
    Click(form, "btnOk");
    return form.result();
  });
  // The text margins and padding prompts it opens.
  dialogs->ExpectForm(u"TfrmRVFourSides"_s, [](QDialog& s) {
    auto& sides = static_cast<TfrmRVFourSides&>(s);
    EXPECT_EQ(sides.windowTitle(), u"Text Margins"_s);
    EXPECT_EQ(sides.gb->title().trimmed(), u"Border offsets"_s);
    // The boxes start out equal; unlinking them keeps the 2 on the left side, so the indents
    // checked below differ from side to side.
    sides.cbEqual->click();
    sides.seLeft->setText(u"2"_s);
    Click(sides, "btnOk");
    return sides.result();
  });
  dialogs->ExpectForm(u"TfrmRVFourSides"_s, [](QDialog& s) {
    auto& sides = static_cast<TfrmRVFourSides&>(s);
    EXPECT_EQ(sides.windowTitle(), u"Padding"_s);
    sides.cbEqual->click();
    sides.seLeft->setText(u"3"_s);
    sides.seTop->setText(u"9"_s);
    Click(sides, "btnOk");
    return sides.result();
  });
  dialogs->Expect(TDialogKind::Color, u"ColorDialog"_s, Path(u"#123456"_s));
  ASSERT_TRUE(command.Execute());
  const TParaInfo& p = ParaOf(0);
  EXPECT_EQ(p.Background.Color, QColorToTColor(QColor(0x12, 0x34, 0x56)));
  EXPECT_EQ(p.Border.Style, rvbDouble);
  EXPECT_EQ(p.Border.Width, 2);
  EXPECT_EQ(p.Border.InternalWidth, 1);
  EXPECT_EQ(p.Border.Color, clBlue);
  EXPECT_EQ(p.Border.BorderOffsets.Left, 2);
  EXPECT_EQ(p.Background.BorderOffsets.Left, 3);
  // The indent is the larger of two needs: the border with its offset, 5 - 1 + 2 = 6, and the
  // padding, 3. At the top it is 4 against 9, on the right 4 against 0.
  EXPECT_EQ(p.LeftIndent, 6) << "5 - 1 + 2";
  EXPECT_EQ(p.SpaceBefore, 9) << "the top padding is larger than 5 - 1 + 0";
  EXPECT_EQ(p.RightIndent, 4);
  EXPECT_EQ(ParaOf(2).Border.Style, rvbNone) << "the caret's paragraph only";

  // Cancel changes nothing.
  dialogs->ExpectForm(u"TfrmRVParaBrdr"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmRVParaBrdr&>(d);
    EXPECT_TRUE(form.rbType[rvbDouble]->isChecked());
    EXPECT_EQ(form.cmbWidth->currentIndex(), 1);
    form.rbType[rvbNone]->click();
    Click(form, "btnCancel");
    return form.result();
  });
  EXPECT_FALSE(command.Execute());
  EXPECT_EQ(ParaOf(0).Border.Style, rvbDouble);
  EXPECT_TRUE(dialogs->AllConsumed());
}

// Works on the form without a command: values go in with SetTableBorder and come back from
// GetTableBorder, first for a table of cases and then through a chain of clicks on one form.
TEST_F(FormatDialogsTest, TableBorderTypesColoursAndWidths) {
  const struct {
    TRVTableBorderStyle style;
    int width;
    const char* pick;  // a colour chosen in the first box, or nothing
    TRVTableBorderStyle expectedStyle;
    int expectedWidth;
  } cases[] = {
      {rvtbLowered, 3, nullptr, rvtbLowered, 3},       // read back unchanged
      {rvtbLowered, 3, "Red", rvtbLoweredColor, 3},    // a colour of its own
      {rvtbRaised, 12, nullptr, rvtbRaised, 1},        // beyond the list: the first entry
      {rvtbColor, 2, nullptr, rvtbColor, 2},
  };
  for (const auto& c : cases) {
    TfrmRVTableBrdr form;
    form.SetTableBorder(c.style, clBtnHighlight, clRed, c.width);
    if (c.pick) form.cmbColor->setCurrentIndex(form.cmbColor->findText(QString::fromLatin1(c.pick)));
    // The results are passed in and out, so they start from the values that were set. Mind the
    // argument order: SetTableBorder takes the colour before the width, GetTableBorder the width
    // before the colour.
    TRVTableBorderStyle style = c.style;
    TColor light = clBtnHighlight, color = clRed;
    int width = c.width;
    form.GetTableBorder(style, light, width, color);
    EXPECT_EQ(style, c.expectedStyle) << int(c.style) << ' ' << c.width;
    EXPECT_EQ(width, c.expectedWidth) << int(c.style) << ' ' << c.width;
  }

  // No border: width 0, and a colour chosen then makes it sunken; flat has no light colour.
  TfrmRVTableBrdr form;
  form.SetTableBorder(rvtbRaised, clBtnHighlight, clWindowText, 0);
  // Width 0 outweighs the style: a raised border of no width is shown as None, with no entry
  // chosen in the width list.
  EXPECT_TRUE(form.rbType[TfrmRVTableBrdr::None]->isChecked());
  EXPECT_EQ(form.cmbWidth->currentIndex(), -1);
  form.rbType[TfrmRVTableBrdr::Flat]->click();
  EXPECT_EQ(form.cmbWidth->currentIndex(), 0);
  EXPECT_FALSE(form.cmbLightColor->isVisibleTo(&form));
  EXPECT_EQ(form.lblColor->text(), u"&Color:"_s);
  form.rbType[TfrmRVTableBrdr::None]->click();
  EXPECT_EQ(form.cmbWidth->currentIndex(), -1);
  form.cmbColor->setCurrentIndex(form.cmbColor->findText(u"Blue"_s));
  // Going from None to a border by way of the colour also needs a width, which is why 1 comes back
  // below although 0 was passed in.
  EXPECT_TRUE(form.rbType[TfrmRVTableBrdr::Sunken]->isChecked());
  EXPECT_TRUE(form.cmbLightColor->isVisibleTo(&form));
  TRVTableBorderStyle style = rvtbRaised;
  TColor light = clBtnHighlight, color = clWindowText;
  int width = 0;
  form.GetTableBorder(style, light, width, color);
  EXPECT_EQ(style, rvtbLoweredColor);
  EXPECT_EQ(color, clBlue);
  EXPECT_EQ(width, 1);
  shots::Shot(&form, "TfrmRVTableBrdr");
}

TEST_F(FormatDialogsTest, TableBackgroundNeedsAPictureForAPosition) {
  QTemporaryDir dir;
  // Both names end in .png, so the failure below comes from the contents of the file and not from
  // its extension.
  const QString png = dir.filePath(u"tile.png"_s), text = dir.filePath(u"notes.png"_s);
  QImage tile(8, 8, QImage::Format_RGB32);
  tile.fill(QColor(0, 128, 0));
  ASSERT_TRUE(tile.save(png));
  QFile notes(text);
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  notes.write("not a picture");
  // Closed before the dialog reads it, so that the text is really in the file.
  notes.close();

  TfrmRVTableBack form;
  form.SetBackground(clNone, rvbsColor, TRVGraphic());
  EXPECT_TRUE(form.btnOk->isEnabled());
  EXPECT_FALSE(form.panel->btnSave->isEnabled());
  EXPECT_FALSE(form.panel->btnClear->isEnabled());
  // A position needs a picture to go with it, so OK is switched off until one is opened or the
  // position is taken back.
  form.rbPosition[2]->click();
  EXPECT_FALSE(form.btnOk->isEnabled()) << "centred, but no picture";

  // A file that is no picture is said and changes nothing.
  form.rbPosition[0]->click();
  // One click on Open leads to two dialogs, the file choice and then the error message, so both
  // answers are queued ahead in that order.
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(text));
  dialogs->Expect(TDialogKind::MessageBox, u"Error loading image file"_s, Ok());
  form.panel->btnOpen->click();
  EXPECT_FALSE(form.panel->HasPicture());
  EXPECT_TRUE(form.rbPosition[0]->isChecked());

  // A picture opened without a position is tiled.
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(png));
  form.panel->btnOpen->click();
  EXPECT_TRUE(form.panel->HasPicture());
  EXPECT_TRUE(form.rbPosition[1]->isChecked());
  EXPECT_TRUE(form.btnOk->isEnabled());
  shots::Shot(&form, "TfrmRVTableBack");
  TRVItemBackgroundStyle style = rvbsColor;
  TRVGraphic picture;
  form.GetBackground(style, picture);
  EXPECT_EQ(style, rvbsTiled);
  EXPECT_EQ(picture.Width(), 8);

  // Saved in its own format; Clear goes back to no position.
  dialogs->Expect(TDialogKind::SaveFile, u"sd"_s, Path(dir.filePath(u"copy"_s)));
  form.panel->btnSave->click();
  // The name was given without an extension; the panel added the one that fits the format of the
  // picture.
  EXPECT_EQ(QImage(dir.filePath(u"copy.png"_s)).size(), QSize(8, 8));
  form.panel->btnClear->click();
  EXPECT_TRUE(form.rbPosition[0]->isChecked());
  form.GetBackground(style, picture);
  EXPECT_EQ(style, rvbsColor);
  // The variable still held the tile from the check above, so an empty picture here shows that it
  // was overwritten and not just left alone.
  EXPECT_TRUE(picture.IsEmpty());
  EXPECT_TRUE(dialogs->AllConsumed());
}

// The editor's colour, picture and margins through the background command,
// as one undoable change.
TEST_F(FormatDialogsTest, BackgroundColourPictureAndPaddingOfTheEditor) {
  QTemporaryDir dir;
  const QString png = dir.filePath(u"paper.png"_s);
  QImage paper(12, 12, QImage::Format_RGB32);
  paper.fill(QColor(255, 255, 153));
  ASSERT_TRUE(paper.save(png));
  // With no colour of its own the editor shows the one of its style sheet, which is what the
  // dialog must offer as the current colour.
  edit.Color = clNone;
  edit.Style()->Color = QColorToTColor(QColor(204, 255, 255));  // Light Turquoise
  // Taken after the colours are set up, so that undo is compared with the state the command
  // started from.
  const TRVDocumentProps before = edit.DocumentProps();
  TrvActionBackground command;
  command.ControlPanel = &panel;

  dialogs->ExpectForm(u"TfrmRVBack"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmRVBack&>(d);
    EXPECT_EQ(form.cmbColor->currentText(), u"Light Turquoise"_s) << "the style sheet's colour";
    EXPECT_TRUE(form.rbPosition[bsNoBitmap]->isChecked());
    EXPECT_FALSE(form.panel->btnSave->isEnabled());
    form.cmbColor->setCurrentIndex(form.cmbColor->findText(u"Pale Blue"_s));
    // Opens the file dialog, answered by the first of the two answers queued after this form; the
    // margins button further down uses the second.
    form.panel->btnOpen->click();
    EXPECT_TRUE(form.rbPosition[bsTiled]->isChecked()) << "Fixed Tiles for a first picture";
    EXPECT_TRUE(form.panel->btnClear->isEnabled());
    form.rbPosition[bsCentered]->click();
    form.btnMargins->click();
    // The sample already has the new margins while the form is open; the editor gets them on OK.
    EXPECT_EQ(form.sample->Props.LeftMargin, 20);
    shots::Shot(&form, "TfrmRVBack");
    Click(form, "btnOk");
    return form.result();
  });
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(png));
  dialogs->ExpectForm(u"TfrmRVFourSides"_s, [](QDialog& s) {
    auto& sides = static_cast<TfrmRVFourSides&>(s);
    EXPECT_TRUE(sides.cbEqual->isChecked()) << "5 on every side";
    EXPECT_EQ(sides.seLeft->text(), u"5"_s);
    sides.seLeft->setText(u"20"_s);  // all four follow
    Click(sides, "btnOk");
    return sides.result();
  });
  ASSERT_TRUE(command.Execute());
  EXPECT_EQ(edit.Color, QColorToTColor(QColor(153, 204, 255)));
  EXPECT_EQ(edit.BackgroundStyle, bsCentered);
  EXPECT_EQ(edit.BackgroundBitmap.Width(), 12);
  EXPECT_EQ(edit.LeftMargin, 20);
  // Just the left side was typed, so a bottom margin of 20 shows that the linked boxes followed
  // and were applied.
  EXPECT_EQ(edit.BottomMargin, 20);
  EXPECT_TRUE(edit.Modified);

  // One undo step brings all of it back; redo again.
  const TRVDocumentProps after = edit.DocumentProps();
  ASSERT_TRUE(edit.Undo());
  EXPECT_EQ(edit.DocumentProps(), before);
  ASSERT_TRUE(edit.Redo());
  EXPECT_EQ(edit.DocumentProps(), after);

  // Clear keeps the colour and margins; Cancel changes nothing.
  dialogs->ExpectForm(u"TfrmRVBack"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmRVBack&>(d);
    EXPECT_TRUE(form.rbPosition[bsCentered]->isChecked());
    // Clears the picture in the form alone; the Cancel that follows must leave the one in the
    // editor.
    form.panel->btnClear->click();
    EXPECT_FALSE(form.panel->btnSave->isEnabled());
    Click(form, "btnCancel");
    return form.result();
  });
  EXPECT_FALSE(command.Execute());
  EXPECT_EQ(edit.DocumentProps(), after);
  EXPECT_TRUE(dialogs->AllConsumed());
}

// The first paragraph has stops at 20 (left) and 40 (right, dotted); the
// second the same and one at 60: the dialog lists the two they share.
TEST_F(FormatDialogsTest, ParagraphTabStopsSharedDeletedAndSet) {
  // A stop is its position, its alignment and its leader text. 20 and 40 are the same in both
  // paragraphs, leader included, and 60 is in the second one.
  const TRVTabInfo at20{20, rvtaLeft, {}}, at40{40, rvtaRight, u"."_s}, at60{60, rvtaCenter, {}};
  edit.Style()->ParaStyles[0].Tabs = {at20, at40};
  edit.Style()->ParaStyles[1].Tabs = {at20, at40, at60};
  SelectAll();
  TrvActionParagraph paragraph;
  paragraph.ControlPanel = &panel;
  dialogs->ExpectForm(u"TfrmRVPara"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmRVPara&>(d);
    form.pc->setCurrentWidget(form.tsTabs);
    EXPECT_EQ(form.lstTabs->count(), 2);
    // The next line uses item 1, so a wrong count ends the answer here. The cast to int gives the
    // lambda the same return type as result().
    if (form.lstTabs->count() != 2) return int(mrCancel);
    EXPECT_EQ(form.lstTabs->item(1)->text(), u"40"_s);
    EXPECT_EQ(form.lblDeleted->text(), u"(None)"_s);
    form.lstTabs->setCurrentRow(1);
    // Selecting a row from code does not send itemClicked, so it is emitted to fill the fields as
    // a user's click would.
    emit form.lstTabs->itemClicked(form.lstTabs->item(1));
    EXPECT_EQ(form.seTabPos->text(), u"40"_s);
    EXPECT_TRUE(form.rbTabRight->isChecked());
    EXPECT_TRUE(form.rbLeader[1]->isChecked()) << "full stops";
    form.btnDelete->click();
    form.seTabPos->clear();
    QTest::keyClicks(form.seTabPos, u"20"_s);
    EXPECT_TRUE(form.rbLeader[0]->isChecked()) << "a typed position starts with no leader";
    form.btnDelete->click();
    form.seTabPos->setText(u"40"_s);
    form.btnDelete->click();
    // 40 was deleted twice and 20 in between, yet the text names each once and in ascending order.
    EXPECT_EQ(form.lblDeleted->text(), u"20; 40."_s);
    EXPECT_EQ(form.lstTabs->count(), 0);
    form.seTabPos->setText(u"80"_s);
    form.rbTabCenter->click();
    form.rbLeader[2]->click();
    form.btnSet->click();
    EXPECT_EQ(form.lstTabs->count(), 1);
    EXPECT_TRUE(form.lstTabs->currentItem() && form.lstTabs->currentItem()->text() == u"80"_s);
    shots::Shot(&form, "TfrmRVPara-tabs");
    Click(form, "btnOk");
    return form.result();
  });
  ASSERT_TRUE(paragraph.Execute());
  const TRVTabInfo at80{80, rvtaCenter, u"-"_s};
  // The shared stops 20 and 40 are gone and 80 is new. The command applies the differences to each
  // paragraph and does not write the list shown over them.
  EXPECT_EQ(ParaOf(0).Tabs, (QVector<TRVTabInfo>{at80}));
  EXPECT_EQ(ParaOf(2).Tabs, (QVector<TRVTabInfo>{at60, at80})) << "a stop not shared stays";

  // Delete All takes every stop of every selected paragraph.
  dialogs->ExpectForm(u"TfrmRVPara"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmRVPara&>(d);
    // 80 is now the one stop both paragraphs have, so 60 is not listed, but Delete All still
    // removes it.
    EXPECT_EQ(form.lstTabs->count(), 1);
    form.btnDeleteAll->click();
    EXPECT_EQ(form.lblDeleted->text(), u"All."_s);
    EXPECT_FALSE(form.btnDeleteAll->isEnabled());
    Click(form, "btnOk");
    return form.result();
  });
  ASSERT_TRUE(paragraph.Execute());
  EXPECT_TRUE(ParaOf(0).Tabs.isEmpty());
  EXPECT_TRUE(ParaOf(2).Tabs.isEmpty());

  // Tabs written as spaces: no Tabs tab, and OK leaves the stops alone.
  edit.Style()->ParaStyles[edit.RVData()->GetItemPara(0)].Tabs = {at20};
  // A value other than 0 replaces tabs by spaces, so the form hides its tab page, and the hidden
  // page must not write anything on OK.
  edit.Style()->SpacesInTab = 4;
  dialogs->ExpectForm(u"TfrmRVPara"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmRVPara&>(d);
    EXPECT_FALSE(form.pc->isTabVisible(form.pc->indexOf(form.tsTabs)));
    Click(form, "btnOk");
    return form.result();
  });
  paragraph.Execute();
  EXPECT_EQ(ParaOf(0).Tabs, (QVector<TRVTabInfo>{at20}));
  EXPECT_TRUE(dialogs->AllConsumed());
}

// A border of total width 3 with a left offset of 2 keeps the left indent at 4 or more.
TEST_F(FormatDialogsTest, ParagraphIndentsStayClearOfTheBorder) {
  // Changes the paragraph style in place, so the first paragraph has the border before the dialog
  // opens.
  TParaInfo& p = edit.Style()->ParaStyles[0];
  p.Border.Style = rvbSingle;
  p.Border.Width = 3;
  p.Border.BorderOffsets.Left = 2;
  p.LeftIndent = 10;
  edit.SetCaretPosition({edit.RVData(), 0, 0}, {edit.RVData(), 0, 0});
  TrvActionParagraph paragraph;
  paragraph.ControlPanel = &panel;
  dialogs->ExpectForm(u"TfrmRVPara"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmRVPara&>(d);
    form.seLeft->setText(u"0"_s);
    Click(form, "btnOk");
    return form.result();
  });
  ASSERT_TRUE(paragraph.Execute());
  // The 0 entered is raised to 3 - 1 + 2 = 4, the total width less one plus the offset.
  EXPECT_EQ(ParaOf(0).LeftIndent, 4);
}

// A UI language whose table translates some dialog messages shows them in
// the next dialog; the rest stay English.
TEST_F(FormatDialogsTest, DialogTextsFollowTheUILanguagesTable) {
  // The table is global and shared with other tests, so it is moved out here and put back at the
  // end.
  auto saved = std::move(SL_UI_TEXTS);
  // Two entries translate a numbered dialog message. The one with x for its number and the one
  // with no text are there to show that such lines do not upset the form.
  SL_UI_TEXTS = std::make_unique<TUITextTable>(
      QStringList{u"IDS_OK=OK"_s, u"IDS_RV_311=Schriftart"_s, u"IDS_RV_209=Abbrechen"_s, u"IDS_RV_x=broken"_s,
                  u"IDS_RV_312="_s});
  {
    // The texts are read when a form is made, so each table is tested with a form of its own,
    // created after the table is in place.
    TfrmRVFont form;
    EXPECT_EQ(form.windowTitle(), u"Schriftart"_s);
    EXPECT_EQ(form.btnCancel->text(), u"Abbrechen"_s);
    EXPECT_EQ(form.btnOk->text(), u"OK"_s) << "not translated: English";
  }
  SL_UI_TEXTS = std::make_unique<TUITextTable>(QStringList{u"IDS_OK=OK"_s});
  {
    TfrmRVFont form;
    EXPECT_EQ(form.windowTitle(), u"Font"_s) << "back to English with the next dialog";
  }
  SL_UI_TEXTS = std::move(saved);
  // Putting the table back does not touch the dialog messages already loaded, so they are emptied
  // separately.
  LoadDialogMessages({});
}

TEST_F(FormatDialogsTest, FourSidesEqualValuesFollowOneAnother) {
  TfrmRVFourSides sides;
  sides.SetSideValues({3, 3, 3, 3}, rvbLeft | rvbTop | rvbRight);
  // The values are equal, but the bottom is missing from the mask of known sides, and an unknown
  // side cannot count as equal.
  EXPECT_FALSE(sides.cbEqual->isChecked()) << "one side undetermined";
  sides.SetSideValues({3, 3, 3, 3}, rvbAll);
  EXPECT_TRUE(sides.cbEqual->isChecked());
  sides.seTop->clear();
  TRVRect4 values;
  // Starts with all four flags set, so the 0 expected below can only come from the call. The
  // emptied top box emptied the other three, leaving no side with a value.
  quint8 valid = rvbAll;
  sides.GetSideValues(values, valid);
  EXPECT_EQ(valid, 0) << "all four follow the emptied one";
}

TEST_F(FormatDialogsTest, PasteSpecialListsExactlyTheClipboardsFormats) {
  const struct {
    QStringList mime;
    bool image;
    QStringList shown;
  } cases[] = {
      {{u"text/plain"_s}, false, {u"Text"_s}},
      {{u"text/plain"_s, u"text/rtf"_s}, false, {u"Rich text format"_s, u"Text"_s}},
      {{u"text/rtf"_s, QString::fromLatin1(kRVFMimeType), u"text/plain"_s}, true,
       {u"RichView Format"_s, u"Rich text format"_s, u"Text"_s, u"Bitmap picture"_s}},
  };
  TrvActionPasteSpecial paste;
  paste.ControlPanel = &panel;
  edit.SetCaretPosition({edit.RVData(), 0, 0}, {edit.RVData(), 0, 0});
  for (const auto& c : cases) {
    // Created with new and never deleted here, because the clipboard takes ownership in
    // setMimeData.
    auto* mime = new QMimeData;
    // Formats other than plain text get the same short bytes. The list depends on which formats
    // are present, and Cancel keeps the data from being read as a document.
    for (const QString& format : c.mime) mime->setData(format, format == u"text/plain"_s ? "pasted" : "{\\rtf1 x}");
    if (c.image) {
      QImage image(4, 4, QImage::Format_RGB32);
      image.fill(Qt::red);
      mime->setImageData(image);
    }
    QGuiApplication::clipboard()->setMimeData(mime);
    QStringList shown;
    dialogs->ExpectForm(u"TfrmRVList"_s, [&shown](QDialog& d) {
      auto& form = static_cast<TfrmRVList&>(d);
      for (int i = 0; i < form.lst->count(); ++i) shown << form.lst->item(i)->text();
      shots::Shot(&form, "TfrmRVList");
      Click(form, "btnCancel");
      return form.result();
    });
    EXPECT_FALSE(paste.Execute());
    // The whole list is compared, order included. In the last case the formats are offered in
    // another order than they are shown, so the dialog has an order of its own.
    EXPECT_EQ(shown, c.shown) << c.mime.join(u',').toStdString();
  }
  // Text chosen: the text is pasted.
  auto* mime = new QMimeData;
  mime->setText(u"pasted"_s);
  QGuiApplication::clipboard()->setMimeData(mime);
  // OK without choosing a row takes the entry already selected, which with plain text on the
  // clipboard is the only one.
  dialogs->ExpectForm(u"TfrmRVList"_s, [](QDialog& d) {
    Click(d, "btnOk");
    return d.result();
  });
  EXPECT_TRUE(paste.Execute());
  EXPECT_TRUE(edit.RVData()->GetItemText(0).startsWith(u"pasted"_s));
  // An empty clipboard shows nothing.
  QGuiApplication::clipboard()->clear();
  // No answer is queued for this call: with nothing to paste the command returns before it opens a
  // dialog.
  EXPECT_FALSE(paste.Execute());
  EXPECT_TRUE(dialogs->AllConsumed());
}

TEST_F(FormatDialogsTest, SymbolDialogInsertsTheChosenCharacterInItsFont) {
  edit.SetCaretPosition({edit.RVData(), 0, 0}, {edit.RVData(), 0, 0});
  TrvActionInsertSymbol symbol;
  symbol.ControlPanel = &panel;
  QString font;
  dialogs->ExpectForm(u"TfrmRVInsertSymbol"_s, [&font](QDialog& d) {
    auto& form = static_cast<TfrmRVInsertSymbol&>(d);
    form.cmbCharset->setCurrentIndex(form.cmbCharset->findText(u"Unicode"_s));
    // Selecting a character from code also moves the block list to the block it lies in.
    form.SelectSymbol(QChar(0x2192));
    EXPECT_EQ(form.cmbBlock->currentText(), u"Arrows"_s);
    EXPECT_TRUE(form.Label1->text().contains(u"2192"_s)) << form.Label1->text().toStdString();
    // Kept outside the form, as the font is compared after the dialog has closed.
    font = form.FontName();
    Click(form, "btnOk");
    return form.result();
  });
  ASSERT_TRUE(symbol.Execute());
  EXPECT_EQ(edit.RVData()->GetItemText(0).left(1), QString(QChar(0x2192)));
  // The character is in the face the dialog showed (a face standing in for
  // the one asked for keeps the name asked for).
  EXPECT_EQ(QFontInfo(QFont(FontOf(0).FontName)).family(), QFontInfo(QFont(font)).family());
  EXPECT_TRUE(dialogs->AllConsumed());
}

// The insert-symbol command opens on the bullet of the Symbol face in its own
// character set, with "Unicode" and the face's sets in the list; the second
// use opens on the symbol the first one inserted.
TEST_F(FormatDialogsTest, SymbolDialogOpensOnTheSymbolFaceAndThenOnTheLastSymbol) {
  edit.SetCaretPosition({edit.RVData(), 0, 0}, {edit.RVData(), 0, 0});
  TrvActionInsertSymbol symbol;
  symbol.ControlPanel = &panel;
  dialogs->ExpectForm(u"TfrmRVInsertSymbol"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmRVInsertSymbol&>(d);
    // isVisible is false until the form itself is shown, so it is shown here before the checks on
    // the two lists.
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.cmbFont->currentText(), QFontInfo(QFont(u"Symbol"_s)).family()) << "the Symbol face or its stand-in";
    EXPECT_TRUE(form.cmbCharset->isVisible());
    EXPECT_EQ(form.cmbCharset->itemText(0), u"Unicode"_s);
    EXPECT_EQ(form.cmbCharset->currentText(), u"Symbol"_s);
    EXPECT_FALSE(form.cmbBlock->isVisible()) << "blocks are Unicode's";
    // The codes 32 to 255 are 224 characters, which fill 8 rows of 28.
    EXPECT_EQ(form.dg->model()->rowCount(), 8) << "codes 32 to 255";
    // Code 183 is 183 - 32 = 151 places in, and 151 = 5 x 28 + 11, so it lies in row 5, column 11,
    // both counted from 0.
    EXPECT_EQ(form.dg->currentIndex().row(), 5);
    EXPECT_EQ(form.dg->currentIndex().column(), 11);
    EXPECT_EQ(form.Label1->text(), u"Character code: 183"_s);
    shots::Shot(&form, "symbol-dialog-symbol-set");
    form.cmbCharset->setCurrentIndex(form.cmbCharset->findText(u"Unicode"_s));
    EXPECT_TRUE(form.cmbBlock->isVisible());
    form.SelectSymbol(QChar(0x2192));
    Click(form, "btnOk");
    return form.result();
  });
  ASSERT_TRUE(symbol.Execute());
  EXPECT_EQ(edit.RVData()->GetItemText(0).left(1), QString(QChar(0x2192)));
  // The same command object runs again, so this dialog must open on Unicode and the arrow, not on
  // the Symbol face it began with.
  dialogs->ExpectForm(u"TfrmRVInsertSymbol"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmRVInsertSymbol&>(d);
    EXPECT_EQ(form.cmbCharset->currentText(), u"Unicode"_s);
    EXPECT_EQ(form.Symbol(), QChar(0x2192)) << "the symbol inserted last";
    EXPECT_EQ(form.cmbBlock->currentText(), u"Arrows"_s);
    Click(form, "btnCancel");
    return form.result();
  });
  EXPECT_FALSE(symbol.Execute());
  EXPECT_TRUE(dialogs->AllConsumed());
}

// The blocks of the Basic Multilingual Plane, each as many rows as its
// characters need; a cell past a block's end, or half of a surrogate pair,
// is no character and Insert is off; the zoom panel shows the selected
// character over its cell once the grid has the focus.
TEST_F(FormatDialogsTest, SymbolDialogShowsTheBlocksOfThePlaneWithTheZoomPanel) {
  TfrmRVInsertSymbol form;
  form.cmbCharset->setCurrentIndex(form.cmbCharset->findText(u"Unicode"_s));
  EXPECT_EQ(form.cmbBlock->count(), 122);
  for (const char* name : {"Thaana", "Devanagari", "Hiragana", "CJK Unified Ideographs", "Hangul Syllables",
                           "High Surrogates", "Private Use Area", "Specials"})
    EXPECT_GE(form.cmbBlock->findText(QString::fromLatin1(name)), 0) << name;
  EXPECT_EQ(form.cmbBlock->itemText(1), u"Basic Latin"_s);
  // The last of 122 entries, numbered from 0.
  EXPECT_EQ(form.cmbBlock->itemText(121), u"Specials"_s);

  form.show();
  form.dg->setFocus();
  QApplication::processEvents();
  // The empty cells follow from 28 columns: Latin Extended-A has 128 characters in 5 rows, 140 -
  // 128 = 12. Thaana has 64 in 3 rows, 84 - 64 = 20. Basic Latin starts at the space, so its 96
  // leave 112 - 96 = 16.
  const struct {
    const char* block;
    int rows;
    int emptyCells;
  } cases[] = {{"Latin Extended-A", 5, 12}, {"Thaana", 3, 20}, {"Basic Latin", 4, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    form.cmbBlock->setCurrentIndex(form.cmbBlock->findText(QString::fromLatin1(c.block)));
    QAbstractItemModel* model = form.dg->model();
    // Stops the test on a wrong count, because the cells tested next are addressed from the last
    // row.
    ASSERT_EQ(model->rowCount(), c.rows);
    // The first cell: a character, Insert on, its code shown.
    EXPECT_FALSE(form.Symbol().isNull());
    EXPECT_TRUE(form.btnOk->isEnabled());
    EXPECT_TRUE(form.Label1->text().startsWith(u"Character code: Unicode "_s)) << form.Label1->text().toStdString();
    // The last cells of the last row are none.
    form.dg->setCurrentIndex(model->index(c.rows - 1, 27 - c.emptyCells + 1));
    EXPECT_TRUE(form.Symbol().isNull());
    EXPECT_EQ(form.Label1->text(), u"(no character)"_s);
    EXPECT_FALSE(form.btnOk->isEnabled());
    // The last column is 27, so the last character sits at 27 less the empty cells: for Latin
    // Extended-A that is column 15, and column 16 is the first empty one. Both sides of the edge
    // are tested.
    form.dg->setCurrentIndex(model->index(c.rows - 1, 27 - c.emptyCells));
    EXPECT_FALSE(form.Symbol().isNull());
    EXPECT_TRUE(form.btnOk->isEnabled());
  }

  form.cmbBlock->setCurrentIndex(form.cmbBlock->findText(u"High Surrogates"_s));
  EXPECT_TRUE(form.Symbol().isNull()) << "half a surrogate pair is not inserted";
  EXPECT_FALSE(form.btnOk->isEnabled());

  form.SelectSymbol(QChar(0x0915));  // Devanagari KA
  EXPECT_EQ(form.cmbBlock->currentText(), u"Devanagari"_s);
  auto* zoom = form.findChild<QWidget*>(u"ZoomPanel"_s);
  ASSERT_NE(zoom, nullptr);
  EXPECT_TRUE(zoom->isVisible());
  // visualRect is in the coordinates of the grid's viewport and the panel's geometry in those of
  // the form, so the cell is moved to the form before the two are compared.
  const auto onForm = [&form](const QRect& r) { return QRect(form.dg->viewport()->mapTo(&form, r.topLeft()), r.size()); };
  const QRect cell = form.dg->visualRect(form.dg->currentIndex());
  EXPECT_TRUE(zoom->geometry().contains(onForm(cell))) << "the panel covers the selected cell";
  EXPECT_GE(zoom->height(), cell.height() + 20);
  shots::Shot(&form, "symbol-dialog-zoom");
  // Clicks go through the panel to the grid.
  const QModelIndex next = form.dg->model()->index(form.dg->currentIndex().row(), form.dg->currentIndex().column() + 1);
  const QRect nextCell = form.dg->visualRect(next);
  // A point 4 pixels into the next cell still lies under the panel, which is larger than the cell
  // it magnifies. The assertion that follows makes sure of it, as a click beside the panel would
  // show nothing.
  const QPoint underPanel(nextCell.left() + 4, nextCell.center().y());
  ASSERT_TRUE(zoom->geometry().contains(form.dg->viewport()->mapTo(&form, underPanel)));
  // childAt passes over widgets that let mouse events through, so finding the viewport shows that
  // the panel does not catch the click. The click below could not show this, because QTest sends
  // it straight to the viewport.
  EXPECT_EQ(form.childAt(form.dg->viewport()->mapTo(&form, underPanel)), form.dg->viewport())
      << "a click there reaches the grid";
  QTest::mouseClick(form.dg->viewport(), Qt::LeftButton, {}, underPanel);
  EXPECT_EQ(form.dg->currentIndex(), next);
  // One column to the right is one code further: 0x0915 is the 22nd place of its block, well
  // inside the first row.
  EXPECT_EQ(form.Symbol(), QChar(0x0916));
}

}  // namespace
}  // namespace zeruzi::fmt
