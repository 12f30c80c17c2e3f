// html_help_files.cpp
#include "editing/html_help_files.h"

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/sys/codepage.h"

namespace zeruzi {

// Reads, extends and stores the Project row's list of extra help files. AddHtmlHelpProjectFile
// decodes the stored bytes, looks for the entry and, when it is new, writes the whole list back. A
// list in another encoding becomes UTF-16LE with that write, while a list that already has the
// entry keeps its bytes.
QStringList HtmlHelpFileLines(const QByteArray& stored) {
  QString text;
  if (stored.startsWith("\xff\xfe"))
    text = QString::fromUtf16(reinterpret_cast<const char16_t*>(stored.constData() + 2), (stored.size() - 2) / 2);
  else if (stored.startsWith("\xef\xbb\xbf"))
    text = QString::fromUtf8(stored.mid(3));
  else
    text = CodePageToWide(stored, SystemAnsiCodePage());
  if (text.contains(QChar(0x266A))) {
    text.remove(QChar(0x266A));
    text.replace(QChar(0x25D9), u'\n');
  }
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList lines = text.split(u'\n');
  while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

QByteArray StoredHtmlHelpFileLines(const QStringList& lines) {
  const QString text = lines.join(QStringLiteral("\r\n"));
  QByteArray out("\xff\xfe", 2);
  // size() counts 16-bit units, so "a.css" adds 10 bytes to the 2 of the mark.
  out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  return out;
}

bool AddHtmlHelpProjectFile(zdb::TADOConnection& db, const QString& entry) {
  zdb::TADODataSet rows(nullptr, QStringLiteral("dsHhpFiles"));
  rows.SetConnection(&db);
  rows.SetCommandText(QStringLiteral("select HhpFiles from Project"));
  rows.Open();
  // False stands for a missing Project row as well as for an entry already listed.
  if (rows.Eof()) return false;
  QStringList lines = HtmlHelpFileLines(rows.FieldByName(QStringLiteral("HhpFiles")).AsBytes());
  rows.Close();
  for (const QString& line : lines) {
    QString name = line.trimmed();
    if (name.startsWith(u'?')) name.remove(0, 1);
    if (name.compare(entry, Qt::CaseInsensitive) == 0) return false;
  }
  lines << entry;
  db.Execute(QStringLiteral("UPDATE Project SET HhpFiles = ?"), {StoredHtmlHelpFileLines(lines)});
  return true;
}

}  // namespace zeruzi
