// tr_lists_window_test.cpp
//
// The Windows, Index and Strings tabs of the translation mode in the real
// main window on the demo project, with a French translation made for the
// test: an edit is saved on the item left (by mouse, keys or Next), typing
// turns a string or keyword green and a help window amber, the status buttons
// move the language's counters, and Save All writes the item shown.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "common/demo_french.h"
#include "common/demo_window_test.h"
#include "common/mouse_resize.h"
#include "pages/page_documents.h"
#include "pages/tq_hot_image.h"
#include "platform/richview/rvitem.h"
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include "platform/richview/rvdata.h"
#include "platform/richview/view/rvwidget.h"
#include "mainwindow/tq_main.h"
#include "pagetools/ui/tq_find.h"
#include <QComboBox>
#include <QRadioButton>
#include <QPushButton>
#include <QToolBar>
#include <QAction>
#include "platform/db/connection.h"
#include "platform/vt/vt_tree.h"
#include "store/tq_dm.h"
#include "store/tq_project.h"
#include "translation/lists/tr_project_strings.h"
#include "translation/lists/ui/tq_project_strings_pane.h"
#include "translation/lists/ui/tq_tr_list_view.h"
#include "translation/store/tr_language_create.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// Drives the translation lists through the main window as a user would and checks each result
// twice, in the widgets and in the language's database file. OpenWithFrench has to run first: it
// seeds the rows, sets trDb and loads the language. List then brings a tab to the front, ClickItem
// and TypeInto act on it, and Stored and Counter read the file over a connection of their own, so
// they see what was written and not what a widget holds. A derived fixture adds the project's own
// strings and their dialogs, whose answers are queued before the click that opens them. Two plain
// tests check the rules without a window.
class TrListsWindow : public DemoWindowTest {
 protected:
  void SetUp() override {
    // Set before the base SetUp, so whatever that starts already finds the variable in its
    // environment.
    qputenv("ZERUZI_PROGRAM_DATA_DIR", QByteArray(ZERUZI_PROGRAM_DATA_DIR));
    DemoWindowTest::SetUp();
  }

  // French with three strings, three keywords and two help windows, all red.
  void OpenWithFrench() {
    Open();
    RemoveShippedFrench(*dm);
    TNewTrLanguage request;
    request.language = u"French"_s;
    request.lid = u"0x040c"_s;
    const TTrAddResult added = AddTranslationLanguage(*dm, request);
    // A failed ASSERT leaves this helper only, not the test that called it. The message in the
    // result says why the language could not be added.
    ASSERT_TRUE(added.ok) << added.message.toStdString();
    trDb = added.databasePath;
    {
      // The block ends the connection's life before the language is loaded, so the load meets a
      // file that nobody else is writing.
      zdb::TADOConnection c(nullptr, u"prepare"_s);
      c.Open(trDb);
      // The three tables are emptied so that IDs 1 to 3 are free and the row counts are exactly
      // those inserted below.
      c.Execute(u"DELETE FROM TranslatedStrings"_s);
      c.Execute(u"DELETE FROM TranslatedKeys"_s);
      c.Execute(u"DELETE FROM TranslatedWindows"_s);
      for (int id = 1; id <= 3; ++id) {
        // QString::arg fills every %1 with the same number, so ID 2 becomes string 'S2' with the
        // original 'Hello 2'. The translation starts empty and the status is 0, which is red.
        c.Execute(u"INSERT INTO TranslatedStrings (TrLanguage, ID, ParentID, StatusIndex, TrRevision, StringID, "
                  "OriginalString, TranslatedString) VALUES ('French', %1, 0, 0, '1', 'S%1', 'Hello %1', '')"_s.arg(id));
        // A keyword's translation starts as a copy of its original, unlike a string's, so text
        // typed at the end of the field is added to 'key 2' and does not replace it.
        c.Execute(u"INSERT INTO TranslatedKeys (TrLanguage, ID, ParentID, Sequence, StatusIndex, TrRevision, "
                  "KeywordOriginal, KeywordTranslated) VALUES ('French', %1, 0, %1, 0, '1', 'key %1', 'key %1')"_s.arg(id));
      }
      for (int id = 1; id <= 2; ++id)
        c.Execute(u"INSERT INTO TranslatedWindows (TrLanguage, ID, ParentID, TrRevision, StatusIndex, Name, "
                  "OriginalTitle, TranslatedTitle) VALUES ('French', %1, 0, '1', 0, 'W%1', 'Title %1', '')"_s.arg(id));
      // The counters are stored totals and must agree with the rows above: three red strings,
      // three red keywords, two red windows. Every expected counter in the tests is worked out
      // from these numbers, so change both together.
      c.Execute(u"UPDATE TranslatedStatus SET StringsR = 3, StringsA = 0, StringsG = 0, IndexR = 3, IndexA = 0, "
                "IndexG = 0, WR = 2, WA = 0, WG = 0"_s);
      c.Close();
    }
    // The language is set in the field first and then passed to the load hook. Tests that change
    // or clear the language keep the same order.
    dm->mw.fldTrLanguage = request.language;
    dm->Hooks.LoadTranslationLanguage(request.language);
    window->pcMain->setCurrentWidget(window->tsTranslations);
    QCoreApplication::processEvents();
  }

  // Finds a list by its object name and makes its tab current, because mouse clicks and visibility
  // checks need the page on screen. It returns a value, so it can only use EXPECT; callers test
  // the pointer with ASSERT before using it.
  TfrmMainTrList* List(const char* name) {
    auto* list = window->pcTranslations->findChild<TfrmMainTrList*>(QLatin1String(name));
    EXPECT_NE(list, nullptr) << name;
    for (int i = 0; list && i < window->pcTranslations->count(); ++i) {
      QWidget* page = window->pcTranslations->widget(i);
      // Both tests are needed: isAncestorOf is false for a widget and itself, so a list that is
      // the tab page would otherwise not be found.
      if (page == list || page->isAncestorOf(list)) window->pcTranslations->setCurrentIndex(i);
    }
    QCoreApplication::processEvents();
    return list;
  }

  // Returns the first column of the first row as text. A failed open, a bad statement or no row
  // gives an invalid QVariant, which callers turn into an empty string or 0. An id of 0 means the
  // query has no parameter to bind.
  QVariant TrScalar(const QString& sql, int id) {
    sqlite3* db = nullptr;
    QVariant value;
    if (sqlite3_open_v2(trDb.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
        if (id) sqlite3_bind_int(st, 1, id);
        if (sqlite3_step(st) == SQLITE_ROW)
          value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
      }
      // The statement has to be finalized before the close, since sqlite3_close refuses a
      // connection with open statements. Finalizing a null statement does nothing, so a failed
      // prepare may come through here too.
      sqlite3_finalize(st);
    }
    // Called after a failed open as well, because SQLite usually hands out a handle even then and
    // it must be released.
    sqlite3_close(db);
    return value;
  }
  // Table and field names are joined into the text because SQL parameters can stand only for
  // values. The result is always text, so a status is compared with "2" and not with the number.
  QString Stored(const char* table, const char* field, int id) {
    return TrScalar(u"select "_s + QLatin1String(field) + u" from "_s + QLatin1String(table) + u" where ID = ?"_s, id)
        .toString();
  }
  int Counter(const char* field) {
    return TrScalar(u"select "_s + QLatin1String(field) + u" from TranslatedStatus"_s, 0).toInt();
  }

