// tq_import_pages_form_test.cpp
#include "import/tq_import_pages_form.h"

#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <sqlite3.h>

#include "app/ini_helpers.h"
#include "app/plini.h"
#include "import_fixture.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// Drives the dialog that copies pages from another project, or from a translation of one, into the
// open project A. A source is chosen through the file dialog or passed straight to SelectSource,
// which fills the contents tree and the popups list; OK then imports the checked pages, reports
// the count and calls OnImported. OpenA must come before the form is made, because the pages are
// written through its module. The results are read back from A's Topics table and from the
// settings file.
class ImportPagesFormTest : public ImportTest {
 protected:
  // The texts of one column of the popups list, top to bottom.
  static QStringList Column(QTreeWidget* tree, int column) {
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) texts << tree->topLevelItem(i)->text(column);
    return texts;
  }
  // Compares the whole text with each message shown so far. The script is given a message's
  // identifier, so this is how the finished wording with its number is checked.
  bool Told(const QString& text) const {
    for (const auto& shown : dialogs->Shown())
      if (shown.request.text == text) return true;
    return false;
  }
};

// B has three topics and a popup. Parent, Child and Tip are checked and Other is not, which makes
// three imported pages.
TEST_F(ImportPagesFormTest, ChosenProjectFillsTheTreesAndOkImportsTheCheckedPages) {
  const int parent = AddPage(b, u"Parent"_s, QByteArray(), true, 50, u"parent"_s);
  const int child = AddPage(b, u"Child"_s, QByteArray(), true, 51, u"child"_s);
  AddPage(b, u"Other"_s, QByteArray(), true, 52, u"other"_s);
  AddPage(b, u"Tip"_s, QByteArray(), false, 53, u"tip"_s);
  // Puts Child under Parent, so the tree has two top-level nodes, Parent and Other, for three
  // topics.
  Run(b, u"UPDATE Topics SET ParentID = ? WHERE ID = ?"_s, {parent, child});
  OpenA();
  bool reloaded = false;
  TfrmImportPages form(*module);
  form.OnImported = [&] { reloaded = true; };
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(b));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_X_PAGES_IMPORTED"_s, Ok());
  dialogs->ExpectForm(u"frmImportPages"_s, [&](QDialog& d) {
    Click(d, "btnSelectProject");
    EXPECT_EQ(form.vtC->topLevelItemCount(), 2);
    EXPECT_EQ(form.vtP->topLevelItemCount(), 1);
    QTreeWidgetItem* parentNode = form.vtC->topLevelItem(0);
    EXPECT_EQ(parentNode->text(0), u"Parent"_s);
    EXPECT_EQ(parentNode->childCount(), 1);
    parentNode->setCheckState(0, Qt::Checked);
    // Child is checked explicitly as well, so the result doesn't depend on whether a parent's mark
    // spreads to its children.
    parentNode->child(0)->setCheckState(0, Qt::Checked);
    form.vtP->topLevelItem(0)->setCheckState(0, Qt::Checked);
    Click(d, "btnOK");
    return mrOk;
  });
  EXPECT_EQ(ExecModal(form, u"frmImportPages"_s), mrOk);
  EXPECT_TRUE(reloaded);
  bool counted = false;
  for (const auto& shown : dialogs->Shown()) counted |= shown.request.text == u"3 pages were imported."_s;
  EXPECT_TRUE(counted);
  zdb::TADODataSet rows(nullptr, u"topics"_s);
  rows.SetConnection(module->db);
  rows.SetCommandText(u"select * from Topics"_s);
  rows.Open();
  // Imported pages get new IDs in A, so they are looked up by their context strings.
  ASSERT_TRUE(rows.Locate(u"ContextString"_s, u"parent"_s));
  const int newParent = rows.FieldByName(u"ID"_s).AsInteger();
  ASSERT_TRUE(rows.Locate(u"ContextString"_s, u"child"_s));
  // The child must point to the parent's new ID in A; B's old ID might belong to another page
  // there or to none.
  EXPECT_EQ(rows.FieldByName(u"ParentID"_s).AsInteger(), newParent);
  EXPECT_FALSE(rows.Locate(u"ContextString"_s, u"other"_s));
}

