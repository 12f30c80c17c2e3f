// page_editors_test.cpp
//
// The main road inside the window: the main window opens a project made from
// the template with two pages, the contents tree loads the selected page into
// the body editor, typing into the editor widget changes the page, leaving
// it asks whether to save, and the text is in the project when it is opened
// again. Save All saves the page on screen without leaving it, and so does the
// Compile command before its dialog compiles.
#include <QBuffer>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>

#include <future>

#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "common/page_document.h"
#include "common/program_settings.h"
#include "common/seam_test.h"
#include "compile/compile_registry.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_main_road.h"
#include "pages/page_documents.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/sys/files.h"
#include "platform/ui/modal.h"
#include "store/property_indexes.h"
#include "store/property_store.h"
#include "store/tq_dm.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

using test::PageDocument;

class PageEditorsTest : public test::SeamTest {
 protected:
  void SetUp() override {
    SeamTest::SetUp();
    ASSERT_TRUE(tmp.isValid());
    test::UsePrivateProgramSettings(tmp.path());
    BO_PROGRAM_CLOSING = false;

    QDir().mkpath(tmp.path() + u"/Pages"_s);
    project = tmp.path() + u"/Pages/Pages.mdb"_s;
    ASSERT_TRUE(FileCopy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/Templates/MasterDatabase.mdb"_s, project));
    zdb::TADOConnection db(nullptr, u"fixture"_s);
    db.Open(project);
    db.Execute(u"UPDATE Project SET Project = ?"_s, {u"Pages"_s});
    db.Execute(u"DELETE FROM Topics"_s);
    db.Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, RV) VALUES (1, 0, 1, 'Alpha', 'T', ?)"_s,
               {PageDocument(u"Alpha text."_s)});
    db.Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, RV) VALUES (2, 0, 2, 'Beta', 'T', ?)"_s,
               {PageDocument(u"Beta text."_s)});
    db.Execute(u"DELETE FROM Popups"_s);
    db.Execute(u"INSERT INTO Popups (ID, Title, ContextString, RV) VALUES (1, 'Hint', 'Hint', ?)"_s,
               {PageDocument(u"Hint text."_s)});
    db.Execute(u"INSERT INTO Popups (ID, Title, ContextString, RV) VALUES (2, 'Tip', 'Tip', ?)"_s,
               {PageDocument(u"Tip text."_s)});
    db.Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, Completed, RV) "
               "VALUES (3, 0, 3, 'Locked', 'T', 1, ?)"_s,
               {PageDocument(u"Locked text."_s)});
    db.Close();
    IniWriteString(plIni.IniFile, u"IDE"_s, u"LastProject"_s, project);
  }
  void TearDown() override {
    window.reset();
    SeamTest::TearDown();
  }

  void Open() {
    window = std::make_unique<TfrmMain>();
    ASSERT_NE(window->PageEditors, nullptr);
    window->show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(dm->ProjectFile(), project);
    // Pages are reconciled with the project's master styles on load.
    EXPECT_NE(window->PageEditors->Core->MasterStyles, nullptr);
  }
  void Close() {
    window->close();
    window.reset();
  }
  // The user clicks the page in the contents tree.
  void Select(int id) {
    TVTree& tree = *window->Navigation->Contents->vtC;
    TVNode* node = tree.Model().FindNodeByTableID(id);
    ASSERT_NE(node, nullptr);
    tree.SetFocusedNode(node, -1, true);
    QCoreApplication::processEvents();
  }
  int Loaded() const { return I_V5_CURRENTLY_LOADED_TOPIC_ID; }
  // File > Open Project, the author choosing other in the file dialog.
  void OpenOtherProject(const QString& other) {
    TDialogAnswer chosen;
    chosen.result = mrOk;
    chosen.text = other;
    dialogs->Expect(TDialogKind::OpenFile, u"od"_s, chosen);
    window->Action(u"mnuFileOpenProject"_s)->trigger();
    QCoreApplication::processEvents();
  }
  void Exec(const QString& sql) {
    zdb::TADOConnection db(nullptr, u"fixture"_s);
    db.Open(project);
    db.Execute(sql);
    db.Close();
  }
  QString Body() const { return window->PageEditors->rvScroll.RVData()->GetPlainText(); }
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
  QTemporaryDir tmp;
  QString project;
  std::unique_ptr<TfrmMain> window;
};