  // Picks the item by its database ID, not by its row. The rectangle is asked for after scrolling,
  // because the click is given in viewport coordinates and must land on a visible row.
  void ClickItem(TfrmMainTrList& list, int id) {
    TVTree& tree = *list.vtTr;
    TVNode* node = tree.Model().FindNodeByTableID(id);
    ASSERT_NE(node, nullptr);
    tree.ScrollIntoView(node);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.GetDisplayRect(node, 1, false).center());
    QCoreApplication::processEvents();
  }
  // Sends real key events, which the status rules react to; setText sends none. The caret goes to
  // the end without a selection, so the text is appended: "Titre" followed by " 2" leaves "Titre
  // 2".
  void TypeInto(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->end(false);
    QTest::keyClicks(field, text);
    QCoreApplication::processEvents();
  }

  // Path of the French database, empty until OpenWithFrench has added the language.
  QString trDb;
};

// Goes from item 1 to 2 to 3 and back to 2, typing a different word on each, so a text saved on
// the wrong item would show at once.
TEST_F(TrListsWindow, StringTypedIntoRedTurnsGreenAndIsSavedOnTheItemLeft) {
  OpenWithFrench();
  TfrmMainTrList* list = List("tsTrStrings");
  ASSERT_NE(list, nullptr);
  Shot("tr_strings");
  // The first item is shown by the load itself, before any click.
  ASSERT_EQ(list->ShownID(), 1);
  EXPECT_EQ(list->fldOriginal[0]->text(), u"Hello 1"_s);
  EXPECT_TRUE(list->btnStatusRed->isChecked());

  TypeInto(list->fldTranslated[0], u"Bonjour"_s);
  EXPECT_TRUE(list->btnStatusGreen->isChecked());
  // The status is in the database while the item is still shown; the text is checked only after
  // leaving. The stored numbers are 0 for red, 1 for amber and 2 for green.
  EXPECT_EQ(Stored("TranslatedStrings", "StatusIndex", 1), u"2"_s);
  // One of the three red strings has moved: red goes from 3 to 2 and green from 0 to 1. Five
  // letters were typed, yet the counters move once.
  EXPECT_EQ(Counter("StringsR"), 2);
  EXPECT_EQ(Counter("StringsG"), 1);

  // Left by mouse: the text lands on item 1, never on item 2.
  ClickItem(*list, 2);
  EXPECT_EQ(list->ShownID(), 2);
  EXPECT_EQ(Stored("TranslatedStrings", "TranslatedString", 1), u"Bonjour"_s);
  EXPECT_EQ(Stored("TranslatedStrings", "TranslatedString", 2), QString());
  // The same edit field serves every item, so it must be refilled on each move. Item 2 has no
  // translation, and "Bonjour" left standing here would later be saved on it.
  EXPECT_EQ(list->fldTranslated[0]->text(), QString());

  // Left by the Down key.
  TypeInto(list->fldTranslated[0], u"Salut"_s);
  // The focus has to leave the edit field first, so that the Down key moves the row as it would
  // for a user.
  list->vtTr->setFocus();
  QTest::keyClick(list->vtTr, Qt::Key_Down);
  QCoreApplication::processEvents();
  EXPECT_EQ(list->ShownID(), 3);
  EXPECT_EQ(Stored("TranslatedStrings", "TranslatedString", 2), u"Salut"_s);

  // Left by Previous.
  TypeInto(list->fldTranslated[0], u"Coucou"_s);
  // Step(false) goes back one item and returns true when it could move. Leaving item 3 this way
  // has to save it just as a click does.
  EXPECT_TRUE(list->Step(false));
  EXPECT_EQ(Stored("TranslatedStrings", "TranslatedString", 3), u"Coucou"_s);
  // Each of the three strings was typed into once, so all have moved from red to green: 3 green, 0
  // red.
  EXPECT_EQ(Counter("StringsG"), 3);
  EXPECT_EQ(Counter("StringsR"), 0);
}

// Every list's columns are as wide as their captions: no header is cut
// ("Stat", "Original S").
TEST_F(TrListsWindow, NoColumnHeaderIsCut) {
  OpenWithFrench();
  for (const char* tab : {"tsTrStrings", "tsTrIndex", "tsTrW"}) {
    TfrmMainTrList* list = List(tab);
    ASSERT_NE(list, nullptr) << tab;
    const QHeaderView& header = *list->vtTr->header();
    // The size hint is the width the caption needs in the font in use, so the check holds on every
    // platform without fixed pixel numbers.
    for (int c = 0; c < header.count(); ++c)
      EXPECT_GE(header.sectionSize(c), header.sectionSizeHint(c))
          << tab << " " << list->vtTr->model()->headerData(c, Qt::Horizontal).toString().toStdString();
  }
}

TEST_F(TrListsWindow, SaveAllWritesTheItemShownAndCutsItTo255) {
  OpenWithFrench();
  TfrmMainTrList* list = List("tsTrStrings");
  ASSERT_NE(list, nullptr);
  // Raised above 300 so that the field takes the whole text. The cut to 255 must then come from
  // the save and not from the field.
  list->fldTranslated[0]->setMaxLength(1000);
  TypeInto(list->fldTranslated[0], QString(300, u'x'));
  // No other item is chosen first: Save All itself has to collect the text still standing in the
  // field.
  window->Project->btnSaveProjectClick(TSaveSender::SaveAllButton);
  EXPECT_EQ(Stored("TranslatedStrings", "TranslatedString", 1), QString(255, u'x'));
}

TEST_F(TrListsWindow, StatusButtonsMoveTheCountersOnce) {
  OpenWithFrench();
  TfrmMainTrList* list = List("tsTrIndex");
  ASSERT_NE(list, nullptr);
  // Works on item 1, shown since the load. The keyword counters go from 3 red, 0 amber, 0 green to
  // 2, 1, 0.
  QTest::mouseClick(list->btnStatusAmber, Qt::LeftButton);
  EXPECT_EQ(Counter("IndexR"), 2);
  EXPECT_EQ(Counter("IndexA"), 1);
  // A click on the status the item already has must not count again, or the totals would drift
  // away from the rows.
  QTest::mouseClick(list->btnStatusAmber, Qt::LeftButton);
  EXPECT_EQ(Counter("IndexA"), 1);
  QTest::mouseClick(list->btnStatusGreen, Qt::LeftButton);
  // The change is taken off the old status and added to the new one: amber returns to 0 and green
  // becomes 1, while red stays at 2.
  EXPECT_EQ(Counter("IndexA"), 0);
  EXPECT_EQ(Counter("IndexG"), 1);
  EXPECT_EQ(Stored("TranslatedKeys", "StatusIndex", 1), u"2"_s);
  // The tree's icon number equals the status number, so the row must show 2 without a reload.
  EXPECT_EQ(list->vtTr->Model().FindNodeByTableID(1)->Data.ImageIndex, 2);
}

