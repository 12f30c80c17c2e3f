// editing_road_test.cpp
//
// An edit as a person makes it, on the demo project a first start opens: the
// real main window, offscreen, with key clicks through the window's shortcut
// map. Typing into a page, Ctrl+B, Ctrl+Z and the redo key reach the focused
// page editor; the Edit and Format items follow the editor's state; an undo
// after a save is saved when the page is left; and the page that comes back,
// and the page the real program compiles to HTML Help with chmcmd, keep the
// text colour, background and line spacing the page had before the edit, with
// the bold word bold. The rich-text commands of the Format, Insert and Table
// menus (lists, page break, line, the table commands) change the focused
// editor's document, follow the caret, rest on a read-only page, are undone,
// and their changes are saved and compiled.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>

#include "app/globals.h"
#include "app/plini.h"
#include "common/program_settings.h"
#include "common/demo_window_test.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "mainwindow/structure/tq_change_title.h"
#include "mainwindow/tq_main.h"
#include "pageprops/ui/tq_main_props.h"
#include "mainwindow/tq_main_road.h"
#include "pages/page_documents.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/actions/rvactions.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvtable.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/ui/modal.h"
#include "platform/vt/vt_tree.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// What a page looks like where it has no formatting of its own: text style 0
// and paragraph style 0 of a document.
struct TPageLook {
  rv::TColor textColor = 0, textBack = 0, paraBackground = 0;
  int lineSpacing = 0, spaceBefore = 0, spaceAfter = 0;
  bool operator==(const TPageLook&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TPageLook& l) {
  return out << std::hex << "{color 0x" << l.textColor << ", back 0x" << l.textBack << ", background 0x"
             << l.paraBackground << std::dec << ", line spacing " << l.lineSpacing << ", space before "
             << l.spaceBefore << ", space after " << l.spaceAfter << "}";
}

TPageLook LookOf(const rv::TRVStyle& style) {
  const rv::TParaInfo para = style.ParaStyles.value(0);
  return {style.TextStyles.value(0).Color, style.TextStyles.value(0).BackColor, para.Background.Color,
          para.LineSpacing, para.SpaceBefore, para.SpaceAfter};
}

class EditingRoadTest : public test::DemoWindowTest {
 protected:
  // The look of a page as stored, before any reconciliation.
  TPageLook StoredLook(int id, const char* field) {
    zdb::TADOConnection db(nullptr, u"look"_s);
    db.Open(project);
    zdb::TADODataSet row(nullptr, u"row"_s);
    row.SetConnection(&db);
    row.SetCommandText(u"select "_s + QLatin1String(field) + u" from Topics where ID = "_s + QString::number(id));
    row.Open();
    rv::TRichViewEdit document;
    EXPECT_TRUE(LoadPageDocument(document, row.Fields(0).AsBytes()));
    return LookOf(*document.Style());
  }
  // With ZERUZI_SCREENSHOT_DIR set, a menu of the menu bar, opened.
  void ShotMenu(const char* menuName, const char* name) {
    const QString dir = qEnvironmentVariable("ZERUZI_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QMenu* menu = window->Menu(QString::fromLatin1(menuName));
    menu->popup(window->mapToGlobal(QPoint(200, 30)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(menu->grab().save(dir + u'/' + QLatin1String(name) + u".png"_s));
    menu->hide();
    QCoreApplication::processEvents();
  }
  bool FirstItemBold() const {
    const rv::TCustomRVData* data = BodyEditor().RVData();
    for (int i = 0; i < data->ItemCount(); ++i) {
      const int style = data->GetItem(i)->StyleNo();
      if (style >= 0) return BodyEditor().Style()->TextStyles[style].Style & rv::fsBold;
    }
    return false;
  }
  // Compiles the project demo to HTML Help with the real program and chmcmd;
  // html gets the compiled page that wanted accepts. With
  // ZERUZI_SCREENSHOT_DIR set, the compiled files are copied there.
  void CompiledPage(const QString& demo, const std::function<bool(const QString&)>& wanted, QString& html) {
    QString printed;
    ASSERT_EQ(CompileToHtmlHelp(demo, printed), 0) << printed.toStdString();
    const QString folder = QFileInfo(demo).absolutePath() + u"/HtmlHelp"_s;
    EXPECT_GT(QFileInfo(folder + u"/Demo.chm"_s).size(), 0) << printed.toStdString();
    if (const QString page = FindCompiledPage(folder, wanted); !page.isEmpty()) html = page;
    if (const QString dir = qEnvironmentVariable("ZERUZI_SCREENSHOT_DIR"); !dir.isEmpty()) {
      QDir().mkpath(dir + u"/compiled"_s);
      for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files))
        QFile::copy(f.absoluteFilePath(), dir + u"/compiled/"_s + f.fileName());
    }
  }
};

TEST_F(EditingRoadTest, AnEditWithBoldUndoAndRedoKeepsThePagesLookInTheEditorsAndTheCompiledPage) {
  Open();
  const int page = PageId(u"Writing pages"_s);
  const int other = PageId(u"Keywords and the index"_s);
  ASSERT_GT(page, 0);
  ASSERT_GT(other, 0);
  const TPageLook storedBody = StoredLook(page, "RV"), storedTop = StoredLook(page, "RVNonscroll");
  Select(page);
  ASSERT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, page);
  EXPECT_EQ(LookOf(*BodyEditor().Style()), storedBody) << "loading the page keeps its look";
  EXPECT_EQ(LookOf(*window->PageEditors->rvNonscroll.Style()), storedTop);
  const QString original = BodyText();
  Shot("1-before-edit");