TEST_F(PageEditorsTest, TypedTextIsSavedWhenThePageIsLeftWithYes) {
  Open();
  Select(1);
  ASSERT_EQ(Loaded(), 1);
  EXPECT_TRUE(Body().contains(u"Alpha text."_s)) << Body().toStdString();
  EXPECT_FALSE(window->PageEditors->Modified());

  Type(u"Hello "_s);
  EXPECT_TRUE(Body().contains(u"Hello "_s)) << Body().toStdString();
  EXPECT_TRUE(window->PageEditors->Modified());

  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrYes); });
  Select(2);
  EXPECT_EQ(Loaded(), 2);
  EXPECT_TRUE(Body().contains(u"Beta text."_s)) << Body().toStdString();
  EXPECT_FALSE(window->PageEditors->Modified());
  Close();

  Open();
  Select(1);
  ASSERT_EQ(Loaded(), 1);
  EXPECT_TRUE(Body().contains(u"Hello Alpha text."_s)) << Body().toStdString();
  Select(2);
  EXPECT_TRUE(Body().contains(u"Beta text."_s)) << Body().toStdString();
}

// A page with its own background colour or picture is drawn with it as soon
// as it is shown, not only after the first keystroke lays the body out again.
TEST_F(PageEditorsTest, APagesOwnBackgroundIsDrawnWhenThePageOpens) {
  QImage tile(8, 8, QImage::Format_RGB32);
  tile.fill(QColor(200, 30, 40));
  ASSERT_TRUE(QDir().mkpath(tmp.path() + u"/Pages/Images"_s));
  ASSERT_TRUE(tile.save(tmp.path() + u"/Pages/Images/tile.png"_s));
  struct Case {
    const char* name;
    int id;
    QColor want;
  };
  const Case cases[] = {{"own colour", 4, QColor(255, 255, 153)}, {"own picture", 5, QColor(200, 30, 40)}};
  {
    // Whole stores, as the program writes them (a short one is started afresh).
    TPropertyStore colour;
    InitialisePageStore(colour, true);
    colour.SetItem(PageProp::OverrideBackColor, u"Yes"_s);
    colour.SetItem(PageProp::BackColor, QString::number(rv::QColorToTColor(QColor(255, 255, 153))));
    TPropertyStore picture;
    InitialisePageStore(picture, true);
    picture.SetItem(PageProp::OverrideBackImage, u"Yes"_s);
    picture.SetItem(PageProp::BackImage, u"tile.png"_s);
    zdb::TADOConnection db(nullptr, u"fixture"_s);
    db.Open(project);
    db.Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, RV, Properties) "
               "VALUES (4, 0, 4, 'Yellow', 'T', ?, ?)"_s,
               {PageDocument(u"Yellow text."_s), colour.ToStoredBytes()});
    db.Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, RV, Properties) "
               "VALUES (5, 0, 5, 'Tiled', 'T', ?, ?)"_s,
               {PageDocument(u"Tiled text."_s), picture.ToStoredBytes()});
    db.Close();
  }
  Open();
  rv::TRichViewEditWidget* view = window->PageEditors->rvScrollView;
  // Below the one line of text, where only the background shows.
  const auto drawn = [view] {
    const QImage shot = view->viewport()->grab().toImage();
    return shot.pixelColor(shot.width() / 2, shot.height() - 10);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Select(1);
    EXPECT_EQ(drawn(), QColor(Qt::white));
    Select(c.id);
    ASSERT_EQ(Loaded(), c.id);
    EXPECT_EQ(drawn(), c.want) << dm->GetPageProperty(PageProp::OverrideBackColor).toStdString() << " "
                               << dm->GetPageProperty(PageProp::BackColor).toStdString() << " "
                               << window->PageEditors->rvScroll.Color << " "
                               << view->viewport()->palette().color(QPalette::Base).name().toStdString();
    EXPECT_FALSE(window->PageEditors->Modified());
    if (const QString dir = qEnvironmentVariable("ZERUZI_SCREENSHOT_DIR"); !dir.isEmpty()) {
      EXPECT_TRUE(window->grab().save(dir + u"/page-own-background-"_s + QString::number(c.id) + u".png"_s));
    }
  }
}

TEST_F(PageEditorsTest, LeavingWithNoDropsTheChange) {
  Open();
  Select(1);
  Type(u"Dropped "_s);
  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrNo); });
  Select(2);
  EXPECT_EQ(Loaded(), 2);
  EXPECT_FALSE(window->PageEditors->Modified()) << window->PageEditors->Core->BO_RV_MODIFIED;
  Select(1);
  EXPECT_FALSE(Body().contains(u"Dropped"_s)) << Body().toStdString();
  EXPECT_TRUE(Body().contains(u"Alpha text."_s)) << Body().toStdString();
}