TEST_F(TrListsWindow, KeywordTypedTurnsGreenAndRenamesItsItem) {
  OpenWithFrench();
  TfrmMainTrList* list = List("tsTrIndex");
  ASSERT_NE(list, nullptr);
  ClickItem(*list, 2);
  // The field already holds "key 2", so typing " fr" makes "key 2 fr".
  TypeInto(list->fldTranslated[0], u" fr"_s);
  Shot("tr_index");
  EXPECT_TRUE(list->btnStatusGreen->isChecked());
  // Moving to another item is what saves the keyword; the checks on item 2 come after that.
  ClickItem(*list, 1);
  EXPECT_EQ(Stored("TranslatedKeys", "KeywordTranslated", 2), u"key 2 fr"_s);
  // The tree shows the translated keyword as the item's title, so the node must be renamed along
  // with the stored row.
  EXPECT_EQ(list->vtTr->Model().FindNodeByTableID(2)->Data.Title, u"key 2 fr"_s);
  EXPECT_EQ(Counter("IndexG"), 1);
}

// Green lends a keyword's translation to the first of its page links only.
TEST_F(TrListsWindow, AGreenKeywordGivesItsTranslationToItsFirstPageLink) {
  OpenWithFrench();
  {
    // The links are written straight into the file. The connection is closed before the language
    // is loaded again, so that the program works with the new rows.
    zdb::TADOConnection c(nullptr, u"links"_s);
    c.Open(trDb);
    c.Execute(u"DELETE FROM TranslatedKeysTopics"_s);
    // Two links share the keyword 'key 1' and differ only in their title, which is how the test
    // tells the first from the second.
    for (const char* title : {"First", "Second"})
      c.Execute(u"INSERT INTO TranslatedKeysTopics (TrLanguage, KeywordOriginal, KeywordTranslated, Title) "
                "VALUES ('French', 'key 1', 'old', ?)"_s,
                {QString::fromLatin1(title)});
    c.Execute(u"INSERT INTO TranslatedKeysTopics (TrLanguage, KeywordOriginal, KeywordTranslated, Title) "
              "VALUES ('French', 'Key 1', 'other', 'Case')"_s);
    c.Close();
  }
  dm->Hooks.LoadTranslationLanguage(u"French"_s);
  TfrmMainTrList* list = List("tsTrIndex");
  ASSERT_NE(list, nullptr);
  // setText sends no key event, so typing plays no part here; the click on green has to take the
  // new text from the field and hand it on.
  list->fldTranslated[0]->setText(u"cl\u00e9 1"_s);
  QTest::mouseClick(list->btnStatusGreen, Qt::LeftButton);
  const auto link = [this](const char* title) {
    return ScalarIn(trDb, u"select KeywordTranslated from TranslatedKeysTopics where Title = ?"_s,
                    {QString::fromLatin1(title)})
        .toString();
  };
  EXPECT_EQ(link("First"), u"cl\u00e9 1"_s);
  // This link has the same keyword as the first, yet it keeps its old text.
  EXPECT_EQ(link("Second"), u"old"_s);
  EXPECT_EQ(link("Case"), u"other"_s);
}

// A window title follows other rules than a string: it is stored while the item is still shown,
// and typing makes it amber, not green.
TEST_F(TrListsWindow, WindowTitleTypedIsSavedAtOnceAndTurnsRedAmber) {
  OpenWithFrench();
  TfrmMainTrList* list = List("tsTrW");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->fldOriginal[0]->text(), u"Title 1"_s);
  TypeInto(list->fldTranslated[0], u"Titre"_s);
  Shot("tr_windows");
  EXPECT_EQ(Stored("TranslatedWindows", "TranslatedTitle", 1), u"Titre"_s);
  EXPECT_EQ(Stored("TranslatedWindows", "StatusIndex", 1), u"1"_s);
  EXPECT_TRUE(list->btnStatusAmber->isChecked());
  // One of the two red windows has become amber, so both counters stand at 1. The five keys of
  // "Titre" count once.
  EXPECT_EQ(Counter("WR"), 1);
  EXPECT_EQ(Counter("WA"), 1);
  // Typing on an amber window keeps it amber.
  TypeInto(list->fldTranslated[0], u" 2"_s);
  EXPECT_EQ(Counter("WA"), 1);
}

TEST_F(TrListsWindow, AnEditIsWrittenToTheLanguageLeftWhenAnotherLoads) {
  OpenWithFrench();
  TfrmMainTrList* list = List("tsTrStrings");
  ASSERT_NE(list, nullptr);
  // The edit is still pending when the language is loaded: no key was sent and the item was not
  // left.
  list->fldTranslated[0]->setText(u"Bonjour"_s);
  dm->mw.fldTrLanguage = u"French"_s;
  // The same language is loaded again, so the order inside the load matters: the pending text must
  // be written before the rows are read. Read first, item 1 would come back with an empty field.
  dm->Hooks.LoadTranslationLanguage(u"French"_s);
  EXPECT_EQ(Stored("TranslatedStrings", "TranslatedString", 1), u"Bonjour"_s);
  EXPECT_EQ(list->ShownID(), 1);
  EXPECT_EQ(list->fldTranslated[0]->text(), u"Bonjour"_s);
}

TEST_F(TrListsWindow, UnloadedLanguageLeavesTheListsInert) {
  OpenWithFrench();
  TfrmMainTrList* list = List("tsTrStrings");
  ASSERT_NE(list, nullptr);
  // An empty language name stands for no language, in the field and in the hook alike.
  dm->mw.fldTrLanguage.clear();
  dm->Hooks.LoadTranslationLanguage(QString());
  // ShownID is -1 when no item is shown, so it can never be taken for a database ID.
  EXPECT_EQ(list->ShownID(), -1);
  EXPECT_EQ(list->vtTr->Model().TotalCount(), 0);
  // With no item shown the button must write nothing. The file still exists, so its counter and
  // row can be checked for being untouched.
  QTest::mouseClick(list->btnStatusGreen, Qt::LeftButton);
  EXPECT_EQ(Counter("StringsG"), 0);
  EXPECT_EQ(Stored("TranslatedStrings", "StatusIndex", 1), u"0"_s);
}

// Typing that writes turns a red string green; a space, Backspace or a cursor
// key does not; a Ctrl chord (a paste) does.
TEST_F(TrListsWindow, OnlyWritingKeysTurnARedStringGreen) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // The StatusIndex expected after the key: 0 means still red, 2 means turned green.
    int status;
  };
  const Case cases[] = {{Qt::Key_Space, {}, 0},  {Qt::Key_Backspace, {}, 0}, {Qt::Key_Left, {}, 0},
                        {Qt::Key_A, {}, 2},      {Qt::Key_5, {}, 2},         {Qt::Key_V, Qt::ControlModifier, 2}};
  OpenWithFrench();
  TfrmMainTrList* list = List("tsTrStrings");
  ASSERT_NE(list, nullptr);
  int id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
    // Runs 1, 2, 3, 1, 2, 3 over the six cases, so each key is pressed on another item than the
    // one before.
    id = id % 3 + 1;
    // Item 1 is already shown at the start and is not clicked again.
    if (list->ShownID() != id) ClickItem(*list, id);
    // Every case starts from red, whatever an earlier one left on the item.
    QTest::mouseClick(list->btnStatusRed, Qt::LeftButton);
    list->fldTranslated[0]->setFocus();
    QTest::keyClick(list->fldTranslated[0], c.key, c.modifiers);
    QCoreApplication::processEvents();
    EXPECT_EQ(Stored("TranslatedStrings", "StatusIndex", id).toInt(), c.status);
  }
}

