// page_editor_core_test.cpp
//
// The page core on a project made from the template: selecting pages that are
// referenced, held by another user or headings without text; editing a page
// and leaving it with Yes, No and Cancel in the save prompt; restore points
// pruned to the kept count; the Images rows and pictures of page images; and
// a page whose stored document cannot be read never being written back empty.
#include "pages/page_editor_core.h"

#include "app/globals.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "pages/page_controls.h"
#include "pages/page_documents.h"
#include "pages/restore_points.h"
#include "pages/tq_hot_image.h"
#include "pages/tq_save.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "store/property_indexes.h"
#include "platform/db/connection.h"
#include "store/store_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>

#include <sqlite3.h>

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// Runs a TPageEditorCore on two rich-text editors and a project database, with the window's
// callbacks recording what the core shows. A test usually loads a page, simulates typing, saves,
// and then checks either the raw column or what a new load puts into the editors. The id of the
// loaded topic is a global, so tests call ForgetLoadedPage or load another page before they load
// the same one again. Dialogs are scripted: the answer has to be queued before the call that opens
// the form.
class PageCoreTest : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    RegisterPageControlClasses();
    path = MakeProject(u"Pages"_s);
    // Page 2 points at this row through ReferencedProject = 1, which makes it a borrowed page. The
    // other pages carry 0 and belong to the project itself. The rows go in before the project is
    // opened, so the module finds them there from the start.
    Exec(path, u"INSERT INTO ProjectRegister (ID, ReferencedProject) VALUES (1, 'Other Project')"_s);
    Exec(path, u"INSERT INTO Topics (ID, Title, PageType, ReferencedProject) VALUES (1, 'Alpha', 'T', 0)"_s);
    Exec(path, u"INSERT INTO Topics (ID, Title, PageType, ReferencedProject) VALUES (2, 'Borrowed', 'T', 1)"_s);
    Exec(path, u"INSERT INTO Topics (ID, Title, PageType, ReferencedProject) VALUES (3, 'Held', 'T', 0)"_s);
    Exec(path, u"INSERT INTO Topics (ID, Title, PageType, ReferencedProject) VALUES (4, 'Chapter', 'H', 0)"_s);
    ASSERT_TRUE(module->OpenProjectDatabase(path, false));
    BO_VTC_READY = true;
    // Globals outlive a fixture. An id left by an earlier test could equal the one loaded first
    // here, and -1 matches none of the pages.
    I_V5_CURRENTLY_LOADED_TOPIC_ID = -1;
    window.rvNonscroll = &rvNonscroll;
    window.rvScroll = &rvScroll;
    window.ShowNotice = [this](TPageNotice n) { notice = n; };
    window.SetFadeMessage = [this](const QString& text) { fade = text; };
    window.ShowClearAllLocks = [this](bool on) { clearAllLocksShown = on; };
    UsePagePrompts(window, nullptr);
    core = std::make_unique<TPageEditorCore>(*module, window);
  }
  void TearDown() override {
    // The core was built on the module of the base fixture, so it is destroyed before the base
    // teardown runs.
    core.reset();
    StoreTest::TearDown();
  }

  static TPageNode Node(int id, const QString& title) { return {id, title, false}; }

  // Replaces the whole body with one item in text style 0 and paragraph style 0, then calls the
  // change handler by hand. That call is what marks the page modified; items added straight
  // through RVData do not. Because the body is cleared first, a test that wants text and pictures
  // has to type before it adds the controls.
  void Type(const QString& text) {
    rvScroll.Clear();
    rvScroll.RVData()->AddNL(text, 0, 0);
    core->rvScrollChange();
  }
  QString BodyText() const { return rvScroll.RVData()->ItemCount() ? rvScroll.RVData()->GetItemText(0) : QString(); }
  // Reads the RV column through the module's own qT, so the result shows what was really stored
  // and not what the editors hold. Empty bytes mean that no save has reached the row.
  QByteArray StoredBody(int id) {
    module->GetTopicFromTable(id);
    return module->qT->FieldByName(u"RV"_s).AsBytes();
  }
  // Queues one answer for the save form. The lambda runs later, when the form opens, so it
  // captures both values by copy; it sets the auto-save box first and then returns the form's
  // result.
  void AnswerSave(int result, bool tick = false) {
    dialogs->ExpectForm(u"TfrmSave"_s, [result, tick](QDialog& form) {
      form.findChild<QCheckBox*>(u"xbxAutoSave"_s)->setChecked(tick);
      return result;
    });
  }

  QString path;
  rv::TRichViewEdit rvNonscroll, rvScroll;
  // Tests assign further callbacks here after SetUp has built the core, and expect the core to
  // call them.
  TPageWindow window;
  std::unique_ptr<TPageEditorCore> core;
  // Starts at a value that no test expects, so finding None after the first load proves that the
  // callback ran.
  TPageNotice notice = TPageNotice::NoTopicsYet;
  QString fade;
  bool clearAllLocksShown = false;
};