// Each page keeps its undo steps while the program runs: back on a page, Ctrl+Z
// takes back what was typed there before leaving, unless the page the
// editors got again is not the one left (not saved, or changed meanwhile).
TEST_F(PageEditorsTest, APageLeftAndShownAgainKeepsItsUndoSteps) {
  Open();
  auto undo = [this] {
    QTest::keyClick(window->PageEditors->rvScrollView, Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
  };
  Select(1);
  Type(u"Hello "_s);
  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrYes); });
  Select(2);
  Type(u"Other "_s);
  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrYes); });
  Select(1);
  ASSERT_TRUE(Body().contains(u"Hello Alpha text."_s)) << Body().toStdString();
  EXPECT_FALSE(window->PageEditors->Modified());
  undo();
  EXPECT_EQ(Body().trimmed(), u"Alpha text."_s) << "the page's own typing is taken back";
  EXPECT_TRUE(window->PageEditors->Modified());
  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrYes); });
  Select(2);
  undo();
  EXPECT_EQ(Body().trimmed(), u"Beta text."_s) << "and the other page's its own";
  EXPECT_TRUE(dialogs->AllConsumed());

  // Beta saved as it is now; back on it, unchanged.
  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrYes); });
  Select(1);
  Select(2);
  const struct {
    const char* why;
    int answer;  // to the save question on leaving
    bool changedMeanwhile;
  } cases[] = {{"left without saving", mrNo, false}, {"changed while away", mrYes, true}};
  for (const auto& c : cases) {
    Select(1);
    Type(u"Again "_s);
    dialogs->ExpectForm(u"TfrmSave"_s, [&c](QDialog&) { return c.answer; });
    Select(2);
    if (c.changedMeanwhile) {
      zdb::TADOConnection db(nullptr, u"fixture"_s);
      db.Open(project);
      db.Execute(u"UPDATE Topics SET RV = ? WHERE ID = 1"_s, {PageDocument(u"Changed elsewhere."_s)});
      db.Close();
    }
    Select(1);
    const QString shown = Body();
    undo();
    EXPECT_EQ(Body(), shown) << c.why << ": nothing to take back";
    EXPECT_FALSE(window->PageEditors->Modified()) << c.why;
    Select(2);
  }
  EXPECT_TRUE(dialogs->AllConsumed());
}

TEST_F(PageEditorsTest, SaveAllSavesThePageOnScreen) {
  Open();
  Select(2);
  Type(u"Kept "_s);
  window->Action(u"mnuFileSaveProject"_s)->trigger();
  EXPECT_FALSE(window->PageEditors->Modified());
  Close();

  Open();
  Select(1);
  Select(2);
  EXPECT_TRUE(Body().contains(u"Kept Beta text."_s)) << Body().toStdString();
}

TEST_F(PageEditorsTest, TypingIntoALockedPageShowsTheFadingNoticeAndChangesNothing) {
  Open();
  // The notice fades for about a second and a half; it is checked at once.
  const auto closeWindow = qScopeGuard([&] { window.reset(); });
  Select(3);
  ASSERT_EQ(Loaded(), 3);
  Type(u"x"_s);
  EXPECT_TRUE(window->pnlFade->isVisible());
  EXPECT_EQ(window->labTopWhite->text(), WS_FADE_MSG);
  EXPECT_FALSE(WS_FADE_MSG.isEmpty());
  EXPECT_FALSE(window->PageEditors->Modified());
  EXPECT_FALSE(Body().contains(u"xLocked"_s)) << Body().toStdString();
  Select(1);  // nothing to save: no question
  EXPECT_EQ(Loaded(), 1);
}

TEST_F(PageEditorsTest, OpenProjectSavesThePageAndShowsTheFirstPageOfTheOther) {
  QDir().mkpath(tmp.path() + u"/Other"_s);
  const QString other = tmp.path() + u"/Other/Other.mdb"_s;
  ASSERT_TRUE(FileCopy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/Templates/MasterDatabase.mdb"_s, other));
  {
    zdb::TADOConnection db(nullptr, u"other"_s);
    db.Open(other);
    db.Execute(u"UPDATE Project SET Project = ?"_s, {u"Other"_s});
    db.Execute(u"DELETE FROM Topics"_s);
    db.Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, RV) VALUES (1, 0, 1, 'First', 'T', ?)"_s,
               {PageDocument(u"Other first text."_s)});
    db.Close();
  }
  Open();
  Select(1);
  Type(u"Before "_s);
  OpenOtherProject(other);
  ASSERT_EQ(dm->ProjectFile(), other);
  EXPECT_EQ(Loaded(), 1);
  EXPECT_TRUE(Body().contains(u"Other first text."_s)) << Body().toStdString();
  EXPECT_FALSE(window->PageEditors->Modified());
  Close();

  // The page left open in the first project was saved before the other opened.
  IniWriteString(plIni.IniFile, u"IDE"_s, u"LastProject"_s, project);
  Open();
  Select(2);
  Select(1);
  EXPECT_TRUE(Body().contains(u"Before Alpha text."_s)) << Body().toStdString();
}