TEST_F(TrListsWindow, PasteButtonPastesAndTurnsTheStringGreen) {
  OpenWithFrench();
  TfrmMainTrList* list = List("tsTrStrings");
  ASSERT_NE(list, nullptr);
  // Checked by itself because the button is a pointer the test is about to click.
  ASSERT_NE(list->btnPasteTranslation, nullptr);
  QTest::mouseClick(list->btnCopyOriginalString, Qt::LeftButton);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), u"Hello 1"_s);
  QTest::mouseClick(list->btnPasteTranslation, Qt::LeftButton);
  EXPECT_EQ(list->fldTranslated[0]->text(), u"Hello 1"_s);
  // "Hello 1" has seven characters, and the size label must follow a paste as it follows typing.
  EXPECT_TRUE(list->labStringSize->text().contains(u"7"_s));
  EXPECT_EQ(Stored("TranslatedStrings", "StatusIndex", 1), u"2"_s);
  // The item has not been left: a paste with the button is stored at once, text and status
  // together.
  EXPECT_EQ(Stored("TranslatedStrings", "TranslatedString", 1), u"Hello 1"_s);
  EXPECT_EQ(Counter("StringsG"), 1);
}

// Checks the rules behind the Add String and Edit String dialogs without opening either. The
// function gets the existing strings and the proposed pair and returns a verdict with the
// identifier of the string that stands in the way.
TEST(ProjectStringChecks, TheDialogsRules) {
  const QList<TProjectString> strings{{1, u"MSG_OPEN"_s, u"Open"_s}, {2, u"MSG_SAVE"_s, u"Save"_s}};
  struct Case {
    const char* stringId;
    QString text;
    // Empty when a string is added; when one is edited, the identifier it had before.
    const char* originalId;
    // True once the user has agreed to use a text that another string already has.
    bool acceptRepeated;
    TStringCheck check;
    // Identifier of the existing string that caused the refusal, empty for every other verdict.
    const char* usedBy;
  };
  // Some cases side by side: 255 characters pass and 256 do not. "msg_save" is free although
  // "MSG_SAVE" is taken, so case counts. "MSG_SAVE" with the text "Open" stops at the first string
  // for its text; with the repeat accepted the walk goes on and stops at the second for its
  // identifier. In edit mode a repeated text is not asked about: "MSG_OPENED" with "Save" is
  // accepted.
  const Case cases[] = {
      {"", u"x"_s, "", false, TStringCheck::Empty, ""},
      {"MSG_NEW", u""_s, "", false, TStringCheck::Empty, ""},
      {"MSG_NEW", QString(255, u'a'), "", false, TStringCheck::Accepted, ""},
      {"MSG_NEW", QString(256, u'a'), "", false, TStringCheck::TooLong, ""},
      {"MSG_SAVE", u"Other"_s, "", false, TStringCheck::IdUsed, "MSG_SAVE"},
      {"msg_save", u"Other"_s, "", false, TStringCheck::Accepted, ""},
      {"MSG_NEW", u"Open"_s, "", false, TStringCheck::TextUsed, "MSG_OPEN"},
      {"MSG_NEW", u"Open"_s, "", true, TStringCheck::Accepted, ""},
      {"MSG_SAVE", u"Open"_s, "", true, TStringCheck::IdUsed, "MSG_SAVE"},
      // The walk goes in list order: the repeated text is asked about first
      // when it comes before the taken identifier, and the other way round.
      {"MSG_SAVE", u"Open"_s, "", false, TStringCheck::TextUsed, "MSG_OPEN"},
      {"MSG_OPEN", u"Save"_s, "", false, TStringCheck::IdUsed, "MSG_OPEN"},
      // Edit mode: the same identifier closes at once, another must be unused.
      {"MSG_OPEN", u"Save"_s, "MSG_OPEN", false, TStringCheck::Accepted, ""},
      {"MSG_SAVE", u"Opened"_s, "MSG_OPEN", false, TStringCheck::IdUsed, "MSG_SAVE"},
      {"MSG_OPENED", u"Save"_s, "MSG_OPEN", false, TStringCheck::Accepted, ""},
  };
  for (const Case& c : cases) {
    // The text is cut to ten characters because two of the cases are over 250 long.
    SCOPED_TRACE(std::string(c.stringId) + " / " + c.text.left(10).toStdString());
    const TStringVerdict verdict = CheckProjectString(strings, QString::fromLatin1(c.stringId), c.text,
                                                      QString::fromLatin1(c.originalId), c.acceptRepeated);
    EXPECT_EQ(int(verdict.check), int(c.check));
    EXPECT_EQ(verdict.usedBy, QString::fromLatin1(c.usedBy));
  }
}