  StartOfBody();
  EXPECT_FALSE(Item("mnuEditUndo")->isEnabled()) << "nothing to undo on a page just loaded";
  EXPECT_FALSE(Item("mnuEditCopy")->isEnabled()) << "no selection, nothing to copy";
  Type(u"Fresh"_s);
  EXPECT_TRUE(BodyText().startsWith(u"Fresh"_s)) << BodyText().toStdString();
  EXPECT_TRUE(Item("mnuEditUndo")->isEnabled());
  Key(Qt::Key_Home, Qt::ShiftModifier);
  EXPECT_TRUE(Item("mnuEditCopy")->isEnabled());
  EXPECT_TRUE(Item("mnuEditCut")->isEnabled());
  EXPECT_FALSE(Item("mnuFormatBold")->isChecked());
  Key(Qt::Key_B, Qt::ControlModifier);
  EXPECT_TRUE(FirstItemBold()) << "Ctrl+B made the selected word bold";
  EXPECT_TRUE(Item("mnuFormatBold")->isChecked()) << "Bold is checked with the caret in bold text";
  Shot("2-bold-word");

  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(FirstItemBold()) << "the first Ctrl+Z takes the bold away";
  EXPECT_TRUE(BodyText().startsWith(u"Fresh"_s));
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(BodyText().toStdString(), original.toStdString()) << "the second Ctrl+Z takes the typing away";
  EXPECT_TRUE(Item("mnuEditRedo")->isEnabled());
  Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(BodyText().startsWith(u"Fresh"_s)) << BodyText().toStdString();
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_TRUE(FirstItemBold()) << "redo brings the bold back";
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(FirstItemBold());
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_TRUE(FirstItemBold()) << "Ctrl+Y redoes too, on every desktop";
  EXPECT_FALSE(Item("mnuEditRedo")->isEnabled());
  EXPECT_EQ(LookOf(*BodyEditor().Style()), storedBody) << "editing leaves text style 0 alone";

  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrYes); });
  Select(other);
  ASSERT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, other);
  Select(page);
  EXPECT_TRUE(BodyText().startsWith(u"Fresh"_s)) << BodyText().toStdString();
  EXPECT_TRUE(FirstItemBold());
  EXPECT_EQ(LookOf(*BodyEditor().Style()), storedBody) << "the page comes back as it looked";
  EXPECT_EQ(LookOf(*window->PageEditors->rvNonscroll.Style()), storedTop);
  EXPECT_EQ(StoredLook(page, "RV"), storedBody) << "and is stored as it looked";
  Shot("3-page-again");
  const QString demo = project;
  Close();

  // The real program compiles the project with the real chmcmd.
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  QString html;
  CompiledPage(demo, [](const QString& page) { return page.contains(u"Fresh"_s); }, html);
  ASSERT_FALSE(html.isEmpty()) << "the compiled page with the edit";
  const QString compact = QString(html).remove(u' ');
  EXPECT_FALSE(compact.contains(u"background-color:#000000"_s)) << html.toStdString();
  EXPECT_FALSE(compact.contains(u"line-height:0"_s)) << html.toStdString();
  EXPECT_FALSE(compact.contains(u"background:#000000"_s)) << html.toStdString();
  const qsizetype at = html.indexOf(u"Fresh"_s);
  const QString before = html.mid(std::max<qsizetype>(0, at - 300), 300);
  EXPECT_TRUE(before.contains(u"<b>"_s, Qt::CaseInsensitive) || compact.contains(u"font-weight:bold"_s))
      << "the bold word is bold: " << html.toStdString();
}

