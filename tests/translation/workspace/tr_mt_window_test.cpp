// tr_mt_window_test.cpp
//
// Machine translation in the real main window on the demo project with a
// French translation made for the test, against a translation service on
// 127.0.0.1 that the test starts (the requests travel through libcurl as in
// the program): the Translate dialog with its language lists and remembered
// pair, the page title and help text, the strings' Translate and Translate
// All Strings, and the failures (no service, a refused address, a time-out,
// no translation) that must leave text, status and counters as they were.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrlQuery>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "common/demo_french.h"
#include "common/demo_window_test.h"
#include "common/loopback_http_server.h"
#include "mainwindow/tq_main_translation_pages.h"
#include "platform/db/connection.h"
#include "platform/richview/rvdata.h"
#include "platform/ui/scripted_responder.h"
#include "platform/vt/vt_tree.h"
#include "store/tq_dm.h"
#include "translation/lists/ui/tq_tr_list_view.h"
#include "translation/store/tr_language_create.h"
#include "translation/workspace/ui/tq_translate.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// Takes one field out of the form in the request body with its percent escapes undone, so tests
// compare the text as the program had it.
QString Field(const TRecordedRequest& request, const char* name) {
  return QUrlQuery(QString::fromUtf8(request.body)).queryItemValue(QLatin1String(name), QUrl::FullyDecoded);
}

// The service answers "fr:" + the text; each marked item of a page likewise.
TCannedReply Translating(const TRecordedRequest& request) {
  // A page's request is recognised by its markers and keeps them, since the program cuts the reply
  // at them: "(1470 Hello 1470)" becomes "(1470 fr:Hello 1470)". Text that begins with Silent gets
  // an empty translation, which lets a test bring about the failure without a translation.
  QString text = Field(request, "q");
  // The back reference makes the closing number equal the opening one, so a bracket or another
  // number within the text does not end the item.
  static const QRegularExpression item(u"\\(147(\\d+) (.*?) 147\\1\\)"_s);
  if (text.contains(item))
    text.replace(item, u"(147\\1 fr:\\2 147\\1)"_s);
  else if (text.startsWith(u"Silent"_s))
    text.clear();
  else
    text = u"fr:"_s + text;
  // A bare quote in the text would end the JSON string early, so quotes are escaped.
  return TCannedReply{200, "{\"translatedText\":" + ("\"" + text.toUtf8().replace('"', "\\\"") + "\"") + "}"};
}

// A test opens the demo window through OpenWithFrench, goes to the strings through Strings if it
// needs them, and queues any dialog it expects before it triggers the command. TrText and Counter
// read the database, so they show what was stored and not just what the widgets display.
class MtWindow : public DemoWindowTest {
 protected:
  void SetUp() override {
    // Set ahead of the base SetUp, so the variable is in place for whatever that reads.
    qputenv("ZERUZI_PROGRAM_DATA_DIR", QByteArray(ZERUZI_PROGRAM_DATA_DIR));
    DemoWindowTest::SetUp();
  }

  // French: topics 1-3 red, ten strings ("Hello 1" … "Hello 10") of which
  // 2 and 5 are amber and 9 green.
  void OpenWithFrench(const QString& serviceUrl) {
    // The window is open before the French translation is made, and the translations tab is
    // brought forward last, when the database already holds its strings.
    Open();
    IniWriteString(plIni.IniFile, u"Settings"_s, u"TranslationServiceUrl"_s, serviceUrl);
    IniWriteString(plIni.IniFile, u"Settings"_s, u"TranslationServiceKey"_s, u"Key-7731"_s);
    IniWriteInteger(plIni.IniFile, u"Settings"_s, u"TranslationServiceTimeout"_s, 2);
    trDb = AddDemoFrench(*dm, [&](zdb::TADOConnection& c) {
      // Clears the strings that may be there already, so the ten below are the whole table.
      c.Execute(u"DELETE FROM TranslatedStrings"_s);
      for (int id = 1; id <= 10; ++id) {
        // 0 is red, 1 amber and 2 green: IDs 2 and 5 get 1, ID 9 gets 2 and the other seven get 0.
        const int status = id == 2 || id == 5 ? 1 : id == 9 ? 2 : 0;
        // Each %1 takes the id and %2 the status, so ID 3 becomes S3 with the original "Hello 3"
        // and an empty translation.
        c.Execute(u"INSERT INTO TranslatedStrings (TrLanguage, ID, ParentID, StatusIndex, TrRevision, StringID, "
                  "OriginalString, TranslatedString) VALUES ('French', %1, 0, %2, '1', 'S%1', 'Hello %1', '')"_s.arg(id).arg(status));
      }
      // The counts are stored in a table of their own, so rows inserted by hand need them set to
      // match: 7 red, 2 amber and 1 green make the ten strings above.
      c.Execute(u"UPDATE TranslatedStatus SET TopicsR = 3, TopicsA = 0, TopicsG = 0, StringsR = 7, StringsA = 2, "
                "StringsG = 1"_s);
    });
    ASSERT_FALSE(trDb.isEmpty());
    window->pcMain->setCurrentWidget(window->tsTranslations);
    QCoreApplication::processEvents();
    // Listening starts once the set-up is finished, so log holds what the test itself causes.
    MainLog().SetMemorySink(&log);
  }
  void TearDown() override {
    MainLog().SetMemorySink(nullptr);
    DemoWindowTest::TearDown();
  }

