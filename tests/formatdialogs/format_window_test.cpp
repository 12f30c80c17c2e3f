// format_window_test.cpp
//
// The formatting dialogs opened by their commands in the real main window
// on the demo project, as a person uses them: words typed and selected in a
// page, Format > Font with Bold, Insert > Symbol, Table > Insert Table,
// Table > Split Cells and Insert Row Below at the table's end. Each dialog
// is answered through the strict responder and photographed when
// ZERUZI_SCREENSHOT_DIR is set; the page shows what the dialog chose.
#include <QAction>
#include <QBuffer>
#include <QRegularExpression>
#include <QCheckBox>
#include <QGroupBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QTextBlock>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QLabel>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QAbstractTextDocumentLayout>
#include <QTextTable>
#include <QScrollBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include "app/plini.h"
#include "compile/topic_rtf_writer.h"
#include "formatdialogs/format_window_fixture.h"
#include "mainwindow/tq_main_road.h"
#include "formatdialogs/ui/font_dialog.h"
#include "formatdialogs/ui/list_gallery_dialog.h"
#include "formatdialogs/ui/para_list_dialog.h"
#include "formatdialogs/ui/para_dialog.h"
#include "formatdialogs/ui/background_dialog.h"
#include "formatdialogs/ui/color_grid.h"
#include "formatdialogs/ui/para_border_dialog.h"
#include "formatdialogs/ui/symbol_dialog.h"
#include "formatdialogs/ui/picture_panel.h"
#include "formatdialogs/ui/table_border_dialog.h"
#include "formatdialogs/ui/table_dialogs.h"
#include "formatdialogs/ui/table_props_dialog.h"
#include "platform/richview/actions/rvtableactions.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvstyle.h"
#include "platform/richview/rvtable.h"
#include "platform/richview/view/rvmirror.h"
#include "platform/ui/scripted_responder.h"
#include "platform/sys/profile.h"
#include "pageprops/ui/tq_main_props.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;
using test::FormatWindowTest;

TEST_F(FormatWindowTest, FontAndSymbolFromTheMenus) {
  Open();
  TypeAndSelect(u"Emphasis"_s);
  Run("mnuFormatFont", "TfrmRVFont", [](QDialog& d) {
    auto& form = static_cast<fmt::TfrmRVFont&>(d);
    EXPECT_TRUE(form.lblSample->text().contains(u"Emphasis"_s));
    form.cbBold->click();
    form.cmbSize->setEditText(u"16"_s);
    Click(form, "btnOk");
  });
  const rv::TCustomRVData& d = *BodyEditor().RVData();
  int found = -1;
  for (int i = 0; i < d.ItemCount(); ++i)
    if (d.GetItemText(i) == u"Emphasis"_s) found = i;
  ASSERT_GE(found, 0) << "the word is an item of its own";
  const rv::TFontInfo& font = BodyEditor().Style()->TextStyles[d.GetItemStyle(found)];
  EXPECT_TRUE(font.Style & rv::fsBold);
  EXPECT_EQ(font.Size, 16);
  EXPECT_TRUE(BodyEditor().Modified);

  Key(Qt::Key_End);
  // The dialog opens on the Symbol face (or the one standing in for it
  // here); the author picks the caret's face and Unicode, and the rows are
  // tall enough for accents on capitals.
  const QString caretFont = BodyEditor().Style()->TextStyles[BodyEditor().CurTextStyleNo()].FontName;
  Run("mnuInsertSymbol", "TfrmRVInsertSymbol", [caretFont](QDialog& d) {
    auto& form = static_cast<fmt::TfrmRVInsertSymbol&>(d);
    EXPECT_EQ(form.cmbFont->currentText(), QFontInfo(QFont(u"Symbol"_s)).family());
    form.cmbFont->setCurrentIndex(form.cmbFont->findText(QFontInfo(QFont(caretFont)).family()));
    form.cmbCharset->setCurrentIndex(form.cmbCharset->findText(u"Unicode"_s));
    EXPECT_EQ(form.FontName(), QFontInfo(QFont(caretFont)).family()) << caretFont.toStdString();
    form.SelectSymbol(QChar(0x00C0));
    const QFont grid = form.dg->model()->data(form.dg->currentIndex(), Qt::FontRole).value<QFont>();
    EXPECT_GE(form.dg->rowHeight(form.dg->currentIndex().row()),
              QFontMetrics(grid).boundingRect(u"\u00C0\u00C9\u00C7"_s).height() + 6);
    form.SelectSymbol(QChar(0x00A9));
    Click(form, "btnOk");
  });
  EXPECT_TRUE(BodyText().contains(QChar(0x00A9)));
  for (int i = 0; i < d.ItemCount(); ++i)
    if (d.GetItemText(i).contains(QChar(0x00A9))) {
      EXPECT_EQ(BodyEditor().Style()->TextStyles[d.GetItemStyle(i)].FontName, caretFont) << "the caret's own face";
    }
  Shot("font-and-symbol");
}

// An autosized table just inserted spreads over the editor and fits it: no
// horizontal scroll bar, and its right edge is inside the page.
TEST_F(FormatWindowTest, AnAutosizedTableFitsTheEditorItIsInsertedIn) {
  Open();
  TypeAndSelect(u"Before"_s);
  Key(Qt::Key_End);
  Run("mnuTableInsert", "TfrmInsTable", [](QDialog& d) {
    auto& form = static_cast<fmt::TfrmInsTable&>(d);
    form.seColumns->setText(u"3"_s);
    form.seRows->setText(u"2"_s);
    EXPECT_TRUE(form.rbAutosize->isChecked()) << "Autosize is the first choice";
    Click(form, "btnOk");
  });
  rv::TRVTableItemInfo* table = FirstTable();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->BestWidth, 0);
  QCoreApplication::processEvents();
  Shot("autosized-table");
  QTextDocument* shown = Body()->document();
  QRectF tableRect;
  for (QTextFrame* frame : shown->rootFrame()->childFrames())
    if (auto* t = qobject_cast<QTextTable*>(frame)) tableRect = rv::RVTableRect(*shown, t);
  ASSERT_FALSE(tableRect.isNull());
  EXPECT_GT(tableRect.width(), Body()->viewport()->width() * 0.9) << "it spreads over the editor";
  EXPECT_LE(tableRect.right(), Body()->viewport()->width()) << "and ends inside it";
  EXPECT_EQ(Body()->horizontalScrollBar()->maximum(), 0) << "nothing to scroll to";
}

