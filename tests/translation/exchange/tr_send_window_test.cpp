// tr_send_window_test.cpp
//
// Send Translation to Customer from the real main window (menu item and
// toolbar button) on the demo project with a loaded language: the dialog
// names the zip after the revision chosen, writes a zip whose only entry is
// MasterImport.mdb with the language's translated rows, reports it, shows its
// folder and starts an e-mail naming it through the shell. Refusals: an empty
// file name, a missing template answered No, and a download that cannot be
// trusted (no server, a server that is not https, a file that is no template).
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QtTest/QTest>

#include "translation/exchange/progress_watch.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/tq_smallforms.h"
#include "app/ui_texts.h"
#include "common/demo_french.h"
#include "common/demo_window_test.h"
#include "platform/db/connection.h"
#include "platform/sys/shell.h"
#include "platform/ui/scripted_responder.h"
#include "platform/zip/zip.h"
#include "store/tq_dm.h"
#include "translation/exchange/tr_send_package.h"
#include "translation/exchange/tr_template_download.h"
#include "translation/store/tr_language_create.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// Fixture for the tests below. Each test queues the dialogs it expects, triggers the command on
// the main window, then checks the files on disk and the launches that RecordingShell kept instead
// of performing them.
class TrSendWindow : public DemoWindowTest {
 protected:
  void SetUp() override {
    // Set before the base SetUp so that whatever the base starts already sees the templates
    // folder. TearDown sets it again because HideTemplates points the variable at an empty folder.
    qputenv("ZERUZI_PROGRAM_DATA_DIR", QByteArray(ZERUZI_PROGRAM_DATA_DIR));
    DemoWindowTest::SetUp();
    // The fixture keeps its own reference, so a test can read and clear Calls while the installed
    // launcher goes on recording.
    shell = std::make_shared<RecordingShell>();
    InstallShellLauncher(shell);
  }
  void TearDown() override {
    InstallShellLauncher(nullptr);
    // The fetchers installed by the tests are lambdas that capture local variables by reference.
    // They must not stay installed once the test that owns those variables has returned.
    InstallTemplateFetcher(nullptr);
    qputenv("ZERUZI_PROGRAM_DATA_DIR", QByteArray(ZERUZI_PROGRAM_DATA_DIR));
    DemoWindowTest::TearDown();
  }
  // Opens the demo project, adds Italian and makes it the current language. Every test calls this
  // first, because window, dm and the settings are used only after Open().
  void OpenWithLanguage() {
    Open();
    // Remembered here so that ShowTemplates can put back the folder that HideTemplates replaces.
    templatesBefore = plIni.DirTemplates;
    RemoveShippedFrench(*dm);
    TNewTrLanguage request;
    request.language = u"Italian (Italy)"_s;
    request.lid = u"0x0410"_s;
    ASSERT_TRUE(AddTranslationLanguage(*dm, request).ok);
    dm->Hooks.LoadTranslationLanguage(request.language);
    ASSERT_EQ(dm->mw.fldTrLanguage, request.language);
    // Every Italian topic gets the same title, so the exported database can be searched for it
    // without knowing a topic's ID. The ampersand and the angle brackets show that the title
    // arrives unaltered.
    dm->dbTr->Execute(u"UPDATE TranslatedTopics SET TranslatedTitle = 'Benvenuti & <tutti>', StatusIndex = 2 WHERE TrLanguage = ?"_s,
                      {request.language});
  }
  // Expects the dialog; act fills it and presses its buttons.
  void ExpectDialog(std::function<void(QDialog&)> act) {
    // The handler runs later, when the command opens the dialog, so it holds a copy of act. Since
    // act returns void it may use ASSERT macros, which do not compile inside a handler that
    // returns an int.
    dialogs->ExpectForm(u"TfrmTrToCustomer"_s, [act](QDialog& form) {
      act(form);
      // The modal result follows what the pressed buttons did: only a dialog that was accepted
      // reports mrOk.
      return form.result() == QDialog::Accepted ? int(mrOk) : int(mrCancel);
    });
  }
  // Makes the templates unreachable: an empty program data folder and an
  // empty settings Templates folder (where a download is installed).
  void HideTemplates() {
    qputenv("ZERUZI_PROGRAM_DATA_DIR", QFile::encodeName(noTemplates.path()));
    // Removing the folder also discards a template installed earlier. The folder itself disappears
    // with its contents, so it is created again on the next line.
    QDir(settingsTemplates.path()).removeRecursively();
    QDir().mkpath(settingsTemplates.path());
    plIni.DirTemplates = settingsTemplates.path();
    // Checks the precondition of the callers: if a template could still be found, the download
    // question they queue would have no reason to appear.
    ASSERT_TRUE(MasterImportTemplate().isEmpty()) << MasterImportTemplate().toStdString();
  }
  void ShowTemplates() {
    // Undoes both halves of HideTemplates. It may also be called when nothing was hidden, since it
    // then writes the values that are already there.
    qputenv("ZERUZI_PROGRAM_DATA_DIR", QByteArray(ZERUZI_PROGRAM_DATA_DIR));
    plIni.DirTemplates = templatesBefore;
  }
  std::shared_ptr<RecordingShell> shell;
  QTemporaryDir noTemplates, settingsTemplates;
  QString templatesBefore;
};

