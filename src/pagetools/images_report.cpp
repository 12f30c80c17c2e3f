// images_report.cpp
#include "pagetools/images_report.h"

#include <QDir>
#include <QFileInfo>

#include "pagetools/tool_queries.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"

namespace zeruzi {

namespace {

// Returns the slot for Count and Bytes, or -1 for a name of no counted kind: "a.JPG" has five
// characters and gives 0, while ".jpg" has four and gives -1.
int KindOf(const QString& name) {
  const QString lower = name.toLower();
  if (lower.size() <= 4) return -1;
  const QString tail = lower.right(3);
  static const QString kinds[] = {QStringLiteral("jpg"), QStringLiteral("gif"), QStringLiteral("png"),
                                  QStringLiteral("bmp")};
  // The order of kinds has to match the extensions in CountImageFiles, since both summaries use
  // the same slot numbers.
  for (int k = 0; k < 4; ++k)
    if (tail == kinds[k]) return k;
  return -1;
}

// Reads columns by position, so a query passed here must select name, uses, size and missing in
// that order.
QList<TImageUse> Uses(zdb::TADOQuery& rows) {
  QList<TImageUse> list;
  for (rows.First(); !rows.Eof(); rows.Next())
    list << TImageUse{rows.Fields(0).AsString(), rows.Fields(1).AsInteger(), rows.Fields(2).Value().toLongLong(),
                      rows.Fields(3).AsBoolean()};
  return list;
}

}  // namespace

QList<TImageUse> ImagesInUse(zdb::TADOConnection& db) {
  // Rows of one image with 2 and 3 uses become one row with 5. The size is the largest recorded
  // one, not a sum, because the rows describe the same file.
  auto rows = ToolQuery(db, QStringLiteral("SELECT ImageName, Sum(Used) as Used, Max(ISize) as ISize, Max(Missing) as "
                                           "Missing FROM Images GROUP BY ImageName ORDER BY ImageName"));
  QList<TImageUse> list;
  for (rows->First(); !rows->Eof(); rows->Next())
    list << TImageUse{rows->Fields(0).AsString(), rows->Fields(1).AsInteger(), rows->Fields(2).Value().toLongLong(),
                      rows->Fields(3).AsBoolean()};
  return list;
}

QList<TImageUse> ImagesOfPage(zdb::TADOConnection& db, const QString& pageKey) {
  auto rows = ToolQuery(db, QStringLiteral("select ImageName, Used, ISize, Missing from Images where PageID=:A "
                                           "order by ImageName"),
                        {pageKey});
  return Uses(*rows);
}

QList<TImagePage> PagesOfImage(zdb::TADOConnection& db, const QString& imageName) {
  auto rows = ToolQuery(db, QStringLiteral("select PageID from Images where ImageName=:A order by PageID"), {imageName});
  QList<TImagePage> pages;
  QStringList keys;
  for (rows->First(); !rows->Eof(); rows->Next()) keys << rows->Fields(0).AsString();
  // The keys are copied out first, so this query is released before the title lookups start on the
  // same connection.
  rows.reset();
  for (const QString& key : keys) {
    TImagePage page;
    // "T12" becomes topic 12. Any other first letter is taken as a popup, and an id that is not a
    // number becomes 0.
    page.Topic = key.startsWith(u'T');
    page.Id = key.mid(1).toInt();
    const QVariant title = ToolScalar(
        db, page.Topic ? QStringLiteral("select Title from Topics where ID=:A") : QStringLiteral("select Title from Popups where ID=:A"),
        {page.Id});
    page.Title = title.isValid() ? title.toString() : QStringLiteral("Not Found");
    pages << page;
  }
  return pages;
}

TImageKindFigures InUseFigures(const QList<TImageUse>& images) {
  TImageKindFigures f;
  for (const TImageUse& image : images) {
    const int kind = KindOf(image.Name);
    // Images of other kinds are left out of the totals too, so TotalCount can be lower than the
    // number of images passed in.
    if (kind < 0) continue;
    ++f.Count[kind];
    f.Bytes[kind] += image.Size;
  }
  return f;
}

TImageKindFigures CountImageFiles(const QString& folder) {
  TImageKindFigures f;
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return f;
  static const char* extensions[] = {"jpg", "gif", "png", "bmp"};
  // QDir::Hidden brings in files that carry a hidden attribute; names that begin with a dot are
  // dropped just below.
  for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
    const QString name = file.fileName();
    if (name.startsWith(u'.')) continue;
    for (int k = 0; k < 4; ++k) {
      // The dot is part of the match here, so "a.PNG" goes to slot 2 but "apng" to none. No name
      // can end in two of these extensions, so a file is counted once at most.
      if (!name.toLower().endsWith(u'.' + QLatin1String(extensions[k]))) continue;
      ++f.Count[k];
      f.Bytes[k] += file.size();
    }
  }
  return f;
}

qint64 KilobytesShown(qint64 bytes) {
  if (bytes <= 0) return bytes;
  if (bytes <= 1000) return 1;
  return bytes / 1024;
}

}  // namespace zeruzi