// The page on screen is the page as it is saved and compiled: laid out with
// the project's default paragraph style from the moment it loads, so the
// first keystroke does not move every paragraph.
TEST_F(EditingRoadTest, APageShowsTheProjectsDefaultParagraphStyleBeforeTheFirstKeystroke) {
  Open();
  Close();
  {
    zdb::TADOConnection db(nullptr, u"styles"_s);
    db.Open(project);
    db.Execute(u"UPDATE Styles SET SpaceAfter = 17 WHERE StyleType = 3 AND DefaultStyle <> 0"_s);
    db.Close();
  }
  Open();  // the project the first start recorded
  Select(PageId(u"Writing pages"_s));
  const auto margins = [this] {
    QList<qreal> below;
    for (QTextBlock b = Body()->document()->begin(); b.isValid(); b = b.next()) below << b.blockFormat().bottomMargin();
    return below;
  };
  const QList<qreal> loaded = margins();
  EXPECT_TRUE(loaded.contains(17.0)) << "paragraphs in the default style show its space below";
  Key(Qt::Key_End, Qt::ControlModifier);
  Type(u"x"_s);
  EXPECT_EQ(margins(), loaded) << "typing one letter moves no paragraph";
}

// The demo shows each region in the colour it compiles with: the editors, the
// project's colours and the main help window's colours agree.
TEST_F(EditingRoadTest, TheDemoRegionsShowTheColoursTheyCompileWith) {
  Open();
  Select(PageId(u"Writing pages"_s));
  const auto property = [](int index) { return rv::TColor(dm->GetProjectProperty(index).toUInt()); };
  EXPECT_EQ(window->PageEditors->rvNonscroll.Color, property(ProjectProp::BackColorNonscroll));
  EXPECT_EQ(window->PageEditors->rvScroll.Color, property(ProjectProp::BackColorScroll));
  zdb::TADOConnection db(nullptr, u"windows"_s);
  db.Open(project);
  zdb::TADODataSet row(nullptr, u"row"_s);
  row.SetConnection(&db);
  row.SetCommandText(u"select BackColorNonscroll, BackColorScroll from Windows where Name = 'Main'"_s);
  row.Open();
  ASSERT_FALSE(row.IsEmpty());
  EXPECT_EQ(rv::TColor(row.Fields(0).AsInteger()), property(ProjectProp::BackColorNonscroll));
  EXPECT_EQ(rv::TColor(row.Fields(1).AsInteger()), property(ProjectProp::BackColorScroll));
}

// An undo after the page was saved is a change: leaving the page saves the
// text as it stands after the undo.
TEST_F(EditingRoadTest, AnUndoAfterASaveIsSavedWhenThePageIsLeft) {
  Open();
  const int page = PageId(u"Writing pages"_s);
  const int other = PageId(u"Keywords and the index"_s);
  Select(page);
  const QString original = BodyText();
  StartOfBody();
  Type(u"Gone"_s);
  Item("mnuFileSaveProject")->trigger();
  EXPECT_FALSE(window->PageEditors->Modified());
  Item("mnuEditUndo")->trigger();  // Edit > Undo
  EXPECT_EQ(BodyText().toStdString(), original.toStdString());
  EXPECT_TRUE(window->PageEditors->Modified()) << "the undo changed the saved page";
  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrYes); });
  Select(other);
  Select(page);
  EXPECT_EQ(BodyText().toStdString(), original.toStdString());
}

// Leaving a changed page from the contents tree: after the save question the
// keyboard is still on the tree, so the next key does not land in the new
// page's title region.
TEST_F(EditingRoadTest, AfterTheSaveQuestionTheKeysStayOnTheContentsTree) {
  Open();
  const int page = PageId(u"Writing pages"_s);
  const int other = PageId(u"Keywords and the index"_s);
  Select(page);
  StartOfBody();
  Type(u"Changed "_s);
  TVTree* tree = window->Navigation->Contents->vtC;
  tree->setFocus();
  QCoreApplication::processEvents();
  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrYes); });
  Select(other);
  ASSERT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, other);
  QWidget* focused = window->focusWidget();
  EXPECT_TRUE(focused == tree || tree->isAncestorOf(focused))
      << (focused ? focused->objectName().toStdString() : std::string("nothing"));
  const QString title = window->PageEditors->rvNonscroll.RVData()->GetPlainText();
  QTest::keyClick(focused ? focused : window.get(), Qt::Key_Q);
  QCoreApplication::processEvents();
  EXPECT_EQ(window->PageEditors->rvNonscroll.RVData()->GetPlainText(), title) << "the title region took no key";
}

