// tr_import_window_test.cpp
//
// Import from Translator in the real main window, on the demo project with a
// loaded language: a return package made from the program's import template
// with the translator's titles is taken, and the language shows them; a
// package whose first entry is Images.zip is refused and the dialog stays.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <sqlite3.h>

#include "common/demo_window_test.h"
#include "platform/db/connection.h"
#include "platform/db/jettext.h"
#include "platform/ui/scripted_responder.h"
#include "platform/zip/zip.h"
#include "store/tq_dm.h"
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

}  // namespace
}  // namespace zeruzi::test