TEST_F(PageEditorsTest, APopupIsEditedInTheBodyEditorAndSavedWhenLeft) {
  Open();
  // The user clicks the Popups tab.
  emit window->pcLeft->tabBar()->tabBarClicked(window->pcLeft->indexOf(window->tsP));
  window->pcLeft->setCurrentWidget(window->tsP);
  QCoreApplication::processEvents();
  TVTree& popups = *window->Navigation->Popups->vtP;
  const auto selectPopup = [&](int id) {
    TVNode* node = popups.Model().FindNodeByTableID(id);
    ASSERT_NE(node, nullptr);
    popups.SetFocusedNode(node, -1, true);
    QCoreApplication::processEvents();
  };
  selectPopup(1);
  EXPECT_TRUE(Body().contains(u"Hint text."_s)) << Body().toStdString();
  Type(u"Short "_s);
  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrYes); });
  selectPopup(2);
  EXPECT_TRUE(Body().contains(u"Tip text."_s)) << Body().toStdString();
  selectPopup(1);
  EXPECT_TRUE(Body().contains(u"Short Hint text."_s)) << Body().toStdString();
}

// A popup has no non-scrolling region: its empty strip is not shown above the
// popup's text, and comes back with the next page.
TEST_F(PageEditorsTest, APopupShowsNoHeaderRegionAndAPageShowsItAgain) {
  Open();
  Select(1);
  ASSERT_TRUE(window->pnlPopupContainer->isVisibleTo(window.get()));
  // The user clicks the Popups tab.
  emit window->pcLeft->tabBar()->tabBarClicked(window->pcLeft->indexOf(window->tsP));
  window->pcLeft->setCurrentWidget(window->tsP);
  QCoreApplication::processEvents();
  TVTree& popups = *window->Navigation->Popups->vtP;
  TVNode* hint = popups.Model().FindNodeByTableID(1);
  ASSERT_NE(hint, nullptr);
  popups.SetFocusedNode(hint, -1, true);
  QCoreApplication::processEvents();
  EXPECT_TRUE(Body().contains(u"Hint text."_s)) << Body().toStdString();
  EXPECT_FALSE(window->pnlPopupContainer->isVisibleTo(window.get())) << "no header region above a popup";
  emit window->pcLeft->tabBar()->tabBarClicked(window->pcLeft->indexOf(window->tsC));
  window->pcLeft->setCurrentWidget(window->tsC);
  QCoreApplication::processEvents();
  Select(2);
  EXPECT_TRUE(window->pnlPopupContainer->isVisibleTo(window.get())) << "a page has its header region again";
}

TEST_F(PageEditorsTest, SwitchingToThePopupsAsksAboutTheChangedPage) {
  Open();
  Select(1);
  Type(u"Kept "_s);
  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrYes); });
  emit window->pcLeft->tabBar()->tabBarClicked(window->pcLeft->indexOf(window->tsP));
  window->pcLeft->setCurrentWidget(window->tsP);
  QCoreApplication::processEvents();
  EXPECT_FALSE(window->PageEditors->Modified());
  Close();

  Open();
  Select(2);
  Select(1);
  EXPECT_TRUE(Body().contains(u"Kept Alpha text."_s)) << Body().toStdString();
}

TEST_F(PageEditorsTest, CompileSavesThePageThenCompilesFromItsDialog) {
  TOutputRegistry outputs;
  QStringList compiled;
  bool modifiedAtCompile = true;
  outputs.Add({u"htmlhelp"_s, [&](TCompileSession&) {
                 compiled << u"htmlhelp"_s;
                 modifiedAtCompile = window->PageEditors->Modified();
                 return TCompileResult{true, tmp.path() + u"/Pages/HtmlHelp/Pages.chm"_s, {}};
               }});
  Open();
  window->UseOutputs(outputs);
  Select(1);
  Type(u"Compiled "_s);
  dialogs->ExpectForm(u"TfrmCompile"_s, [](QDialog& d) {
    d.findChild<QLineEdit*>(u"fldChmFileName"_s)->setText(u"Pages"_s);
    d.findChild<QPushButton*>(u"btnOK"_s)->click();
    return int(mrNone);
  });
  window->Action(u"mnuCompile"_s)->trigger();
  EXPECT_EQ(compiled, QStringList{u"htmlhelp"_s});
  EXPECT_FALSE(modifiedAtCompile) << "the page is saved before the compile reads it";
  Close();

  Open();
  Select(2);
  Select(1);
  EXPECT_TRUE(Body().contains(u"Compiled Alpha text."_s)) << Body().toStdString();
}

