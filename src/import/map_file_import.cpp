// map_file_import.cpp
#include "import/map_file_import.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <optional>
#include <stdexcept>

#include "app/diagnostic_log.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"

namespace zeruzi {
namespace {

// This is a copy of the row as the query found it. An UPDATE does not alter it, so the report can
// still name the old HelpID or ContextString after the change is written.
struct TTopicRow {
  int ID = 0;
  int HelpID = 0;
  QString ContextString;
};

// The condition in where must call its value :V, and both values are bound rather than pasted into
// the SQL. Of several matching topics the one with the lowest ID is returned; exceptId leaves one
// row out of the search.
std::optional<TTopicRow> FindTopic(zdb::TADOConnection& db, const QString& where, const QVariant& value,
                                   int exceptId = 0) {
  zdb::TADOQuery q(nullptr, QStringLiteral("qMapTopic"));
  q.SetConnection(&db);
  q.SetCommandText(QStringLiteral("select ID, HelpID, ContextString from Topics where ") + where +
                   QStringLiteral(" and ID <> :E order by ID"));
  q.Parameters().ParamByName(QStringLiteral("V")).SetValue(value);
  q.Parameters().ParamByName(QStringLiteral("E")).SetValue(exceptId);
  q.Open();
  if (q.IsEmpty()) return std::nullopt;
  return TTopicRow{q.Fields(0).AsInteger(), q.Fields(1).AsInteger(), q.Fields(2).AsString()};
}

// The id text after "0x" as a help id; nothing for text that is no positive
// number of the id's range.
std::optional<int> HexHelpId(const QString& idText) {
  // Text before "0x" is ignored, but text after the digits makes the conversion fail: "0x2710"
  // gives 10000, while "0x2710 x" gives nothing.
  const QString digits = idText.mid(idText.indexOf(QLatin1String("0x")) + 2).trimmed();
  bool ok = false;
  const qlonglong n = digits.toLongLong(&ok, 16);
  // The upper bound is the largest int, so the cast below loses nothing; 0x80000000 is refused
  // instead of turning negative.
  if (!ok || n < 0 || n > 0x7FFFFFFF) return std::nullopt;
  return int(n);
}

QStringList ReadLines(const QString& path) {
  QFile f(path);
  // ImportMapFile catches this and hands the text on as the Error of its result.
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("the map file could not be read");
  const QByteArray bytes = f.readAll();
  // Map files come from C headers: UTF-8 or the system's 8-bit code page.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The decoder does its work only while its result is turned into a QString, so hasError must be
  // asked after this line. Latin-1 then serves as the fallback because it has a character for
  // every byte value and cannot fail.
  QString text = utf8.decode(bytes);
  if (utf8.hasError()) text = QString::fromLatin1(bytes);
  // The pairs go first; otherwise each "\r\n" would become two line ends.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(u'\r', u'\n');
  return text.split(u'\n');
}

}  // namespace

// Lines take effect one by one in file order, and each lookup sees the rows as the lines before it
// left them. The same ContextString given twice therefore ends with the later HelpID, unless
// another topic holds that one.
TMapImportResult ImportMapFile(zdb::TADOConnection& db, const QString& mapFile) {
  TMapImportResult result;
  result.Report << QStringLiteral("Reading in : ") + mapFile;
  try {
    for (const QString& raw : ReadLines(mapFile)) {
      const QString line = raw.trimmed();
      if (!line.startsWith(QLatin1String("#define"))) continue;
      const QString rest = line.mid(7).trimmed();
      const qsizetype blank = rest.indexOf(QRegularExpression(QStringLiteral("\\s")));
      // A define with a name and no value, such as an include guard, is passed over without a
      // report line.
      if (blank < 0) continue;
      const QString cs = rest.left(blank);
      const QString idText = rest.mid(blank).trimmed();
      // A value without "0x" is also passed over silently; only one that has the prefix and does
      // not convert is reported as a problem.
      if (!idText.contains(QLatin1String("0x"))) continue;
      const std::optional<int> id = HexHelpId(idText);
      if (!id) {
        result.Report << QStringLiteral("PROBLEM: Hex HelpID [%1] does not convert to a valid HelpID number.").arg(idText);
        continue;
      }
      const int n = *id;
      // The context string has the first say. The HelpID is searched for only when no topic has
      // this string.
      if (const auto topic = FindTopic(db, QStringLiteral("ContextString = :V"), cs)) {
        if (topic->HelpID == n) {
          result.Report << QStringLiteral("NO CHANGE REQUIRED: ContextString [%1] was found with HelpID [%2]").arg(cs).arg(n);
        } else if (const auto holder = FindTopic(db, QStringLiteral("HelpID = :V"), n, topic->ID)) {
          result.Report << QStringLiteral("NOT CHANGED: HelpID [%1] is already the HelpID of ContextString [%2]; "
                                          "ContextString [%3] keeps HelpID [%4]")
                               .arg(idText, holder->ContextString, cs)
                               .arg(topic->HelpID);
        } else {
          db.Execute(QStringLiteral("UPDATE Topics SET HelpID = ? WHERE ID = ?"), {n, topic->ID});
          ++result.Changed;
          result.Report << QStringLiteral("CHANGED: ContextString [%1] was found and HelpID [%2] was changed to [%3]")
                               .arg(cs)
                               .arg(topic->HelpID)
                               .arg(idText);
        }
      } else if (const auto topic = FindTopic(db, QStringLiteral("HelpID = :V"), n)) {
        if (topic->ContextString != cs) {
          // No topic was found with cs before this point, so the renaming does not give two topics
          // the same context string.
          db.Execute(QStringLiteral("UPDATE Topics SET ContextString = ? WHERE ID = ?"), {cs, topic->ID});
          ++result.Changed;
          result.Report << QStringLiteral("CHANGED: HelpID [%1] was found and ContextString [%2] was changed to [%3]")
                               .arg(idText, topic->ContextString, cs);
        } else {
          result.Report << QStringLiteral("NO CHANGE REQUIRED: HelpID [%1] found with ContextString [%2]").arg(n).arg(cs);
        }
      } else {
        result.Report << QStringLiteral("NOT FOUND: Neither ContextString [%1] nor HelpID [%2] were found in this Project.")
                             .arg(cs)
                             .arg(n);
      }
    }
  } catch (const std::exception& e) {
    // A failure to read the file or a database error ends the loop here; Report and Changed still
    // tell what was done before it.
    result.Error = QString::fromUtf8(e.what());
    MainLog().LogError(QStringLiteral("ImportMapFile exception: ") + result.Error);
  }
  return result;
}

QString MapImportReportPath(const QString& projectDataFolder) {
  return QDir(projectDataFolder).filePath(QStringLiteral("Misc/HM File Import Results.txt"));
}

bool WriteMapImportReport(const QString& path, const QStringList& lines) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  // QSaveFile writes to a temporary file and replaces the old report only in commit, so a failed
  // write leaves the earlier report as it was.
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  // The result of write needs no check here, because QSaveFile remembers a write error and commit
  // then returns false.
  f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
  if (f.commit()) return true;
  MainLog().LogError(QStringLiteral("The map import report could not be written: ") + path);
  return false;
}

}  // namespace zeruzi