TEST_F(FormatWindowTest, TableInsertSplitAndRowsFromTheTableMenu) {
  Open();
  TypeAndSelect(u"Before"_s);
  Key(Qt::Key_End);
  Run("mnuTableInsert", "TfrmInsTable", [](QDialog& d) {
    auto& form = static_cast<fmt::TfrmInsTable&>(d);
    form.seColumns->setText(u"4"_s);
    form.seRows->setText(u"3"_s);
    form.rbCustom->click();
    form.seWidth->setText(u"50"_s);
    Click(form, "btnOk");
  });
  rv::TRVTableItemInfo* table = FirstTable();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->RowCount(), 3);
  EXPECT_EQ(table->ColCount(), 4);
  EXPECT_EQ(table->BestWidth, -50);

  // The caret into the last row's first cell, then split it into two columns.
  rv::TRVTableCellData* cell = table->Cells(2, 0);
  BodyEditor().SetCaretPosition({cell, 0, 0}, {cell, 0, 0});
  Body()->SyncCaretFromModel();
  Run("mnuTableSplitCells", "TfrmRVSplit", [](QDialog& d) {
    auto& form = static_cast<fmt::TfrmRVSplit&>(d);
    EXPECT_FALSE(form.rbOriginal->isEnabled());
    form.seColumns->setText(u"2"_s);
    form.seRows->setText(u"1"_s);
    Click(form, "btnOk");
  });
  table = FirstTable();
  EXPECT_EQ(table->ColCount(), 5);

  cell = table->Cells(2, 0);
  BodyEditor().SetCaretPosition({cell, 0, 0}, {cell, 0, 0});
  Body()->SyncCaretFromModel();
  Run("mnuTableInsertRowBelow", "TfrmInteger", [](QDialog& d) {
    auto& form = static_cast<fmt::TfrmInteger&>(d);
    form.seValue->setText(u"2"_s);
    Click(form, "btnOk");
  });
  EXPECT_EQ(FirstTable()->RowCount(), 5);

  // Table > Properties: the table's fill colour and padding, and the caret cell's alignment.
  Run("mnuTableProperties", "TfrmRVItemProp", [](QDialog& d) {
    auto& form = static_cast<fmt::TfrmRVItemProp&>(d);
    EXPECT_EQ(form.seTableWidth->text(), u"50"_s);
    EXPECT_EQ(form.cmbTableWidthUnit->currentText(), u"percent"_s);
    EXPECT_EQ(form.seCellPadding->text(), u"1"_s);
    form.cmbTableColor->setCurrentIndex(form.cmbTableColor->findText(u"Light Yellow"_s));
    form.seCellPadding->setText(u"4"_s);
    form.pc->setCurrentIndex(fmt::TfrmRVItemProp::tsCells);
    form.rbCenter->click();
    Click(form, "btnOk");
  });
  table = FirstTable();
  EXPECT_EQ(table->Color, rv::QColorToTColor(QColor(255, 255, 153)));
  EXPECT_EQ(table->CellHPadding, 4);
  EXPECT_EQ(table->BestWidth, -50) << "untouched";
  EXPECT_EQ(int(table->Cells(2, 0)->VAlign), int(rv::rvcMiddle));
  EXPECT_EQ(int(table->Cells(0, 0)->VAlign), int(rv::rvcVDefault)) << "only the caret cell";
  Shot("table-made");
}

