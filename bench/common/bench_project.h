// bench_project.h
//
// The generated large project the store, navigation and link-dialog benches
// time. The project is made once by zeruzi-make-project into the temporary
// folder (or named with --project) and each run works on a private copy, so
// the settings and lock files an opening writes stay beside the copy and the
// generated source stays as made.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace zdb {
class TADOConnection;
}
namespace zeruzi {
class Tdm;
}

namespace zeruzi::bench {

// The project named by "--project <path>" on the command line, or else
// fileName in the temporary folder, generated there with makeArguments
// (followed by the path) when it does not exist yet. Empty when generating
// failed.
QString BenchProjectSource(int argc, char** argv, const QString& fileName, const QStringList& makeArguments);

// The realistic project every bench that needs a large project shares, as
// zeruzi-make-project --rich makes it: pages real stored documents with the
// text styles, a bulleted and a numbered list, a table on every fifth page, a
// picture on every tenth and seven links each to other pages, keywords;
// about textSize characters of text a page. The arguments for the generator,
// and the file name it is kept under in the temporary folder.
QStringList RealisticProjectArguments(int pages, int textSize = 4000);
QString RealisticProjectFileName(int pages, int textSize = 4000);
// BenchProjectSource of that project.
QString RealisticProjectSource(int argc, char** argv, int pages, int textSize = 4000);

// A private, writable copy of a project in a temporary folder that also holds
// the settings file; the projects folder, settings file and user name of the
// program point there while the copy lives.
class TBenchProjectCopy {
 public:
  explicit TBenchProjectCopy(const QString& source);
  // False when the copy could not be made.
  bool IsValid() const { return Valid; }
  const QString& Path() const { return ProjectPath; }

 private:
  QTemporaryDir Work;
  QString ProjectPath;
  bool Valid = false;
};

// Topics 1..pages in chapters of twenty (a heading, then nineteen pages
// below it), titled "Page <i>" with context string "Page<i>" and HelpID
// 1000 + i, each with the document page(i); then more(i) for the page's own
// further rows. The caller holds the transaction.
void InsertBenchChapters(zdb::TADOConnection& db, int pages, const std::function<QByteArray(int)>& page,
                         const std::function<void(int)>& more = {});

// The keywords of bench page i: "keyword <i>" (a row of Keys) on the page,
// and the page under "paragraph <i % 20>" and "topic <i>". The caller holds
// the transaction.
void InsertBenchKeywords(zdb::TADOConnection& db, int i);

// A new project made from the shipped template in a temporary folder that
// also holds the program settings, opened in a window-less data module that
// is the program's current one while this lives.
class TBenchTemplateProject {
 public:
  TBenchTemplateProject();
  ~TBenchTemplateProject();
  // Empty when the project is open; else what went wrong.
  const QString& Error() const { return FError; }
  Tdm& Module() { return *FModule; }
  QString Folder() const { return Work.path(); }

 private:
  QTemporaryDir Work;
  std::unique_ptr<Tdm> FModule;
  QString FError;
};

}  // namespace zeruzi::bench
