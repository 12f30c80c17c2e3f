// mkdbtemplates.cpp
//
// zeruzi-mkdb --script <schema.sql> --out-dir <dir>: writes the template
// databases (MasterDatabase.mdb, TrMaster.mdb, MasterExport.mdb,
// MasterImport.mdb) from the schema script at build time. Each file is built
// under a temporary name and renamed, and any statement error fails the build.
#include "platform/db/errors.h"
#include "platform/db/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QString script, outDir;
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == u"--script") script = args[++i];
    else if (args[i] == u"--out-dir") outDir = args[++i];
  }
  if (script.isEmpty() || outDir.isEmpty()) {
    std::fprintf(stderr, "usage: zeruzi-mkdb --script <schema.sql> --out-dir <dir>\n");
    return 2;
  }
  QFile f(script);
  if (!f.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "zeruzi-mkdb: cannot read %s\n", qPrintable(script));
    return 1;
  }
  const QString text = QString::fromUtf8(f.readAll());
  if (!QDir().mkpath(outDir)) {
    std::fprintf(stderr, "zeruzi-mkdb: cannot create %s\n", qPrintable(outDir));
    return 1;
  }
  for (const zdb::TemplateFile& t : zdb::TemplateFiles()) {
    const QString path = QDir(outDir).filePath(QLatin1String(t.fileName));
    const QString fresh = path + QStringLiteral(".new");
    QFile::remove(fresh);
    try {
      zdb::CreateDatabaseFromScript(fresh, text, t.sections);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "zeruzi-mkdb: %s: %s\n", t.fileName, e.what());
      return 1;
    }
    QFile::remove(path);
    if (!QFile::rename(fresh, path)) {
      std::fprintf(stderr, "zeruzi-mkdb: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}