// Adds the project's own strings, which live in the project database and not in trDb. Their pane
// shares the Strings tab with the translated list, so one test can work on both sides.
class ProjectStringsWindow : public TrListsWindow {
 protected:
  // Looks the pane up by its type and then brings the Strings tab to the front, so that its
  // buttons can be clicked. Needs the window opened by OpenWithFrench.
  TfrmProjectStrings* Pane() {
    auto* pane = window->pcTranslations->findChild<TfrmProjectStrings*>();
    EXPECT_NE(pane, nullptr);
    List("tsTrStrings");
    return pane;
  }
  int StringsRows() { return Scalar(u"select count(*) from Strings"_s).toInt(); }
  // Translated string 2 gets notes as the cascade copies them; the language
  // is loaded again and its strings list shown.
  TfrmMainTrList* LoadWithTranslatedNotes(const QByteArray& notes) {
    {
      zdb::TADOConnection c(nullptr, u"notes"_s);
      c.Open(trDb);
      // The notes are bound as a parameter because they are a stored document in bytes, which
      // cannot be written into the SQL text.
      c.Execute(u"UPDATE TranslatedStrings SET Notes = ? WHERE ID = 2"_s, {notes});
      c.Close();
    }
    // The row was changed behind the program's back, so the language is loaded again to bring the
    // notes into the list.
    dm->Hooks.LoadTranslationLanguage(u"French"_s);
    return List("tsTrStrings");
  }
  // Each string added with Add String, its text "Text of " and its id.
  void AddStrings(TfrmProjectStrings& pane, const QStringList& ids) {
    for (const QString& id : ids) {
      // The answer is queued before the click, because the dialog opens and is answered while the
      // click is still being handled. ZZ_A, for example, gets the text "Text of ZZ_A".
      dialogs->ExpectForm(u"TfrmAddString"_s, Type(id, u"Text of "_s + id));
      QTest::mouseClick(pane.btnAddString, Qt::LeftButton);
    }
  }
  // Builds the answer for one Add String dialog. The texts are captured by value because the
  // function runs later, when the caller's temporaries are gone. It goes through the dialog's own
  // OK handler, so the checks run, and reports Accepted only if the dialog really accepted.
  static std::function<int(QDialog&)> Type(const QString& id, const QString& text) {
    return [id, text](QDialog& d) {
      auto& ask = static_cast<TfrmAddString&>(d);
      ask.fldStringID->setText(id);
      ask.fldString->setText(text);
      ask.btnOKClick();
      return ask.result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
  }
};

TEST_F(ProjectStringsWindow, AddEditAndDeleteAProjectString) {
  OpenWithFrench();
  TfrmProjectStrings* pane = Pane();
  ASSERT_NE(pane, nullptr);
  // The demo project may have strings of its own, so the test compares with this count and never
  // with a fixed number.
  const int before = StringsRows();
  EXPECT_EQ(pane->vtS->topLevelItemCount(), before);

  dialogs->ExpectForm(u"TfrmAddString"_s, Type(u"ZZ_GREETING"_s, u"Good morning"_s));
  QTest::mouseClick(pane->btnAddString, Qt::LeftButton);
  ASSERT_EQ(StringsRows(), before + 1);
  // A new string becomes the current row and is loaded into the fields, ready for editing.
  EXPECT_EQ(pane->fldStringID->text(), u"ZZ_GREETING"_s);
  EXPECT_EQ(pane->vtS->currentItem()->text(0), u"ZZ_GREETING"_s);
  // The caption ends with the number of strings in brackets, such as "(4)" when there were three
  // before.
  EXPECT_TRUE(pane->labProjectStrings->text().endsWith(u"("_s + QString::number(before + 1) + u")"_s));
  // No translation row until the next cascade.
  EXPECT_EQ(TrScalar(u"select count(*) from TranslatedStrings where StringID = 'ZZ_GREETING'"_s, 0).toInt(), 0);

  // Edited by hand and saved with Save All.
  pane->fldString->setText(u"Good evening"_s);
  // The text was set without leaving the row, so Save All has to store the pane's pending edit
  // too.
  window->Project->btnSaveProjectClick(TSaveSender::SaveAllButton);
  EXPECT_EQ(Scalar(u"select String from Strings where StringID = 'ZZ_GREETING'"_s).toString(), u"Good evening"_s);

  // The edit dialog renames it; a taken name is refused first.
  if (before > 0) {
    const QString taken = Scalar(u"select StringID from Strings where StringID <> 'ZZ_GREETING'"_s).toString();
    // One dialog is used twice: the first OK is refused for the taken name and leaves it open, the
    // second goes through with a free name.
    dialogs->ExpectForm(u"TfrmAddString"_s, [taken](QDialog& d) {
      auto& ask = static_cast<TfrmAddString&>(d);
      ask.fldStringID->setText(taken);
      ask.btnOKClick();
      EXPECT_NE(ask.result(), int(QDialog::Accepted));
      ask.fldStringID->setText(u"ZZ_EVENING"_s);
      ask.btnOKClick();
      return ask.result();
    });
    // Queued after the form because it appears after it, raised by the first OK. The expectations
    // follow the order in which the dialogs come up.
    dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_STRING_ID_USED_BEFORE"_s, Ok());
  } else {
    // Without other strings there is no taken name to try, so the dialog only renames.
    dialogs->ExpectForm(u"TfrmAddString"_s, Type(u"ZZ_EVENING"_s, u"Good evening"_s));
  }
  QTest::mouseClick(pane->btnEditString, Qt::LeftButton);
  EXPECT_EQ(Scalar(u"select count(*) from Strings where StringID = 'ZZ_EVENING'"_s).toInt(), 1);
  EXPECT_EQ(pane->fldStringID->text(), u"ZZ_EVENING"_s);

  // Deleted after the question.
  dialogs->ExpectForm(u"DeleteString"_s, [](QDialog& d) {
    auto* ok = d.findChild<QAbstractButton*>(u"btnOK"_s);
    if (ok) ok->click();
    return int(mrOk);
  });
  QTest::mouseClick(pane->btnDeleteString, Qt::LeftButton);
  EXPECT_EQ(StringsRows(), before);
  EXPECT_EQ(Scalar(u"select count(*) from Strings where StringID = 'ZZ_EVENING'"_s).toInt(), 0);
}

TEST_F(ProjectStringsWindow, RepeatedTextAnsweredNoLeavesTheOtherIdOnTheClipboard) {
  OpenWithFrench();
  TfrmProjectStrings* pane = Pane();
  ASSERT_NE(pane, nullptr);
  dialogs->ExpectForm(u"TfrmAddString"_s, Type(u"ZZ_ONE"_s, u"Same text"_s));
  QTest::mouseClick(pane->btnAddString, Qt::LeftButton);
  // Counted after the first string is in, so the refused one must leave exactly this number.
  const int rows = StringsRows();
  dialogs->ExpectForm(u"TfrmAddString"_s, Type(u"ZZ_TWO"_s, u"Same text"_s));
  // Answering No keeps the dialog from accepting, so ZZ_TWO is not stored. The clipboard then
  // holds the identifier that already has the text, ready to be used instead.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_STRING_USED_BEFORE"_s, No());
  QTest::mouseClick(pane->btnAddString, Qt::LeftButton);
  EXPECT_EQ(StringsRows(), rows);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), u"ZZ_ONE"_s);
}

// The Add String dialog as a person uses it: each field's paste button puts
// the clipboard at that field's caret; a text met earlier in the list is
// asked about before a taken identifier further down, which is then refused
// though the repeated text was accepted; the check is logged.
TEST_F(ProjectStringsWindow, AddStringPastesAndChecksInListOrder) {
  OpenWithFrench();
  TfrmProjectStrings* pane = Pane();
  ASSERT_NE(pane, nullptr);
  // The order matters: ZZ_A comes before ZZ_B in the list, so its text is met before the
  // identifier of ZZ_B.
  AddStrings(*pane, {u"ZZ_A"_s, u"ZZ_B"_s});
  const int rows = StringsRows();
  QStringList log;
  // The log is collected in a local list, so the sink must be taken away again before the test
  // ends.
  MainLog().SetMemorySink(&log);
  dialogs->ExpectForm(u"TfrmAddString"_s, [](QDialog& d) {
    auto& ask = static_cast<TfrmAddString&>(d);
    // Shown explicitly, so that the paste buttons are visible and take real mouse clicks.
    d.show();
    auto* paste = d.findChild<QToolButton*>(u"btnPaste"_s);
    auto* paste2 = d.findChild<QToolButton*>(u"btnPaste2"_s);
    EXPECT_NE(paste, nullptr);
    EXPECT_NE(paste2, nullptr);
    // A function that returns a value cannot use ASSERT, so it leaves by hand before a null button
    // is clicked.
    if (!paste || !paste2) return int(QDialog::Rejected);
    EXPECT_TRUE(paste->isVisible());
    QGuiApplication::clipboard()->setText(u"ZZ_B"_s);
    QTest::mouseClick(paste, Qt::LeftButton);
    EXPECT_EQ(ask.fldStringID->text(), u"ZZ_B"_s);
    ask.fldString->setText(u"Text of XX too"_s);
    // Eight characters in, two long: exactly the "XX" of "Text of XX too". The paste must replace
    // the selection and keep the text on both sides.
    ask.fldString->setSelection(8, 2);
    QGuiApplication::clipboard()->setText(u"ZZ_A"_s);
    QTest::mouseClick(paste2, Qt::LeftButton);
    EXPECT_EQ(ask.fldString->text(), u"Text of ZZ_A too"_s);
    // Now the text repeats that of ZZ_A and the identifier is that of ZZ_B. The question about the
    // text comes first, and after Yes the identifier is still refused.
    ask.fldString->setText(u"Text of ZZ_A"_s);
    QTest::mouseClick(ask.findChild<QPushButton*>(u"btnOK"_s), Qt::LeftButton);
    EXPECT_NE(ask.result(), int(QDialog::Accepted));
    // With a free identifier only the question about the text remains; it is asked again, as the
    // earlier Yes does not carry over to a new OK.
    ask.fldStringID->setText(u"ZZ_C"_s);
    QTest::mouseClick(ask.findChild<QPushButton*>(u"btnOK"_s), Qt::LeftButton);
    return ask.result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
  });
  // Three boxes in this order: the repeated text and the taken identifier for the first OK, then
  // the repeated text once more for the second.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_STRING_USED_BEFORE"_s, Yes());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_STRING_ID_USED_BEFORE"_s, Ok());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_STRING_USED_BEFORE"_s, Yes());
  QTest::mouseClick(pane->btnAddString, Qt::LeftButton);
  MainLog().SetMemorySink(nullptr);
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(StringsRows(), rows + 1);
  EXPECT_EQ(Scalar(u"select String from Strings where StringID = 'ZZ_C'"_s).toString(), u"Text of ZZ_A"_s);
  // Each of the two OK clicks starts a check.
  EXPECT_EQ(log.filter(u"Checking if strings used before..."_s).size(), 2) << log.join(u'\n').toStdString();
  // Only the second check runs to its end; the first stops at the taken identifier and logs no
  // finish.
  EXPECT_EQ(log.filter(u"Finished Checking"_s).size(), 1) << log.join(u'\n').toStdString();
}

