// store_fixture.h
//
// What the store tests share: a private settings and projects folder, a user
// name, the English UI texts, a log sink, and projects made from the program's
// own template in a temporary folder.
#pragma once

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include "common/seam_test.h"
#include "store/tq_dm.h"

namespace zeruzi::test {

class StoreTest : public SeamTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A copy of the template database named <name>.mdb in folder/<name>/, with
  // the Project row's name set; returns its path.
  QString MakeProject(const QString& name, const QString& subFolder = {});
  // A data module whose hooks never wait.
  std::unique_ptr<Tdm> NewDm();
  bool Logged(const QString& text) const;
  // Runs one statement on a database file outside any data module.
  static void Exec(const QString& path, const QString& sql);
  // SQLite's own statements, past the Jet dialect (an expression index, say).
  static void ExecSqlite(const QString& path, const QString& script);

  QTemporaryDir tmp;
  QStringList log;
  std::unique_ptr<Tdm> module;
};

QString TemplateDatabase();

// A folder in which nothing can be created while this lives, whoever runs
// the test (the superuser writes past permission bits, not past the
// immutable flag). Made() is false where the file system has no such flag.
class TReadOnlyFolder {
 public:
  explicit TReadOnlyFolder(const QString& folder);
  ~TReadOnlyFolder();
  TReadOnlyFolder(const TReadOnlyFolder&) = delete;
  TReadOnlyFolder& operator=(const TReadOnlyFolder&) = delete;
  bool Made() const { return FMade; }

 private:
  QString FFolder;
  bool FMade = false;
};

}  // namespace zeruzi::test