TEST_F(FormatWindowTest, ACustomizedBulletStaysWithTheProject) {
  Open();
  TypeAndSelect(u"Listed"_s);
  ASSERT_FALSE(S_CUSTOM_LISTS_FILE.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(S_CUSTOM_LISTS_FILE)) << "a new project has no custom lists";
  const QString arrow(QChar(0x27A4));
  dialogs->ExpectForm(u"TfrmRVParaList"_s, [this, arrow](QDialog& d) {
    auto& form = static_cast<fmt::TfrmRVParaList&>(d);
    Shot(&form, "TfrmRVParaList");
    EXPECT_EQ(form.nb->currentIndex(), fmt::TfrmRVParaList::pgBullet);
    // Entry 4 is an 8-bit Wingdings "v", also on a level that was Unicode.
    form.rbBullet[4]->click();
    const rv::TRVListLevel chosen = form.List().Levels[0];
    EXPECT_EQ(int(chosen.ListType), int(rv::rvlstBullet));
    EXPECT_EQ(chosen.FormatString, u"v"_s);
    EXPECT_TRUE(chosen.FormatStringW.isEmpty());
    EXPECT_EQ(chosen.Font.Name, u"Wingdings"_s);
    // The bullet page's Font... gives the marker a face, size and style.
    QFont mono(u"DejaVu Sans Mono"_s, 20);
    mono.setBold(true);
    dialogs->Expect(TDialogKind::Font, u"FontDialog"_s, Path(mono.toString()));
    Click(form, "btnBulletFont");
    EXPECT_EQ(QFontInfo(form.rbBullet[4]->font()).family(), u"DejaVu Sans Mono"_s) << "the entry is drawn in it";
    EXPECT_EQ(form.List().Levels[0].Font.Size, 20);
    EXPECT_EQ(form.List().Levels[0].Font.Style, rv::fsBold);
    // Another character from the symbol dialog, which opens as the bullet editor.
    dialogs->ExpectForm(u"TfrmRVInsertSymbol"_s, [arrow](QDialog& s) {
      auto& symbols = static_cast<fmt::TfrmRVInsertSymbol&>(s);
      EXPECT_EQ(symbols.windowTitle(), u"Edit Bullet Character"_s);
      symbols.cmbFont->setCurrentText(u"DejaVu Sans"_s);
      symbols.SelectSymbol(arrow[0]);
      Click(symbols, "btnOk");
      return symbols.result();
    });
    form.btnBullet->click();
    EXPECT_EQ(form.rbBullet[4]->text(), arrow) << "the entry shows the new character";
    EXPECT_TRUE(form.rvPreview->toPlainText().contains(arrow)) << form.rvPreview->toPlainText().toStdString();
    Shot(&form, "TfrmRVParaList-bullet");
    Click(form, "btnOk");
    return form.result();
  });
  Run("mnuFormatBulletsAndNumbering", "TfrmRVListGallery", [this](QDialog& d) {
    auto& form = static_cast<fmt::TfrmRVListGallery&>(d);
    EXPECT_EQ(form.pc->currentIndex(), 0);
    EXPECT_EQ(form.lv[0]->currentRow(), 0) << "a paragraph without a list: None";
    // The numbering box and its start field are labelled, and show only for a chosen list.
    form.Choose(1, 0);
    EXPECT_FALSE(form.cmbNumbering->isVisibleTo(&form));
    EXPECT_FALSE(form.seStart->isVisibleTo(&form));
    form.Choose(1, 2);
    ASSERT_TRUE(form.lblNumbering->isVisibleTo(&form));
    EXPECT_EQ(form.lblNumbering->buddy(), form.cmbNumbering);
    EXPECT_TRUE(form.cmbNumbering->isVisibleTo(&form));
    EXPECT_GT(form.cmbNumbering->count(), 0);
    Shot(&form, "TfrmRVListGallery-numbered");
    form.Choose(0, 3);
    EXPECT_FALSE(form.btnReset->isEnabled()) << "entry 3 is its template";
    form.btnCustomize[0]->click();  // closes the gallery with OK
  });
  // The paragraph carries the customized list.
  const rv::TRVStyle& style = *BodyEditor().Style();
  bool found = false;
  for (const rv::TRVListInfo& list : style.ListStyles)
    if (!list.Levels.isEmpty() && list.Levels[0].FormatStringW == arrow) {
      found = true;
      EXPECT_EQ(list.Levels[0].Font.Size, 20) << "the size chosen stays after another character";
    }
  EXPECT_TRUE(found);
  // The project's custom lists file holds the gallery's lists.
  ASSERT_TRUE(QFileInfo::exists(S_CUSTOM_LISTS_FILE));
  EXPECT_TRUE(S_CUSTOM_LISTS_FILE.endsWith(u"Misc/CustomLists.ini"_s)) << S_CUSTOM_LISTS_FILE.toStdString();
  const TIniFileText ini(S_CUSTOM_LISTS_FILE);
  EXPECT_EQ(ini.ReadString(u"BulletedLists"_s, u"ListCount"_s, {}), u"7"_s);
  EXPECT_EQ(ini.ReadString(u"NumberedLists"_s, u"ListCount"_s, {}), u"7"_s);
  EXPECT_EQ(ini.ReadString(u"BulletedLists"_s, u"List2LvlFormatStringW0"_s, {}), u"A427"_s);

  // A fresh gallery, on a paragraph without a list, shows the change in entry 3; Cancel writes nothing.
  const QByteArray before = [] {
    QFile f(S_CUSTOM_LISTS_FILE);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  Key(Qt::Key_End, Qt::ControlModifier);
  Key(Qt::Key_Return);
  Run("mnuFormatBulletsAndNumbering", "TfrmRVListGallery", [arrow](QDialog& d) {
    auto& form = static_cast<fmt::TfrmRVListGallery&>(d);
    EXPECT_EQ(form.Bulleted()[2].Levels[0].FormatStringW, arrow);
    form.Choose(0, 3);
    EXPECT_TRUE(form.btnReset->isEnabled()) << "entry 3 differs from its template now";
    Click(form, "btnCancel");
  });
  QFile f(S_CUSTOM_LISTS_FILE);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
}

// The bullet page's symbol-face entries read as the characters the page
// draws for them, never as the bytes they are stored as ("§", "q", "v"); the
// chosen one is the preview's marker and, after OK, the page's marker.
TEST_F(FormatWindowTest, CustomizeListShowsSymbolBulletsAsThePageDrawsThem) {
  Open();
  TypeAndSelect(u"Symbols"_s);
  QString entry, previewed;
  dialogs->ExpectForm(u"TfrmRVParaList"_s, [this, &entry, &previewed](QDialog& d) {
    auto& form = static_cast<fmt::TfrmRVParaList&>(d);
    EXPECT_EQ(form.nb->currentIndex(), fmt::TfrmRVParaList::pgBullet);
    // Entries 0, 2 and 3: Symbol 0xB7, Wingdings 0xA7 and "q".
    const struct {
      int entry;
      QString stored;
    } symbols[] = {{0, QString(QChar(0xB7))}, {2, QString(QChar(0xA7))}, {3, u"q"_s}};
    for (const auto& s : symbols) {
      const QString shown = form.rbBullet[s.entry]->text();
      EXPECT_EQ(shown.size(), 1) << s.entry;
      if (shown.size() != 1) continue;
      EXPECT_NE(shown, s.stored) << "entry " << s.entry << " shows its stored byte";
      EXPECT_GE(shown[0].unicode(), 0x2000) << "entry " << s.entry << ": U+" << std::hex << int(shown[0].unicode());
      EXPECT_TRUE(QFontMetrics(form.rbBullet[s.entry]->font()).inFontUcs4(shown[0].unicode()))
          << "entry " << s.entry << " is drawn in a face that has its character";
    }
    form.rbBullet[3]->click();
    EXPECT_EQ(form.List().Levels[0].FormatString, u"q"_s) << "the level keeps the Wingdings byte";
    // To "1, 2, 3, ..." and back: the bullet comes back in its face and its
    // symbol set, or the byte would be a plain "q" to a reader of the page.
    form.cmbListType->setFocus();
    QTest::keyClick(form.cmbListType, Qt::Key_Down);
    EXPECT_EQ(form.nb->currentIndex(), fmt::TfrmRVParaList::pgNumber);
    EXPECT_EQ(form.List().Levels[0].Font.Charset, 0) << "the number takes its own font";
    QTest::keyClick(form.cmbListType, Qt::Key_Home);
    EXPECT_EQ(form.nb->currentIndex(), fmt::TfrmRVParaList::pgBullet);
    EXPECT_EQ(form.List().Levels[0].FormatString, u"q"_s);
    EXPECT_EQ(form.List().Levels[0].Font.Name, u"Wingdings"_s);
    EXPECT_EQ(form.List().Levels[0].Font.Charset, 2);
    entry = form.rbBullet[3]->text();
    previewed = form.rvPreview->toPlainText();
    Shot(&form, "TfrmRVParaList-wingdings");
    Click(form, "btnOk");
    return form.result();
  });
  Run("mnuFormatBulletsAndNumbering", "TfrmRVListGallery", [](QDialog& d) {
    auto& form = static_cast<fmt::TfrmRVListGallery&>(d);
    form.Choose(0, 2);
    form.btnCustomize[0]->click();
  });
  ASSERT_EQ(entry.size(), 1);
  EXPECT_TRUE(previewed.contains(entry)) << previewed.toStdString();
  EXPECT_FALSE(previewed.contains(u'q')) << "the preview draws the byte as a letter: " << previewed.toStdString();
  // The page's view draws the same character before the paragraph.
  QString drawn;
  for (QTextBlock block = Body()->document()->begin(); block.isValid() && drawn.isEmpty(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QString marker = it.fragment().charFormat().property(rv::RvMarkerText).toString();
      if (!marker.isEmpty()) {
        drawn = marker;
        break;
      }
    }
  EXPECT_EQ(drawn, entry);
  Shot("wingdings-bullet");
  // The page written as RTF names the marker's face with its symbol set.
  InstallTopicRtfWriter();  // as the program does at start-up
  QBuffer rtf;
  ASSERT_TRUE(rtf.open(QIODevice::WriteOnly));
  ASSERT_TRUE(BodyEditor().SaveRTFToStream(rtf));
  const QString written = QString::fromLatin1(rtf.data());
  const QRegularExpression face(uR"(\\fcharset(\d+)\s*Wingdings)"_s);
  const QRegularExpressionMatch m = face.match(written);
  ASSERT_TRUE(m.hasMatch()) << written.left(600).toStdString();
  EXPECT_EQ(m.captured(1), u"2"_s);
}

// Customize on a numbered list of the gallery: the number page shows the
// counters as <L1>.., a format typed there numbers the page, a lowered count
// keeps the further levels, a level turned into a picture bullet takes the
// picture, and a level switched to a bullet and back keeps its format.
TEST_F(FormatWindowTest, CustomizeListNumberPicturesAndLevels) {
  Open();
  TypeAndSelect(u"Counted"_s);
  QTemporaryDir dir;
  const QString png = dir.filePath(u"dot.png"_s);
  QImage dot(12, 12, QImage::Format_RGB32);
  dot.fill(Qt::red);
  ASSERT_TRUE(dot.save(png));
  dialogs->ExpectForm(u"TfrmRVParaList"_s, [this, png](QDialog& d) {
    auto& form = static_cast<fmt::TfrmRVParaList&>(d);
    EXPECT_EQ(form.seCount->text(), u"9"_s);
    EXPECT_EQ(form.lstLevels->count(), 9);
    EXPECT_EQ(form.nb->currentIndex(), fmt::TfrmRVParaList::pgNumber);
    EXPECT_EQ(form.gbPosition->title().trimmed(), u"Number position"_s);
    EXPECT_EQ(form.txtFormat->text(), u"<L1>."_s);
    EXPECT_FALSE(form.seStart->isVisibleTo(&form)) << "a start of 1 hides the box";
    form.seCount->selectAll();
    QTest::keyClicks(form.seCount, u"3"_s);
    QTest::keyClick(form.seCount, Qt::Key_Return);
    EXPECT_EQ(form.lstLevels->count(), 3);

    // A format typed with a plain "1" has no counter: the preview's three
    // items of the level all read "(1)".
    form.txtFormat->selectAll();
    QTest::keyClicks(form.txtFormat, u"(1)"_s);
    EXPECT_EQ(form.rvPreview->toPlainText().count(u"(1)"_s), 3) << form.rvPreview->toPlainText().toStdString();
    EXPECT_FALSE(form.rvPreview->toPlainText().contains(u"(2)"_s));
    // Level 1: "(<L1>)", marker aligned right; the items count (1), (2), (3).
    form.txtFormat->selectAll();
    QTest::keyClicks(form.txtFormat, u"(<L1>)"_s);
    form.cmbAlignment->setFocus();
    QTest::keyClick(form.cmbAlignment, Qt::Key_Down);
    EXPECT_EQ(form.cmbAlignment->currentIndex(), 1);
    const QString counted = form.rvPreview->toPlainText();
    EXPECT_TRUE(counted.indexOf(u"(1)"_s) >= 0 && counted.indexOf(u"(1)"_s) < counted.indexOf(u"(2)"_s) &&
                counted.indexOf(u"(2)"_s) < counted.indexOf(u"(3)"_s))
        << counted.toStdString();
    Shot(&form, "TfrmRVParaList-counted");
    // The number page's Font...: the marker in bold italic serif at 14 points.
    QFont serif(u"DejaVu Serif"_s, 14);
    serif.setBold(true);
    serif.setItalic(true);
    dialogs->Expect(TDialogKind::Font, u"FontDialog"_s, Path(serif.toString()));
    Click(form, "btnNumberFont");
    EXPECT_EQ(form.txtFormat->font().family(), u"DejaVu Serif"_s);
    EXPECT_TRUE(form.rvPreview->toHtml().contains(u"font-weight:700"_s) || form.rvPreview->toHtml().contains(u"font-weight:600"_s))
        << form.rvPreview->toHtml().toStdString();

    // Level 3: the insert button puts the first level's counter in.
    auto clickRow = [&form](int row) {
      QListWidgetItem* item = form.lstLevels->item(row);
      QTest::mouseClick(form.lstLevels->viewport(), Qt::LeftButton, {},
                        form.lstLevels->visualItemRect(item).center());
    };
    clickRow(2);
    EXPECT_EQ(form.txtFormat->text(), u"<L3>."_s);
    EXPECT_EQ(form.cmbLevel->count(), 3);
    EXPECT_FALSE(form.btnInsert->isEnabled()) << "until a level is chosen";
    form.cmbLevel->setFocus();
    QTest::keyClick(form.cmbLevel, Qt::Key_Down);
    EXPECT_TRUE(form.btnInsert->isEnabled());
    form.txtFormat->setFocus();
    form.txtFormat->home(false);
    form.btnInsert->click();
    EXPECT_EQ(form.txtFormat->text(), u"<L1><L3>."_s);
    // To a bullet and back: the format comes back.
    form.cmbListType->setFocus();
    QTest::keyClick(form.cmbListType, Qt::Key_Home);
    EXPECT_EQ(form.nb->currentIndex(), fmt::TfrmRVParaList::pgBullet);
    QTest::keyClick(form.cmbListType, Qt::Key_Down);
    EXPECT_EQ(form.nb->currentIndex(), fmt::TfrmRVParaList::pgNumber);
    EXPECT_EQ(form.txtFormat->text(), u"<L1><L3>."_s);

    // Level 2: a picture bullet.
    clickRow(1);
    form.cmbListType->setFocus();
    QTest::keyClick(form.cmbListType, Qt::Key_End);
    EXPECT_EQ(form.nb->currentIndex(), fmt::TfrmRVParaList::pgImage);
    EXPECT_EQ(form.gbPosition->title().trimmed(), u"Image position"_s);
    dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(png));
    form.btnImage->click();
    EXPECT_FALSE(form.imgPicture->pixmap().isNull());
    Shot(&form, "TfrmRVParaList-picture");
    // The first level's sample in the preview is a link that chooses it.
    QTextCursor link = form.rvPreview->document()->find(u"Text"_s);
    EXPECT_FALSE(link.isNull());
    EXPECT_TRUE(link.charFormat().isAnchor());
    link.setPosition(link.selectionStart() + 1);
    QTest::mouseClick(form.rvPreview->viewport(), Qt::LeftButton, {}, form.rvPreview->cursorRect(link).center());
    EXPECT_EQ(form.lstLevels->currentRow(), 0);
    EXPECT_EQ(form.nb->currentIndex(), fmt::TfrmRVParaList::pgNumber);
    Click(form, "btnOk");
    return form.result();
  });
  Run("mnuFormatBulletsAndNumbering", "TfrmRVListGallery", [](QDialog& d) {
    auto& form = static_cast<fmt::TfrmRVListGallery&>(d);
    form.Choose(1, 2);
    form.btnCustomize[1]->click();
  });
  const rv::TRVStyle& style = *BodyEditor().Style();
  const rv::TRVListInfo* list = nullptr;
  for (const rv::TRVListInfo& l : style.ListStyles)
    if (!l.Levels.isEmpty() && l.Levels[0].FormatString == u"(%0:s)"_s) list = &l;
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Levels.size(), 9) << "the levels past the count stay";
  EXPECT_EQ(list->Levels[0].MarkerAlignment, 1);
  EXPECT_EQ(list->Levels[2].FormatString, u"%0:s%2:s."_s);
  EXPECT_EQ(int(list->Levels[1].ListType), int(rv::rvlstPicture));
  EXPECT_EQ(list->Levels[1].Picture.Width(), 12);
  // The page draws the new marker before the paragraph.
  QString shown;
  const rv::TCustomRVData& d = *BodyEditor().RVData();
  for (int i = 0; i < d.ItemCount() && shown.isEmpty(); ++i)
    if (d.GetItem(i)->Kind() == rv::TRVItemKind::Marker)
      shown = static_cast<const rv::TRVMarkerItemInfo*>(d.GetItem(i))->DisplayString;
  EXPECT_EQ(shown, u"(1)"_s);
  EXPECT_EQ(list->Levels[0].Font.Name, u"DejaVu Serif"_s);
  EXPECT_EQ(list->Levels[0].Font.Size, 14);
  EXPECT_EQ(list->Levels[0].Font.Style, rv::fsBold | rv::fsItalic);
  // And the page draws it so: the marker object of the page's view carries its font.
  QFont drawn;
  bool markerFound = false;
  for (QTextBlock block = Body()->document()->begin(); block.isValid() && !markerFound; block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      if (f.property(rv::RvMarkerText).toString() != u"(1)"_s) continue;
      drawn = f.property(rv::RvMarkerFont).value<QFont>();
      markerFound = true;
      break;
    }
  ASSERT_TRUE(markerFound);
  EXPECT_TRUE(drawn.bold());
  EXPECT_TRUE(drawn.italic());
  EXPECT_EQ(drawn.pointSize(), 14);
  Shot("customized-numbering");
}

