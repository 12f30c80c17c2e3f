// tq_main_referenced_test.cpp
//
// The main window with referenced projects: project A registers project B and
// references two of its pages. Opening A brings the pages' current titles and
// texts from B (a page deleted there is marked), a referenced page loads read
// only, and the register, the add-referenced-page wizard and the import of
// pages open from their menu items and leave the trees showing their work.
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <future>

#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "common/page_document.h"
#include "common/program_settings.h"
#include "common/project_rows.h"
#include "common/seam_test.h"
#include "import/tq_add_referenced_page.h"
#include "import/tq_dm2.h"
#include "import/tq_import_pages_form.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/stored_control_classes.h"
#include "mainwindow/tq_main_road.h"
#include "pages/tq_hot_image.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/sys/files.h"
#include "store/tq_dm.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

using test::PageDocument;

// Drives the real TfrmMain against two project databases that are built anew in a temporary folder
// for each test. SetUp fills A and B and then edits B, so A's stored copies are out of date before
// any window exists. A test makes further database changes if it needs them and calls Open, which
// loads A. It then works through the tree, the editors or a menu item, queuing its dialog answers
// before the trigger. Results are read from the widgets, from the loaded-page globals, and from
// the database files through Run and Value.
class ReferencedProjectsWindowTest : public test::SeamTest {
 protected:
  void SetUp() override {
    SeamTest::SetUp();
    ASSERT_TRUE(tmp.isValid());
    // Must come before the LastProject entry is written at the end of SetUp, so that the entry
    // lands in the private settings under tmp.
    test::UsePrivateProgramSettings(tmp.path());
    // These globals outlive a test that runs in the same process, so each test sets them to known
    // values before a window is created.
    BO_PROGRAM_CLOSING = false;
    BO_NOTIFY_REFERENCED_UNAVAILABLE = false;
    I_REFERENCED_PROJECT_IDS.fill(0);

    // Both projects have to exist before the register row is written, because that row holds B's
    // path.
    a = MakeProject(u"A"_s);
    b = MakeProject(u"B"_s);
    bOne = AddTopic(b, u"B one"_s, u"One as it was."_s);
    bGone = AddTopic(b, u"B two"_s, u"Two."_s);
    // The use counters start at 0 on purpose: a later count of 2 can then only come from opening
    // the project.
    Run(a, u"INSERT INTO ProjectRegister (ReferencedProject, FolderPath, FolderPath2, AvailableTopics, "
           "AvailablePopups, UsedTopics, UsedPopups) VALUES ('B', ?, '', 0, 0, 0, 0)"_s,
        {b});
    // The two referencing topics below carry this ID in ReferencedProject, so the register row has
    // to be inserted and read back first.
    registerId = Value(a, u"SELECT max(ID) FROM ProjectRegister"_s).toInt();
    local = AddTopic(a, u"Local"_s, u"Local text."_s);
    // The stored title and text match nothing in B, neither before nor after its edit. A test can
    // therefore tell A's old copy from what was fetched.
    referenced = AddTopic(a, u"stored one"_s, u"Stored copy."_s, registerId, bOne);
    missing = AddTopic(a, u"stored two"_s, u"Stored two."_s, registerId, bGone);
    // B changes after A referenced its pages.
    Run(b, u"UPDATE Topics SET Title = 'B one renamed', RV = ? WHERE ID = ?"_s,
        {PageDocument(u"One as it is now."_s), bOne});
    // Leaves the topic "stored two" in A pointing at an ID that B no longer has, which is the case
    // of a page gone from its project.
    Run(b, u"DELETE FROM Topics WHERE ID = ?"_s, {bGone});
    // Open passes no path to the window; this entry is what makes it start with A instead of
    // another project.
    IniWriteString(plIni.IniFile, u"IDE"_s, u"LastProject"_s, a);
  }
  // The window goes first, while what the base class set up for the test is still in place.
  void TearDown() override {
    window.reset();
    SeamTest::TearDown();
  }