// A heading without text shows its notice instead of the editors; its button
// makes it an editable page that loads into the editors at once.
TEST_F(PageEditorsTest, AHeadingShowsItsNoticeUntilItIsMadeEditable) {
  Exec(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ImageIndex, HelpID, ContextString) "
       "VALUES (4, 0, 4, 'Chapter one', 'H', 1, 0, '')"_s);
  Open();
  const auto shown = [this](QWidget* w) { return w->isVisibleTo(window.get()); };
  Select(4);
  EXPECT_TRUE(shown(window->pnlNoticeHeading));
  EXPECT_FALSE(shown(window->pnlRvEdits));
  EXPECT_FALSE(shown(window->pnlNoTopicsYet));
  Select(1);
  EXPECT_FALSE(shown(window->pnlNoticeHeading));
  EXPECT_TRUE(shown(window->pnlRvEdits));
  EXPECT_TRUE(Body().contains(u"Alpha text."_s));

  Select(4);
  window->btnMakeHeadingEditable->click();
  QCoreApplication::processEvents();
  EXPECT_FALSE(shown(window->pnlNoticeHeading));
  EXPECT_TRUE(shown(window->pnlRvEdits));
  EXPECT_EQ(Loaded(), 4);
  EXPECT_EQ(dm->GetPageProperty(22), u"Yes"_s);
  zdb::TADOConnection db(nullptr, u"check"_s);
  db.Open(project);
  zdb::TADODataSet row(nullptr, u"row"_s);
  row.SetConnection(&db);
  row.SetCommandText(u"select ImageIndex, HelpID, ContextString from Topics where ID = 4"_s);
  row.Open();
  EXPECT_EQ(row.Fields(0).AsInteger(), 21);
  EXPECT_GT(row.Fields(1).AsInteger(), 0);
  EXPECT_EQ(row.Fields(2).AsString(), u"ChapterOne"_s);
}

// A project without pages shows the empty-contents panel, whose link adds the
// first page; deleting the last page brings the panel back.
TEST_F(PageEditorsTest, AProjectWithoutPagesOffersToAddTheFirst) {
  Exec(u"DELETE FROM Topics"_s);
  Open();
  const auto shown = [this](QWidget* w) { return w->isVisibleTo(window.get()); };
  EXPECT_TRUE(shown(window->pnlNoTopicsYet));
  EXPECT_FALSE(shown(window->pnlRvEdits));
  bool asked = false;
  dialogs->ExpectForm(u"TfrmAddTopic"_s, [&](QDialog&) {
    asked = true;
    return int(mrCancel);
  });
  emit window->labClickAddTopicBtn->linkActivated(u"add"_s);
  EXPECT_TRUE(asked) << "the link opens the add-page dialog";
}