  // Brings the strings list to the front and returns it, or null when it is not found, which
  // callers assert on. The list sits inside a tab page, so the page to select is the one that is
  // its ancestor.
  TfrmMainTrList* Strings() {
    auto* list = window->pcTranslations->findChild<TfrmMainTrList*>(u"tsTrStrings"_s);
    for (int i = 0; list && i < window->pcTranslations->count(); ++i)
      if (window->pcTranslations->widget(i)->isAncestorOf(list)) window->pcTranslations->setCurrentIndex(i);
    QCoreApplication::processEvents();
    return list;
  }
  QString TrText(const QString& sql) { return ScalarIn(trDb, sql).toString(); }
  // field is a column name such as StringsR and goes into the SQL as it stands.
  int Counter(const char* field) { return ScalarIn(trDb, u"select "_s + QLatin1String(field) + u" from TranslatedStatus"_s).toInt(); }
  // Looks at the lines gathered so far, so it belongs at the end of a test.
  void NoKeyInTheLog() {
    for (const QString& line : log) EXPECT_FALSE(line.contains(u"Key-7731"_s)) << line.toStdString();
  }

  QString trDb;
  QStringList log;
};

TEST_F(MtWindow, TranslateDialogTranslatesRemembersThePairAndGivesTheTitle) {
  TLoopbackHttpServer server(Translating);
  OpenWithFrench(QString::fromLatin1(server.Url("/translate")));
  TTrPageViews* pages = window->TrPages;
  ASSERT_NE(pages, nullptr);
  auto* button = window->findChild<QPushButton*>(u"btnOnlineTranslation"_s);
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->isVisibleTo(window.get()));
  // Its text and its menu arrow both fit.
  EXPECT_GE(button->width(), button->sizeHint().width());
  Shot(button, "translate_button");
  const QString originalTitle = pages->fldTrTitleOriginal->text();
  ASSERT_FALSE(originalTitle.isEmpty());

  int englishAt = -1, frenchAt = -1;
  // Queued before the menu item is triggered, because trigger does not return until the dialog has
  // been dealt with. The list positions found in here are kept outside the lambda for the checks
  // that follow and for the second round.
  dialogs->ExpectForm(u"frmTranslate"_s, [&](QDialog& form) {
    auto& dialog = static_cast<TfrmTranslate&>(form);
    EXPECT_EQ(dialog.cmbFromLang->count(), 91);
    EXPECT_EQ(dialog.cmbToLang->count(), 91);
    EXPECT_EQ(dialog.cmbFromLang->currentText(), u"English"_s) << "no stored pair: From is English";
    EXPECT_EQ(dialog.cmbToLang->currentIndex(), -1);
    EXPECT_EQ(dialog.fldOriginal->toPlainText(), originalTitle);
    EXPECT_TRUE(dialog.btnTranslate->isEnabled());
    englishAt = dialog.cmbFromLang->currentIndex();
    frenchAt = dialog.cmbToLang->findText(u"French"_s);
    dialog.cmbToLang->setCurrentIndex(frenchAt);
    QTest::mouseClick(dialog.btnTranslate, Qt::LeftButton);
    EXPECT_EQ(dialog.fldTranslated->toPlainText(), u"fr:"_s + originalTitle);
    QTest::mouseClick(dialog.btnAssignPair, Qt::LeftButton);
    dialog.show();
    Shot(&dialog, "translate_dialog");
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    return dialog.result();
  });
  Item("mnuPopTranslateTitle")->trigger();
  ASSERT_EQ(server.Requests.size(), 1);
  EXPECT_EQ(Field(server.Requests[0], "source"), u"en"_s);
  EXPECT_EQ(Field(server.Requests[0], "target"), u"fr"_s);
  EXPECT_EQ(server.Requests[0].headers.value("authorization"), "Bearer Key-7731");
  EXPECT_EQ(pages->fldTrTitle->text(), u"fr:"_s + originalTitle);
  // The pair is stored as two list positions, not as language codes: English at 20 and French at
  // 26 would give "20-26". A change in the order of the lists would make a stored pair point at
  // other languages.
  EXPECT_EQ(HelpSettingsReadStringW(u"Translations"_s, u"0x040cPair"_s, {}),
            QString::number(englishAt) + u'-' + QString::number(frenchAt));

  // Shown again: the remembered pair; OK without a translation keeps it open.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_TRANSLATE_OR_CANCEL"_s, Ok());
  // The message box queued above comes up while this dialog is open, when OK is clicked without a
  // translation.
  dialogs->ExpectForm(u"frmTranslate"_s, [&](QDialog& form) {
    auto& dialog = static_cast<TfrmTranslate&>(form);
    EXPECT_EQ(dialog.cmbFromLang->currentIndex(), englishAt);
    EXPECT_EQ(dialog.cmbToLang->currentIndex(), frenchAt);
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    // QDialog's result is 0 until the dialog is accepted, so OK has not gone through; Cancel then
    // closes it.
    EXPECT_EQ(dialog.result(), 0) << "still open";
    QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    return dialog.result();
  });
  Item("mnuPopTranslateTitle")->trigger();
  // The second round was cancelled, so the title is still the one from the first.
  EXPECT_EQ(pages->fldTrTitle->text(), u"fr:"_s + originalTitle);
  NoKeyInTheLog();
}