  // Copies the master template to a folder of its own, such as A/A.mdb, so that each project can
  // have its own Images folder beside it. The template's topics and popups are deleted, because
  // tests count on seeing their own rows alone. Links rows are left as the template has them. The
  // name written to the Project table is the one the status bar quotes for a referenced page.
  QString MakeProject(const QString& name) {
    QDir().mkpath(tmp.path() + u'/' + name);
    const QString path = tmp.path() + u'/' + name + u'/' + name + u".mdb"_s;
    // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a function
    // that returns a QString.
    EXPECT_TRUE(FileCopy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/Templates/MasterDatabase.mdb"_s, path));
    Run(path, u"UPDATE Project SET Project = ?"_s, {name});
    Run(path, u"DELETE FROM Topics"_s);
    Run(path, u"DELETE FROM Popups"_s);
    return path;
  }
  static void Run(const QString& path, const QString& sql, const QVariantList& values = {}) {
    test::ExecOnProject(path, sql, values);
  }
  static QVariant Value(const QString& path, const QString& sql) { return test::ValueFromProject(path, sql); }
  // Inserts a top-level page and returns its ID, read back as the highest in the table, so nothing
  // else may insert into Topics in between. With registerRow and pageThere left at 0 the page
  // belongs to the project itself; otherwise they name the row in that project's ProjectRegister
  // and the page's ID in the other project.
  int AddTopic(const QString& path, const QString& title, const QString& text, int registerRow = 0, int pageThere = 0) {
    // One number serves as HelpID, Sequence and the end of the context string. The first page made
    // gets 101 and "page_101", and later pages sort after earlier ones.
    const int helpId = ++nextHelpId;
    Run(path,
        u"INSERT INTO Topics (ParentID, Sequence, Title, PageType, ImageIndex, HelpID, ContextString, RV, "
        "ReferencedProject, ReferencedID) VALUES (0, ?, ?, 'T', 9, ?, ?, ?, ?, ?)"_s,
        {helpId, title, helpId, u"page_%1"_s.arg(helpId), PageDocument(text), registerRow, pageThere});
    return Value(path, u"SELECT max(ID) FROM Topics"_s).toInt();
  }

  // Everything that opening is meant to pick up must be in the database files before this call.
  // The events are processed so that work the window has posted to itself runs, and the asserts
  // then confirm that A was opened and that dm2 exists.
  void Open() {
    window = std::make_unique<TfrmMain>();
    window->show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(dm->ProjectFile(), a);
    ASSERT_NE(dm2, nullptr);
  }
  TVTree& Contents() const { return *window->Navigation->Contents->vtC; }
  // Walks the whole tree in its own order and returns the first node with this title, or null when
  // there is none, so titles looked up this way should be unique.
  TVNode* NodeTitled(TVTree& tree, const QString& title) const {
    for (TVNode* n = tree.Model().GetFirst(); n; n = tree.Model().GetNext(n))
      if (n->Data.Title == title) return n;
    return nullptr;
  }
  // Asks the pane's own image handler, the one place where the choice of image can be seen without
  // painting. The -1 stays if the handler sets no index.
  int ShownImage(TVNode* node) const {
    bool ghosted = false;
    int index = -1;
    window->Navigation->Contents->vtCGetImageIndex(node, TImageKind::Normal, 0, ghosted, index);
    return index;
  }
  // Finds the page by its ID in A, not by title, and focuses its node as a user would. Loading the
  // page follows from the focus change, so events are processed before the caller looks at the
  // editors.
  void Select(int id) {
    TVNode* node = Contents().Model().FindNodeByTableID(id);
    ASSERT_NE(node, nullptr);
    Contents().SetFocusedNode(node, -1, true);
    QCoreApplication::processEvents();
  }
  QString Body() const { return window->PageEditors->rvScroll.RVData()->GetPlainText(); }
  // Sends each character straight to the scroll view as a press and a release. The key code is 0
  // and the character travels in the event's text, so this suits plain typing but not shortcuts or
  // keys such as Return.
  void Type(const QString& text) {
    rv::TRichViewEditWidget* view = window->PageEditors->rvScrollView;
    view->setFocus();
    for (const QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(view, &press);
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(view, &release);
    }
    QCoreApplication::processEvents();
  }
  // Reads from A only; an ID from B passed here would give another page's string or an empty one.
  QString ContextStringOf(int topicId) const {
    return Value(a, u"SELECT ContextString FROM Topics WHERE ID = %1"_s.arg(topicId)).toString();
  }
  QAction* Item(const char* name) const { return window->findChild<QAction*>(QString::fromLatin1(name)); }

  // Declared before window, so it is destroyed after it: members go in reverse order, and the
  // folder must outlast whatever has files open in it.
  QTemporaryDir tmp;
  QString a, b;
  // Shared by both projects, so no two pages made by AddTopic have the same context string, even
  // across A and B.
  int nextHelpId = 100;
  // bOne and bGone are topic IDs in B; local, referenced and missing are topic IDs in A;
  // registerId is a row of A's ProjectRegister. IDs of the two databases can coincide, so they
  // must not be mixed.
  int bOne = 0, bGone = 0, registerId = 0, local = 0, referenced = 0, missing = 0;
  std::unique_ptr<TfrmMain> window;
};

TEST_F(ReferencedProjectsWindowTest, OpeningBringsTheCurrentPagesAndMarksOnesGoneFromTheirProject) {
  Open();
  TVNode* renamed = Contents().Model().FindNodeByTableID(referenced);
  ASSERT_NE(renamed, nullptr);
  EXPECT_EQ(renamed->Data.Title, u"B one renamed"_s);
  // 55 is shown for a page found in B and 58 for one that is gone from it, while the local page
  // keeps the 9 that AddTopic stored.
  EXPECT_EQ(ShownImage(renamed), 55);
  TVNode* gone = Contents().Model().FindNodeByTableID(missing);
  ASSERT_NE(gone, nullptr);
  EXPECT_EQ(gone->Data.Title, u"stored two"_s) << "the page keeps the copy it had";
  EXPECT_EQ(ShownImage(gone), 58);
  EXPECT_EQ(ShownImage(Contents().Model().FindNodeByTableID(local)), 9);
  // Both references count, also the one whose page was deleted from B: the counter goes from the 0
  // of SetUp to 2.
  EXPECT_EQ(Value(a, u"SELECT UsedTopics FROM ProjectRegister"_s).toInt(), 2);
  window->close();
}

TEST_F(ReferencedProjectsWindowTest, AReferencedPageLoadsReadOnlyAndLeavingItAsksNothing) {
  Open();
  // A failed ASSERT returns from the test at once, and the guard still destroys the window. The
  // reset in TearDown then finds nothing left to do.
  const auto closeWindow = qScopeGuard([&] { window.reset(); });
  Select(referenced);
  ASSERT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, referenced);
  EXPECT_TRUE(Body().contains(u"One as it is now."_s)) << Body().toStdString();
  EXPECT_TRUE(window->PageEditors->rvScroll.ReadOnly);
  EXPECT_TRUE(window->PageEditors->rvNonscroll.ReadOnly);
  EXPECT_EQ(window->labStatus->text(), u"This Topic is Referenced from the following Project: \"B\""_s);
  EXPECT_EQ(window->PageEditors->rvScroll.Hint, window->labStatus->text());
  // The typed letter must not occur in the page's text, or the Body check below would prove
  // nothing: "One as it is now." has no x.
  Type(u"x"_s);
  EXPECT_TRUE(window->pnlFade->isVisible());
  EXPECT_EQ(window->labTopWhite->text(), u"This page is Referenced (Read Only)"_s);
  EXPECT_FALSE(window->PageEditors->Modified());
  EXPECT_FALSE(window->PageEditors->rvScroll.Modified);
  EXPECT_FALSE(Body().contains(u"x"_s)) << Body().toStdString();
  Select(local);  // nothing changed: no question (the responder fails on any)
  EXPECT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, local);
  EXPECT_FALSE(window->PageEditors->rvScroll.ReadOnly);
  EXPECT_TRUE(window->labStatus->text().isEmpty());
  // Read from A's file and not from the tree: opening the project wrote B's title over "stored
  // one" in the Topics row itself.
  EXPECT_EQ(Value(a, QStringLiteral("SELECT Title FROM Topics WHERE ID = %1").arg(referenced)).toString(),
            u"B one renamed"_s);
}