TEST_F(PageCoreTest, SelectingPagesSetsReadOnlyStateAndNotices) {
  // Bob holds page 3.
  QFile locks(module->TopicLockFile);
  ASSERT_TRUE(locks.open(QIODevice::WriteOnly));
  // A lock line is the topic number, then the user and the login name separated by a colon. The
  // message expected for page 3 ends in the part after the colon, "bob.login".
  locks.write("3=bob:bob.login\r\n");
  locks.close();

  // A page can be locked from two sides. The last case sets the flag in the node for page 1, whose
  // row is not completed; after the loop, page 4 is loaded by number alone and is locked by its
  // Completed column.
  struct Case {
    const char* name;
    TPageNode node;
    bool readOnly;
    TPageNotice notice;
    QString fade;
    bool clearAllLocks;
  } cases[] = {
      {"own page", Node(1, u"Alpha"_s), false, TPageNotice::None, QString(), false},
      {"referenced", Node(2, u"Borrowed"_s), true, TPageNotice::None, GetUIText(u"IDS_REFERENCED_MSG"_s), false},
      {"held by bob", Node(3, u"Held"_s), true, TPageNotice::None,
       GetUIText(u"IDS_MULTI_USER_TOPIC_LOCKED"_s) + u" bob.login"_s, true},
      {"heading without text", Node(4, u"Chapter"_s), false, TPageNotice::Heading, QString(), false},
      {"locked by its author", TPageNode{1, u"Alpha"_s, true}, true, TPageNotice::None,
       GetUIText(u"IDS_FADE_MSG"_s), false},
  };
  // The cases share one core and one set of recorded values, so each also shows that the state
  // before it was cleared. The heading, for instance, follows the page held by Bob and must empty
  // the fade message and hide the lock command again.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    core->ForgetLoadedPage();
    core->LoadTopic(c.node);
    EXPECT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, c.node.TableID);
    EXPECT_EQ(core->IsReadOnly(), c.readOnly);
    EXPECT_EQ(notice, c.notice);
    EXPECT_EQ(fade, c.fade);
    EXPECT_EQ(clearAllLocksShown, c.clearAllLocks);
    EXPECT_FALSE(core->BO_LOADING_TOPIC);
    EXPECT_FALSE(core->BO_RV_MODIFIED);
  }
  // A page its author locked in the row loads read-only by its id alone.
  module->db->Execute(u"UPDATE Topics SET Completed = 1 WHERE ID = 4"_s);
  core->ForgetLoadedPage();
  core->LoadTopicById(4);
  EXPECT_TRUE(core->IsReadOnly());
  EXPECT_EQ(fade, GetUIText(u"IDS_FADE_MSG"_s));
  // Typing into a read-only page never marks it modified.
  core->rvScrollChange();
  EXPECT_FALSE(core->BO_RV_MODIFIED);
}