// The window holds the paragraph border command on no menu; run as the
// window runs it, it borders the caret's paragraph in one undo step, and the
// compiled page draws the border.
TEST_F(FormatWindowTest, ParagraphBorderAndBackgroundThroughTheWindowsCommand) {
  Open();
  TypeAndSelect(u"Framed"_s);
  Run("rvActionParaBorder1", "TfrmRVParaBrdr", [](QDialog& d) {
    auto& form = static_cast<fmt::TfrmRVParaBrdr&>(d);
    EXPECT_TRUE(form.rbType[rv::rvbNone]->isChecked());
    form.rbType[rv::rvbSingle]->click();
    form.cmbWidth->setCurrentIndex(2);
    form.cmbColor->setCurrentIndex(form.cmbColor->findText(u"Dark Red"_s));
    form.pc->setCurrentIndex(1);
    form.grid->Cell(35)->click();  // Light Yellow
    Click(form, "btnOk");
  });
  const rv::TCustomRVData& d = *BodyEditor().RVData();
  const int found = ItemStarting(u"Framed"_s);
  ASSERT_GE(found, 0);
  const rv::TParaInfo para = BodyEditor().Style()->ParaStyles[d.GetItemPara(found)];
  EXPECT_EQ(para.Border.Style, rv::rvbSingle);
  EXPECT_EQ(para.Border.Width, 3);
  EXPECT_EQ(para.Border.Color, rv::QColorToTColor(QColor(128, 0, 0)));
  EXPECT_EQ(para.Background.Color, rv::QColorToTColor(QColor(255, 255, 153)));
  EXPECT_GE(para.LeftIndent, 2) << "clear of the border";
  Shot("paragraph-border");

  // Ctrl+Z takes the whole change back in one step; Ctrl+Y brings it again.
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(BodyEditor().Style()->ParaStyles[d.GetItemPara(found)].Border.Style, rv::rvbNone);
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(BodyEditor().Style()->ParaStyles[d.GetItemPara(found)].Border.Style, rv::rvbSingle);
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  const QString html = SavedAndCompiledPage(u"Framed"_s);
  ASSERT_FALSE(html.isEmpty());
  EXPECT_TRUE(html.contains(u"border"_s, Qt::CaseInsensitive) && html.contains(u"#800000"_s, Qt::CaseInsensitive))
      << html.left(3000).toStdString();
}