// The Index tab: choosing a keyword shows its pages and settings; a changed
// setting is stored when the author moves to another keyword; a double click on
// one of its pages opens that page in the editors.
TEST_F(PageEditorsTest, AKeywordShowsItsPagesAndKeepsItsChangedSettings) {
  Exec(u"UPDATE Topics SET ContextString = 'Alpha' WHERE ID = 1"_s);
  Exec(u"UPDATE Topics SET ContextString = 'Beta' WHERE ID = 2"_s);
  Exec(u"DELETE FROM Keys"_s);
  Exec(u"DELETE FROM KeysTopics"_s);
  Exec(u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword, Window, Frame, AlternatePage, Comment) "
       "VALUES (1, 0, 1, 'apples', 'Main', '', '', 'first')"_s);
  Exec(u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (2, 0, 2, 'pears')"_s);
  Exec(u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('apples', 'Beta', 'Beta')"_s);
  Open();
  window->pcMain->setCurrentWidget(window->tsIndexMain);
  TVTree& keywords = *window->Navigation->Keywords->vtI;
  const auto choose = [&](int id) {
    TVNode* node = keywords.Model().FindNodeByTableID(id);
    ASSERT_NE(node, nullptr);
    keywords.SetFocusedNode(node, -1, true);
    QCoreApplication::processEvents();
  };
  choose(2);
  choose(1);
  EXPECT_EQ(window->labIndexCurrentKeyword->text(), u"apples"_s);
  EXPECT_EQ(window->fldIndexComment->text(), u"first"_s);
  EXPECT_EQ(window->fldIndexWindow->currentText(), u"Main"_s);
  ASSERT_EQ(window->grdKeywordTopics->model()->rowCount(), 1);
  EXPECT_EQ(window->grdKeywordTopics->model()->index(0, 0).data().toString(), u"Beta"_s);

  window->fldIndexFrame->setText(u"right"_s);
  choose(2);
  EXPECT_TRUE(window->fldIndexFrame->text().isEmpty()) << "the other keyword's settings show";
  zdb::TADOConnection db(nullptr, u"check"_s);
  db.Open(project);
  zdb::TADODataSet row(nullptr, u"row"_s);
  row.SetConnection(&db);
  row.SetCommandText(u"select Frame, Comment from Keys where ID = 1"_s);
  row.Open();
  EXPECT_EQ(row.Fields(0).AsString(), u"right"_s);
  EXPECT_EQ(row.Fields(1).AsString(), u"first"_s);
  row.Close();
  db.Close();

  choose(1);
  emit window->grdKeywordTopics->doubleClicked(window->grdKeywordTopics->model()->index(0, 0));
  QCoreApplication::processEvents();
  EXPECT_EQ(window->pcMain->currentWidget(), window->tsContentsTopics);
  EXPECT_EQ(Loaded(), 2);
  EXPECT_TRUE(Body().contains(u"Beta text."_s)) << Body().toStdString();
}

// After another project opens, the Index tab shows that project's keywords
// only: nothing of the keyword the first project showed stays on it.
TEST_F(PageEditorsTest, TheIndexTabShowsNothingOfTheProjectOpenBefore) {
  Exec(u"UPDATE Topics SET ContextString = 'Beta' WHERE ID = 2"_s);
  Exec(u"DELETE FROM Keys"_s);
  Exec(u"DELETE FROM KeysTopics"_s);
  Exec(u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword, Comment) VALUES (1, 0, 1, 'apples', 'first')"_s);
  Exec(u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('apples', 'Beta', 'Beta')"_s);
  QDir().mkpath(tmp.path() + u"/Other"_s);
  const QString other = tmp.path() + u"/Other/Other.mdb"_s;
  ASSERT_TRUE(FileCopy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/Templates/MasterDatabase.mdb"_s, other));
  Open();
  window->pcMain->setCurrentWidget(window->tsIndexMain);
  TVTree& keywords = *window->Navigation->Keywords->vtI;
  TVNode* node = keywords.Model().FindNodeByTableID(1);
  ASSERT_NE(node, nullptr);
  keywords.SetFocusedNode(node, -1, true);
  QCoreApplication::processEvents();
  ASSERT_EQ(window->grdKeywordTopics->model()->rowCount(), 1);
  ASSERT_EQ(window->labIndexCurrentKeyword->text(), u"apples"_s);

  OpenOtherProject(other);
  ASSERT_EQ(dm->ProjectFile(), other);
  window->pcMain->setCurrentWidget(window->tsIndexMain);
  QCoreApplication::processEvents();
  EXPECT_EQ(keywords.Model().TotalCount(), 0);
  EXPECT_EQ(window->grdKeywordTopics->model()->rowCount(), 0);
  EXPECT_TRUE(window->labIndexCurrentKeyword->text().isEmpty()) << window->labIndexCurrentKeyword->text().toStdString();
  EXPECT_TRUE(window->fldIndexComment->text().isEmpty());
}

// The Index tab's pages grid: a long page title shows whole on one line, the
// short context string keeps only the room it needs.
TEST_F(PageEditorsTest, TheKeywordPagesGridGivesTheTitleItsRoom) {
  const QString title = u"Expandable paragraphs and how they open in the viewer"_s;
  Exec(u"UPDATE Topics SET ContextString = 'Beta' WHERE ID = 2"_s);
  Exec(u"DELETE FROM Keys"_s);
  Exec(u"DELETE FROM KeysTopics"_s);
  Exec(u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (1, 0, 1, 'apples')"_s);
  Exec(u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('apples', 'Beta', '%1')"_s.arg(title));
  Open();
  window->resize(1200, 800);
  window->pcMain->setCurrentWidget(window->tsIndexMain);
  TVTree& keywords = *window->Navigation->Keywords->vtI;
  TVNode* node = keywords.Model().FindNodeByTableID(1);
  ASSERT_NE(node, nullptr);
  keywords.SetFocusedNode(node, -1, true);
  QCoreApplication::processEvents();
  QTableView* grid = window->grdKeywordTopics;
  ASSERT_EQ(grid->model()->rowCount(), 1);
  ASSERT_EQ(grid->model()->index(0, 0).data().toString(), title);
  EXPECT_FALSE(grid->wordWrap());
  const int titleWidth = grid->fontMetrics().horizontalAdvance(title);
  EXPECT_GE(grid->columnWidth(0), titleWidth) << "the title is not cut or wrapped";
  EXPECT_GT(grid->columnWidth(0), grid->columnWidth(1)) << "the title column takes the room";
}

// The first fill of the navigation list shows the loading notice, which goes
// once the list is filled.
TEST_F(PageEditorsTest, TheNavigationListsFirstFillShowsItsNoticeUntilDone) {
  Open();
  int shownDuringFill = 0;
  auto& hooks = window->Navigation->Window;
  const auto show = hooks.ShowNotice;
  ASSERT_TRUE(show);
  hooks.ShowNotice = [&](const QString& caption, const QString& title, const QString& text) {
    auto close = show(caption, title, text);
    for (QWidget* w : window->findChildren<QWidget*>(u"frmNotice"_s)) shownDuringFill += w->isVisible();
    return close;
  };
  window->Navigation->Navigation->btnNavViewClick();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(shownDuringFill, 1);
  EXPECT_TRUE(window->findChildren<QWidget*>(u"frmNotice"_s).isEmpty()) << "the notice goes when the list is filled";
  EXPECT_GT(window->Navigation->Navigation->vtNav->Model().TotalCount(), 0);
}

// Deleting the page on screen drops its unsaved edits with it: nothing asks
// to save a page that no longer exists, and the next page loads cleanly; the
// same for a popup, whose edits must not reach the next popup.
TEST_F(PageEditorsTest, DeletingThePageOnScreenDropsItsUnsavedEdits) {
  Open();
  Select(2);
  Type(u"Doomed "_s);
  ASSERT_TRUE(window->PageEditors->Modified());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_CONFIRM_DELETE_ITEM"_s, TDialogAnswer{mrYes, {}, {}, 1});
  window->pcMain->setCurrentWidget(window->tsContentsTopics);
  window->pcLeft->setCurrentWidget(window->tsC);
  window->Action(u"mnuDeleteTopic"_s)->trigger();
  QCoreApplication::processEvents();
  EXPECT_FALSE(window->PageEditors->Modified());
  EXPECT_NE(Loaded(), 2);
  EXPECT_FALSE(Body().contains(u"Doomed"_s)) << Body().toStdString();
  EXPECT_EQ(window->Navigation->Contents->vtC->Model().FindNodeByTableID(2), nullptr);

  // The user clicks the Popups tab.
  emit window->pcLeft->tabBar()->tabBarClicked(window->pcLeft->indexOf(window->tsP));
  window->pcLeft->setCurrentWidget(window->tsP);
  QCoreApplication::processEvents();
  TVTree& popups = *window->Navigation->Popups->vtP;
  TVNode* hint = popups.Model().FindNodeByTableID(1);
  ASSERT_NE(hint, nullptr);
  popups.SetFocusedNode(hint, -1, true);
  QCoreApplication::processEvents();
  ASSERT_EQ(I_CURRENT_POPUP_ID, 1);
  Type(u"Gone "_s);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_CONFIRM_DELETE_ITEM"_s, TDialogAnswer{mrYes, {}, {}, 1});
  window->Action(u"mnuDeleteTopic"_s)->trigger();
  QCoreApplication::processEvents();
  EXPECT_FALSE(window->PageEditors->Modified());
  EXPECT_EQ(I_CURRENT_POPUP_ID, 2) << "the next popup is loaded";
  EXPECT_FALSE(Body().contains(u"Gone"_s)) << Body().toStdString();
  EXPECT_TRUE(Body().contains(u"Tip text."_s)) << Body().toStdString();
}

// Contents and popups visited in turn: a popup, then a page, then the Popups
// tab again. The popup highlighted in the list is the one in the editors, and
// what the author types there is saved into that popup when another is chosen.
TEST_F(PageEditorsTest, BackOnThePopupsTheHighlightedPopupIsTheOneEdited) {
  Open();
  QTabBar* leftTabs = window->pcLeft->tabBar();
  const auto clickTab = [&](QWidget* tab) {
    QTest::mouseClick(leftTabs, Qt::LeftButton, {}, leftTabs->tabRect(window->pcLeft->indexOf(tab)).center());
    QCoreApplication::processEvents();
    ASSERT_EQ(window->pcLeft->currentWidget(), tab);
  };
  const auto clickRow = [](TVTree& tree, int id) {
    TVNode* node = tree.Model().FindNodeByTableID(id);
    ASSERT_NE(node, nullptr);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.GetDisplayRect(node, 0, false).center());
    QCoreApplication::processEvents();
  };
  TVTree& popups = *window->Navigation->Popups->vtP;
  TVTree& contents = *window->Navigation->Contents->vtC;
  clickTab(window->tsP);
  clickRow(popups, 1);
  ASSERT_TRUE(Body().contains(u"Hint text."_s)) << Body().toStdString();
  clickTab(window->tsC);
  clickRow(contents, 1);
  ASSERT_EQ(Loaded(), 1);
  ASSERT_TRUE(Body().contains(u"Alpha text."_s)) << Body().toStdString();

  clickTab(window->tsP);
  ASSERT_NE(popups.FocusedNode(), nullptr);
  EXPECT_EQ(popups.FocusedNode()->Data.TableID, 1);
  EXPECT_TRUE(Body().contains(u"Hint text."_s)) << "the highlighted popup is shown: " << Body().toStdString();
  EXPECT_FALSE(window->pnlPopupContainer->isVisibleTo(window.get())) << "no page header region above a popup";

  Type(u"Typed "_s);
  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrYes); });
  clickRow(popups, 2);
  EXPECT_TRUE(dialogs->AllConsumed()) << "leaving the changed popup asks about it";
  EXPECT_TRUE(Body().contains(u"Tip text."_s)) << Body().toStdString();
  const auto stored = [this](const char* table, int id) {
    rv::TRichViewEdit doc;
    zdb::TADOConnection db(nullptr, u"look"_s);
    db.Open(project);
    zdb::TADODataSet row(nullptr, u"row"_s);
    row.SetConnection(&db);
    row.SetCommandText(u"select RV from "_s + QLatin1String(table) + u" where ID = ?"_s);
    row.Parameters().AddParameter().SetValue(id);
    row.Open();
    if (!row.IsEmpty()) LoadPageDocument(doc, row.Fields(0).AsBytes());
    return doc.RVData()->GetPlainText();
  };
  EXPECT_TRUE(stored("Popups", 1).contains(u"Typed Hint text."_s)) << stored("Popups", 1).toStdString();
  EXPECT_FALSE(stored("Topics", 1).contains(u"Typed"_s)) << stored("Topics", 1).toStdString();
  EXPECT_FALSE(stored("Popups", 2).contains(u"Typed"_s)) << stored("Popups", 2).toStdString();
}

// Switching between the contents and the popups with a change on screen and
// answering Cancel keeps the page or popup, and the pane stays on the list it
// belongs to.
TEST_F(PageEditorsTest, CancelWhenSwitchingTheLeftPaneKeepsWhatIsOnScreen) {
  Open();
  QTabBar* leftTabs = window->pcLeft->tabBar();
  const auto clickTab = [&](QWidget* tab) {
    QTest::mouseClick(leftTabs, Qt::LeftButton, {}, leftTabs->tabRect(window->pcLeft->indexOf(tab)).center());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  };
  const auto cancel = [](QDialog&) { return int(mrCancel); };
  // A changed page, then the Popups tab.
  Select(1);
  Type(u"Kept "_s);
  dialogs->ExpectForm(u"TfrmSave"_s, cancel);
  clickTab(window->tsP);
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(window->pcLeft->currentWidget(), window->tsC);
  EXPECT_EQ(Loaded(), 1);
  EXPECT_FALSE(window->PageEditors->Core->PopupInEditors);
  EXPECT_TRUE(window->PageEditors->Modified());
  EXPECT_TRUE(Body().contains(u"Kept Alpha text."_s)) << Body().toStdString();
  // Saved after all; then a changed popup, and the Contents tab.
  window->Action(u"mnuFileSaveProject"_s)->trigger();
  clickTab(window->tsP);
  ASSERT_EQ(window->pcLeft->currentWidget(), window->tsP);
  ASSERT_TRUE(window->PageEditors->Core->PopupInEditors);
  Type(u"Also "_s);
  dialogs->ExpectForm(u"TfrmSave"_s, cancel);
  clickTab(window->tsC);
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(window->pcLeft->currentWidget(), window->tsP);
  EXPECT_TRUE(window->PageEditors->Core->PopupInEditors);
  EXPECT_TRUE(window->PageEditors->Modified());
  EXPECT_TRUE(Body().contains(u"Also "_s)) << Body().toStdString();
}

}  // namespace
}  // namespace zeruzi