// The author's notes for the translator: typed under the project string,
// stored with it when another string is chosen and shown again; a translated
// string shows its notes read-only, and its notes panel is hidden for a
// string without any.
TEST_F(ProjectStringsWindow, NotesForTheTranslatorAreKeptAndShownReadOnly) {
  OpenWithFrench();
  TfrmProjectStrings* pane = Pane();
  ASSERT_NE(pane, nullptr);
  AddStrings(*pane, {u"ZZ_ALPHA"_s, u"ZZ_BETA"_s});
  // Looks a row up by its exact identifier in column 0 and gives null when there is none.
  const auto rowOf = [pane](const QString& stringId) {
    return pane->vtS->findItems(stringId, Qt::MatchExactly, 0).value(0);
  };
  pane->vtS->setCurrentItem(rowOf(u"ZZ_ALPHA"_s));
  ASSERT_EQ(pane->fldStringID->text(), u"ZZ_ALPHA"_s);
  ASSERT_TRUE(pane->rvNotesView->isVisible());
  // The click puts the focus and caret into the notes editor, so the keys that follow arrive
  // there.
  QTest::mouseClick(pane->rvNotesView->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
  QTest::keyClicks(pane->rvNotesView, u"Keep it short"_s);
  QCoreApplication::processEvents();
  // Choosing another string with the mouse is what stores the notes of the one left.
  QTest::mouseClick(pane->vtS->viewport(), Qt::LeftButton, {}, pane->vtS->visualItemRect(rowOf(u"ZZ_BETA"_s)).center());
  QCoreApplication::processEvents();
  ASSERT_EQ(pane->fldStringID->text(), u"ZZ_BETA"_s);
  EXPECT_TRUE(pane->rvNotes.RVData()->GetPlainText().trimmed().isEmpty());
  const QByteArray stored = Scalar(u"select Notes from Strings where StringID = 'ZZ_ALPHA'"_s).toByteArray();
  ASSERT_FALSE(stored.isEmpty());
  {
    // Notes are stored as a formatted document, so they are loaded into a separate editor and
    // compared as plain text.
    rv::TRichViewEdit probe;
    ASSERT_TRUE(LoadPageDocument(probe, stored));
    EXPECT_EQ(probe.RVData()->GetPlainText().trimmed(), u"Keep it short"_s);
  }
  // The notes must not end up on the string that was chosen next.
  EXPECT_TRUE(Scalar(u"select Notes from Strings where StringID = 'ZZ_BETA'"_s).toByteArray().isEmpty());
  pane->vtS->setCurrentItem(rowOf(u"ZZ_ALPHA"_s));
  EXPECT_EQ(pane->rvNotes.RVData()->GetPlainText().trimmed(), u"Keep it short"_s);

  // The translator's side: the notes the cascade gave string 2.
  TfrmMainTrList* list = LoadWithTranslatedNotes(stored);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->ShownID(), 1);
  EXPECT_FALSE(list->pnlTrNotes->isVisible()) << "no notes, no panel";
  ClickItem(*list, 2);
  EXPECT_TRUE(list->pnlTrNotes->isVisible());
  EXPECT_EQ(list->rvTrNotes.RVData()->GetPlainText().trimmed(), u"Keep it short"_s);
  EXPECT_TRUE(list->rvTrNotes.ReadOnly);
  Shot("tr_strings_notes");
  ClickItem(*list, 3);
  EXPECT_FALSE(list->pnlTrNotes->isVisible());
}