TEST_F(MtWindow, HelpTextIsTranslatedItemByItemAndMarkedModified) {
  TLoopbackHttpServer server(Translating);
  OpenWithFrench(QString::fromLatin1(server.Url("/translate")));
  TTrPageViews* pages = window->TrPages;
  ASSERT_NE(pages, nullptr);
  rv::TCustomRVData& data = *pages->rvTrScroll.RVData();
  QStringList before;
  // Texts are kept by item index, with an empty string for items of negative style, which are not
  // text in RichView. The comparison below needs the translation to leave the number and order of
  // items as they were.
  for (int i = 0; i < data.ItemCount(); ++i) before << (data.GetItemStyle(i) >= 0 ? data.GetItemText(i) : QString());
  ASSERT_FALSE(before.join(QString()).trimmed().isEmpty());
  // Checked beforehand, so that the flag at the end can only come from the translation.
  EXPECT_FALSE(pages->Core->Modified());
  Item("mnuPopTranslateHelpText")->trigger();
  ASSERT_EQ(server.Requests.size(), 1);
  // The page goes out as one request with its items marked, not as one request per item.
  EXPECT_TRUE(Field(server.Requests[0], "q").startsWith(u" (1470 "_s));
  int translated = 0;
  for (int i = 0; i < data.ItemCount(); ++i) {
    if (before[i].trimmed().isEmpty()) continue;
    const QString now = data.GetItemText(i);
    if (now != before[i]) {
      ++translated;
      // Fr: is as good as fr:, because an item whose original starts with a capital gets one too:
      // "Hello" is answered with "fr:Hello" and shown as "Fr:Hello". Trimming passes over the
      // spaces an item keeps from its original.
      EXPECT_TRUE(now.trimmed().startsWith(u"fr:"_s) || now.trimmed().startsWith(u"Fr:"_s)) << now.toStdString();
    }
  }
  EXPECT_GT(translated, 0);
  Shot("mt_help_text_translated");
  EXPECT_TRUE(pages->Core->Modified()) << "a translated page must be saved when left";
}

TEST_F(MtWindow, StringTranslateTurnsGreenAndNoAnswerChangesNothing) {
  TLoopbackHttpServer server(Translating);
  OpenWithFrench(QString::fromLatin1(server.Url("/translate")));
  TfrmMainTrList* list = Strings();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->btnTranslateString->isVisibleTo(window.get()));
  ASSERT_EQ(list->ShownID(), 1);
  QTest::mouseClick(list->btnTranslateString, Qt::LeftButton);
  EXPECT_EQ(list->fldTranslated[0]->text(), u"fr:Hello 1"_s);
  EXPECT_TRUE(list->btnStatusGreen->isChecked());
  EXPECT_EQ(TrText(u"select TranslatedString from TranslatedStrings where ID = 1"_s), u"fr:Hello 1"_s);
  // One string moves from red to green: 1 + 1 = 2 green, 7 - 1 = 6 red.
  EXPECT_EQ(Counter("StringsG"), 2);
  EXPECT_EQ(Counter("StringsR"), 6);
  Shot("mt_strings_translated");

  // An empty answer: text, status and counters stay.
  dialogs->Expect(TDialogKind::MessageBox, u"no translation"_s, Ok());
  // ID 2 is amber, so a failed call that set the status to red or green would show.
  list->vtTr->SetFocusedNode(list->vtTr->Model().FindNodeByTableID(2), -1, true);
  QCoreApplication::processEvents();
  ASSERT_EQ(list->ShownID(), 2);
  list->fldOriginal[0]->setText(u"Silent"_s);  // what the service is asked about
  QTest::mouseClick(list->btnTranslateString, Qt::LeftButton);
  EXPECT_EQ(list->fldTranslated[0]->text(), QString());
  EXPECT_TRUE(list->btnStatusAmber->isChecked());
  // Still the 2 from the first half of the test, not a new green string.
  EXPECT_EQ(Counter("StringsG"), 2);
  EXPECT_EQ(Counter("StringsA"), 2);
  NoKeyInTheLog();
}

