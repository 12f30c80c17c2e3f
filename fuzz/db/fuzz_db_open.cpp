// fuzz_db_open.cpp
//
// Opens arbitrary bytes as a database the way the program opens return and
// translator packages: connect, list the tables, open each with "select *", read
// every field of every row, then post an edit to the first row. Any outcome but
// an EDatabaseError (crash, hang, sanitizer report) is a finding.
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char name[] = "fuzz_db_open";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  static QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("package.mdb"));
  QFile::remove(path);
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  try {
    zdb::TADOConnection db(nullptr, QStringLiteral("db2"));
    db.SetBusyTimeout(0);
    db.Open(path);
    const QStringList tables = db.GetTableNames();
    for (const QString& table : tables.mid(0, 16)) {
      if (table.contains(u']')) continue;
      zdb::TADODataSet ds(nullptr, QStringLiteral("ds"));
      ds.SetConnection(&db);
      ds.SetCommandText(QStringLiteral("select * from [") + table + u']');
      try {
        ds.Open();
        for (int n = 0; !ds.Eof() && n < 64; ds.Next(), ++n)
          for (zdb::TField* f : ds.FieldList()) {
            try {
              (void)f->AsString();
              (void)f->BlobSize();
            } catch (const zdb::EDatabaseError&) {
            }
          }
        if (ds.CanModify() && !ds.IsEmpty() && ds.FieldCount() > 0) {
          ds.First();
          ds.Edit();
          ds.Fields(0).SetAsString(QStringLiteral("1"));
          ds.Post();
        }
      } catch (const zdb::EDatabaseError&) {
      }
    }
  } catch (const zdb::EDatabaseError&) {
  }
  return 0;
}