// A referenced page shows its pictures from its own project's Images folder,
// not from a picture of the same name in this project's.
TEST_F(ReferencedProjectsWindowTest, AReferencedPageShowsThePicturesOfItsOwnProject) {
  // Both folders get a file of the same name that differs only in colour, so the colour on screen
  // tells which folder was read.
  auto picture = [](const QString& folder, QColor colour) {
    QDir().mkpath(folder);
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(folder + u"/shot.png"_s));
  };
  picture(QFileInfo(b).absolutePath() + u"/Images"_s, QColor(204, 0, 0));
  picture(QFileInfo(a).absolutePath() + u"/Images"_s, QColor(0, 0, 204));
  // Replaces the texts from SetUp. This has to happen before Open, which fetches B's text for the
  // referenced page.
  Run(b, u"UPDATE Topics SET RV = ? WHERE ID = ?"_s, {test::PageWithPictureHotspot(u"With a picture."_s, u"shot.png"_s), bOne});
  Run(a, u"UPDATE Topics SET RV = ? WHERE ID = ?"_s, {test::PageWithPictureHotspot(u"Local picture."_s, u"shot.png"_s), local});
  RegisterStoredControlClasses();  // as start-up does: stored pictures load as picture controls
  Open();
  const auto closeWindow = qScopeGuard([&] { window.reset(); });
  // Looks for the first item that holds a TtqHotImage and takes a pixel from the middle of its 16
  // by 16 picture. The callback returns false as soon as a colour is found; with no picture on the
  // page the result is an invalid QColor, which equals neither expected colour.
  auto shownColour = [this]() -> QColor {
    QColor colour;
    window->PageEditors->rvScroll.RVData()->ForEachItem([&](rv::TCustomRVData* d, int i) {
      auto* item = dynamic_cast<rv::TRVControlItemInfo*>(d->GetItem(i));
      if (auto* image = item ? dynamic_cast<TtqHotImage*>(item->Control.get()) : nullptr)
        colour = image->Picture.Image().pixelColor(8, 8);
      return !colour.isValid();
    });
    return colour;
  };
  Select(referenced);
  ASSERT_TRUE(Body().contains(u"With a picture."_s)) << Body().toStdString();
  EXPECT_EQ(shownColour(), QColor(204, 0, 0)) << "the picture of the page's own project";
  Select(local);
  EXPECT_EQ(shownColour(), QColor(0, 0, 204)) << "and this project's for its own pages";
}