TEST_F(ImportPagesFormTest, AFileThatIsNotAProjectIsRefusedAndNothingCheckedStaysOpen) {
  const QString text = tmp.path() + u"/notes.mdb"_s;
  {
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
  }
  OpenA();
  TfrmImportPages form(*module);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_PROJECT_OPEN_FAILED"_s, Ok());
  // Calls SelectSource directly, which leaves out the file dialog; no answer for that has been
  // queued.
  EXPECT_FALSE(form.SelectSource(text));
  EXPECT_EQ(form.vtC->topLevelItemCount(), 0);
  // The same form must accept a good project after a refused one, so the failure may not leave it
  // unusable.
  ASSERT_TRUE(form.SelectSource(b));
  dialogs->Expect(TDialogKind::PlainMessage, u"No Pages have been checked"_s, Ok());
  form.btnOKClick();
  // A result of 0 means that the dialog has not been accepted, so OK without checked pages leaves
  // the author's choice open.
  EXPECT_EQ(form.result(), 0);
}

// Size and position are read when the form opens and written after an import. The loop covers
// reading and cancelling, the part after it covers writing.
TEST_F(ImportPagesFormTest, SizeAndPlaceComeFromTheSettingsAndAreStoredAfterAnImportOnly) {
  struct Case {
    const char* name;
    int height, width, top, left;  // 0: not stored
    QSize size;
    QPoint place;
  };
  // Stored sizes below 692 by 504 are raised to that minimum, so 400 by 300 opens as 692 by 504
  // while 800 by 600 is kept. Left is x and Top is y: Top 20 and Left 30 give the point (30, 20).
  const Case cases[] = {
      {"nothing stored", 0, 0, 0, 0, QSize(692, 504), QPoint()},
      {"below the minimums", 300, 400, 50, 60, QSize(692, 504), QPoint()},
      {"larger, with its place", 600, 800, 20, 30, QSize(800, 600), QPoint(30, 20)},
  };
  OpenA();
  const QString& ini = plIni.IniFile;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case without a settings file, or the values of the case before would still be
    // found.
    QFile::remove(ini);
    const std::pair<const char*, int> stored[] = {
        {"ImportPagesHeight", c.height}, {"ImportPagesWidth", c.width}, {"ImportPagesTop", c.top},
        {"ImportPagesLeft", c.left}};
    // A zero is not written at all, so that "nothing stored" really tests absent keys and not
    // stored zeros.
    for (const auto& [key, value] : stored)
      if (value) IniWriteInteger(ini, u"Preferences"_s, QString::fromLatin1(key), value);
    TfrmImportPages form(*module);
    dialogs->ExpectForm(u"frmImportPages"_s, [&](QDialog& d) {
      EXPECT_EQ(d.size(), c.size);
      // An empty QPoint marks the cases where the position is not stated, so it is left unchecked
      // there.
      if (!c.place.isNull()) {
        EXPECT_EQ(d.pos(), c.place);
      }
      // Resized to a width that differs from every stored one, so that a Cancel which did store
      // the size would be noticed.
      d.resize(720, 560);
      Click(d, "btnCancel");
      return mrCancel;
    });
    ExecModal(form, u"frmImportPages"_s);
    EXPECT_EQ(form.result(), int(QDialog::Rejected));
    // Cancel keeps what was stored.
    EXPECT_EQ(IniReadInteger(ini, u"Preferences"_s, u"ImportPagesWidth"_s, 0), c.width);
  }
  const int page = AddPage(b, u"Page"_s, QByteArray(), true, 90, u"page"_s);
  TfrmImportPages form(*module);
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(b));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_ONE_PAGE_IMPORTED"_s, Ok());
  dialogs->ExpectForm(u"frmImportPages"_s, [&](QDialog& d) {
    d.resize(720, 560);
    // The two coordinates differ, which would reveal an exchange of Top and Left: 45 must be
    // stored as Top and 40 as Left.
    d.move(40, 45);
    Click(d, "btnSelectProject");
    form.vtC->topLevelItem(0)->setCheckState(0, Qt::Checked);
    Click(d, "btnOK");
    return mrOk;
  });
  EXPECT_EQ(ExecModal(form, u"frmImportPages"_s), mrOk);
  EXPECT_TRUE(Told(u"1 page was imported."_s)) << page;
  EXPECT_EQ(IniReadInteger(ini, u"Preferences"_s, u"ImportPagesHeight"_s, 0), 560);
  EXPECT_EQ(IniReadInteger(ini, u"Preferences"_s, u"ImportPagesWidth"_s, 0), 720);
  EXPECT_EQ(IniReadInteger(ini, u"Preferences"_s, u"ImportPagesTop"_s, 0), 45);
  EXPECT_EQ(IniReadInteger(ini, u"Preferences"_s, u"ImportPagesLeft"_s, 0), 40);
}