// Table > Properties opens the table's border and its background picture;
// what they return reaches the table with the rest on OK, and the compiled
// page shows the picture behind the table.
TEST_F(FormatWindowTest, TableBorderAndPictureFromTheTableProperties) {
  Open();
  TypeAndSelect(u"Tabled"_s);
  Key(Qt::Key_End);
  Run("mnuTableInsert", "TfrmInsTable", [](QDialog& d) {
    auto& form = static_cast<fmt::TfrmInsTable&>(d);
    form.seColumns->setText(u"2"_s);
    form.seRows->setText(u"2"_s);
    Click(form, "btnOk");
  });
  rv::TRVTableItemInfo* table = FirstTable();
  ASSERT_NE(table, nullptr);
  rv::TRVTableCellData* cell = table->Cells(0, 0);
  BodyEditor().SetCaretPosition({cell, 0, 0}, {cell, 0, 0});
  Body()->SyncCaretFromModel();
  Type(u"Celled"_s);

  const QString tile = tmp.filePath(u"tile.png"_s);
  QImage picture(16, 16, QImage::Format_RGB32);
  picture.fill(QColor(255, 204, 0));
  ASSERT_TRUE(picture.save(tile));
  dialogs->ExpectForm(u"TfrmRVTableBrdr"_s, [this](QDialog& d) {
    auto& form = static_cast<fmt::TfrmRVTableBrdr&>(d);
    Shot(&form, "TfrmRVTableBrdr");
    EXPECT_EQ(form.windowTitle(), u"Table Border"_s);
    form.rbType[fmt::TfrmRVTableBrdr::Flat]->click();
    form.cmbWidth->setCurrentIndex(2);
    form.cmbColor->setCurrentIndex(form.cmbColor->findText(u"Dark Blue"_s));
    Click(form, "btnOk");
    return form.result();
  });
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(tile));
  dialogs->ExpectForm(u"TfrmRVTableBack"_s, [this](QDialog& d) {
    auto& form = static_cast<fmt::TfrmRVTableBack&>(d);
    EXPECT_TRUE(form.rbPosition[0]->isChecked()) << "the new table has no picture";
    form.panel->btnOpen->click();
    EXPECT_TRUE(form.rbPosition[1]->isChecked());
    Shot(&form, "TfrmRVTableBack");
    Click(form, "btnOk");
    return form.result();
  });
  Run("mnuTableProperties", "TfrmRVItemProp", [](QDialog& d) {
    auto& form = static_cast<fmt::TfrmRVItemProp&>(d);
    form.btnTableBorder->click();
    form.btnTablePicture->click();
    Click(form, "btnOk");
  });
  table = FirstTable();
  EXPECT_EQ(table->BorderStyle, rv::rvtbColor);
  EXPECT_EQ(table->BorderWidth, 3);
  EXPECT_EQ(table->BorderColor, rv::QColorToTColor(QColor(0, 0, 128)));
  EXPECT_EQ(table->BackgroundStyle, rv::rvbsTiled);
  EXPECT_EQ(table->BackgroundImage.Width(), 16);
  EXPECT_TRUE(BodyEditor().Modified);
  Shot("table-border-and-picture");

  // One undo step takes both back.
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(FirstTable()->BackgroundImage.IsEmpty());
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_FALSE(FirstTable()->BackgroundImage.IsEmpty());
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  const QString html = SavedAndCompiledPage(u"Celled"_s);
  ASSERT_FALSE(html.isEmpty());
  const int at = html.lastIndexOf(u"<table"_s, html.indexOf(u"Celled"_s));
  ASSERT_GE(at, 0);
  EXPECT_TRUE(html.mid(at, 400).contains(u"background"_s)) << html.mid(at, 400).toStdString();
}

