// compile_fixture.cpp
#include "compile_fixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "common/program_settings.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/richview/richviewedit.h"
#include "platform/sys/files.h"

namespace zeruzi::test {

// Prepares a private program environment for each compile test and takes it down again. SetUp
// points settings, texts and log at the fixture, then creates the data module and publishes it
// through the global dm. MakeProjectFile sets projectPath, which Exec, Value and OpenTranslation
// rely on, so it or OpenNewProject has to run before them. The SQL helpers open a short-lived
// connection of their own instead of using the module's.
void CompileTest::SetUp() {
  SeamTest::SetUp();
  ASSERT_TRUE(tmp.isValid());
  qputenv("ZERUZI_PROGRAM_DATA_DIR", QByteArray(ZERUZI_PROGRAM_DATA_DIR));
  UsePrivateProgramSettings(tmp.path());
  WS_TEMPFILE.clear();
  if (!SL_UI_TEXTS) CreateUITextTables();
  LoadLanguage(QStringLiteral("English"), *SL_UI_TEXTS);
  MainLog().SetMemorySink(&log);
  module = std::make_unique<Tdm>();
  module->Hooks.Sleep = [](int) {};
  dm = module.get();
}

void CompileTest::TearDown() {
  // The module is still null when an assertion in SetUp returned early, because gtest runs
  // TearDown even then.
  if (module) module->CloseProjectDatabase();
  dm = nullptr;
  module.reset();
  // The sink points at the log member, so it is detached before the fixture dies, but after the
  // module has closed and can still log.
  MainLog().SetMemorySink(nullptr);
  SeamTest::TearDown();
}

QString CompileTest::OpenNewProject(const QString& name) {
  MakeProjectFile(name);
  EXPECT_TRUE(module->OpenProjectDatabase(projectPath, false));
  return projectPath;
}

QString CompileTest::MakeProjectFile(const QString& name) {
  const QString folder = tmp.path() + u'/' + name;
  QDir().mkpath(folder);
  projectPath = folder + u'/' + name + QStringLiteral(".mdb");
  EXPECT_TRUE(FileCopy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + QStringLiteral("/Templates/MasterDatabase.mdb"),
                       projectPath));
  // The copied template gets the project's name; Exec opens projectPath, so this has to follow the
  // copy.
  Exec(QStringLiteral("UPDATE Project SET Project = ?"), {name});
  return projectPath;
}

QString CompileTest::WriteFile(const QString& fileName, const QByteArray& text) {
  const QString path = tmp.path() + u'/' + fileName;
  QFile file(path);
  // WriteOnly truncates, so reusing a name replaces the earlier text; the file is flushed and
  // closed when it leaves scope.
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
  return path;
}

bool CompileTest::Logged(const QString& text) const {
  // A case-sensitive substring of a single line is enough; text spread over two lines is not
  // found.
  for (const QString& line : log) {
    if (line.contains(text)) return true;
  }
  return false;
}

QVariant CompileTest::Value(const QString& sql) {
  zdb::TADOConnection db(nullptr, QStringLiteral("fixture"));
  db.Open(projectPath);
  // Stays an invalid QVariant when the query gives no row, which toBool() then reads as false.
  QVariant value;
  {
    // The inner block destroys the dataset before the connection it uses is closed.
    zdb::TADODataSet rows(nullptr, QStringLiteral("fixtureRows"));
    rows.SetConnection(&db);
    rows.SetCommandText(sql);
    rows.Open();
    if (!rows.IsEmpty()) value = rows.Fields(0).Value();
  }
  db.Close();
  return value;
}

namespace {
void ExecOn(const QString& path, const QString& sql, const QVariantList& params) {
  zdb::TADOConnection db(nullptr, QStringLiteral("fixture"));
  db.Open(path);
  db.Execute(sql, params);
  db.Close();
}
}  // namespace

void CompileTest::Exec(const QString& sql, const QVariantList& params) { ExecOn(projectPath, sql, params); }
void CompileTest::ExecTr(const QString& sql, const QVariantList& params) { ExecOn(translationPath, sql, params); }

QString CompileTest::OpenTranslation() {
  translationPath = QFileInfo(projectPath).absolutePath() + QStringLiteral("/Translations.mdb");
  EXPECT_TRUE(FileCopy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + QStringLiteral("/Templates/TrMaster.mdb"),
                       translationPath));
  EXPECT_TRUE(module->OpenTranslationDatabase(translationPath));
  return translationPath;
}

QByteArray MakeValueDocument(const QStringList& paragraphs) {
  rv::TRichViewEdit editor;
  // Every string is added with text style 0 and paragraph style 0, and so starts a paragraph of
  // its own.
  for (const QString& paragraph : paragraphs) editor.RVData()->AddNL(paragraph, 0, 0);
  editor.Format();
  QBuffer stream;
  stream.open(QIODevice::WriteOnly);
  editor.SaveRVFToStream(stream);
  return stream.data();
}

}  // namespace zeruzi::test