// The source here is a translation database, whose pages carry the IDs of B's pages and their own
// titles. The translated titles must appear in the trees and become the titles in A.
TEST_F(ImportPagesFormTest, ATranslationDatabaseShowsItsTranslatedTitlesAndImportsThem) {
  const int intro = AddPage(b, u"Intro"_s, QByteArray(), true, 80, u"intro"_s);
  const int details = AddPage(b, u"Details"_s, QByteArray(), true, 81, u"details"_s);
  const int tip = AddPage(b, u"Tip"_s, QByteArray(), false, 82, u"tip"_s);
  // Placed in the Translations folder beside B, where the project belonging to a translation is
  // looked for.
  const QString tr = MakeTranslation(Tdm2::ReferencedTranslationPath(b, u"B"_s, u"German"_s));
  Run(tr, u"INSERT INTO TranslatedTopics (ID, ParentID, Sequence, TrLanguage, PageType, TranslatedTitle, ContextString, "
           "HelpID) VALUES (?, 0, 1, 'German', 'T', 'Einleitung', 'intro', 80)"_s, {intro});
  // The second topic is a child of the first, so the tree has one top-level node although the tab
  // has to say two pages.
  Run(tr, u"INSERT INTO TranslatedTopics (ID, ParentID, Sequence, TrLanguage, PageType, TranslatedTitle, ContextString, "
           "HelpID) VALUES (?, ?, 2, 'German', 'T', 'Einzelheiten', 'details', 81)"_s, {details, intro});
  Run(tr, u"INSERT INTO TranslatedPopups (ID, ParentID, TrLanguage, TranslatedTitle, ContextString, HelpID) "
           "VALUES (?, 0, 'German', 'Hinweis', 'tip', 82)"_s, {tip});
  OpenA();
  TfrmImportPages form(*module);
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(tr));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_X_PAGES_IMPORTED"_s, Ok());
  dialogs->ExpectForm(u"frmImportPages"_s, [&](QDialog& d) {
    Click(d, "btnSelectProject");
    EXPECT_EQ(form.pc->tabText(0), u"Contents (2)"_s);
    EXPECT_EQ(form.pc->tabText(1), u"Popups (1)"_s);
    EXPECT_EQ(form.vtC->topLevelItem(0)->text(0), u"Einleitung"_s);
    EXPECT_EQ(form.vtP->topLevelItem(0)->text(0), u"Hinweis"_s);
    // Check All works on the tab that is showing. It is therefore clicked once for each tab, and
    // two topics and one popup give the three pages reported.
    Click(d, "btnCheckAll");
    form.pc->setCurrentWidget(form.tsPopups);
    Click(d, "btnCheckAll");
    Click(d, "btnOK");
    return mrOk;
  });
  EXPECT_EQ(ExecModal(form, u"frmImportPages"_s), mrOk);
  EXPECT_TRUE(Told(u"3 pages were imported."_s));
  zdb::TADODataSet rows(nullptr, u"topics"_s);
  rows.SetConnection(module->db);
  rows.SetCommandText(u"select * from Topics"_s);
  rows.Open();
  // Finding the German title in the ordinary Title field shows that the translation was imported
  // and not B's original text.
  ASSERT_TRUE(rows.Locate(u"Title"_s, u"Einleitung"_s));
  const int newIntro = rows.FieldByName(u"ID"_s).AsInteger();
  ASSERT_TRUE(rows.Locate(u"Title"_s, u"Einzelheiten"_s));
  EXPECT_EQ(rows.FieldByName(u"ParentID"_s).AsInteger(), newIntro);
}