// Table Properties > Table Border > Raised, width 8, with a light colour and
// a colour of its own: the editor draws the frame 8 pixels wide, light along
// the top and left, the colour along the bottom and right; the cells keep
// their own one-pixel frames, and the table stays inside the editor.
TEST_F(FormatWindowTest, ARaisedTableBorderIsDrawnInItsTwoColours) {
  Open();
  TypeAndSelect(u"Framed"_s);
  Key(Qt::Key_End);
  Run("mnuTableInsert", "TfrmInsTable", [](QDialog& d) {
    auto& form = static_cast<fmt::TfrmInsTable&>(d);
    form.seColumns->setText(u"2"_s);
    form.seRows->setText(u"2"_s);
    Click(form, "btnOk");
  });
  ASSERT_NE(FirstTable(), nullptr);
  dialogs->ExpectForm(u"TfrmRVTableBrdr"_s, [](QDialog& d) {
    auto& form = static_cast<fmt::TfrmRVTableBrdr&>(d);
    form.rbType[fmt::TfrmRVTableBrdr::Raised]->click();
    form.cmbWidth->setCurrentIndex(7);
    form.cmbColor->setCurrentIndex(form.cmbColor->findText(u"Dark Blue"_s));
    form.cmbLightColor->setCurrentIndex(form.cmbLightColor->findText(u"Yellow"_s));
    Click(form, "btnOk");
    return form.result();
  });
  Run("mnuTableProperties", "TfrmRVItemProp", [](QDialog& d) {
    auto& form = static_cast<fmt::TfrmRVItemProp&>(d);
    form.btnTableBorder->click();
    Click(form, "btnOk");
  });
  rv::TRVTableItemInfo* table = FirstTable();
  ASSERT_EQ(table->BorderStyle, rv::rvtbRaisedColor);
  ASSERT_EQ(table->BorderWidth, 8);
  ASSERT_EQ(table->CellBorderWidth, 1);
  QCoreApplication::processEvents();
  Shot("raised-table-border");

  QTextDocument* shown = Body()->document();
  QRectF box;
  for (QTextFrame* frame : shown->rootFrame()->childFrames())
    if (auto* t = qobject_cast<QTextTable*>(frame)) {
      const QTextTableFormat f = t->format();
      box = rv::RVTableRect(*shown, t).adjusted(f.leftMargin(), f.topMargin(), -f.rightMargin(), -f.bottomMargin());
    }
  ASSERT_FALSE(box.isNull());
  EXPECT_LE(box.right(), Body()->viewport()->width()) << "the table ends inside the editor";
  EXPECT_EQ(Body()->horizontalScrollBar()->maximum(), 0) << "nothing to scroll to";

  const QImage img = Body()->viewport()->grab().toImage();
  const qreal dpr = img.devicePixelRatio();
  const int dy = Body()->verticalScrollBar()->value();
  const auto at = [&](qreal x, qreal y) { return QColor(img.pixel(int(x * dpr), int((y - dy) * dpr))); };
  const QColor yellow(255, 255, 0), blue(0, 0, 128);
  const qreal midX = box.center().x(), midY = box.center().y();
  // How many pixels of colour follow each other along a line through the
  // frame, from its first one.
  const auto runOf = [&](QPointF from, QPointF step, const QColor& colour) {
    int n = 0, longest = 0;
    for (int i = 0; i < 40; ++i, from += step) {
      n = at(from.x(), from.y()) == colour ? n + 1 : 0;
      longest = std::max(longest, n);
    }
    return longest;
  };
  EXPECT_EQ(runOf({midX, box.top() - 4}, {0, 1}, yellow), 8) << "top edge";
  EXPECT_EQ(runOf({box.left() - 4, midY}, {1, 0}, yellow), 8) << "left edge";
  EXPECT_EQ(runOf({midX, box.bottom() + 4}, {0, -1}, blue), 8) << "bottom edge";
  EXPECT_EQ(runOf({box.right() + 4, midY}, {-1, 0}, blue), 8) << "right edge";
  // Inside the frame, along a horizontal line through the first row: the
  // cells' frames are thin, never the table's 8 pixels.
  const qreal rowY = box.top() + 8 + (midY - box.top() - 8) / 2;
  int run = 0, longest = 0;
  for (qreal x = box.left() + 8.5; x < box.right() - 8; x += 1) {
    const QColor c = at(x, rowY);
    run = c.lightness() < 100 ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  EXPECT_GE(longest, 1) << "the cells have frames";
  EXPECT_LE(longest, 3) << "one pixel each, not the table's width";
}

// The window's background command on the page body: colour, picture and
// padding as one step that Ctrl+Z takes back.
TEST_F(FormatWindowTest, PageBackgroundThroughTheWindowsCommand) {
  Open();
  TypeAndSelect(u"Backed"_s);
  const QString paper = tmp.filePath(u"paper.png"_s);
  QImage picture(24, 24, QImage::Format_RGB32);
  picture.fill(QColor(255, 204, 153));
  ASSERT_TRUE(picture.save(paper));
  const rv::TRVDocumentProps before = BodyEditor().DocumentProps();
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(paper));
  Run("rvActionBackground1", "TfrmRVBack", [](QDialog& d) {
    auto& form = static_cast<fmt::TfrmRVBack&>(d);
    form.cmbColor->setCurrentIndex(form.cmbColor->findText(u"Light Yellow"_s));
    form.panel->btnOpen->click();
    form.rbPosition[rv::bsTiledAndScrolled]->click();
    Click(form, "btnOk");
  });
  EXPECT_EQ(BodyEditor().Color, rv::QColorToTColor(QColor(255, 255, 153)));
  EXPECT_EQ(BodyEditor().BackgroundStyle, rv::bsTiledAndScrolled);
  EXPECT_EQ(BodyEditor().BackgroundBitmap.Width(), 24);
  EXPECT_TRUE(BodyEditor().Modified);
  Shot("page-background");
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(BodyEditor().DocumentProps(), before);
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(BodyEditor().BackgroundStyle, rv::bsTiledAndScrolled);
}