// Runs the command twice: from the menu item with both boxes ticked, then from the toolbar button
// with both cleared. The first run covers the contents of the package, the second the remembered
// choices.
TEST_F(TrSendWindow, TheZipHoldsOnlyMasterImportAndTheMailNamesIt) {
  OpenWithLanguage();
  // The toolbar button runs the same command as the menu item.
  auto* button = window->findChild<QWidget*>(u"btnTrToCustomer"_s);
  ASSERT_NE(button, nullptr);
  // Filled in by the handler while trigger() is running, so it holds a path only after that call
  // returns.
  QString zipPath;
  ExpectDialog([&](QDialog& form) {
    auto* name = form.findChild<QLineEdit*>(u"fldFilename"_s);
    auto* revision = form.findChild<QComboBox*>(u"fldRevision"_s);
    ASSERT_TRUE(name && revision);
    EXPECT_EQ(revision->currentText(), u"All"_s);
    // The field shows the separators of the platform. Forward slashes make the path comparable
    // with what QDir and QFileInfo return.
    zipPath = QDir::fromNativeSeparators(name->text());
    EXPECT_TRUE(zipPath.endsWith(u"-Italian (Italy) All.zip"_s)) << zipPath.toStdString();
    EXPECT_TRUE(zipPath.contains(u"/Send to Customer/"_s)) << zipPath.toStdString();
    EXPECT_TRUE(form.findChild<QCheckBox*>(u"xbxDisplayFolder"_s)->isChecked());
    EXPECT_TRUE(form.findChild<QCheckBox*>(u"xbxEmail"_s)->isChecked());
    Shot(&form, "send-to-customer");
    form.findChild<QPushButton*>(u"btnOK"_s)->click();
  });
  // Both expectations have to be queued before the trigger, because the command runs to its end
  // inside that call.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_SEND_ZIP_TO_CUST"_s, Ok());
  Item("mnuTrSendToCustomer")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());

  TZipStatus status;
  auto zip = TZipArchive::Open(zipPath, &status);
  ASSERT_TRUE(zip) << zipPath.toStdString();
  EXPECT_EQ(zip->MemberNames(), QStringList{u"MasterImport.mdb"_s});
  QStringList written;
  // The list receives the paths that were really extracted, so the queries below open the unpacked
  // database and not the one the project is using.
  zip->ExtractMatching(u"*.mdb"_s, tmp.path() + u"/unpacked"_s, false, nullptr, &written);
  ASSERT_EQ(written.size(), 1);
  // This count and the next one belong together: the first proves that the translated rows are in
  // the package, the second that no row of another language came along.
  EXPECT_GT(ScalarIn(written.first(), u"SELECT COUNT(*) FROM TranslatedTopics WHERE TranslatedTitle = 'Benvenuti & <tutti>' "
                                      "AND TrLanguage = 'Italian (Italy)'"_s).toInt(), 0);
  EXPECT_EQ(ScalarIn(written.first(), u"SELECT COUNT(*) FROM TranslatedTopics WHERE TrLanguage <> 'Italian (Italy)'"_s).toInt(), 0);
  // No work copy is left beside the zip.
  EXPECT_EQ(QDir(QFileInfo(zipPath).absolutePath()).entryList(QDir::Files), QStringList{QFileInfo(zipPath).fileName()});

  // The folder, then a new e-mail naming the package (a mailto: address cannot attach it).
  ASSERT_EQ(shell->Calls.size(), 2) << shell->Calls.size();
  // The target may spell the same folder with other separators or a trailing slash, and cleanPath
  // brings it to one form.
  EXPECT_EQ(QDir::cleanPath(shell->Calls[0].target), QFileInfo(zipPath).absolutePath());
  const QString mail = shell->Calls[1].target;
  EXPECT_TRUE(mail.startsWith(u"mailto:?subject="_s)) << mail.toStdString();
  // The path contains spaces and parentheses, which may be percent-encoded in the address, so the
  // text is decoded before the search.
  EXPECT_TRUE(QUrl::fromPercentEncoding(mail.toUtf8()).contains(QDir::toNativeSeparators(zipPath))) << mail.toStdString();
  EXPECT_TRUE(QUrl::fromPercentEncoding(mail.toUtf8()).contains(u"Italian (Italy)"_s)) << mail.toStdString();

  // Unticked boxes are remembered and open nothing the next time.
  shell->Calls.clear();
  dialogs->ExpectForm(u"TfrmTrToCustomer"_s, [&](QDialog& form) {
    form.findChild<QCheckBox*>(u"xbxDisplayFolder"_s)->setChecked(false);
    form.findChild<QCheckBox*>(u"xbxEmail"_s)->setChecked(false);
    form.findChild<QPushButton*>(u"btnOK"_s)->click();
    return form.result() == QDialog::Accepted ? int(mrOk) : int(mrCancel);
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_SEND_ZIP_TO_CUST"_s, Ok());
  // A real mouse click, so the test also fails if the button is disabled or not connected to the
  // command.
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_TRUE(shell->Calls.isEmpty());
  // The default passed is 1, so a setting that was never written would read as 1. Only a stored 0
  // meets the expectation.
  EXPECT_EQ(IniReadInteger(plIni.IniFile, u"Preferences"_s, u"DisplaySendToCustomerZipFolder"_s, 1), 0);
}

TEST_F(TrSendWindow, ChoosingARevisionNamesTheZipAfterIt) {
  OpenWithLanguage();
  ExpectDialog([&](QDialog& form) {
    auto* name = form.findChild<QLineEdit*>(u"fldFilename"_s);
    auto* revision = form.findChild<QComboBox*>(u"fldRevision"_s);
    // The entry is added by hand, so the test does not depend on which revisions the demo project
    // has.
    revision->addItem(u"2"_s);
    revision->setCurrentIndex(revision->count() - 1);
    // QComboBox sends activated only when a user chooses an entry, not on setCurrentIndex, so the
    // signal is sent here to reach the code that renames the zip.
    emit revision->activated(revision->currentIndex());
    EXPECT_TRUE(name->text().endsWith(u" Revision2.zip"_s)) << name->text().toStdString();
    revision->setCurrentIndex(0);
    emit revision->activated(0);
    EXPECT_TRUE(name->text().endsWith(u" All.zip"_s)) << name->text().toStdString();
    // Leaves without making a package, which is why no message box is queued for this run.
    form.reject();
  });
  Item("mnuTrSendToCustomer")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
}


// "Exporting: " and the part's name; "Exporting" alone for the language's settings.
QString Exporting(const QString& key) {
  // For example, the key IDS_TOPICS gives "Exporting: Topics". The words come from the program's
  // own text table, so the expected list below follows a change of wording.
  const QString exporting = GetUIText(u"IDS_EXPORTING_STATUS"_s);
  return key.isEmpty() ? exporting : exporting + u": "_s + GetUIText(key);
}

// The package is made under a progress window that names each part as it
// is written and the zipping; Cancel there stops without a message, keeps the
// dialog open, makes no zip and leaves the work copy in "Send to Customer".
TEST_F(TrSendWindow, TheProgressWindowNamesEachPartAndCancelStops) {
  OpenWithLanguage();
  QString title;
  QStringList statuses;
  // The watcher reports true only after this is cleared, once the whole command has returned, so
  // it sees every stage up to the zipping.
  bool running = true;
  WatchProgress([&](TfrmProgress& progress) {
    title = progress.labTitle->text();
    // A status seen several times in a row is kept once: A, A, B becomes A, B. On the empty list
    // value(-1) returns an empty string, so the first text that is not blank is taken and no index
    // goes out of range.
    if (statuses.value(statuses.size() - 1) != progress.labStatus->text()) statuses << progress.labStatus->text();
    return !running;
  });
  QString zipPath;
  ExpectDialog([&](QDialog& form) {
    zipPath = QDir::fromNativeSeparators(form.findChild<QLineEdit*>(u"fldFilename"_s)->text());
    form.findChild<QCheckBox*>(u"xbxEmail"_s)->setChecked(false);
    form.findChild<QCheckBox*>(u"xbxDisplayFolder"_s)->setChecked(false);
    form.findChild<QPushButton*>(u"btnOK"_s)->click();
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_SEND_ZIP_TO_CUST"_s, Ok());
  Item("mnuTrSendToCustomer")->trigger();
  running = false;
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_TRUE(QFileInfo(zipPath).isFile());
  EXPECT_EQ(title, GetUIText(u"IDS_EXPORTING_STATUS"_s));
  // The order is part of the expectation. The entry made from an empty key stands for the
  // language's settings, and the zipping text carries three dots that its table entry lacks.
  const QStringList expected{GetUIText(u"IDS_SAVING_CHANGES"_s),
                             Exporting(u"IDS_DOCUMENTATION"_s),
                             Exporting(u"IDS_KEYWORDS"_s),
                             Exporting(u"IDS_POPUPS"_s),
                             Exporting(QString()),
                             Exporting(u"IDS_STRINGS"_s),
                             Exporting(u"IDS_TOPICS"_s),
                             Exporting(u"IDS_VARIABLES"_s),
                             Exporting(u"IDS_WEBSITE"_s),
                             GetUIText(u"IDS_ZIPPING_IMAGES_AND_DATA"_s) + u"..."_s};
  // Joined into one string each, so a failure prints both sequences in full and a missing, extra
  // or misplaced stage shows at once.
  EXPECT_EQ(statuses.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
  // A literal check of one text. The list above takes both sides from GetUIText, so it would still
  // match if that function returned something useless.
  EXPECT_EQ(Exporting(u"IDS_TOPICS"_s), u"Exporting: Topics"_s);

  // Cancel while the topics are written.
  QFile::remove(zipPath);
  WatchProgress([](TfrmProgress& progress) {
    // Earlier stages are let through: the watcher waits until the status ends in the name for
    // topics and only then presses the button.
    if (!progress.labStatus->text().endsWith(GetUIText(u"IDS_TOPICS"_s))) return false;
    progress.btnCancelCompile->click();
    return true;
  });
  bool stayed = false;
  dialogs->ExpectForm(u"TfrmTrToCustomer"_s, [&](QDialog& form) {
    form.findChild<QPushButton*>(u"btnOK"_s)->click();
    // A result of 0 right after the click means the dialog was not accepted. The handler then
    // returns mrCancel itself to end it.
    stayed = form.result() == 0;
    return int(mrCancel);
  });
  Item("mnuTrSendToCustomer")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_TRUE(stayed);
  EXPECT_FALSE(QFileInfo::exists(zipPath));
  EXPECT_EQ(QDir(QFileInfo(zipPath).absolutePath()).entryList(QDir::Files), QStringList{u"MasterImport.mdb"_s});
  // The progress window may still exist as a hidden widget, so the check is for visibility and not
  // for existence.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* progress = qobject_cast<TfrmProgress*>(w)) {
      EXPECT_FALSE(progress->isVisible());
    }
  }
}

// Each refusal keeps the dialog open and writes no zip.
TEST_F(TrSendWindow, RefusalsWriteNothing) {
  OpenWithLanguage();
  const QString server = u"Preferences"_s;
  // One refusal per row. The download answer comes last and has a default, so just the row that
  // answers No needs to give it.
  struct TCase {
    const char* what;
    bool emptyName;
    bool hideTemplates;
    QString downloadServer;
    const char* fetched;  // what the fake network hands back; nullptr: not asked
    QStringList expected;  // the messages, in order
    bool fetchAsked;
    bool download = true;  // the answer to the download question
  };
  // In the row answered No the server is a valid one, so the answer alone must keep the fetcher
  // from being called.
  const TCase cases[] = {
      {"an empty file name", true, false, {}, nullptr, {u"IDS_ENTER_ZIP_TO_SEND_TO_CUSTOMER"_s}, false},
      {"a missing template answered No", false, true, u"https://downloads.example.com"_s, nullptr,
       {u"IDS_DOWNLOAD_MISSING_FILE"_s, u"IDS_MSG_MASTER_IMPORT_NOT_FOUND"_s}, false, false},
      {"no download server", false, true, {}, nullptr,
       {u"IDS_DOWNLOAD_MISSING_FILE"_s, u"IDS_COULD_NOT_CONNECT_TO_THE_INTERNET"_s, u"IDS_REQUIRED_FILE_NOT_FOUND"_s}, false},
      {"a server that is not https", false, true, u"http://downloads.example.com"_s, nullptr,
       {u"IDS_DOWNLOAD_MISSING_FILE"_s, u"IDS_COULD_NOT_CONNECT_TO_THE_INTERNET"_s, u"IDS_REQUIRED_FILE_NOT_FOUND"_s}, false},
      {"a download that is no template", false, true, u"https://downloads.example.com"_s, "<html>not found</html>",
       {u"IDS_DOWNLOAD_MISSING_FILE"_s, u"IDS_COULD_NOT_CONNECT_TO_THE_INTERNET"_s, u"IDS_REQUIRED_FILE_NOT_FOUND"_s}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Written in every round, even when empty, so that the server of the previous case does not
    // carry over.
    IniWriteString(plIni.IniFile, server, u"DownloadServer"_s, c.downloadServer);
    bool asked = false;
    QUrl askedFor;
    // The fake writes the given bytes and reports success. In the last case the refusal must
    // therefore come from examining the file, not from a failed transfer.
    InstallTemplateFetcher([&](const QUrl& url, const QString& target, QString*) {
      asked = true;
      askedFor = url;
      QFile out(target);
      return out.open(QIODevice::WriteOnly) && out.write(c.fetched ? c.fetched : "") >= 0;
    });
    if (c.hideTemplates) HideTemplates();
    const QString folder = plIni.CurrentProjectDataPath + u"/Send to Customer"_s;
    // Starts each round without files, so anything found in the folder afterwards was written by
    // this round.
    QDir(folder).removeRecursively();
    bool stayed = false;
    dialogs->ExpectForm(u"TfrmTrToCustomer"_s, [&](QDialog& form) {
      if (c.emptyName) form.findChild<QLineEdit*>(u"fldFilename"_s)->clear();
      form.findChild<QPushButton*>(u"btnOK"_s)->click();
      stayed = form.result() == 0;
      return int(mrCancel);
    });
    // The messages are queued in the order they must appear. Only the download question is
    // answered with Yes or No; the others are closed with OK.
    for (const QString& key : c.expected)
      dialogs->Expect(TDialogKind::MessageBox, key, key != u"IDS_DOWNLOAD_MISSING_FILE"_s ? Ok() : c.download ? Yes() : No());
    Item("mnuTrSendToCustomer")->trigger();
    EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    // With no server, or one that is not https, the refusal has to come before the network is
    // asked for anything.
    EXPECT_EQ(asked, c.fetchAsked);
    // The template is requested under the extension dat, while the copy installed from it is an
    // mdb file, as the next test shows.
    if (asked) { EXPECT_EQ(askedFor.toString(), u"https://downloads.example.com/download/international/MasterImport.dat"_s);
    }
    EXPECT_TRUE(shell->Calls.isEmpty());
    ShowTemplates();
  }
}

// A trusted download is installed into the settings' Templates folder and the package is written.
TEST_F(TrSendWindow, ADownloadedTemplateIsCheckedInstalledAndUsed) {
  OpenWithLanguage();
  // Read before HideTemplates, after which the lookup returns nothing. The fake fetcher needs this
  // path as its source.
  const QString shipped = MasterImportTemplate();
  ASSERT_FALSE(shipped.isEmpty());
  HideTemplates();
  // The server ends in a slash here, unlike those in the refusal cases, so both spellings have to
  // work.
  IniWriteString(plIni.IniFile, u"Preferences"_s, u"DownloadServer"_s, u"https://downloads.example.com/"_s);
  // QFile::copy does not overwrite, so this succeeds only while the target does not exist yet.
  InstallTemplateFetcher([&](const QUrl&, const QString& target, QString*) { return QFile::copy(shipped, target); });
  QString zipPath;
  ExpectDialog([&](QDialog& form) {
    zipPath = QDir::fromNativeSeparators(form.findChild<QLineEdit*>(u"fldFilename"_s)->text());
    form.findChild<QCheckBox*>(u"xbxEmail"_s)->setChecked(false);
    form.findChild<QPushButton*>(u"btnOK"_s)->click();
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_DOWNLOAD_MISSING_FILE"_s, Yes());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_SEND_ZIP_TO_CUST"_s, Ok());
  Item("mnuTrSendToCustomer")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_TRUE(QFileInfo(settingsTemplates.path() + u"/MasterImport.mdb"_s).isFile());
  // The ordinary lookup must now find the installed file, so a later package would not need the
  // download question again.
  EXPECT_EQ(MasterImportTemplate(), settingsTemplates.path() + u"/MasterImport.mdb"_s);
  EXPECT_TRUE(QFileInfo(zipPath).isFile());
  ShowTemplates();
}

}  // namespace
}  // namespace zeruzi::test