// The values tell the kinds of sorting apart: as text, the help IDs 3, 20 and 100 would come as
// 100, 20, 3, and a sort by case would put "Mid" before "alpha".
TEST_F(ImportPagesFormTest, PopupsSortByTheClickedColumnHelpIdsAsNumbersAndASecondClickReverses) {
  AddPage(b, u"b"_s, QByteArray(), false, 100, u"zeta"_s);
  AddPage(b, u"A"_s, QByteArray(), false, 20, u"alpha"_s);
  AddPage(b, u"c"_s, QByteArray(), false, 3, u"Mid"_s);
  OpenA();
  TfrmImportPages form(*module);
  ASSERT_TRUE(form.SelectSource(b));
  EXPECT_EQ(Column(form.vtP, 0), (QStringList{u"A"_s, u"b"_s, u"c"_s}));
  // Within this test the local type hides the helper function of the same name, so buttons can't
  // be clicked through that helper here.
  struct Click {
    int column;
    QStringList order;  // of that column
  };
  // The clicks build on one another: the second one on column 1 reverses the order, and a change
  // of column starts upwards again.
  const Click clicks[] = {
      {1, {u"3"_s, u"20"_s, u"100"_s}},
      {1, {u"100"_s, u"20"_s, u"3"_s}},
      {2, {u"alpha"_s, u"Mid"_s, u"zeta"_s}},
      {0, {u"A"_s, u"b"_s, u"c"_s}},
  };
  // -1 means that no header has been clicked yet, so the first pass has no former column to check.
  int previous = -1;
  for (const Click& c : clicks) {
    SCOPED_TRACE(c.column);
    // Emits the header's signal instead of sending a mouse click, so the form need not be visible.
    form.vtP->header()->sectionClicked(c.column);
    EXPECT_EQ(Column(form.vtP, c.column), c.order);
    // The sorted column is shaded, and the shading has to move along with the sort instead of
    // staying on the former column.
    EXPECT_EQ(form.vtP->topLevelItem(0)->background(c.column).color(), QColor(0xF7, 0xF7, 0xF7));
    if (previous >= 0 && previous != c.column) {
      EXPECT_EQ(form.vtP->topLevelItem(0)->background(previous).style(), Qt::NoBrush);
    }
    previous = c.column;
  }
}

// A heading with some of its children checked is only partially checked, and that is not enough
// for it to be imported.
TEST_F(ImportPagesFormTest, APartlyCheckedHeadingStaysBehindAndItsCheckedChildBecomesATopLevelPage) {
  const int parent = AddPage(b, u"Parent"_s, QByteArray(), true, 50, u"parent"_s);
  const int one = AddPage(b, u"One"_s, QByteArray(), true, 51, u"one"_s);
  const int two = AddPage(b, u"Two"_s, QByteArray(), true, 52, u"two"_s);
  Run(b, u"UPDATE Topics SET ParentID = ? WHERE ID IN (?, ?)"_s, {parent, one, two});
  OpenA();
  TfrmImportPages form(*module);
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(b));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_ONE_PAGE_IMPORTED"_s, Ok());
  dialogs->ExpectForm(u"frmImportPages"_s, [&](QDialog& d) {
    Click(d, "btnSelectProject");
    QTreeWidgetItem* heading = form.vtC->topLevelItem(0);
    Click(d, "btnExpandAll");
    EXPECT_TRUE(heading->isExpanded());
    Click(d, "btnCollapseAll");
    EXPECT_FALSE(heading->isExpanded());
    // Checks One but not Two, so the tree itself sets Parent to the partial state that the next
    // line confirms.
    heading->child(0)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(heading->checkState(0), Qt::PartiallyChecked);
    Click(d, "btnOK");
    return mrOk;
  });
  EXPECT_EQ(ExecModal(form, u"frmImportPages"_s), mrOk);
  zdb::TADODataSet rows(nullptr, u"topics"_s);
  rows.SetConnection(module->db);
  rows.SetCommandText(u"select * from Topics"_s);
  rows.Open();
  EXPECT_FALSE(rows.Locate(u"ContextString"_s, u"parent"_s));
  EXPECT_FALSE(rows.Locate(u"ContextString"_s, u"two"_s));
  ASSERT_TRUE(rows.Locate(u"ContextString"_s, u"one"_s));
  // Parent was not imported, so its old ID would lead nowhere in A. The child gets 0, which stands
  // for the top level.
  EXPECT_EQ(rows.FieldByName(u"ParentID"_s).AsInteger(), 0);
}

// A double click runs the same steps as OK, including the refusal when nothing is checked, so it
// can also finish the dialog.
TEST_F(ImportPagesFormTest, ADoubleClickInEitherTreeDoesWhatOkDoes) {
  AddPage(b, u"Page"_s, QByteArray(), true, 50, u"page"_s);
  AddPage(b, u"Tip"_s, QByteArray(), false, 51, u"tip"_s);
  OpenA();
  TfrmImportPages form(*module);
  ASSERT_TRUE(form.SelectSource(b));
  for (QTreeWidget* tree : {form.vtC, form.vtP}) {
    SCOPED_TRACE(tree->objectName().toStdString());
    dialogs->Expect(TDialogKind::PlainMessage, u"No Pages have been checked"_s, Ok());
    // Emits the tree's signal directly. The message must appear for both trees, and the result
    // must stay 0 so that the dialog can still be used.
    tree->itemDoubleClicked(tree->topLevelItem(0), 0);
    EXPECT_EQ(form.result(), 0);
  }
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_ONE_PAGE_IMPORTED"_s, Ok());
  // Marks one popup and leaves the topic alone, which shows that checks in the popups list alone
  // are enough for an import.
  form.vtP->topLevelItem(0)->setCheckState(0, Qt::Checked);
  form.vtP->itemDoubleClicked(form.vtP->topLevelItem(0), 0);
  EXPECT_EQ(form.result(), int(QDialog::Accepted));
}

