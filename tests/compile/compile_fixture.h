// compile_fixture.h
//
// What the compile driver tests share: a private settings folder, the English
// UI texts, a log sink, a project made from the program's own template in a
// temporary folder and opened by a data module, and small helpers that add
// rows and read them back with plain SQL.
#pragma once

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

#include "common/seam_test.h"
#include "store/tq_dm.h"

namespace zeruzi::test {

class CompileTest : public SeamTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Copies the template to <tmp>/<name>/<name>.mdb (projectPath).
  QString MakeProjectFile(const QString& name = QStringLiteral("Demo"));
  // MakeProjectFile, then opens it with the data module.
  QString OpenNewProject(const QString& name = QStringLiteral("Demo"));
  // Writes text (sections and keys as they stand) to a file in the temporary folder.
  QString WriteFile(const QString& fileName, const QByteArray& text);
  // Copies the translation template beside the project and opens it.
  QString OpenTranslation();
  bool Logged(const QString& text) const;
  // The first column of the first row of a query, read outside the data module.
  QVariant Value(const QString& sql);
  // A statement on the project database, or on the translation database.
  void Exec(const QString& sql, const QVariantList& params = {});
  void ExecTr(const QString& sql, const QVariantList& params = {});

  QTemporaryDir tmp;
  QStringList log;
  std::unique_ptr<Tdm> module;
  QString projectPath;
  QString translationPath;
};

// A stored value document of the editor's own format: one paragraph per line.
QByteArray MakeValueDocument(const QStringList& paragraphs);

}  // namespace zeruzi::test