// The tags of a referenced page are LinkIDs of its own project: the hint, the
// status bar and Ctrl+click go by B's Links row, not by A's row of that number.
TEST_F(ReferencedProjectsWindowTest, AReferencedPagesLinksLeadWhereTheirOwnProjectSays) {
  // The template's own links go first, so that number 700 has exactly one row in each project.
  Run(b, u"DELETE FROM Links"_s);
  Run(a, u"DELETE FROM Links"_s);
  // Both projects get a link 700 with different targets: B's row leads to the local page,
  // "page_103", and A's row to the missing one, "page_105". Whichever string appears shows whose
  // Links table was used. "page_101" is the context string of B one, the first page SetUp makes.
  Run(b, u"INSERT INTO Links (LinkID, LinkToCS, LinkType, LinkFromCS) VALUES (700, ?, 'T', 'page_101')"_s,
      {ContextStringOf(local)});
  Run(a, u"INSERT INTO Links (LinkID, LinkToCS, LinkType, LinkFromCS) VALUES (700, ?, 'T', 'x')"_s,
      {ContextStringOf(missing)});
  Run(b, u"UPDATE Topics SET RV = ? WHERE ID = ?"_s, {test::PageWithLink(u"One as it is now."_s, u"see local"_s, 700), bOne});
  Open();
  const auto closeWindow = qScopeGuard([&] { window.reset(); });
  Select(referenced);
  ASSERT_TRUE(Body().contains(u"see local"_s)) << Body().toStdString();
  rv::TRichViewEditWidget* view = window->PageEditors->rvScrollView;
  QWidget* viewport = view->viewport();
  // The link is the second paragraph: find a point on it by walking down the page.
  QPoint at;
  // Tries every second pixel row at x = 12 until the status bar shows the link hint.
  // QPoint::isNull is true only for (0, 0), so with x fixed at 12 the first hit ends the loop, and
  // a null point afterwards means no link was met.
  for (int y = 2; y < viewport->height() && at.isNull(); y += 2) {
    const QPoint p(12, y);
    QMouseEvent move(QEvent::MouseMove, p, viewport->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    if (window->labStatus->text().contains(u"Ctrl + Click"_s)) at = p;
  }
  ASSERT_FALSE(at.isNull()) << "no link found under the pointer";
  EXPECT_TRUE(window->labStatus->text().endsWith(ContextStringOf(local))) << window->labStatus->text().toStdString();
  EXPECT_EQ(viewport->toolTip(), ContextStringOf(local));
  // Uses the point found above, so the page must not scroll or change between the search and the
  // click.
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, at);
  QCoreApplication::processEvents();
  EXPECT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, local) << "Ctrl+click opens the page B's row names";
}