TEST_F(ImportPagesFormTest, SourceProblemsAreToldAndLeaveNoTreeBehind) {
  const QString foreign = tmp.path() + u"/foreign.mdb"_s;
  {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(foreign.toUtf8().constData(), &h), SQLITE_OK);
    // The table names fit a project, but the columns are far fewer, for instance a Project table
    // with nothing but a name. The file opens and reads as SQLite, so the refusal has to come from
    // looking at its structure.
    ASSERT_EQ(sqlite3_exec(h,
                           "CREATE TABLE Project (Project text); CREATE TABLE Topics (ID integer, ParentID integer, "
                           "Sequence integer); CREATE TABLE Popups (ID integer, Title text); CREATE TABLE Links "
                           "(LinkID integer); CREATE TABLE Conditions (Condition text); CREATE TABLE Variables "
                           "(Variable text); CREATE TABLE Keys (ID integer); CREATE TABLE KeysTopics (Keyword text);"
                           "INSERT INTO Topics VALUES (1, 0, 1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(h);
  }
  AddPage(b, u"Page"_s, QByteArray(), true, 50, u"page"_s);
  OpenA();
  struct Case {
    const char* name;
    QString path;
    QString told;
  };
  const Case cases[] = {
      {"missing", tmp.path() + u"/B/gone.mdb"_s, u"This Project does not exist."_s},
      {"another program's database", foreign, u"The Project you have selected was not created with this program."_s},
  };
  TfrmImportPages form(*module);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Loads B again before each bad path, so there is a filled tree that a refused source could
    // wrongly leave behind.
    ASSERT_TRUE(form.SelectSource(b));
    ASSERT_EQ(form.vtC->topLevelItemCount(), 1);
    dialogs->Expect(TDialogKind::PlainMessage, c.told, Ok());
    EXPECT_FALSE(form.SelectSource(c.path));
    if (c.path == foreign) {
      EXPECT_EQ(form.vtC->topLevelItemCount(), 0);
    }
    // The refused path stays in the field, where the author can see which choice the message was
    // about.
    EXPECT_EQ(form.fldSelectProject->text(), c.path);
  }
  // An empty choice asks for a project.
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(QString()));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_SELECT_A_ZERUZI_PROJECT"_s, Ok());
  // The file dialog returns an empty path here, which leads to the request to select a project
  // instead of an attempt to open nothing.
  form.fldSelectProjectButtonClick();
}

TEST_F(ImportPagesFormTest, HelpOpensItsContext) {
  OpenA();
  TfrmImportPages form(*module);
  // Help must work before a project has been chosen, so no source is selected here.
  form.btnHelp->click();
  EXPECT_TRUE(Logged(u"ShowProgramHelp context=10336"_s));
}

TEST_F(ImportPagesFormTest, AnImportThatFailsIsNotReportedAsDoneAndTheDialogStaysOpen) {
  AddPage(b, u"Page"_s, QByteArray(), true, 50, u"page"_s);
  OpenA();
  TfrmImportPages form(*module);
  // The source is loaded while everything still works, so that the failure comes in the import
  // step itself.
  ASSERT_TRUE(form.SelectSource(b));
  form.vtC->topLevelItem(0)->setCheckState(0, Qt::Checked);
  bool reloaded = false;
  form.OnImported = [&] { reloaded = true; };
  // The open project's pages cannot be written.
  module->dsT->Close();
  // With A's topics data set closed the import throws. The handler catches this and logs it, so
  // the exception doesn't leave the call.
  form.btnOKClick();
  // None of the steps that follow a successful import may have run: the dialog isn't accepted,
  // OnImported isn't called and the size isn't stored. No message box is queued either, so a false
  // report of success would not match the script.
  EXPECT_EQ(form.result(), 0);
  EXPECT_FALSE(reloaded);
  EXPECT_EQ(IniReadInteger(plIni.IniFile, u"Preferences"_s, u"ImportPagesHeight"_s, 0), 0);
  EXPECT_TRUE(Logged(u"btnOKClick exception: "_s));
}

}  // namespace
}  // namespace zeruzi::test