// A key typed into the title on the Properties tab opens the title dialog
// with the key where the caret was, and the typing goes on after it: the
// title is never selected for the next key to replace.
TEST_F(EditingRoadTest, TypingIntoThePropertiesTitleGoesOnInTheTitleDialog) {
  Open();
  const int page = PageId(u"Writing pages"_s);
  Select(page);
  window->pcRtf->setCurrentWidget(window->tsProperties);
  window->frmMainProps->pcProperties->setCurrentWidget(window->frmMainProps->tsPPGeneral);
  QCoreApplication::processEvents();
  QLineEdit* field = window->frmMainProps->fldPPTitle;
  ASSERT_EQ(field->text(), u"Writing pages"_s);
  field->setFocus();
  field->setCursorPosition(7);  // after "Writing"
  QString shown;
  dialogs->ExpectForm(u"TfrmChangeTitle"_s, [&shown](QDialog& d) {
    auto& form = static_cast<TfrmChangeTitle&>(d);
    shown = form.fldTitle->text();
    EXPECT_FALSE(form.fldTitle->hasSelectedText());
    QTest::keyClicks(form.fldTitle, u"ed"_s);
    QTest::mouseClick(form.btnOK, Qt::LeftButton);
    return form.result();
  });
  QTest::keyClick(field, 'Z');
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(shown, u"WritingZ pages"_s);
  EXPECT_EQ(field->text(), u"WritingZed pages"_s);

  // A space or a bracket typed first is kept as well: typing " (new)" after
  // the title loses nothing.
  field->setFocus();
  field->setCursorPosition(int(field->text().size()));
  dialogs->ExpectForm(u"TfrmChangeTitle"_s, [&shown](QDialog& d) {
    auto& form = static_cast<TfrmChangeTitle&>(d);
    shown = form.fldTitle->text();
    QTest::keyClicks(form.fldTitle, u"(new)"_s);
    QTest::mouseClick(form.btnOK, Qt::LeftButton);
    return form.result();
  });
  QTest::keyClick(field, Qt::Key_Space, Qt::NoModifier);
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(shown, u"WritingZed pages "_s);
  EXPECT_EQ(field->text(), u"WritingZed pages (new)"_s);
}

// The clipboard commands of the Edit menu on the focused editor, Paste as
// Plain Text in the caret's style, Ctrl+I and Ctrl+U, Select All, and no key
// of these items is claimed by a second action of the window.
TEST_F(EditingRoadTest, ClipboardCommandsActOnTheFocusedEditorAndTheirKeysAreTheirsAlone) {
  Open();
  Select(PageId(u"Writing pages"_s));
  StartOfBody();
  Type(u"Clip"_s);
  Key(Qt::Key_Home, Qt::ShiftModifier);
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), u"Clip"_s);
  Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_FALSE(BodyText().startsWith(u"Clip"_s)) << BodyText().toStdString();
  Key(Qt::Key_End, Qt::ControlModifier);
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_TRUE(BodyText().endsWith(u"Clip"_s)) << BodyText().toStdString();

  // Formatted text on the clipboard comes in as plain text in the caret's style.
  auto* data = new QMimeData;
  data->setHtml(u"<b>Loud</b>"_s);
  data->setText(u"Loud"_s);
  QApplication::clipboard()->setMimeData(data);
  QCoreApplication::processEvents();
  Key(Qt::Key_Home, Qt::ControlModifier);
  Item("mnuMainPasteAsPlainText")->trigger();
  EXPECT_TRUE(BodyText().startsWith(u"Loud"_s)) << BodyText().toStdString();
  EXPECT_FALSE(FirstItemBold());

  // Italic and underline on the selected word, their items checked with it.
  Key(Qt::Key_Home, Qt::ControlModifier);
  Key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
  Key(Qt::Key_I, Qt::ControlModifier);
  Key(Qt::Key_U, Qt::ControlModifier);
  EXPECT_TRUE(Item("mnuFormatItalic")->isChecked());
  EXPECT_TRUE(Item("mnuFormatUnderline")->isChecked());
  EXPECT_FALSE(Item("mnuFormatBold")->isChecked());
  const int first = BodyEditor().RVData()->GetItem(0)->StyleNo();
  ASSERT_GE(first, 0);
  EXPECT_EQ(BodyEditor().Style()->TextStyles[first].Style & (rv::fsItalic | rv::fsUnderline),
            rv::fsItalic | rv::fsUnderline);

  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_TRUE(BodyEditor().SelectionExists());
  EXPECT_EQ(BodyEditor().GetSelTextW().remove(u'\r').remove(u'\n').toStdString(),
            BodyText().remove(u'\r').remove(u'\n').toStdString());

  // Focus outside the editors on another tab: the items rest.
  window->pcMain->setCurrentWidget(window->tsTasks);
  window->tsTasks->setFocus();
  QCoreApplication::processEvents();
  EXPECT_FALSE(Item("mnuEditSelectAll")->isEnabled());
  EXPECT_FALSE(Item("mnuFormatBold")->isEnabled());

  // Qt ignores a key two enabled actions claim: every key here has one owner.
  const QList<QAction*> all = window->findChildren<QAction*>();
  for (const char* name : {"mnuEditUndo", "mnuEditRedo", "mnuEditCut", "mnuEditCopy", "mnuEditPaste",
                           "mnuMainPasteAsPlainText", "mnuEditSelectAll", "mnuFormatBold", "mnuFormatItalic",
                           "mnuFormatUnderline"}) {
    SCOPED_TRACE(name);
    ASSERT_NE(Item(name), nullptr);
    ASSERT_FALSE(Item(name)->shortcuts().isEmpty());
    for (const QKeySequence& key : Item(name)->shortcuts()) {
      int owners = 0;
      for (QAction* a : all)
        if (a->shortcuts().contains(key)) ++owners;
      EXPECT_EQ(owners, 1) << key.toString().toStdString();
    }
  }
}

