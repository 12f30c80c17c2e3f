// store_fixture.cpp
#include "store_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "common/program_settings.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/sys/files.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace zeruzi::test {

// Gives each store test its surroundings: private settings, English texts, a log kept in memory
// and a fresh data module, all released again in TearDown. Projects are file copies of the
// template, altered through short-lived connections that are closed before the helper returns, so
// a test can then open the file in its module.
QString TemplateDatabase() {
  return QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + QStringLiteral("/Templates/MasterDatabase.mdb");
}

TReadOnlyFolder::TReadOnlyFolder(const QString& folder) : FFolder(folder) {
  // A chattr that is missing or refused gives a non-zero result, which leaves FMade false.
  FMade = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) == 0;
}

TReadOnlyFolder::~TReadOnlyFolder() {
  // While the flag is set the folder cannot be deleted, so this object must go before the
  // temporary folder around it.
  if (FMade) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), FFolder});
}

void StoreTest::SetUp() {
  SeamTest::SetUp();
  ASSERT_TRUE(tmp.isValid());
  qputenv("ZERUZI_PROGRAM_DATA_DIR", QByteArray(ZERUZI_PROGRAM_DATA_DIR));
  UsePrivateProgramSettings(tmp.path());
  WS_TEMPFILE.clear();
  WS_MAIN_CAPTION = QStringLiteral("Zeruzi");
  // The tables are global and outlast a single test, so they are built only once.
  if (!SL_UI_TEXTS) CreateUITextTables();
  LoadLanguage(QStringLiteral("English"), *SL_UI_TEXTS);
  MainLog().SetMemorySink(&log);
  module = NewDm();
  dm = module.get();
}

void StoreTest::TearDown() {
  // The module is null when SetUp stopped at its assertion, since TearDown runs even then.
  if (module) module->CloseProjectDatabase();
  module.reset();
  // The sink is a member of this test, so the log must let go of it before the test object is
  // destroyed.
  MainLog().SetMemorySink(nullptr);
  SeamTest::TearDown();
}

std::unique_ptr<Tdm> StoreTest::NewDm() {
  auto created = std::make_unique<Tdm>();
  created->Hooks.Sleep = [](int) {};
  return created;
}

QString StoreTest::MakeProject(const QString& name, const QString& subFolder) {
  // MakeProject("Atlas") gives Atlas/Atlas.mdb; a subFolder replaces only the folder part.
  const QString folder = tmp.path() + u'/' + (subFolder.isEmpty() ? name : subFolder);
  QDir().mkpath(folder);
  const QString path = folder + u'/' + name + QStringLiteral(".mdb");
  EXPECT_TRUE(FileCopy(TemplateDatabase(), path));
  zdb::TADOConnection db(nullptr, QStringLiteral("fixture"));
  db.Open(path);
  db.Execute(QStringLiteral("UPDATE Project SET Project = ?"), {name});
  db.Close();
  return path;
}

bool StoreTest::Logged(const QString& text) const {
  for (const QString& line : log) {
    if (line.contains(text)) return true;
  }
  return false;
}

void StoreTest::Exec(const QString& path, const QString& sql) {
  zdb::TADOConnection db(nullptr, QStringLiteral("fixture"));
  db.Open(path);
  db.Execute(sql);
  db.Close();
}

void StoreTest::ExecSqlite(const QString& path, const QString& script) {
  zdb::TADOConnection db(nullptr, QStringLiteral("fixture"));
  db.Open(path);
  char* error = nullptr;
  const int rc = sqlite3_exec(db.Handle(), script.toUtf8().constData(), nullptr, nullptr, &error);
  // The text is copied before SQLite's buffer is freed; freeing null does nothing.
  const QString message = error ? QString::fromUtf8(error) : QString();
  sqlite3_free(error);
  db.Close();
  EXPECT_EQ(rc, SQLITE_OK) << message.toStdString();
}

}  // namespace zeruzi::test
