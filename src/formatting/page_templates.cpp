// page_templates.cpp
#include "formatting/page_templates.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "app/diagnostic_log.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvtable.h"

namespace zeruzi {

QStringList TemplateNames(const QString& folder) {
  QStringList names;
  // An empty path would make QDir stand for the current directory, so it is turned away before any
  // listing is made.
  if (folder.isEmpty() || !QDir(folder).exists()) return names;
  const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
  for (const QString& file : files) {
    if (!file.endsWith(QLatin1String("tqt"), Qt::CaseInsensitive)) continue;
    // "a.tqt" is the template "a": every listed name loses its extension,
    // so the name always leads back to its file.
    if (file.size() <= 4) continue;
    const QString name = file.left(file.size() - 4);
    // With "a.tqt" and "aNonscroll.tqt" in the folder only "a" is listed. The length test keeps a
    // file called just "Nonscroll.tqt" as a template of its own, since cutting the nine letters
    // would leave no name.
    if (name.size() > 9 && name.endsWith(QLatin1String("Nonscroll"))) continue;
    names.append(name);
  }
  return names;
}

QString TemplateBodyPath(const QString& folder, const QString& name) {
  return QDir(folder).filePath(name + QStringLiteral(".tqt"));
}

QString TemplateNonscrollPath(const QString& folder, const QString& name) {
  return QDir(folder).filePath(name + QStringLiteral("Nonscroll.tqt"));
}

TTemplateFiles TemplateFilesFor(const QString& folder, const QString& file) {
  const QString path = QDir(folder).filePath(file);
  const QLatin1String nonscrollHalf("nonscroll.tqt");
  if (path.size() >= nonscrollHalf.size() && path.right(nonscrollHalf.size()).toLower() == nonscrollHalf) {
    // "FooNonscroll.tqt" gives the body "Foo.tqt" in the same folder. The chosen path itself goes
    // back as spelled, so a name in other capitals is still found where the file system tells case
    // apart.
    return {path.left(path.size() - nonscrollHalf.size()) + QStringLiteral(".tqt"), path};
  }
  // The extension comes off first, because both path functions add their own; "Foo.tqt" would
  // otherwise lead to "Foo.tqt.tqt".
  const QString name = file.endsWith(QLatin1String(".tqt"), Qt::CaseInsensitive) ? file.left(file.size() - 4) : file;
  return {TemplateBodyPath(folder, name), TemplateNonscrollPath(folder, name)};
}

bool LoadTemplateFile(rv::TCustomRichView& editor, const QString& path) {
  // Clearing comes before any test, so every early return below leaves an empty editor.
  editor.Clear();
  QFile file(path);
  if (!file.exists()) return true;
  if (!file.open(QIODevice::ReadOnly)) {
    MainLog().LogError(QStringLiteral("LoadTemplateFile: cannot read ") + path);
    return false;
  }
  if (file.size() == 0) return true;
  if (editor.LoadRVFFromStream(file)) return true;
  MainLog().LogError(QStringLiteral("LoadTemplateFile: not a template document: ") + path);
  // A failed read may have put part of a document into the editor; it is emptied again so that
  // false always comes with an empty one.
  editor.Clear();
  return false;
}

bool SaveTemplateFile(rv::TCustomRichView& editor, const QString& path) {
  // The document is built in memory first, so a failure to produce it returns before the file is
  // touched.
  QBuffer document;
  document.open(QIODevice::ReadWrite);
  if (!editor.SaveRVFToStream(document)) return false;
  QSaveFile file(path);
  // QSaveFile writes to a temporary file and replaces the target only in commit. A short write
  // returns before that, and the old file stays.
  if (!file.open(QIODevice::WriteOnly) || file.write(document.data()) != document.size() || !file.commit()) {
    MainLog().LogError(QStringLiteral("SaveTemplateFile: cannot write ") + path);
    return false;
  }
  return true;
}

namespace {

int ReplaceIn(QString& text, const QString& placeholder, const QString& title) {
  // An empty placeholder matches at every position, so the loop below would never end.
  if (placeholder.isEmpty()) return 0;
  int count = 0;
  // The search goes on behind the inserted title. With the title "My [Title]" put in at 0 it
  // resumes at 10, so the placeholder inside the title is not replaced again and the loop ends.
  for (int at = text.indexOf(placeholder, 0, Qt::CaseInsensitive); at >= 0;
       at = text.indexOf(placeholder, at + title.size(), Qt::CaseInsensitive)) {
    text.replace(at, placeholder.size(), title);
    ++count;
  }
  return count;
}

}  // namespace

int ReplaceTitlePlaceholders(rv::TCustomRVData& data, const QString& localPlaceholder, const QString& title) {
  int count = 0;
  for (int i = 0; i < data.ItemCount(); ++i) {
    rv::TCustomRVItemInfo* item = data.GetItem(i);
    if (!item) continue;
    if (item->IsText()) {
      QString text = data.GetItemText(i);
      // When the local placeholder is "[Title]" itself, this pass is skipped and the next line
      // does the work. Two passes would turn the title "My [Title]" into "My My [Title]".
      int here = localPlaceholder.compare(QLatin1String(kTitlePlaceholder), Qt::CaseInsensitive) == 0
                     ? 0
                     : ReplaceIn(text, localPlaceholder, title);
      here += ReplaceIn(text, QString::fromLatin1(kTitlePlaceholder), title);
      if (here > 0) data.SetItemText(i, text);
      count += here;
    } else if (auto* table = dynamic_cast<rv::TRVTableItemInfo*>(item)) {
      // Each cell is a document of its own, so the function calls itself on it and thereby also
      // reaches tables nested in cells.
      for (rv::TRVTableCellData* cell : table->MainCells())
        if (cell) count += ReplaceTitlePlaceholders(*cell, localPlaceholder, title);
    }
  }
  return count;
}

}  // namespace zeruzi