// Format > Bullets and Numbering on the caret's paragraph: checked in step
// with it, undone by Ctrl+Z, kept when the page is left and loaded again.
TEST_F(EditingRoadTest, BulletsAndNumberingFollowTheCaretsParagraphAndAreSavedWithThePage) {
  Open();
  const int page = PageId(u"Writing pages"_s);
  const int other = PageId(u"Keywords and the index"_s);
  Select(page);
  const QString original = BodyText();
  StartOfBody();
  QAction* bullets = Item("mnuFormatBullets");
  QAction* numbering = Item("mnuFormatNumbering");
  ASSERT_TRUE(bullets->isEnabled());
  EXPECT_FALSE(bullets->isChecked());
  const rv::TCustomRVData& d = *BodyEditor().RVData();
  auto firstList = [&]() -> QString {
    if (d.GetItem(0)->Kind() != rv::TRVItemKind::Marker) return u"none"_s;
    const int listNo = static_cast<const rv::TRVMarkerItemInfo*>(d.GetItem(0))->ListNo;
    return BodyEditor().Style()->ListStyles[listNo].Levels.front().ListType == rv::rvlstBullet ? u"bullet"_s
                                                                                               : u"numbered"_s;
  };
  bullets->trigger();
  EXPECT_EQ(firstList(), u"bullet"_s);
  EXPECT_TRUE(bullets->isChecked());
  EXPECT_FALSE(numbering->isChecked());
  numbering->trigger();
  EXPECT_EQ(firstList(), u"numbered"_s);
  EXPECT_FALSE(bullets->isChecked());
  EXPECT_TRUE(numbering->isChecked());
  Shot("richtext-1-numbered");
  ShotMenu("mnuFormat", "richtext-format-menu");
  // The page's last paragraph is no list paragraph: the items follow the caret.
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_FALSE(numbering->isChecked());
  Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_TRUE(numbering->isChecked());
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(firstList(), u"bullet"_s);
  EXPECT_TRUE(bullets->isChecked());
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(firstList(), u"none"_s);
  EXPECT_EQ(BodyText().toStdString(), original.toStdString());
  numbering->trigger();
  ASSERT_TRUE(window->PageEditors->Modified());

  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrYes); });
  Select(other);
  Select(page);
  EXPECT_EQ(firstList(), u"numbered"_s) << "the saved page keeps its list";
  StartOfBody();
  EXPECT_TRUE(numbering->isChecked());
}