// A translation of B for German, and one of A whose row references B's page.
TEST_F(ReferencedProjectsWindowTest, LoadingATranslationLanguageRefreshesItsReferencedRows) {
  Open();
  const QString trB = Tdm2::ReferencedTranslationPath(b, u"B"_s, u"German"_s);
  QDir().mkpath(QFileInfo(trB).absolutePath());
  ASSERT_TRUE(FileCopy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/Templates/TrMaster.mdb"_s, trB));
  const QString trA = tmp.path() + u"/A/[A] German.mdb"_s;
  ASSERT_TRUE(FileCopy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/Templates/TrMaster.mdb"_s, trA));
  // A translation row has the ID of the topic it translates. B's file therefore uses bOne, while
  // A's row uses the ID in A and names B's page through registerId and bOne. Title and status
  // differ ("Eins" and 1 against "alt" and 0), so a refresh is visible in both fields.
  Run(trB, u"INSERT INTO TranslatedTopics (ID, TrLanguage, TranslatedTitle, StatusIndex, ReferencedProject, "
           "ReferencedID) VALUES (?, 'German', 'Eins', 1, 0, 0)"_s,
      {bOne});
  Run(trA, u"INSERT INTO TranslatedTopics (ID, TrLanguage, TranslatedTitle, StatusIndex, ReferencedProject, "
           "ReferencedID) VALUES (?, 'German', 'alt', 0, ?, ?)"_s,
      {referenced, registerId, bOne});
  // What the translation store does when it loads the language's rows.
  ASSERT_TRUE(dm->OpenTranslationDatabase(trA));
  // The query's parameter has to be set before Open, as it selects the rows that are loaded.
  dm->dsTrT->Parameters().ParamByName(u"X"_s).SetValue(u"German"_s);
  dm->dsTrT->Open();
  BO_REFRESH_TRANSLATED_ON_LOAD = true;
  // The flag is global, so it is put back even when an assert below leaves the test early.
  const auto restore = qScopeGuard([] { BO_REFRESH_TRANSLATED_ON_LOAD = false; });
  ASSERT_TRUE(dm->Hooks.LoadTranslationLanguage);
  dm->Hooks.LoadTranslationLanguage(u"German"_s);
  ASSERT_TRUE(dm->dsTrT->Locate(u"ID"_s, referenced));
  EXPECT_EQ(dm->dsTrT->FieldByName(u"TranslatedTitle"_s).AsString(), u"Eins"_s);
  // The source's status 1 arrives as 10 and is not copied as it stands; A's row had 0 before.
  EXPECT_EQ(dm->dsTrT->FieldByName(u"StatusIndex"_s).AsInteger(), 10) << "an amber source shows the referenced amber";
  dm->dsTrT->Close();
  window->close();
}

TEST_F(ReferencedProjectsWindowTest, RegisterRefreshReloadsTheTreeAndTheFocusedPage) {
  Open();
  Select(referenced);
  // B changes while A is open, so the tree still has "B one renamed" and only a refresh can bring
  // in the new title and text.
  Run(b, u"UPDATE Topics SET Title = 'B one again', RV = ? WHERE ID = ?"_s, {PageDocument(u"Third text."_s), bOne});
  // Answers are queued before the menu item is triggered, because the dialogs run inside trigger()
  // and need them there.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MULTI_PROJECT_REGISTER_UPDATED"_s, Ok());
  dialogs->ExpectForm(u"frmProjectRegister"_s, [](QDialog& d) {
    Click(d, "btnRefresh");
    return int(mrOk);
  });
  Item("mnuProjectRegister")->trigger();
  TVNode* node = Contents().FocusedNode();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->Data.TableID, referenced) << "the page focused before stays focused";
  EXPECT_EQ(node->Data.Title, u"B one again"_s);
  EXPECT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, referenced);
  EXPECT_TRUE(Body().contains(u"Third text."_s)) << Body().toStdString();
  window->close();
}