// The result of SaveCurrentPage tells the caller whether it may leave the page, not whether
// anything was written. Cancel gives false and sets SaveCancelled; No gives true although the row
// stays empty; Yes gives true after writing.
TEST_F(PageCoreTest, LeavingAChangedPageWithYesNoAndCancel) {
  core->LoadTopic(Node(1, u"Alpha"_s));
  Type(u"first words"_s);

  AnswerSave(mrCancel);
  EXPECT_FALSE(core->SaveCurrentPage(true));
  EXPECT_TRUE(core->SaveCancelled);
  EXPECT_TRUE(core->BO_RV_MODIFIED);
  EXPECT_TRUE(StoredBody(1).isEmpty());

  AnswerSave(mrNo);
  EXPECT_TRUE(core->SaveCurrentPage(true));
  EXPECT_TRUE(StoredBody(1).isEmpty());
  // The next page's load drops the edits: they are never saved into it.
  core->LoadTopic(Node(3, u"Held"_s));
  EXPECT_FALSE(core->BO_RV_MODIFIED);
  EXPECT_TRUE(core->SaveCurrentPage(true));
  EXPECT_TRUE(StoredBody(3).isEmpty());

  // Coming back to page 1 after No must show an empty body, since the typed words were never
  // stored.
  core->LoadTopic(Node(1, u"Alpha"_s));
  EXPECT_EQ(BodyText(), QString());
  Type(u"kept words"_s);
  // Ticking the box together with Yes stores AutoSave as "Yes" in the project, which is why the
  // last save in this test needs no queued answer.
  AnswerSave(mrYes, true);
  EXPECT_TRUE(core->SaveCurrentPage(true));
  EXPECT_FALSE(core->BO_RV_MODIFIED);
  EXPECT_FALSE(StoredBody(1).isEmpty());
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::AutoSave), u"Yes"_s);

  // Loading page 3 in between replaces what the editors hold, so the text checked next has to come
  // from the stored document.
  core->LoadTopic(Node(3, u"Held"_s));
  core->LoadTopic(Node(1, u"Alpha"_s));
  EXPECT_EQ(BodyText(), u"kept words"_s);
  // Saving without asking is now on: no prompt.
  Type(u"quiet"_s);
  EXPECT_TRUE(core->SaveCurrentPage(true));
  core->ForgetLoadedPage();
  core->LoadTopic(Node(1, u"Alpha"_s));
  EXPECT_EQ(BodyText(), u"quiet"_s);
}

TEST_F(PageCoreTest, RestorePointsKeepTheNewestThree) {
  module->SetProjectProperty(ProjectProp::RestorePointsKept, u"3"_s);
  core->LoadTopic(Node(1, u"Alpha"_s));
  // Saves 3, 4 and 5 each put away the version before them, so the three points kept hold versions
  // 2, 3 and 4. Version 5 is in the row itself and in no point.
  for (int i = 1; i <= 5; ++i) {
    Type(u"version %1"_s.arg(i));
    ASSERT_TRUE(core->SaveTopicHelpText(true));
  }
  const QString folder = RestorePointFolder(plIni.CurrentProjectDataPath, TRestorePageKind::Topic, 1);
  QDir dir(folder);
  // The two kinds of file are counted separately, because pruning one and not the other would
  // leave half a point behind.
  EXPECT_EQ(dir.entryList({u"TS*.tqr"_s}, QDir::Files).size(), 3);
  EXPECT_EQ(dir.entryList({u"TN*.tqr"_s}, QDir::Files).size(), 3);
  // Each point holds the row before its save: the oldest kept is version 2.
  const TRestorePoint oldest = ReadRestorePoint(folder, TRestorePageKind::Topic, 2);
  ASSERT_TRUE(oldest.Found);
  // A point holds the page in its compressed form. It is unpacked first, and the result is rewound
  // because a stream is read from its current position.
  QBuffer field;
  field.setData(oldest.Scroll);
  field.open(QIODevice::ReadOnly);
  auto document = UnCompressStream(field);
  document->seek(0);
  rv::TRichViewEdit restored;
  ASSERT_TRUE(restored.LoadRVFFromStream(*document));
  EXPECT_EQ(restored.RVData()->GetItemText(0), u"version 2"_s);
}