// Pictures in the notes for the translator come from the images folder: one
// whose file changed since the notes were stored shows the file at its own
// size and the notes are stored again; one sized with the mouse is drawn
// anew from its file and kept at that size; the translator's notes show the
// pictures from their files too.
TEST_F(ProjectStringsWindow, NotesPicturesComeFromTheirFilesAndASizedOneIsDrawnAnew) {
  OpenWithFrench();
  TfrmProjectStrings* pane = Pane();
  ASSERT_NE(pane, nullptr);
  AddStrings(*pane, {u"ZZ_PIC"_s, u"ZZ_OTHER"_s});
  const QString file = QDir(plIni.DirSharedImages).filePath(u"notes-pic.png"_s);
  // One plain colour, so a single pixel is enough to tell that the picture came from this file.
  QImage picture(36, 24, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  ASSERT_TRUE(picture.save(file, "PNG"));
  // Notes stored with the picture at another size and an old date.
  QByteArray notes;
  {
    rv::TRichViewEdit editor;
    auto image = std::make_unique<TtqHotImage>();
    image->ImageName = u"notes-pic.png"_s;
    // Size and date both disagree with the file just written, so the stored notes count as out of
    // date.
    image->Width = image->ActualWidth = 10;
    image->Height = image->ActualHeight = 10;
    image->ModifiedDateTime = 1.0;
    editor.RVData()->AddControl(u"HotImage"_s, std::move(image), 0, rv::rvvaBaseline);
    editor.Format();
    ASSERT_TRUE(StorePageDocument(editor, notes));
  }
  const int id = Scalar(u"select ID from Strings where StringID = 'ZZ_PIC'"_s).toInt();
  // Stored directly, not through the editor, so the pane has to read them when the row is chosen.
  ASSERT_TRUE(SetProjectStringNotes(*dm, id, notes));
  const auto select = [pane](const QString& stringId) {
    QTreeWidgetItem* row = pane->vtS->findItems(stringId, Qt::MatchExactly, 0).value(0);
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(pane->vtS->viewport(), Qt::LeftButton, {}, pane->vtS->visualItemRect(row).center());
    QCoreApplication::processEvents();
  };
  // Finds the first picture in the notes and its item number, or null and -1. It is called again
  // after each step that may rebuild the document, since an older pointer may no longer be valid.
  const auto notesPicture = [pane]() -> std::pair<TtqHotImage*, int> {
    for (int i = 0; i < pane->rvNotes.RVData()->ItemCount(); ++i)
      if (auto* item = dynamic_cast<rv::TRVControlItemInfo*>(pane->rvNotes.RVData()->GetItem(i)))
        if (auto* image = dynamic_cast<TtqHotImage*>(item->Control.get())) return {image, i};
    return {nullptr, -1};
  };
  // Another row is chosen first, so that choosing ZZ_PIC is a real change and loads the notes from
  // the database.
  select(u"ZZ_OTHER"_s);
  select(u"ZZ_PIC"_s);
  auto [image, itemNo] = notesPicture();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(QSize(image->Width, image->Height), QSize(36, 24)) << "the changed file at its own size";
  EXPECT_EQ(image->Picture.Image().pixelColor(5, 5), QColor(Qt::darkCyan));
  EXPECT_TRUE(pane->rvNotes.Modified) << "stored again with the file's size and date";

  QTest::mouseClick(pane->rvNotesView->viewport(), Qt::LeftButton, {}, QPoint(60, 5));
  // Dragging the corner by 24 and 16 takes the picture from 36 by 24 to 60 by 40.
  test::DragBottomRightCorner(pane->rvNotesView->viewport(), pane->rvNotesView->ItemRect(pane->rvNotes.RVData(), itemNo),
                              QPoint(24, 16));
  std::tie(image, itemNo) = notesPicture();
  ASSERT_NE(image, nullptr);
  const QSize sized(60, 40);
  ASSERT_EQ(QSize(image->Width, image->Height), sized);
  EXPECT_EQ(image->HelpContext, 1);
  // The pixels themselves have the new size; a stretched drawing of the old ones would still
  // measure 36 by 24.
  EXPECT_EQ(image->Picture.Image().size(), sized) << "drawn anew from its file";
  Shot("tr_strings_notes_picture");

  select(u"ZZ_OTHER"_s);
  select(u"ZZ_PIC"_s);
  std::tie(image, itemNo) = notesPicture();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(QSize(image->Width, image->Height), sized) << "kept at its size";
  EXPECT_EQ(image->Picture.Image().size(), sized);
  // Size and date now agree with the file, so merely showing the notes must not mark them as
  // changed.
  EXPECT_FALSE(pane->rvNotes.Modified);

  // The translator's notes: the same pictures from their files.
  TfrmMainTrList* list =
      LoadWithTranslatedNotes(Scalar(u"select Notes from Strings where ID = ?"_s, {id}).toByteArray());
  ASSERT_NE(list, nullptr);
  ClickItem(*list, 2);
  ASSERT_TRUE(list->pnlTrNotes->isVisible());
  TtqHotImage* shown = nullptr;
  // Stops at the first picture found.
  for (int i = 0; i < list->rvTrNotes.RVData()->ItemCount() && !shown; ++i)
    if (auto* item = dynamic_cast<rv::TRVControlItemInfo*>(list->rvTrNotes.RVData()->GetItem(i)))
      shown = dynamic_cast<TtqHotImage*>(item->Control.get());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Picture.Image().size(), sized);
  EXPECT_EQ(shown->Picture.Image().pixelColor(5, 5), QColor(Qt::darkCyan));
}