TEST_F(ReferencedProjectsWindowTest, ATypedChangeIsSavedBeforeTheRegisterReloadsThePage) {
  Open();
  Select(local);
  // "Local text." has no k, so finding one in the body after the reload shows that the typed
  // letter survived.
  Type(u"k"_s);
  ASSERT_TRUE(window->PageEditors->Modified());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MULTI_PROJECT_REGISTER_UPDATED"_s, Ok());
  dialogs->ExpectForm(u"frmProjectRegister"_s, [](QDialog& d) {
    Click(d, "btnRefresh");
    return int(mrOk);
  });
  Item("mnuProjectRegister")->trigger();
  EXPECT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, local);
  EXPECT_TRUE(Body().contains(u"k"_s)) << Body().toStdString();
  EXPECT_FALSE(window->PageEditors->Modified());
  // Compares the bytes stored in A with the document SetUp wrote. If the change had not been
  // saved, the reload would have brought back the old text.
  EXPECT_TRUE(Value(a, QStringLiteral("SELECT RV FROM Topics WHERE ID = %1").arg(local)).toByteArray() !=
              PageDocument(u"Local text."_s))
      << "the page was written before the dialog opened";
  window->close();
}

TEST_F(ReferencedProjectsWindowTest, RemovingTheProjectFromTheRegisterTakesItsPagesOutOfTheTree) {
  Open();
  Select(referenced);
  ASSERT_TRUE(window->PageEditors->rvScroll.ReadOnly);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_CONFIRM_REMOVE_REFERENCED_PROJECT"_s, Yes());
  dialogs->ExpectForm(u"frmProjectRegister"_s, [](QDialog& d) {
    Click(d, "btnRemove");
    return int(mrOk);
  });
  Item("mnuProjectRegister")->trigger();
  // A starts with three pages, one of its own and two from B. Removing B takes out both of its
  // pages, also the one already gone from B, and leaves 1.
  EXPECT_EQ(Contents().Model().TotalCount(), 1);
  TVNode* node = Contents().FocusedNode();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->Data.TableID, local) << "the removed page's place goes to the first page";
  EXPECT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, local);
  EXPECT_TRUE(Body().contains(u"Local text."_s)) << Body().toStdString();
  EXPECT_FALSE(window->PageEditors->rvScroll.ReadOnly);
  EXPECT_EQ(I_REFERENCED_PROJECT_IDS[0], 0) << "the register changed: the slots were filled again";
  window->close();
}

// Which tab the command starts from decides whether the wizard offers topics or popups.
struct WizardModeCase {
  const char* item;
  bool popupsTab;
  bool topics;
};
// Two different commands start from the contents tab and must both lead to topics; the one on the
// popups tab must lead to popups.
const WizardModeCase wizardModeCases[] = {
    {"mnuAddaPagefromanotherProject", false, true},
    {"mnuPopAddaTopicfromanotherProject", false, true},
    {"mnuPopAddaPopupfromanotherProject", true, false},
};

TEST_F(ReferencedProjectsWindowTest, TheWizardOffersTopicsOrPopupsByTheTabItStartsFrom) {
  Open();
  Select(local);
  for (const auto& c : wizardModeCases) {
    SCOPED_TRACE(c.item);
    window->pcLeft->setCurrentWidget(c.popupsTab ? window->tsP : window->tsC);
    QAction* item = Item(c.item);
    ASSERT_NE(item, nullptr);
    // The check on the wizard's page sits inside the handler, which would be skipped in silence if
    // no wizard opened. This flag catches that for each command.
    bool opened = false;
    dialogs->ExpectForm(u"frmAddReferencedPage"_s, [&](QDialog& d) {
      opened = true;
      auto& wizard = static_cast<TfrmAddReferencedPage&>(d);
      Click(d, "btnNext");
      EXPECT_EQ(wizard.pc->currentWidget(), c.topics ? wizard.tsTopics : wizard.tsPopups);
      return int(mrCancel);
    });
    item->trigger();
    EXPECT_TRUE(opened);
  }
  window->close();
}