TEST_F(PageCoreTest, PageImagesAreRegisteredAndComeBackFromTheImagesFolder) {
  QDir().mkpath(plIni.DirSharedImages);
  QImage picture(20, 10, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  ASSERT_TRUE(picture.save(QDir(plIni.DirSharedImages).filePath(u"logo.png"_s)));
  core->LoadTopic(Node(1, u"Alpha"_s));
  Type(u"with pictures"_s);
  // Three controls give two rows. "logo.png" and "Logo.PNG" differ only in case and count as one
  // image used twice, while "gone.gif" has no file in the folder and gets a row marked Missing.
  for (const QString& name : {u"logo.png"_s, u"Logo.PNG"_s, u"gone.gif"_s}) {
    auto image = std::make_unique<TtqHotImage>();
    image->ImageName = name;
    LoadHotImagePicture(*image, plIni.DirSharedImages);
    image->HotSpots().Add()->SetBounds(0, 0, 5, 5);
    rvScroll.RVData()->AddControl(u"HotImage"_s, std::move(image), 0, rv::rvvaBaseline);
    // The controls are added behind the core's back, so the list is filled by hand. The reload at
    // the end has to rebuild it in page order, with the repeat and the spelling of each name kept.
    core->PageImageFiles << name;
  }
  ASSERT_TRUE(core->SaveTopicHelpText(true));

  zdb::TADODataSet& rows = *module->dsX;
  rows.Close();
  rows.SetCommandText(u"select * from Images where PageID='T1' order by ImageName"_s);
  rows.Open();
  ASSERT_EQ(rows.RecordCount(), 2);
  rows.First();
  EXPECT_EQ(rows.FieldByName(u"ImageName"_s).AsString(), u"gone.gif"_s);
  EXPECT_TRUE(rows.FieldByName(u"Missing"_s).AsBoolean());
  rows.Next();
  EXPECT_EQ(rows.FieldByName(u"ImageName"_s).AsString(), u"logo.png"_s);
  EXPECT_EQ(rows.FieldByName(u"Used"_s).AsInteger(), 2);
  EXPECT_FALSE(rows.FieldByName(u"Missing"_s).AsBoolean());
  EXPECT_GT(rows.FieldByName(u"ISize"_s).AsInteger(), 0);

  // The stored page carries no picture bytes; the load brings them back.
  {
    QBuffer field;
    field.setData(StoredBody(1));
    field.open(QIODevice::ReadOnly);
    auto document = UnCompressStream(field);
    document->seek(0);
    rv::TRichViewEdit stored;
    ASSERT_TRUE(stored.LoadRVFFromStream(*document));
    // Item 0 is the typed text, so the first picture is item 1.
    auto* first = dynamic_cast<rv::TRVControlItemInfo*>(stored.RVData()->GetItem(1));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(static_cast<TtqHotImage*>(first->Control.get())->Picture.IsEmpty());
  }
  core->LoadTopic(Node(3, u"Held"_s));
  core->LoadTopic(Node(1, u"Alpha"_s));
  auto* item = dynamic_cast<rv::TRVControlItemInfo*>(rvScroll.RVData()->GetItem(1));
  ASSERT_NE(item, nullptr);
  auto* image = dynamic_cast<TtqHotImage*>(item->Control.get());
  ASSERT_NE(image, nullptr);
  // The stored control was shown to be empty, so a 20 by 10 picture can only have been read from
  // the file in the images folder.
  EXPECT_EQ(image->Picture.Image().size(), QSize(20, 10));
  EXPECT_EQ(core->PageImageFiles, (QStringList{u"logo.png"_s, u"Logo.PNG"_s, u"gone.gif"_s}));
}

TEST_F(PageCoreTest, RestoringTheOldestPointBringsItsTextBack) {
  module->SetProjectProperty(ProjectProp::RestorePointsKept, u"3"_s);
  core->LoadTopic(Node(1, u"Alpha"_s));
  // Nothing has been saved yet, so there is no point to offer and the command ends in a message.
  // No chooser is set at this stage.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_NO_RESTORE_POINTS"_s, TDialogAnswer{mrOk, {}, {}, 1});
  core->mnuPopRestoretoanearlierPointClick();
  for (int i = 1; i <= 5; ++i) {
    Type(u"version %1"_s.arg(i));
    ASSERT_TRUE(core->SaveTopicHelpText(true));
  }
  QStringList offered;
  // The chooser returns a position in the list it was given, which runs from newest to oldest.
  // With three points the last position is 2, and that one holds version 2.
  window.ChooseRestorePoint = [&offered](const QString&, const QStringList& points) {
    offered = points;
    return int(points.size()) - 1;  // the oldest
  };
  core->mnuPopRestoretoanearlierPointClick();
  // Restoring changes the editors and marks the page, but leaves the row alone until the next
  // save.
  EXPECT_EQ(offered.size(), 3);
  EXPECT_EQ(BodyText(), u"version 2"_s);
  EXPECT_TRUE(core->BO_RV_MODIFIED);
  // Stored by the next save, which keeps the replaced version as a point.
  ASSERT_TRUE(core->SaveTopicHelpText(true));
  core->ForgetLoadedPage();
  core->LoadTopic(Node(1, u"Alpha"_s));
  EXPECT_EQ(BodyText(), u"version 2"_s);

  module->SetProjectProperty(ProjectProp::RestorePointsKept, u"0"_s);
  dialogs->Expect(TDialogKind::PlainMessage, u"You do not have any Restore Points set"_s, TDialogAnswer{mrOk, {}, {}, 1});
  core->mnuPopRestoretoanearlierPointClick();
  // The kept count is still 0 here. Getting the page-locked message instead of the one above shows
  // that the read-only state is checked before the count.
  rvScroll.ReadOnly = true;
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_PAGE_LOCKED"_s, TDialogAnswer{mrOk, {}, {}, 1});
  core->mnuPopRestoretoanearlierPointClick();
}

TEST_F(PageCoreTest, ResizingAPageImageMarksThePageAndAsksForAResample) {
  // Connects the editors' events to the core. Without it a resize in the editor would not reach
  // the core, and the page would stay unmodified.
  core->ConnectEditors();
  core->LoadTopic(Node(1, u"Alpha"_s));
  auto image = std::make_unique<TtqHotImage>();
  image->Width = 40;
  image->Height = 30;
  int resamples = 0;
  image->OnEndDock = [&resamples](rv::TRVControl*, QObject*, int, int) { ++resamples; };
  // The editor takes ownership in the next call, so the plain pointer is taken beforehand; it
  // stays usable as long as the item is in the page.
  TtqHotImage* live = image.get();
  rvScroll.RVData()->AddControl(u"HotImage"_s, std::move(image), 0, rv::rvvaBaseline);
  rvScroll.Format();
  ASSERT_TRUE(rvScroll.ResizeControl(0, 40, 30, true));  // the size it has: nothing happens
  EXPECT_FALSE(core->BO_RV_MODIFIED);
  EXPECT_EQ(live->HelpContext, 0);
  // A real change of size, from 40 by 30 to 80 by 60, must do three things at once: mark the page,
  // set HelpContext to 1 and raise OnEndDock once.
  ASSERT_TRUE(rvScroll.ResizeControl(0, 80, 60, true));
  EXPECT_TRUE(core->BO_RV_MODIFIED);
  EXPECT_EQ(live->HelpContext, 1);
  EXPECT_EQ(resamples, 1);
}

TEST_F(PageCoreTest, ConditionMarkersAreRebuiltFromTheirRowsOnLoad) {
  module->db->Execute(u"INSERT INTO Conditions (ID, Condition, Use, Color, FontColor) VALUES (7, 'Web', 0, 255, 0)"_s);
  // The two pictures get different colours so that the comparison after the load can tell which of
  // them was chosen.
  window.ConditionInclude = QImage(13, 13, QImage::Format_RGB32);
  window.ConditionInclude.fill(Qt::green);
  window.ConditionExclude = QImage(13, 13, QImage::Format_RGB32);
  window.ConditionExclude.fill(Qt::red);
  core->LoadTopic(Node(1, u"Alpha"_s));
  Type(u"conditional"_s);
  // The markers are given nothing but the condition's number and their hint. Label, colour, arrow
  // and picture seen after the load must therefore have been built then: caption "7" finds the row
  // named Web, and with the hint "IF" the label becomes "IF Web".
  for (const QString& hint : {u"IF"_s, u"END IF"_s}) {
    auto marker = std::make_unique<TCondition>();
    marker->Caption = u"7"_s;
    marker->Hint = hint;
    rvScroll.RVData()->AddControl(u"Condition"_s, std::move(marker), 0, rv::rvvaBaseline);
  }
  ASSERT_TRUE(core->SaveTopicHelpText(true));
  core->ForgetLoadedPage();
  core->LoadTopic(Node(1, u"Alpha"_s));
  auto marker = [this](int item) {
    auto* control = dynamic_cast<rv::TRVControlItemInfo*>(rvScroll.RVData()->GetItem(item));
    return control ? dynamic_cast<TCondition*>(control->Control.get()) : nullptr;
  };
  ASSERT_NE(marker(1), nullptr);
  ASSERT_NE(marker(2), nullptr);
  EXPECT_EQ(marker(1)->LabelText, u"IF Web"_s);
  // Row 7 has Use = 0, so the marker shows the exclude picture, although the member holding it is
  // called imgInclude.
  EXPECT_EQ(marker(1)->imgInclude, window.ConditionExclude);
  EXPECT_EQ(marker(1)->Arrow.BrushColor, rv::TColor(255));
  EXPECT_EQ(marker(2)->LabelText, u"END IF Web"_s);
  EXPECT_EQ(marker(2)->Arrow.Shape, jstFatArrowLeft);
}

TEST_F(PageCoreTest, APopupIsSavedIntoItsOwnRowOnly) {
  Exec(path, u"INSERT INTO Popups (ID, Title, ContextString) VALUES (1, 'Note', 'Note')"_s);
  // The row was added by path while the project was already open, so the open dataset is read
  // again before the popup is looked up.
  module->dsP->Requery();
  core->LoadTopic(Node(1, u"Alpha"_s));
  Type(u"topic words"_s);
  ASSERT_TRUE(core->SaveCurrentPage(false));
  // Topic and popup share the number 1 on purpose. The id cannot tell them apart, so
  // PopupInEditors has to decide which table a save goes to and whether a load may be skipped.
  core->LoadPopup(Node(1, u"Note"_s));
  EXPECT_TRUE(core->PopupInEditors);
  EXPECT_EQ(BodyText(), QString());
  Type(u"popup words"_s);
  AnswerSave(mrYes);
  EXPECT_TRUE(core->SaveCurrentPage(true));
  zdb::TADODataSet popups;
  popups.SetConnection(module->db);
  popups.SetCommandText(u"select * from Popups where ID = 1"_s);
  popups.Open();
  EXPECT_FALSE(popups.FieldByName(u"RV"_s).AsBytes().isEmpty());
  // A popup has a body but no non-scrolling region, so this column stays empty after the save.
  EXPECT_TRUE(popups.FieldByName(u"RVNonscroll"_s).AsBytes().isEmpty());
  // The topic with the same number loads although its id equals the last topic's.
  core->LoadTopic(Node(1, u"Alpha"_s));
  EXPECT_FALSE(core->PopupInEditors);
  EXPECT_EQ(BodyText(), u"topic words"_s);
  core->LoadPopup(Node(1, u"Note"_s));
  EXPECT_EQ(BodyText(), u"popup words"_s);
}

TEST_F(PageCoreTest, APopupRestoresItsOwnPointsIntoTheBodyOnly) {
  Exec(path, u"INSERT INTO Popups (ID, Title, ContextString) VALUES (1, 'Note', 'Note')"_s);
  module->dsP->Requery();
  module->SetProjectProperty(ProjectProp::RestorePointsKept, u"2"_s);
  // The topic with the same number has points of its own; the popup must not see them.
  core->LoadTopic(Node(1, u"Alpha"_s));
  Type(u"topic words"_s);
  ASSERT_TRUE(core->SaveTopicHelpText(true));
  core->LoadPopup(Node(1, u"Note"_s));
  ASSERT_TRUE(core->PopupInEditors);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_NO_RESTORE_POINTS"_s, TDialogAnswer{mrOk, {}, {}, 1});
  core->mnuPopRestoretoanearlierPointClick();
  ASSERT_FALSE(dialogs->Shown().empty());
  EXPECT_TRUE(dialogs->Shown().back().request.text.contains(u"Popup"_s)) << dialogs->Shown().back().request.text.toStdString();
  // With two points kept, saves 3 and 4 leave "popup 2" and "popup 3" as points, so the older one
  // offered is "popup 2".
  for (int i = 1; i <= 4; ++i) {
    Type(u"popup %1"_s.arg(i));
    ASSERT_TRUE(core->SavePopupHelpText(true));
  }
  const QString folder = RestorePointFolder(plIni.CurrentProjectDataPath, TRestorePageKind::Popup, 1);
  EXPECT_EQ(ListRestorePoints(folder, TRestorePageKind::Popup).size(), 2);
  // Text is planted in the other editor so that a restore which cleared or filled it would be
  // noticed.
  rvNonscroll.Clear();
  rvNonscroll.RVData()->AddNL(u"left alone"_s, 0, 0);
  QString offeredFolder;
  window.ChooseRestorePoint = [&offeredFolder](const QString& folder, const QStringList& points) {
    offeredFolder = folder;
    return int(points.size()) - 1;  // the older of the two
  };
  core->mnuPopRestoretoanearlierPointClick();
  EXPECT_EQ(offeredFolder, folder);
  EXPECT_EQ(BodyText(), u"popup 2"_s);
  EXPECT_EQ(rvNonscroll.RVData()->GetItemText(0), u"left alone"_s);
  EXPECT_TRUE(core->BO_RV_MODIFIED);
  EXPECT_TRUE(rvScroll.Modified);
}

TEST_F(PageCoreTest, ConvertToUnicodeMarksThePageModified) {
  QString status;
  bool unicodeShown = false;
  window.ShowStatus = [&status](const QString& text) { status = text; };
  window.ShowUnicodeStatus = [&unicodeShown](bool on) { unicodeShown = on; };
  core->LoadTopic(Node(1, u"Alpha"_s));
  // Added without the change handler, so the page is still unmodified and the mark checked below
  // must come from the conversion.
  rvScroll.RVData()->AddNL(u"text"_s, 0, 0);
  core->mnuConvertToUnicodeClick();
  EXPECT_TRUE(core->BO_RV_MODIFIED);
  EXPECT_TRUE(rvScroll.Modified);
  for (const rv::TFontInfo& f : rvScroll.Style()->TextStyles) EXPECT_TRUE(f.Unicode);
  EXPECT_EQ(status, GetUIText(u"IDS_TOPIC_CONVERTED_TO_UNICODE"_s));
  EXPECT_TRUE(unicodeShown);
}

// A project whose page editor uses Unicode only opens every page in Unicode
// text styles, so any script typed is kept as typed, and says so in the
// indicator; loading alone changes nothing that needs saving.
TEST_F(PageCoreTest, APageOpensInUnicodeStylesWhenTheEditorUsesUnicodeOnly) {
  rv::TRichViewEdit doc;
  doc.RVData()->AddNL(u"plain text"_s, 0, 0);
  QByteArray body;
  ASSERT_TRUE(StorePageDocument(doc, body));
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 1"_s, {body});
  bool unicodeShown = true;
  window.ShowUnicodeStatus = [&unicodeShown](bool on) { unicodeShown = on; };
  // The indicator starts as true while the first pass expects false, and the last pass expects
  // true again, so a callback that never ran would fail. A setting left empty counts the same as
  // "No".
  for (const auto& [setting, unicode] : {std::pair{u"No"_s, false}, {QString(), false}, {u"Yes"_s, true}}) {
    module->SetProjectProperty(ProjectProp::EditorUnicodeOnly, setting);
    core->ForgetLoadedPage();
    core->LoadTopic(Node(1, u"Alpha"_s));
    ASSERT_EQ(BodyText(), u"plain text"_s);
    const int style = rvScroll.RVData()->GetItem(0)->StyleNo();
    EXPECT_EQ(rvScroll.Style()->TextStyles[style].Unicode, unicode) << setting.toStdString();
    EXPECT_EQ(unicodeShown, unicode) << setting.toStdString();
    EXPECT_FALSE(core->BO_RV_MODIFIED);
    EXPECT_FALSE(rvScroll.Modified);
  }
}

TEST_F(PageCoreTest, AMergeEntryNeverReceivesThePreviousPagesDocuments) {
  Exec(path, u"INSERT INTO Topics (ID, Title, PageType, ReferencedProject) VALUES (9, 'Merged', 'I', 0)"_s);
  core->LoadTopic(Node(1, u"Alpha"_s));
  Type(u"unsaved words"_s);
  AnswerSave(mrNo);
  ASSERT_TRUE(core->SaveCurrentPage(true));
  // After No the words are still in the editors. This load has to empty them and clear the
  // modified mark, or the next save would write page 1's text into row 9.
  core->LoadTopic(Node(9, u"Merged"_s));
  EXPECT_EQ(notice, TPageNotice::Merge);
  EXPECT_FALSE(core->BO_RV_MODIFIED);
  EXPECT_EQ(rvScroll.RVData()->ItemCount(), 0);
  EXPECT_TRUE(core->SaveCurrentPage(true));  // nothing to save: no prompt
  EXPECT_TRUE(StoredBody(9).isEmpty());
  EXPECT_TRUE(StoredBody(1).isEmpty());
}

TEST_F(PageCoreTest, AFailedSaveKeepsThePageModifiedAndTellsTheUser) {
  core->LoadTopic(Node(1, u"Alpha"_s));
  Type(u"precious words"_s);
  // Another program holds the database: every write fails at once.
  module->db->SetBusyTimeout(0);
  // The lock is held by a second connection, because a transaction on the module's own connection
  // would not block its writes. With the busy timeout at 0, SQLite reports the conflict at once
  // instead of waiting.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_OUT_OF_RESOURCES"_s, TDialogAnswer{mrOk, {}, {}, 1});
  EXPECT_FALSE(core->SaveCurrentPage(false));
  EXPECT_TRUE(core->BO_RV_MODIFIED);
  EXPECT_TRUE(rvScroll.Modified);
  EXPECT_EQ(BodyText(), u"precious words"_s);
  // A failed save must not leave the shared dataset in the middle of an edit, since the reads and
  // the second save below go through it again.
  EXPECT_NE(module->qT->State(), zdb::DsState::Edit);
  // The lock is given up before the row is read back: outside WAL mode an exclusive transaction
  // keeps readers out as well.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(StoredBody(1).isEmpty());
  // Once the database takes changes again, the same edits are saved.
  EXPECT_TRUE(core->SaveCurrentPage(false));
  core->ForgetLoadedPage();
  core->LoadTopic(Node(1, u"Alpha"_s));
  EXPECT_EQ(BodyText(), u"precious words"_s);
}

TEST_F(PageCoreTest, AnUnreadablePageIsNeverWrittenBackEmpty) {
  const QByteArray damaged("this is no stored document at all");
  {
    zdb::TADOConnection db(nullptr, u"damage"_s);
    db.Open(path);
    db.Execute(u"UPDATE Topics SET RV = ? WHERE ID = 1"_s, {damaged});
    db.Close();
  }
  core->LoadTopic(Node(1, u"Alpha"_s));
  EXPECT_TRUE(core->IsReadOnly());
  EXPECT_EQ(fade, GetUIText(u"IDS_PAGE_NOT_READABLE"_s));
  // A read-only page takes no typing, so the editor's flag is set by hand. This way the save faces
  // an editor that claims to have changes and still must not write.
  rvScroll.Modified = true;
  // True is returned although nothing is written, so a damaged page does not hold the user back.
  // The stored bytes must stay exactly as they were.
  EXPECT_TRUE(core->SaveTopicHelpText(true));
  EXPECT_EQ(StoredBody(1), damaged);
}

}  // namespace
}  // namespace zeruzi
