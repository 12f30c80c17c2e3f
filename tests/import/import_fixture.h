// import_fixture.h
//
// Two or more projects from the template: pages written into one with plain
// rows, the open project (A) holding a register of the others.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

#include "../store/store_fixture.h"
#include "import/tq_dm2.h"

namespace zeruzi::rv {
class TCustomRVData;
}

namespace zeruzi::test {

class ImportTest : public StoreTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Adds a topic (or popup) row to the database at path; returns its ID.
  static int AddPage(const QString& path, const QString& title, const QByteArray& content, bool topic = true,
                     int helpId = 0, const QString& contextString = {});
  static QVariant Value(const QString& path, const QString& sql);
  static void Run(const QString& path, const QString& sql, const QVariantList& values = {});
  // Adds a Links row (type "T", "P", "I", …) to the database at path; returns its LinkID.
  static int AddLink(const QString& path, const QString& type, const QString& target);
  // The stored form (bare RVF) of a document that build fills; jumpStyle is
  // a text style that is a hyperlink.
  static QByteArray Document(const std::function<void(rv::TCustomRVData& document, int jumpStyle)>& build);

  // A translation database made from the program's template at path (its
  // folder is made); returns path.
  static QString MakeTranslation(const QString& path);
  // Opens A in the data module.
  void OpenA();
  // Adds a register row of the open project for path; returns its ID.
  int Register(const QString& path);
  // Adds a local row referencing page referencedId of register row registerId.
  int AddReferencing(int registerId, int referencedId, bool topic = true);
  // The value of one field of the open project's row of a table.
  QVariant LocalField(const QString& table, int id, const QString& field);

  QString a, b;
  std::unique_ptr<Tdm2> second;
};

}  // namespace zeruzi::test