// The table commands of the Table menu on a table in the page: enabled only
// with the caret in the table (Merge Cells only on several cells), each
// changing the focused editor's table as the cases below say, undone by
// Edit > Undo; after a change the page is saved when it is left, and the
// compiled page holds the table.
TEST_F(EditingRoadTest, TableCommandsChangeTheTableUnderTheCaretAndTheSavedPageKeepsTheChange) {
  Open();
  const int page = PageId(u"Writing pages"_s);
  const int other = PageId(u"Keywords and the index"_s);
  Select(page);
  StartOfBody();
  const char* const tableItems[] = {"mnuTableInsertColLeft", "mnuTableInsertColRight", "mnuTableInsertRowAbove",
                                    "mnuTableInsertRowBelow", "mnuTableDeleteRows", "mnuTableDeleteCols",
                                    "mnuTableDeleteTable", "mnuTableMergeCells"};
  for (const char* name : tableItems) EXPECT_FALSE(Item(name)->isEnabled()) << name << ": no table under the caret";
  EXPECT_TRUE(Item("mnuInsertPageBreak")->isEnabled());

  // A 2 x 3 table with the text "rc" in each cell, at the start of the page,
  // inserted as the layer's insert-table command inserts it.
  rv::TrvActionInsertTable insert;
  insert.UserInterface = false;
  insert.RowCount = 2;
  insert.ColCount = 3;
  ASSERT_TRUE(insert.ExecuteTarget(&BodyEditor()));
  rv::TRVTableItemInfo* table = nullptr;
  auto findTable = [&] {
    table = nullptr;
    const rv::TCustomRVData& d = *BodyEditor().RVData();
    for (int i = 0; i < d.ItemCount() && !table; ++i)
      if (d.GetItem(i)->Kind() == rv::TRVItemKind::Table) table = static_cast<rv::TRVTableItemInfo*>(d.GetItem(i));
    return table != nullptr;
  };
  ASSERT_TRUE(findTable());
  auto selectCells = [&](int r0, int c0, int r1, int c1) {
    BodyEditor().SetCaretPosition({table->Cells(r0, c0), 0, 0}, {table->Cells(r1, c1), 0, 0});
    Body()->SyncCaretFromModel();
    QCoreApplication::processEvents();
    window->UpdateEditingCommands();
  };
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) {
      selectCells(r, c, r, c);
      Type(QStringLiteral("%1%2").arg(r).arg(c));
    }
  // The grid: rows joined by "|", cells by ",", "-" where a merged cell covers the place.
  auto grid = [&]() -> QString {
    if (!findTable()) return u"no table"_s;
    QStringList rows;
    for (int r = 0; r < table->RowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < table->ColCount(); ++c) {
        const rv::TRVTableCellData* cell = table->Cells(r, c);
        cells << (cell ? cell->GetPlainText().trimmed().replace(u'\n', u'+').remove(u'\r') : u"-"_s);
      }
      rows << cells.join(u',');
    }
    return rows.join(u'|');
  };
  const QString start = u"00,01,02|10,11,12"_s;
  ASSERT_EQ(grid().toStdString(), start.toStdString());

  selectCells(0, 1, 0, 1);
  for (const char* name : tableItems)
    EXPECT_EQ(Item(name)->isEnabled(), std::string(name) != "mnuTableMergeCells") << name << ": caret in one cell";
  selectCells(0, 0, 1, 1);
  EXPECT_TRUE(Item("mnuTableMergeCells")->isEnabled()) << "four cells selected";
  ShotMenu("mnuTable", "richtext-table-menu");

  const struct {
    const char* item;
    int r0, c0, r1, c1;
    const char* after;
  } cases[] = {
      {"mnuTableInsertRowAbove", 1, 1, 1, 1, "00,01,02|,,|10,11,12"},
      {"mnuTableInsertRowBelow", 0, 2, 0, 2, "00,01,02|,,|10,11,12"},
      {"mnuTableInsertColLeft", 0, 1, 0, 1, "00,,01,02|10,,11,12"},
      {"mnuTableInsertColRight", 1, 2, 1, 2, "00,01,02,|10,11,12,"},
      {"mnuTableDeleteRows", 1, 0, 1, 0, "00,01,02"},
      {"mnuTableDeleteCols", 0, 0, 1, 1, "02|12"},
      // The last column keeps no cell of its own and goes.
      {"mnuTableMergeCells", 0, 1, 1, 2, "00,01+02+11+12|10,-"},
      {"mnuTableDeleteTable", 1, 1, 1, 1, "no table"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    ASSERT_TRUE(findTable());
    selectCells(c.r0, c.c0, c.r1, c.c1);
    ASSERT_TRUE(Item(c.item)->isEnabled());
    Item(c.item)->trigger();
    EXPECT_EQ(grid().toStdString(), c.after);
    if (std::string(c.item) == "mnuTableMergeCells") Shot("richtext-2-merged");
    ASSERT_TRUE(Item("mnuEditUndo")->isEnabled());
    Item("mnuEditUndo")->trigger();
    EXPECT_EQ(grid().toStdString(), start.toStdString()) << "Edit > Undo puts the table back";
  }

  // Changes that stay: a row below, a merge, then leaving the page saves it.
  // Below the last row the row count is asked first; one row is offered.
  selectCells(1, 0, 1, 0);
  dialogs->ExpectForm(u"TfrmInteger"_s, [](QDialog& d) {
    Click(d, "btnOk");
    return d.result();
  });
  Item("mnuTableInsertRowBelow")->trigger();
  selectCells(0, 0, 0, 1);
  Item("mnuTableMergeCells")->trigger();
  const QString changed = grid();
  EXPECT_EQ(changed.toStdString(), "00+01,-,02|10,11,12|,,");
  Shot("richtext-3-table");
  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrYes); });
  Select(other);
  Select(page);
  EXPECT_EQ(grid().toStdString(), changed.toStdString()) << "the page comes back with its table";
  const QString demo = project;
  Close();

  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  QString html;
  CompiledPage(demo, [](const QString& page) { return page.contains(u"<table"_s, Qt::CaseInsensitive) && page.contains(u">10<"_s); }, html);
  ASSERT_FALSE(html.isEmpty()) << "the compiled page with the table";
  EXPECT_TRUE(html.contains(u"<table"_s, Qt::CaseInsensitive)) << html.toStdString();
  EXPECT_TRUE(html.contains(u"colspan=\"2\""_s, Qt::CaseInsensitive) || html.contains(u"colspan=2"_s, Qt::CaseInsensitive))
      << "the merged cell spans two columns: " << html.toStdString();
}

