// tr_strings_files.cpp
#include "translation/exchange/tr_strings_files.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>

#include <stdexcept>

#include "app/diagnostic_log.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "store/tq_dm.h"
#include "translation/exchange/tr_xml_rows.h"

namespace zeruzi {

// Turns translated strings into a delimited UTF-16 text file and reads such a file back into the
// project's own strings. A stored pattern is first reduced to a delimiter, and that same delimiter
// has to be used for writing and for parsing. Export takes rows from the language database, builds
// all bytes in memory and replaces the target file in one step. Import parses the whole file
// before it opens a transaction, so a file with no usable line never touches the database.
TStringsPattern ReadStringsPattern(const QString& stored) {
  TStringsPattern result;
  result.pattern = stored;
  if (stored.size() <= 2) {
    result.pattern = kDefaultStringsPattern;
    result.replaced = true;
  }
  if (!result.pattern.contains(QStringLiteral("[STRING_ID]"))) {
    result.missingWord = QStringLiteral("[STRING_ID]");
    return result;
  }
  // "[STRING]" is not part of "[STRING_ID]", because the bracket closes elsewhere, so the two
  // checks are independent of each other.
  if (!result.pattern.contains(QStringLiteral("[STRING]"))) {
    result.missingWord = QStringLiteral("[STRING]");
    return result;
  }
  // Text after the second word joins the delimiter too: "[STRING_ID] = [STRING];" gives " = ;".
  // "[STRING_ID][STRING]" leaves nothing, and Usable() is then false.
  result.delimiter = QString(result.pattern).remove(QStringLiteral("[STRING_ID]")).remove(QStringLiteral("[STRING]"));
  MainLog().LogMessage(QStringLiteral("stDelimiter=") + result.delimiter);
  return result;
}

QByteArray StringsTextFile(const QList<QPair<QString, QString>>& rows, const QString& delimiter) {
  QString text;
  for (const auto& [id, value] : rows) {
    text += id;
    text += delimiter;
    // A translation with line breaks becomes several lines.
    text += QString(value).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n').replace(u'\n', QStringLiteral("\r\n"));
    text += QStringLiteral("\r\n");
  }
  // The length is passed explicitly and the low byte goes first, so "A" (U+0041) is written as 41
  // 00. A character outside the basic plane is already two units in a QString and becomes four
  // bytes.
  QByteArray bytes("\xFF\xFE", 2);
  bytes.reserve(2 + text.size() * 2);
  for (const QChar c : text) {
    bytes.append(char(c.unicode() & 0xFF));
    bytes.append(char(c.unicode() >> 8));
  }
  return bytes;
}

QList<QPair<QString, QString>> ParseStringsTextFile(const QByteArray& bytes, const QString& delimiter) {
  QList<QPair<QString, QString>> rows;
  if (delimiter.isEmpty()) return rows;
  bool bigEndian = false;
  qsizetype start = 0;
  if (bytes.startsWith("\xFF\xFE")) {
    start = 2;
  } else if (bytes.startsWith("\xFE\xFF")) {
    bigEndian = true;
    start = 2;
  }
  QString text;
  text.reserve((bytes.size() - start) / 2);
  // A single odd byte at the end of the file is dropped.
  for (qsizetype i = start; i + 1 < bytes.size(); i += 2) {
    const uchar a = uchar(bytes[i]), b = uchar(bytes[i + 1]);
    text.append(QChar(bigEndian ? char16_t((a << 8) | b) : char16_t((b << 8) | a)));
  }
  qsizetype at = 0;
  // The end of the text also ends a line, so a last line without a line break is still taken.
  while (at <= text.size()) {
    qsizetype end = at;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
    const QStringView line = QStringView(text).mid(at, end - at);
    const qsizetype split = line.indexOf(delimiter);
    // -1 means no delimiter and 0 an empty identifier; both are passed over. With "=" the line
    // "Key=a=b" splits at 3 into "Key" and "a=b", so the delimiter may occur again in the text.
    if (split > 0) {
      const QStringView value = line.mid(split + delimiter.size());
      if (!value.isEmpty()) rows.append({line.left(split).toString(), value.toString()});
    }
    if (end >= text.size()) break;
    at = end + (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
  }
  return rows;
}

QList<QPair<QString, QString>> TranslatedStringRows(Tdm& dm, const QString& language) {
  QList<QPair<QString, QString>> rows;
  TTrRows tr(dm);
  tr.Language().Each(QStringLiteral("SELECT StringID, TranslatedString FROM TranslatedStrings WHERE TrLanguage=? ORDER BY StringID"), {language},
                     [&rows](const QVariantHash& row) {
                       rows.append({row.value(QStringLiteral("StringID")).toString(), row.value(QStringLiteral("TranslatedString")).toString()});
                     });
  return rows;
}

bool ExportTranslatedStrings(Tdm& dm, const QString& language, const QString& fileName, const QString& delimiter, QString* error) {
  try {
    // QSaveFile writes beside the target and replaces it in commit(), so a failed export leaves an
    // earlier file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(StringsTextFile(TranslatedStringRows(dm, language), delimiter)) < 0 || !file.commit())
      throw std::runtime_error(file.errorString().toStdString());
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnExportStringsClick exception: ") + QString::fromUtf8(e.what()));
    if (error) *error = QString::fromUtf8(e.what());
    return false;
  }
}

TStringsImportResult ImportProjectStringsFile(Tdm& dm, const QString& fileName, const QString& delimiter) {
  TStringsImportResult result;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    result.error = file.errorString();
    return result;
  }
  const QList<QPair<QString, QString>> lines = ParseStringsTextFile(file.readAll(), delimiter);
  result.read = true;
  if (lines.isEmpty()) return result;
  TSqlRunner sql(dm.db->Handle());
  // Identifiers are matched exactly, including case. Should the table hold one twice, the row read
  // last is the one updated.
  QHash<QString, qint64> known;
  sql.Each(QStringLiteral("SELECT ID, StringID FROM Strings"), {}, [&known](const QVariantHash& row) {
    known.insert(row.value(QStringLiteral("StringID")).toString(), row.value(QStringLiteral("ID")).toLongLong());
  });
  dm.db->BeginTrans();
  try {
    const QString now = Now();
    for (const auto& [id, value] : lines) {
      const auto found = known.constFind(id);
      if (found != known.constEnd()) {
        // Text beyond 255 UTF-16 units is cut off, here and in the INSERT.
        sql.Exec(QStringLiteral("UPDATE Strings SET String=?, Modified=? WHERE ID=?"), {value.left(255), now, *found});
      } else {
        sql.Exec(QStringLiteral("INSERT INTO Strings (StringID, String, Modified) VALUES (?,?,?)"), {id, value.left(255), now});
        // Entering the new row makes a repeated identifier update it instead of adding a second
        // one. Two lines with the same new identifier thus give one row but a count of 2.
        known.insert(id, sqlite3_last_insert_rowid(dm.db->Handle()));
      }
      ++result.count;
    }
    dm.db->CommitTrans();
    dm.db->NoteWrite();
    MainLog().LogMessage(QStringLiteral("File read in successfully"));
  } catch (const std::exception& e) {
    // read stays true after a rollback; the caller tells this failure from an unreadable file by
    // that flag.
    dm.db->RollbackTrans();
    result.count = 0;
    result.error = QString::fromUtf8(e.what());
    MainLog().LogError(QStringLiteral("btnImportStringsClick exception: ") + result.error);
  }
  if (dm.dsStrings && dm.dsStrings->Active()) dm.dsStrings->Requery();
  return result;
}

}  // namespace zeruzi
