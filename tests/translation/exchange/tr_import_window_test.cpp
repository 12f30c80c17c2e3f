// tr_import_window_test.cpp
//
// Import from Translator in the real main window, on the demo project with a
// loaded language: a return package made from the program's import template
// with the translator's titles is taken, and the language shows them; a
// package whose first entry is Images.zip is refused and the dialog stays.
// XML files from one zip are taken after a backup of the language, and the
// import log is opened; a backup that fails stops the import before it
// changes anything.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include <sqlite3.h>

#include "app/plini.h"
#include "common/demo_french.h"
#include "common/demo_window_test.h"
#include "compile/topic_rtf_writer.h"
#include "platform/db/dataset.h"
#include "platform/sys/shell.h"
#include "platform/db/connection.h"
#include "platform/db/jettext.h"
#include "platform/ui/scripted_responder.h"
#include "platform/zip/zip.h"
#include "store/tq_dm.h"
#include "translation/exchange/tr_xml_set.h"
#include "translation/store/tr_language_create.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

class TrImportWindow : public DemoWindowTest {
 protected:
  const QString language = u"Italian (Italy)"_s;

  void SetUp() override {
    qputenv("ZERUZI_PROGRAM_DATA_DIR", QByteArray(ZERUZI_PROGRAM_DATA_DIR));
    DemoWindowTest::SetUp();
  }
  void OpenWithLanguage() {
    Open();
    RemoveShippedFrench(*dm);
    TNewTrLanguage request;
    request.language = language;
    request.lid = u"0x0410"_s;
    ASSERT_TRUE(AddTranslationLanguage(*dm, request).ok);
    dm->Hooks.LoadTranslationLanguage(language);
    ASSERT_EQ(dm->mw.fldTrLanguage, language);
  }
  // The language's rows in a copy of the import template, every page titled
  // by the translator and green, zipped with the members in the given order.
  QString ReturnPackage(bool imagesFirst) {
    const QString work = tmp.path() + u"/return"_s;
    QDir().mkpath(work);
    const QString db = work + u"/MasterImport.mdb"_s;
    QFile::remove(db);
    EXPECT_TRUE(QFile::copy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/Templates/MasterImport.mdb"_s, db));
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
    const QStringList statements = {
        u"ATTACH DATABASE '%1' AS tr"_s.arg(dm->dbTr->DatabasePath()), u"ATTACH DATABASE '%1' AS proj"_s.arg(dm->db->DatabasePath()),
        u"INSERT INTO main.TranslatedProject SELECT * FROM proj.TranslatedProject"_s,
        u"INSERT INTO main.TranslatedTopics SELECT * FROM tr.TranslatedTopics"_s,
        u"UPDATE main.TranslatedTopics SET TranslatedTitle = 'Tradotto ' || ID, StatusIndex = 2"_s};
    sqlite3* handle = nullptr;
    EXPECT_EQ(sqlite3_open(QFile::encodeName(db).constData(), &handle), SQLITE_OK);
    zdb::RegisterJetFunctions(handle);
    for (const QString& sql : statements) {
      char* error = nullptr;
      EXPECT_EQ(sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK)
          << sql.toStdString() << (error ? error : "");
      sqlite3_free(error);
    }
    sqlite3_close(handle);
    QFile images(work + u"/Images.zip"_s);
    EXPECT_TRUE(images.open(QIODevice::WriteOnly));
    images.write("not really");
    images.close();
    TZipBuildSpec zip;
    zip.namedMembers = {{u"MasterImport.mdb"_s, db}};
    if (imagesFirst) zip.namedMembers.prepend({u"Images.zip"_s, images.fileName()});
    zip.archivePath = tmp.path() + (imagesFirst ? u"/Wrong.zip"_s : u"/Return.zip"_s);
    EXPECT_TRUE(BuildZip(zip));
    return zip.archivePath;
  }
};

TEST_F(TrImportWindow, ThePackageIsTakenAndARefusedOneLeavesTheDialogOpen) {
  OpenWithLanguage();
  QAction* command = Item("mnuImportFromTranslator");
  ASSERT_NE(command, nullptr);
  ASSERT_TRUE(command->isEnabled());

  const QString wrong = ReturnPackage(true);
  bool stayed = false;
  dialogs->ExpectForm(u"TfrmTrImport"_s, [&](QDialog& form) {
    form.findChild<QLineEdit*>(u"fldFilename"_s)->setText(wrong);
    form.findChild<QPushButton*>(u"btnOK"_s)->click();
    stayed = form.result() == 0;
    return int(mrCancel);
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_IMPORT_FILE_NOT_CREATED_WITH_TM"_s, Ok());
  command->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_TRUE(stayed);
  EXPECT_EQ(ScalarIn(dm->dbTr->DatabasePath(), u"SELECT COUNT(*) FROM TranslatedTopics WHERE TranslatedTitle LIKE 'Tradotto %'"_s).toInt(), 0);

  const QString package = ReturnPackage(false);
  dialogs->ExpectForm(u"TfrmTrImport"_s, [&](QDialog& form) {
    form.findChild<QLineEdit*>(u"fldFilename"_s)->setText(package);
    Shot(&form, "import-from-translator");
    form.findChild<QPushButton*>(u"btnOK"_s)->click();
    return form.result();
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_IMPORT_SUCCESSFUL"_s, Ok());
  command->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  const QString trDb = dm->dbTr->DatabasePath();
  const int pages = ScalarIn(trDb, u"SELECT COUNT(*) FROM TranslatedTopics WHERE TrLanguage = ?"_s, {language}).toInt();
  ASSERT_GT(pages, 0);
  EXPECT_EQ(ScalarIn(trDb, u"SELECT COUNT(*) FROM TranslatedTopics WHERE TranslatedTitle = 'Tradotto ' || ID"_s).toInt(), pages);
  EXPECT_EQ(ScalarIn(trDb, u"SELECT TopicsG FROM TranslatedStatus WHERE TrLanguage = ?"_s, {language}).toInt(), pages);
  EXPECT_EQ(dm->mw.fldTrLanguage, language) << "the language is loaded again";
}

TEST_F(TrImportWindow, XmlFromAZipIsTakenAfterABackupAndAFailedBackupStopsIt) {
  OpenWithLanguage();
  InstallTopicRtfWriter();  // the program's start-up installs the RTF writer the log is saved with
  auto shell = std::make_shared<RecordingShell>();
  InstallShellLauncher(shell);
  const QString trDb = dm->dbTr->DatabasePath();
  // The translator's work: every title changed in the exported set.
  dm->dbTr->Execute(u"UPDATE TranslatedTopics SET TranslatedTitle = 'Tradotto ' || ID, StatusIndex = 0 WHERE TrLanguage = ?"_s, {language});
  TTrXmlExportRequest request;
  request.scope = TrXmlScope(*dm, language);
  request.folder = tmp.path() + u"/xml"_s;
  request.zipName = u"Back.zip"_s;
  const TTrXmlExportResult written = ExportTranslationToXml(*dm, request);
  ASSERT_EQ(written.outcome, TTrXmlExportResult::Outcome::Exported) << written.message.toStdString();
  dm->dbTr->Execute(u"UPDATE TranslatedTopics SET TranslatedTitle = 'Vecchio' WHERE TrLanguage = ?"_s, {language});
  const int pages = ScalarIn(trDb, u"SELECT COUNT(*) FROM TranslatedTopics WHERE TrLanguage = ?"_s, {language}).toInt();
  ASSERT_GT(pages, 0);

  // A Backups folder that cannot be made: the import does not start.
  const QString backups = plIni.CurrentTrProjectDataPath + u"/Backups"_s;
  QDir(backups).removeRecursively();
  {
    QFile blocker(backups);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  const auto chooseXml = [&](QDialog& form) {
    auto* xml = form.findChild<QCheckBox*>(u"xbxImportXml"_s);
    if (!xml->isChecked()) xml->click();
    form.findChild<QRadioButton*>(u"xbxTQTM"_s)->click();
    form.findChild<QLineEdit*>(u"fldXmlZipFile"_s)->setText(written.zipPath);
    form.findChild<QCheckBox*>(u"xbxBackup"_s)->setChecked(true);
  };
  bool stayed = false;
  dialogs->ExpectForm(u"TfrmTrImport"_s, [&](QDialog& form) {
    chooseXml(form);
    EXPECT_FALSE(form.findChild<QLineEdit*>(u"fldFilename"_s)->isEnabled());
    form.findChild<QPushButton*>(u"btnOK"_s)->click();
    stayed = form.result() == 0;
    return int(mrCancel);
  });
  dialogs->Expect(TDialogKind::PlainMessage, u"The backup of the translation could not be made"_s, Ok());
  Item("mnuImportFromTranslator")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_TRUE(stayed);
  EXPECT_EQ(ScalarIn(trDb, u"SELECT COUNT(*) FROM TranslatedTopics WHERE TranslatedTitle = 'Vecchio'"_s).toInt(), pages);

  QFile::remove(backups);
  dialogs->ExpectForm(u"TfrmTrImport"_s, [&](QDialog& form) {
    EXPECT_TRUE(form.findChild<QCheckBox*>(u"xbxImportXml"_s)->isChecked()) << "the XML kind is remembered";
    chooseXml(form);
    Shot(&form, "import-xml");
    form.findChild<QPushButton*>(u"btnOK"_s)->click();
    return form.result();
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_IMPORT_XML_SUCCESSFUL"_s, Ok());
  Item("mnuImportFromTranslator")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(ScalarIn(trDb, u"SELECT COUNT(*) FROM TranslatedTopics WHERE TranslatedTitle = 'Tradotto ' || ID"_s).toInt(), pages);
  EXPECT_EQ(ScalarIn(trDb, u"SELECT TopicsR + TopicsA + TopicsG FROM TranslatedStatus WHERE TrLanguage = ?"_s, {language}).toInt(), pages);
  EXPECT_EQ(ScalarIn(trDb, u"SELECT TopicsA FROM TranslatedStatus WHERE TrLanguage = ?"_s, {language}).toInt(),
            ScalarIn(trDb, u"SELECT COUNT(*) FROM TranslatedTopics WHERE TrLanguage = ? AND StatusIndex = 1"_s, {language}).toInt());
  // (Brackets are a character class in a name filter: compare the names instead.)
  const QStringList made = QDir(backups).entryList(QDir::Files).filter(QRegularExpression(u"^Backup of \\[Italian \\(Italy\\)\\] .+\\.zip$"_s));
  EXPECT_EQ(made.size(), 1) << QDir(backups).entryList(QDir::Files).join(u',').toStdString();
  ASSERT_FALSE(shell->Calls.isEmpty());
  EXPECT_TRUE(shell->Calls.last().target.endsWith(u"Reports/XML Import Log.rtf"_s)) << shell->Calls.last().target.toStdString();
  InstallShellLauncher(nullptr);
}

}  // namespace
}  // namespace zeruzi::test