// Page Properties, HtmlHelp: ticking "Override Project Background Color" and
// choosing a colour paints the body at once; unticking gives the project's
// colour back at once. Read from what the editor draws.
TEST_F(FormatWindowTest, ThePagesOwnBackgroundColourShowsAtOnce) {
  Open();
  Select(PageId(u"Writing pages"_s));
  ASSERT_NE(window->frmMainProps, nullptr);
  TfrmMainProps& props = *window->frmMainProps;
  const auto clickTab = [](QTabWidget* tabs, QWidget* page) {
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tabs->indexOf(page)).center());
    QCoreApplication::processEvents();
    ASSERT_EQ(tabs->currentWidget(), page);
  };
  // The body's colour where no text is: near the bottom right corner of the editor.
  const auto drawn = [&] {
    clickTab(window->pcRtf, window->tsRvEdit);
    const QImage image = Body()->viewport()->grab().toImage();
    return image.pixelColor(image.width() - 6, image.height() - 6);
  };
  const auto clickOverride = [&] {
    clickTab(window->pcRtf, window->tsProperties);
    clickTab(props.pcProperties, props.tsPPHtml);
    QStyleOptionGroupBox option;
    option.initFrom(props.grpPPBackColor);
    option.subControls = QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxLabel;
    option.text = props.grpPPBackColor->title();
    option.lineWidth = 1;
    option.features = QStyleOptionFrame::None;
    const QRect box = props.grpPPBackColor->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                                    QStyle::SC_GroupBoxCheckBox, props.grpPPBackColor);
    QTest::mouseClick(props.grpPPBackColor, Qt::LeftButton, {}, box.center());
    QCoreApplication::processEvents();
  };
  const QColor before = drawn();
  ASSERT_NE(before, QColor(Qt::red));

  clickOverride();
  ASSERT_TRUE(props.grpPPBackColor->isChecked());
  dialogs->Expect(TDialogKind::Color, u"cobPPColor"_s, ColorAnswer(QColor(Qt::red)));
  QTest::mouseClick(props.cobPPColor, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(dm->GetPageProperty(PageProp::BackColor), u"255"_s);
  EXPECT_EQ(drawn(), QColor(Qt::red));
  Shot("page-own-background");

  clickOverride();
  ASSERT_FALSE(props.grpPPBackColor->isChecked());
  EXPECT_EQ(dm->GetPageProperty(PageProp::OverrideBackColor), u"No"_s);
  EXPECT_EQ(drawn(), before);
}

// Page Properties, HtmlHelp: a background picture chosen with the "..."
// button shows in the body at once, without leaving the page. The picture
// dialog carries its title and starts in the shared images folder; the
// external file's dialog carries its own title and offers every file.
TEST_F(FormatWindowTest, ThePagesOwnBackgroundPictureShowsAtOnce) {
  Open();
  Select(PageId(u"Writing pages"_s));
  ASSERT_NE(window->frmMainProps, nullptr);
  TfrmMainProps& props = *window->frmMainProps;
  const auto clickTab = [](QTabWidget* tabs, QWidget* page) {
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tabs->indexOf(page)).center());
    QCoreApplication::processEvents();
    ASSERT_EQ(tabs->currentWidget(), page);
  };
  const auto drawn = [&] {
    clickTab(window->pcRtf, window->tsRvEdit);
    const QImage image = Body()->viewport()->grab().toImage();
    return image.pixelColor(image.width() - 6, image.height() - 6);
  };
  const auto toProperties = [&] {
    clickTab(window->pcRtf, window->tsProperties);
    clickTab(props.pcProperties, props.tsPPHtml);
  };
  const QColor green(20, 160, 60);
  const QString picked = tmp.filePath(u"meadow.png"_s);
  QImage picture(32, 32, QImage::Format_RGB32);
  picture.fill(green);
  ASSERT_TRUE(picture.save(picked));
  ASSERT_NE(drawn(), green);

  // The check box that heads a group, where a person clicks it.
  const auto tick = [](QGroupBox* group) {
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.subControls = QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxLabel;
    option.text = group->title();
    option.lineWidth = 1;
    option.features = QStyleOptionFrame::None;
    const QRect box =
        group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, group);
    QTest::mouseClick(group, Qt::LeftButton, {}, box.center());
    QCoreApplication::processEvents();
  };
  toProperties();
  tick(props.grpPPBackImage);
  ASSERT_TRUE(props.grpPPBackImage->isChecked());

  dialogs->Expect(TDialogKind::OpenFile, u"odImg"_s, Path(picked));
  QTest::mouseClick(props.btnPPBackImage, Qt::LeftButton);
  QCoreApplication::processEvents();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  const TDialogRequest& asked = dialogs->Shown().back().request;
  EXPECT_EQ(asked.caption, u"Select a Background Image"_s);
  EXPECT_EQ(QDir(asked.initialPath).canonicalPath(), QDir(plIni.DirSharedImages).canonicalPath())
      << asked.initialPath.toStdString();
  EXPECT_TRUE(QFileInfo::exists(QDir(plIni.DirSharedImages).filePath(u"meadow.png"_s)));
  EXPECT_EQ(dm->GetPageProperty(PageProp::BackImage), u"meadow.png"_s);
  // The author stays where the picture was chosen.
  EXPECT_EQ(window->pcRtf->currentWidget(), window->tsProperties);
  EXPECT_EQ(props.fldPPBackImage->text(), u"meadow.png"_s);
  EXPECT_EQ(drawn(), green);
  Shot("page-own-background-picture");

  toProperties();
  tick(props.grpPPExternal);
  ASSERT_TRUE(props.grpPPExternal->isChecked());
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Cancel());
  QTest::mouseClick(props.btnPPExternalFile, Qt::LeftButton);
  QCoreApplication::processEvents();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  const TDialogRequest& external = dialogs->Shown().back().request;
  EXPECT_EQ(external.caption, u"Select an External File"_s);
  EXPECT_EQ(external.filter, u"All Files|*.*"_s);
}