// Seven red strings take one request each, while amber and green count as ignored, 2 + 1 = 3.
// Green therefore goes from 1 to 8 and red from 7 to 0.
TEST_F(MtWindow, TranslateAllStringsSkipsAmberAndGreen) {
  TLoopbackHttpServer server(Translating);
  OpenWithFrench(QString::fromLatin1(server.Url("/translate")));
  TfrmMainTrList* list = Strings();
  ASSERT_NE(list, nullptr);
  dialogs->Expect(TDialogKind::MessageBox, u"results, ignored=3, translated=7"_s, Ok());
  Item("mnuTranslateAllStrings")->trigger();
  EXPECT_EQ(server.Requests.size(), 7);
  EXPECT_EQ(Counter("StringsR"), 0);
  EXPECT_EQ(Counter("StringsA"), 2);
  EXPECT_EQ(Counter("StringsG"), 8);
  EXPECT_EQ(TrText(u"select TranslatedString from TranslatedStrings where ID = 10"_s), u"fr:Hello 10"_s);
  EXPECT_EQ(TrText(u"select TranslatedString from TranslatedStrings where ID = 2"_s), QString()) << "amber left alone";
}

TEST_F(MtWindow, FailuresSayWhyAndLeaveTheStringAsItWas) {
  // Records the request but holds back the reply, so the wait lasts until the time-out of 2
  // seconds set in OpenWithFrench.
  TLoopbackHttpServer silent([](const TRecordedRequest&) {
    TCannedReply reply;
    reply.silent = true;
    return reply;
  });
  const struct {
    const char* name;
    QString url;
    const char* message;
    int requests;
  } cases[] = {
      {"time-out", QString::fromLatin1(silent.Url("/t")), "2 seconds", 1},
      {"remote http", u"http://translate.example.com/t"_s, "https://", 0},
      {"no service", QString(), "No translation service is configured", 0},
  };
  OpenWithFrench(QString());
  TfrmMainTrList* list = Strings();
  ASSERT_NE(list, nullptr);
  for (const auto& c : cases) {
    // The window stays open from row to row, so the program has to read the address anew at each
    // click.
    IniWriteString(plIni.IniFile, u"Settings"_s, u"TranslationServiceUrl"_s, c.url);
    // The server is shared by the rows and its list keeps growing, so the difference is what one
    // click sent.
    const qsizetype before = silent.Requests.size();
    // Declared before the timer and so destroyed after it: the slot writes to ticks for as long as
    // the timer lives.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(100);
    dialogs->Expect(TDialogKind::MessageBox, QString::fromLatin1(c.message), Ok());
    QTest::mouseClick(list->btnTranslateString, Qt::LeftButton);
    EXPECT_EQ(silent.Requests.size() - before, c.requests) << c.name;
    // Two seconds at 100 ms allow about 20 ticks, and asking for 10 leaves room for a slow
    // machine. Ticks arrive only if events are handled during the wait; the other rows send
    // nothing and have no wait to measure.
    if (c.requests) {
      EXPECT_GE(ticks, 10) << c.name << ": the window was not live while waiting";
    }
    EXPECT_EQ(list->fldTranslated[0]->text(), QString()) << c.name;
    EXPECT_TRUE(list->btnStatusRed->isChecked()) << c.name;
    // Still 7 in each round, since a failure must not move the string out of red.
    EXPECT_EQ(Counter("StringsR"), 7) << c.name;
  }
  // The last row left the address empty. No form is queued, because the message comes in place of
  // the Translate dialog.
  dialogs->Expect(TDialogKind::MessageBox, u"No translation service is configured"_s, Ok());
  Item("mnuPopTranslateTitle")->trigger();
  NoKeyInTheLog();
}

}  // namespace
}  // namespace zeruzi::test