// The Find command on the Strings tab shows "Find Strings" alone: Find Next
// steps from the focused row through the chosen grid's chosen column, loads
// the string found, and past the last row says the search is finished; the
// translated strings list shows each translation in its Translated column.
TEST_F(ProjectStringsWindow, FindStringsStepsThroughTheChosenGrid) {
  OpenWithFrench();
  TfrmProjectStrings* pane = Pane();
  ASSERT_NE(pane, nullptr);
  AddStrings(*pane, {u"ZZ_ALPHA"_s, u"ZZ_BETA"_s});
  TfrmMainTrList* list = List("tsTrStrings");
  ASSERT_NE(list, nullptr);
  TVTreeModel& model = list->vtTr->Model();
  EXPECT_EQ(model.Columns().value(1), u"Translated"_s);
  EXPECT_EQ(model.Columns().value(4), u"String ID"_s);
  TypeInto(list->fldTranslated[0], u"Bonjour"_s);
  ClickItem(*list, 2);
  EXPECT_EQ(model.NodeText(model.FindNodeByTableID(1), 1), u"Bonjour"_s) << "the Translated column follows the save";
  EXPECT_EQ(model.NodeText(model.FindNodeByTableID(1), 4), u"S1"_s);
  // Back to the first row, because the search starts from the focused one.
  ClickItem(*list, 1);

  auto* findButton = window->barMain->findChild<QToolButton*>(u"btnRvFind"_s);
  ASSERT_NE(findButton, nullptr);
  QTest::mouseClick(findButton, Qt::LeftButton);
  QCoreApplication::processEvents();
  TfrmFind& find = *window->frmFind;
  ASSERT_TRUE(find.isVisible());
  EXPECT_EQ(find.pc->currentWidget(), find.tsStrings);
  // A negative index means the page has been taken out of the tab widget and not just left
  // unselected.
  EXPECT_LT(find.pc->indexOf(find.tsHelpText), 0);
  EXPECT_LT(find.pc->indexOf(find.tsOther), 0);
  EXPECT_TRUE(find.rbtnGridTranslation->isChecked());
  EXPECT_EQ(find.fldFindString->currentText(), u"Original"_s);
  // Find Next stays disabled as long as there is no text to look for.
  EXPECT_FALSE(find.btnFindNextString->isEnabled());
  Shot(&find, "find-strings");

  // Down through the originals, from the focused row, which holds the text.
  QTest::keyClicks(find.fldFindStringField, u"Hello"_s);
  // The first click counts the focused row, which holds "Hello 1", so the list stays on item 1.
  // Later clicks begin one row further: 2, then 3.
  QTest::mouseClick(find.btnFindNextString, Qt::LeftButton);
  EXPECT_EQ(list->ShownID(), 1);
  QTest::mouseClick(find.btnFindNextString, Qt::LeftButton);
  EXPECT_EQ(list->ShownID(), 2);
  EXPECT_EQ(list->vtTr->FocusedNode()->Data.TableID, 2);
  // Moving on through the search leaves item 1 like any other move and must keep its translation.
  EXPECT_EQ(Stored("TranslatedStrings", "TranslatedString", 1), u"Bonjour"_s);
  QTest::mouseClick(find.btnFindNextString, Qt::LeftButton);
  EXPECT_EQ(list->ShownID(), 3);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_FINISHED_SEARCHING"_s, Ok());
  QTest::mouseClick(find.btnFindNextString, Qt::LeftButton);
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(list->ShownID(), 3);
  // After the finished message the same search starts over at the top.
  QTest::mouseClick(find.btnFindNextString, Qt::LeftButton);
  EXPECT_EQ(list->ShownID(), 1);
  // Starts the upward search from the last row.
  ClickItem(*list, 3);

  // Up through the translations: case counts.
  find.fldFindString->setCurrentIndex(0);
  QTest::mouseClick(find.rbtnUpString, Qt::LeftButton);
  find.fldFindStringField->clear();
  // Only "Bonjour" is stored, so the small letter finds nothing and the search ends with the
  // message.
  QTest::keyClicks(find.fldFindStringField, u"bonjour"_s);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_FINISHED_SEARCHING"_s, Ok());
  QTest::mouseClick(find.btnFindNextString, Qt::LeftButton);
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  find.fldFindStringField->clear();
  // With the capital letter the search goes up from item 3, past the empty translation of item 2,
  // to item 1.
  QTest::keyClicks(find.fldFindStringField, u"Bonj"_s);
  QTest::mouseClick(find.btnFindNextString, Qt::LeftButton);
  EXPECT_EQ(list->ShownID(), 1);

  // The project's own strings: their field list, then the row found.
  QTest::mouseClick(find.rbtnGridOriginal, Qt::LeftButton);
  // The choice of columns changes with the grid: the project's own strings have just these two.
  ASSERT_EQ(find.fldFindString->count(), 2);
  EXPECT_EQ(find.fldFindString->itemText(0), u"StringID"_s);
  EXPECT_EQ(find.fldFindString->currentText(), u"String"_s);
  QTest::mouseClick(find.rbtnDownString, Qt::LeftButton);
  // Puts the focus on the top row, so that the downward search covers the whole list.
  pane->vtS->setCurrentItem(pane->vtS->topLevelItem(0));
  find.fldFindStringField->clear();
  QTest::keyClicks(find.fldFindStringField, u"Text of ZZ_BETA"_s);
  QTest::mouseClick(find.btnFindNextString, Qt::LeftButton);
  ASSERT_NE(pane->vtS->currentItem(), nullptr);
  EXPECT_EQ(pane->vtS->currentItem()->text(0), u"ZZ_BETA"_s);
  EXPECT_EQ(pane->fldStringID->text(), u"ZZ_BETA"_s);
  find.close();

  // On the translated pages the dialog has its page tabs again.
  window->pcTranslations->setCurrentWidget(window->tsZeDaziText);
  QCoreApplication::processEvents();
  QTest::mouseClick(findButton, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_GE(find.pc->indexOf(find.tsHelpText), 0);
  EXPECT_GE(find.pc->indexOf(find.tsOther), 0);
  EXPECT_LT(find.pc->indexOf(find.tsStrings), 0);
  EXPECT_EQ(find.pc->currentWidget(), find.tsHelpText);
  find.close();
}

// With a single string, already focused, Find Next finds it there; the next
// click says the search is finished and the one after finds it again. The
// project's own strings grid finds its focused string the same way.
TEST_F(ProjectStringsWindow, FindStringsFindsTheOnlyStringAlreadyFocused) {
  OpenWithFrench();
  {
    zdb::TADOConnection c(nullptr, u"prepare"_s);
    c.Open(trDb);
    c.Execute(u"DELETE FROM TranslatedStrings WHERE ID > 1"_s);
    c.Execute(u"UPDATE TranslatedStrings SET OriginalString = 'Save the file'"_s);
    c.Close();
  }
  dm->Hooks.LoadTranslationLanguage(u"French"_s);
  TfrmMainTrList* list = List("tsTrStrings");
  ASSERT_NE(list, nullptr);
  // The row is clicked so that it is focused before the search begins; that is the case under
  // test.
  ClickItem(*list, 1);
  ASSERT_EQ(list->ShownID(), 1);

  QTest::mouseClick(window->barMain->findChild<QToolButton*>(u"btnRvFind"_s), Qt::LeftButton);
  QCoreApplication::processEvents();
  TfrmFind& find = *window->frmFind;
  ASSERT_TRUE(find.isVisible());
  ASSERT_EQ(find.fldFindString->currentText(), u"Original"_s);
  QTest::keyClicks(find.fldFindStringField, u"file"_s);
  QTest::mouseClick(find.btnFindNextString, Qt::LeftButton);
  // No message was queued, so the focused row itself must count as found.
  EXPECT_TRUE(dialogs->AllConsumed()) << "found, no message: " << Dump(dialogs->Shown());
  EXPECT_EQ(list->vtTr->FocusedNode()->Data.TableID, 1);
  EXPECT_EQ(list->fldOriginal[0]->text(), u"Save the file"_s);
  Shot("find-strings-only-string");
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_FINISHED_SEARCHING"_s, Ok());
  QTest::mouseClick(find.btnFindNextString, Qt::LeftButton);
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  // The finished message resets the search, so the focused row counts again.
  QTest::mouseClick(find.btnFindNextString, Qt::LeftButton);
  EXPECT_TRUE(dialogs->AllConsumed()) << "found again: " << Dump(dialogs->Shown());
  EXPECT_EQ(list->vtTr->FocusedNode()->Data.TableID, 1);

  // The form is only closed, and the reference to it is used again further down.
  find.close();
  TfrmProjectStrings* pane = Pane();
  ASSERT_NE(pane, nullptr);
  AddStrings(*pane, {u"ZZ_SAVE"_s});
  QTreeWidgetItem* first = pane->vtS->currentItem();
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->text(0), u"ZZ_SAVE"_s) << "the new string is shown selected";
  QTest::mouseClick(window->barMain->findChild<QToolButton*>(u"btnRvFind"_s), Qt::LeftButton);
  QCoreApplication::processEvents();
  QTest::mouseClick(find.rbtnGridOriginal, Qt::LeftButton);
  ASSERT_EQ(find.fldFindString->currentText(), u"String"_s);
  find.fldFindStringField->clear();
  // Column 1 holds the string's text, which matches the "String" field chosen above.
  QTest::keyClicks(find.fldFindStringField, first->text(1));
  QTest::mouseClick(find.btnFindNextString, Qt::LeftButton);
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  // Compared by pointer: the search must come back to the same row object.
  EXPECT_EQ(pane->vtS->currentItem(), first);
  find.close();
}

// The strings search's step: from the focused row when it counts, else from
// the row after it (before it, up); no wrap-around, case counts; with no row
// focused the first (last, up) row counts.
TEST(FindStrings, NextRowHoldingTheText) {
  // Rows 0 to 3. Rows 0 and 1 differ only in case, row 2 contains the word within a longer text,
  // and row 3 is empty.
  const QStringList cells{u"Hello"_s, u"hello"_s, u"Hello world"_s, u""_s};
  const struct {
    // The focused row; -1 means none, and 9, beyond the end, is treated the same way.
    int from;
    const char* text;
    bool up;
    // True when the focused row itself may be the answer, as on the first click of a search.
    bool fromCounts;
    // The row expected, or -1 when nothing is found. From row 2 downward "Hello" gives -1 if the
    // row does not count, though row 0 would match, and gives 2 if it does.
    int row;
  } cases[] = {
      {0, "Hello", false, false, 2}, {0, "Hello", false, true, 0}, {-1, "Hello", false, false, 0},
      {2, "Hello", false, false, -1}, {2, "Hello", false, true, 2}, {2, "Hello", true, false, 0},
      {-1, "Hello", true, false, 2},  {0, "hello", true, false, -1}, {3, "hello", true, false, 1},
      {9, "world", false, false, 2},  {1, "hello", true, true, 1},  {3, "Hello", true, true, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NextStringRow(cells, c.from, QString::fromLatin1(c.text), c.up, c.fromCounts), c.row)
        << c.from << " " << c.text << " " << c.up << " " << c.fromCounts;
}

}  // namespace
}  // namespace zeruzi::test