TEST_F(ReferencedProjectsWindowTest, PagesAddedByTheWizardShowInTheReloadedTree) {
  // Nothing in A references this page, so it can appear in A's tree only through the wizard.
  const int bThree = AddTopic(b, u"B three"_s, u"Three."_s);
  Open();
  Select(local);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_TOTAL_PAGES_ADDED_ONE"_s, Ok());
  dialogs->ExpectForm(u"frmAddReferencedPage"_s, [&](QDialog& d) {
    auto& wizard = static_cast<TfrmAddReferencedPage&>(d);
    Click(d, "btnNext");
    QTreeWidgetItem* three = nullptr;
    for (int i = 0; i < wizard.vtC->topLevelItemCount(); ++i)
      if (wizard.vtC->topLevelItem(i)->text(0) == u"B three"_s) three = wizard.vtC->topLevelItem(i);
    // ASSERT cannot be used in a handler that returns an int, so a missing page is reported with
    // ADD_FAILURE and the dialog is cancelled.
    if (!three) {
      ADD_FAILURE() << "B three is not offered";
      return int(mrCancel);
    }
    three->setCheckState(0, Qt::Checked);
    SetChecked(d, "xbxBelow", false);
    Click(d, "btnNext");
    EXPECT_EQ(wizard.pc->currentWidget(), wizard.tsLog);
    // By now the page has been added, and the wizard is left through Close with mrCancel. The tree
    // must be reloaded all the same, so the window cannot take that result to mean that nothing
    // changed.
    Click(d, "btnClose");
    return int(mrCancel);
  });
  Item("mnuAddaPagefromanotherProject")->trigger();
  TVNode* added = NodeTitled(Contents(), u"B three"_s);
  ASSERT_NE(added, nullptr) << "the contents tree was read again";
  EXPECT_EQ(ShownImage(added), 55);
  // The new row in A has to point at the ID the page has in B, not at its own ID.
  EXPECT_EQ(Value(a, QStringLiteral("SELECT ReferencedID FROM Topics WHERE ID = %1").arg(added->Data.TableID)).toInt(),
            bThree);
  EXPECT_EQ(window->pcLeft->currentWidget(), window->tsC);
  EXPECT_NE(Contents().FocusedNode(), nullptr);
  EXPECT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, Contents().FocusedNode()->Data.TableID) << "the current page is loaded";
  window->close();
}

TEST_F(ReferencedProjectsWindowTest, PopupsAddedByTheWizardShowInTheReloadedPopupsList) {
  // Written directly, because AddTopic fills only Topics. MakeProject emptied the Popups table, so
  // this is the single popup that the wizard can offer.
  Run(b, u"INSERT INTO Popups (Title, HelpID, ContextString, RV, ReferencedProject, ReferencedID) "
         "VALUES ('B tip', 900, 'b_tip', ?, 0, 0)"_s,
      {PageDocument(u"Tip."_s)});
  Open();
  window->pcLeft->setCurrentWidget(window->tsP);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_TOTAL_PAGES_ADDED_ONE"_s, Ok());
  dialogs->ExpectForm(u"frmAddReferencedPage"_s, [&](QDialog& d) {
    auto& wizard = static_cast<TfrmAddReferencedPage&>(d);
    Click(d, "btnNext");
    if (wizard.pc->currentWidget() != wizard.tsPopups || wizard.vtP->topLevelItemCount() != 1) {
      ADD_FAILURE() << "B's popup is not offered";
      return int(mrCancel);
    }
    wizard.vtP->topLevelItem(0)->setCheckState(0, Qt::Checked);
    Click(d, "btnNext");
    Click(d, "btnClose");
    return int(mrCancel);
  });
  Item("mnuPopAddaPopupfromanotherProject")->trigger();
  TVTree& popups = *window->Navigation->Popups->vtP;
  TVNode* added = NodeTitled(popups, u"B tip"_s);
  ASSERT_NE(added, nullptr) << "the popups list was read again";
  bool ghosted = false;
  int image = -1;
  window->Navigation->Popups->vtPGetImageIndex(added, TImageKind::Normal, 0, ghosted, image);
  EXPECT_EQ(image, 56);
  EXPECT_EQ(window->pcLeft->currentWidget(), window->tsP);
  EXPECT_EQ(popups.FocusedNode(), added);
  EXPECT_EQ(I_CURRENT_POPUP_ID, added->Data.TableID) << "the current popup is loaded";
  EXPECT_TRUE(Body().contains(u"Tip."_s)) << Body().toStdString();
  // A referenced popup is its project's: shown read only, with where it comes from.
  EXPECT_TRUE(window->PageEditors->rvScroll.ReadOnly);
  EXPECT_EQ(window->labStatus->text(), u"This Topic is Referenced from the following Project: \"B\""_s);
  // Nothing is typed in this test, so the message is read from the global and not from the label
  // of the fade panel.
  EXPECT_EQ(WS_FADE_MSG, u"This page is Referenced (Read Only)"_s);
  EXPECT_FALSE(window->PageEditors->Modified());
  window->close();
}