// A page of a referenced project is read-only: every command that changes
// its text rests, with the caret in a table too.
TEST_F(EditingRoadTest, OnAReadOnlyPageTheRichTextCommandsRest) {
  Open();
  const int page = PageId(u"Writing pages"_s);
  const int other = PageId(u"Keywords and the index"_s);
  {
    zdb::TADOConnection db(nullptr, u"ref"_s);
    db.Open(project);
    db.Execute(u"UPDATE Topics SET ReferencedProject = 1 WHERE ID = "_s + QString::number(page));
  }
  Select(other);
  Select(page);
  ASSERT_TRUE(BodyEditor().ReadOnly) << "a page of a referenced project";
  rv::TrvActionInsertTable insert;
  insert.UserInterface = false;
  BodyEditor().ReadOnly = false;  // the table is put there behind the page's back
  ASSERT_TRUE(insert.ExecuteTarget(&BodyEditor()));
  BodyEditor().ReadOnly = true;
  BodyEditor().Modified = false;
  const rv::TCustomRVData& d = *BodyEditor().RVData();
  rv::TRVTableItemInfo* table = nullptr;
  for (int i = 0; i < d.ItemCount(); ++i)
    if (d.GetItem(i)->Kind() == rv::TRVItemKind::Table) table = static_cast<rv::TRVTableItemInfo*>(d.GetItem(i));
  ASSERT_NE(table, nullptr);
  QTest::mouseClick(Body()->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
  BodyEditor().SetCaretPosition({table->Cells(0, 0), 0, 0}, {table->Cells(1, 1), 0, 0});
  Body()->SyncCaretFromModel();
  window->UpdateEditingCommands();
  for (const char* name : {"mnuFormatBullets", "mnuFormatNumbering", "mnuInsertPageBreak", "mnuInsertHorizontalLine",
                           "mnuTableInsertColLeft", "mnuTableInsertColRight", "mnuTableInsertRowAbove",
                           "mnuTableInsertRowBelow", "mnuTableDeleteRows", "mnuTableDeleteCols", "mnuTableDeleteTable",
                           "mnuTableMergeCells"}) {
    EXPECT_FALSE(Item(name)->isEnabled()) << name;
    Item(name)->trigger();  // a disabled item does nothing
  }
  EXPECT_EQ(table->RowCount(), 2);
  EXPECT_FALSE(BodyEditor().Modified);
}

// Insert > Page Break and Horizontal Line put their items at the caret, one
// undo step each.
TEST_F(EditingRoadTest, PageBreakAndHorizontalLineGoInAtTheCaret) {
  Open();
  Select(PageId(u"Writing pages"_s));
  StartOfBody();
  const rv::TCustomRVData& d = *BodyEditor().RVData();
  const QString before = BodyText();
  Key(Qt::Key_Down);
  Item("mnuInsertHorizontalLine")->trigger();
  int lines = 0;
  for (int i = 0; i < d.ItemCount(); ++i) lines += d.GetItem(i)->Kind() == rv::TRVItemKind::Break;
  EXPECT_EQ(lines, 1);
  Item("mnuInsertPageBreak")->trigger();
  int breaks = 0;
  for (int i = 0; i < d.ItemCount(); ++i) breaks += d.GetItem(i)->PageBreakBefore;
  EXPECT_EQ(breaks, 1);
  EXPECT_TRUE(window->PageEditors->Modified());
  Shot("richtext-4-line-and-page-break");
  Item("mnuEditUndo")->trigger();
  Item("mnuEditUndo")->trigger();
  EXPECT_EQ(BodyText().toStdString(), before.toStdString());
  for (int i = 0; i < d.ItemCount(); ++i) {
    EXPECT_NE(d.GetItem(i)->Kind(), rv::TRVItemKind::Break);
    EXPECT_FALSE(d.GetItem(i)->PageBreakBefore);
  }
}

// Character formatting lands on exactly the text drawn selected, also where
// the selection begins or ends on the edge of a run of other formatting:
// "one **two** three" typed with Ctrl+B around "two", then "two" selected by
// keys, by a double-click or by a drag, and made italic with Ctrl+I or the
// formatting bar's button.
TEST_F(EditingRoadTest, FormattingActsOnTheSelectedRunAndNotOnTheRunBeforeIt) {
  enum class TWay { Keys, DoubleClick, Drag };
  struct TCase {
    const char* name;
    TWay way;
    bool button;
  };
  const TCase cases[] = {{"keys, Ctrl+I", TWay::Keys, false},
                         {"double-click, Ctrl+I", TWay::DoubleClick, false},
                         {"double-click, Italic button", TWay::DoubleClick, true},
                         {"drag, Italic button", TWay::Drag, true}};
  Open();
  Select(PageId(u"Writing pages"_s));
  QWidget* viewport = Body()->viewport();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A moment between the cases, so no click joins the one before it.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    StartOfBody();
    Type(u"one "_s);
    Key(Qt::Key_B, Qt::ControlModifier);
    Type(u"two"_s);
    Key(Qt::Key_B, Qt::ControlModifier);
    Type(u" three"_s);
    Key(Qt::Key_Return);
    QCoreApplication::processEvents();
    QTextDocument* shown = Body()->document();
    const QTextCursor line = shown->find(u"one two three"_s);
    ASSERT_FALSE(line.isNull()) << BodyText().toStdString();
    const int start = line.selectionStart();
    // The caret rectangle before character k of the line, in the viewport.
    auto at = [&](int k) {
      QTextCursor cursor(shown);
      cursor.setPosition(start + k);
      return Body()->cursorRect(cursor).center();
    };
    switch (c.way) {
      case TWay::Keys:
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at(4));
        for (int k = 0; k < 3; ++k) Key(Qt::Key_Right, Qt::ShiftModifier);
        break;
      case TWay::DoubleClick:
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at(5));
        break;
      case TWay::Drag:
        QTest::mousePress(viewport, Qt::LeftButton, {}, at(4));
        QTest::mouseMove(viewport, at(6));
        QTest::mouseMove(viewport, at(7));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at(7));
        break;
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(Body()->textCursor().selectedText().toStdString(), "two");
    if (c.button) {
      auto* italic = window->findChild<QToolButton*>(u"btnItalic"_s);
      ASSERT_NE(italic, nullptr);
      QTest::mouseClick(italic, Qt::LeftButton);
    } else {
      Key(Qt::Key_I, Qt::ControlModifier);
    }
    QCoreApplication::processEvents();
    Shot(Body(), "formatting-on-the-selection");
    // What the editor draws, character by character.
    QString italics, bolds;
    for (int k = 0; k < 13; ++k) {
      QTextCursor cursor(Body()->document());
      cursor.setPosition(start + k + 1);
      italics += cursor.charFormat().fontItalic() ? u'i' : u'.';
      bolds += cursor.charFormat().fontWeight() >= QFont::Bold ? u'b' : u'.';
    }
    EXPECT_EQ(italics.toStdString(), "....iii......") << "one two three";
    EXPECT_EQ(bolds.toStdString(), "....bbb......") << "one two three";
    EXPECT_EQ(Body()->textCursor().selectedText().toStdString(), "two") << "the selection stays on what was formatted";
  }
}

}  // namespace
}  // namespace zeruzi