// A colour chosen with the background command is the page's own: Page
// Properties shows it at once, and the page has it again when it is opened
// after another page (it is not lost when the page is left).
TEST_F(FormatWindowTest, PageBackgroundColourIsKeptOnThePage) {
  Open();
  const int page = PageId(u"Writing pages"_s);
  ASSERT_GT(page, 0);
  Select(page);
  StartOfBody();
  ASSERT_NE(dm->GetPageProperty(PageProp::OverrideBackColor), u"Yes"_s);
  Run("rvActionBackground1", "TfrmRVBack", [](QDialog& d) {
    auto& form = static_cast<fmt::TfrmRVBack&>(d);
    form.cmbColor->setCurrentIndex(form.cmbColor->findText(u"Light Yellow"_s));
    Click(form, "btnOk");
  });
  const rv::TColor yellow = rv::QColorToTColor(QColor(255, 255, 153));
  EXPECT_EQ(BodyEditor().Color, yellow);
  EXPECT_EQ(dm->GetPageProperty(PageProp::OverrideBackColor), u"Yes"_s);
  EXPECT_EQ(dm->GetPageProperty(PageProp::BackColor), QString::number(yellow));
  ASSERT_NE(window->frmMainProps, nullptr);
  EXPECT_TRUE(window->frmMainProps->grpPPBackColor->isChecked());
  EXPECT_TRUE(window->frmMainProps->cobPPColor->styleSheet().contains(u"#ffff99"_s))
      << window->frmMainProps->cobPPColor->styleSheet().toStdString();

  // Away (saving the change, as the author answers) and back: the page loads with its colour.
  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrYes); });
  Select(PageId(u"Welcome to Zeruzi"_s));
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_NE(BodyEditor().Color, yellow);
  Select(page);
  EXPECT_EQ(BodyEditor().Color, yellow);
  EXPECT_EQ(dm->GetPageProperty(PageProp::OverrideBackColor), u"Yes"_s);
  Shot("page-background-kept");

  // Only the margins changed: the page's colour stays as it is.
  Run("rvActionBackground1", "TfrmRVBack", [](QDialog& d) { Click(d, "btnOk"); });
  EXPECT_EQ(dm->GetPageProperty(PageProp::BackColor), QString::number(yellow));
}

// A page with its own background colour, put back to an earlier point: the
// text of the point comes back and the page keeps its colour on screen.
TEST_F(FormatWindowTest, RestoringAnEarlierPointKeepsThePagesOwnBackground) {
  Open();
  const int page = PageId(u"Writing pages"_s);
  ASSERT_GT(page, 0);
  Select(page);
  StartOfBody();
  Type(u"Earlier "_s);
  Key(Qt::Key_S, Qt::ControlModifier);
  Run("rvActionBackground1", "TfrmRVBack", [](QDialog& d) {
    auto& form = static_cast<fmt::TfrmRVBack&>(d);
    form.cmbColor->setCurrentIndex(form.cmbColor->findText(u"Light Yellow"_s));
    Click(form, "btnOk");
  });
  Type(u"Later "_s);
  Key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_FALSE(window->PageEditors->Modified());
  const QColor yellow(255, 255, 153);
  QWidget* viewport = Body()->viewport();
  const QPoint corner(viewport->width() - 4, viewport->height() - 4);
  ASSERT_EQ(viewport->grab().toImage().pixelColor(corner), yellow);

  dialogs->Expect(TDialogKind::MessageBox, u"IDS_RESTORE_OVERWRITES"_s, Yes());
  dialogs->ExpectForm(u"TfrmRestorePoint"_s, [](QDialog& dialog) {
    Click(dialog, "btnOK");
    return dialog.result();
  });
  // Edit > Restore to an Earlier Point, by the words the menu shows.
  const QString words = Item("mnuRestoretoanearlierPoint")->text().remove(u'&').remove(u"..."_s).trimmed();
  QAction* restore = MenuCommand({u"Edit"_s, words});
  ASSERT_NE(restore, nullptr);
  restore->trigger();
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_TRUE(BodyText().startsWith(u"Earlier"_s)) << BodyText().toStdString();
  EXPECT_FALSE(BodyText().contains(u"Later"_s));
  Shot("restored-page-background");
  EXPECT_EQ(viewport->grab().toImage().pixelColor(corner), yellow) << "the page's own colour is drawn";
  EXPECT_EQ(BodyEditor().Color, rv::QColorToTColor(yellow));
}

// The window's paragraph command: a tab stop set on the caret's paragraph.
TEST_F(FormatWindowTest, ParagraphTabStopThroughTheWindowsCommand) {
  Open();
  TypeAndSelect(u"Tabbed"_s);
  Run("rvActionParagraph1", "TfrmRVPara", [](QDialog& d) {
    auto& form = static_cast<fmt::TfrmRVPara&>(d);
    form.pc->setCurrentWidget(form.tsTabs);
    QTest::keyClicks(form.seTabPos, u"120"_s);
    form.rbTabRight->click();
    form.btnSet->click();
    Click(form, "btnOk");
  });
  const rv::TCustomRVData& d = *BodyEditor().RVData();
  const int found = ItemStarting(u"Tabbed"_s);
  ASSERT_GE(found, 0);
  const QVector<rv::TRVTabInfo> tabs = BodyEditor().Style()->ParaStyles[d.GetItemPara(found)].Tabs;
  ASSERT_EQ(tabs.size(), 1);
  EXPECT_EQ(tabs[0].Position, 120);
  EXPECT_EQ(tabs[0].Align, rv::rvtaRight);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(BodyEditor().Style()->ParaStyles[d.GetItemPara(found)].Tabs.isEmpty());
}

}  // namespace
}  // namespace zeruzi