TEST_F(ReferencedProjectsWindowTest, ImportedPagesShowInTheReloadedTree) {
  AddTopic(b, u"B to copy"_s, u"Copied."_s);
  Open();
  Select(local);
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(b));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_ONE_PAGE_IMPORTED"_s, Ok());
  dialogs->ExpectForm(u"frmImportPages"_s, [&](QDialog& d) {
    auto& form = static_cast<TfrmImportPages&>(d);
    Click(d, "btnSelectProject");
    for (int i = 0; i < form.vtC->topLevelItemCount(); ++i)
      if (form.vtC->topLevelItem(i)->text(0) == u"B to copy"_s)
        form.vtC->topLevelItem(i)->setCheckState(0, Qt::Checked);
    Click(d, "btnOK");
    return int(mrOk);
  });
  Item("mnuImportOtherProjects")->trigger();
  TVNode* copied = NodeTitled(Contents(), u"B to copy"_s);
  ASSERT_NE(copied, nullptr) << "the contents tree was read again";
  const QString copiedFrom = QStringLiteral("SELECT ReferencedProject FROM Topics WHERE ID = %1").arg(copied->Data.TableID);
  // 0 marks a page of the project itself, so later changes in B do not reach the imported page.
  EXPECT_EQ(Value(a, copiedFrom).toInt(), 0)
      << "an imported page is a copy";
  EXPECT_NE(Contents().FocusedNode(), nullptr);
  EXPECT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, Contents().FocusedNode()->Data.TableID);
  window->close();
}

// The source field of Import Pages only shows the path the "..." button
// chose: it takes no typing and no focus. Return before a project is chosen
// says so and leaves the dialog open; once the pages show, Return imports.
TEST_F(ReferencedProjectsWindowTest, ImportPagesReturnWithoutAProjectSaysSo) {
  AddTopic(b, u"B by keys"_s, u"Typed."_s);
  Open();
  Select(local);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_SELECT_A_ZERUZI_PROJECT"_s, Ok());
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(b));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_ONE_PAGE_IMPORTED"_s, Ok());
  bool stayed = false;
  dialogs->ExpectForm(u"frmImportPages"_s, [&](QDialog& d) {
    auto& form = static_cast<TfrmImportPages&>(d);
    QWidget* focus = d.focusWidget();
    if (!focus) {
      ADD_FAILURE() << "nothing of the dialog has the focus";
      return int(mrCancel);
    }
    EXPECT_NE(focus, form.fldSelectProject);
    EXPECT_EQ(form.fldSelectProject->focusPolicy(), Qt::NoFocus);
    // The keys go to whichever widget has the focus, as they would for a user, and must not end up
    // in the path field.
    QTest::keyClicks(focus, u"/typed/path.mdb"_s);
    EXPECT_TRUE(form.fldSelectProject->text().isEmpty());
    QTest::keyClick(focus, Qt::Key_Return);  // OK with nothing chosen
    // QDialog's result is 0 both before it is finished and after it is rejected, so visibility has
    // to be checked as well to know that the dialog stayed open.
    stayed = d.isVisible() && d.result() == 0;
    Click(d, "btnSelectProject");
    EXPECT_EQ(form.fldSelectProject->text(), Path(b).text);
    for (int i = 0; i < form.vtC->topLevelItemCount(); ++i)
      if (form.vtC->topLevelItem(i)->text(0) == u"B by keys"_s)
        form.vtC->topLevelItem(i)->setCheckState(0, Qt::Checked);
    // The focus is asked for again, since choosing a project may have moved it away from the
    // widget used above.
    QTest::keyClick(d.focusWidget(), Qt::Key_Return);  // OK
    // Passes on the result that Return gave the dialog, so the import goes ahead only if the key
    // really worked as OK.
    return d.result();
  });
  Item("mnuImportOtherProjects")->trigger();
  EXPECT_TRUE(stayed) << "Return without a project closed the dialog";
  // The first message box belongs to the Return without a project. If it never appeared, its
  // answer would still be waiting in the queue and this check would fail.
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_NE(NodeTitled(Contents(), u"B by keys"_s), nullptr);
  window->close();
}

TEST_F(ReferencedProjectsWindowTest, ClosingTheWindowFreesTheReferencedSlots) {
  Open();
  // Shows that slot 0 really was in use for B; without this the checks after closing would also
  // pass had no project ever been connected.
  EXPECT_TRUE(dm2->dbR[0]->Connected());
  window->close();
  // Closing already clears both data modules, before the window object is destroyed. Tests that
  // use dm or dm2 must therefore do so before they call close().
  EXPECT_EQ(dm2, nullptr);
  EXPECT_EQ(dm, nullptr);
}

}  // namespace
}  // namespace zeruzi
