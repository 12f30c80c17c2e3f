// tr_xml_lists.h
//
// The translation list files a translator gets as XML: the contents titles,
// the index keywords, the strings and the general texts (help windows,
// project titles, documentation and web site titles) of one language. A list
// file is plain lines in UTF-8 with a byte-order mark and CR LF: a declaration,
// a start line naming the project and the language, one line per entry
// ("<contentsentry id="7">title</contentsentry>"), and the end line. Values
// are written as they stand (only the strings file writes "&" as "&amp;"),
// so the reader never parses the file as XML: it reads the file once and
// takes an entry only where its opening tag starts a line, the value running
// to the next closing tag of that element. A value that holds a tag of its
// own ("<", "&", even a whole "<contentsentry id="2">") therefore never
// shadows another entry. Tags, ids, project and language names compare
// without regard to case, in Unicode.
//
// The importers write the language's rows on its own database in one
// transaction; an import that raises statuses recounts that section's
// counters, so the status display never disagrees with the rows.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace zeruzi {

class Tdm;

// One list file read once: its entries by element and id.
class TTrXmlList {
 public:
  enum class Check { Ok, NotOurXml, OtherLanguage };

  // Reads bytes (UTF-8, a leading mark skipped) for project and language.
  static Check Read(const QByteArray& bytes, const QString& project, const QString& language, TTrXmlList& out);

  struct TEntry {
    QString value;
    qsizetype position = 0;  // where the opening tag starts
    qsizetype end = 0;       // just after the closing tag
  };
  // The first entry of element with id (empty for none) at or after from.
  std::optional<TEntry> Find(const QString& element, const QString& id = {}, qsizetype from = 0) const;
  int Count() const { return FCount; }

 private:
  QHash<QString, QList<TEntry>> FEntries;  // lower-case "element\x1fid" -> entries in file order
  int FCount = 0;
};

// The lines of a list file as bytes: mark, declaration, start line, entries, end.
QByteArray TrXmlListBytes(const QString& project, const QString& language, const QStringList& entries);
// One entry line: "<element id="id">value</element>" (no id attribute for an empty id).
QString TrXmlListEntry(const QString& element, const QString& id, const QString& value);

// What a list import did.
struct TTrXmlImport {
  TTrXmlList::Check check = TTrXmlList::Check::Ok;
  bool ok = false;          // the file was read and its values taken
  int changed = 0;          // rows written
  QString error;            // a failure's text (logged)
};

// The language the routines work on: its name, the project's name, the
// revision filter of an export ("" for every row) and whether the web site
// texts go with the general texts.
struct TTrXmlScope {
  QString project;
  QString language;
  QString revision;
  bool website = true;
};

// The scope of the loaded language (project name from the project row).
TTrXmlScope TrXmlScope(Tdm& dm, const QString& language);

// Writers: false (with error) when the file could not be written.
bool ExportContentsToXml(Tdm& dm, const TTrXmlScope& scope, const QString& fileName, QString* error = nullptr);
bool ExportIndexToXml(Tdm& dm, const TTrXmlScope& scope, const QString& fileName, QString* error = nullptr);
bool ExportStringsToXml(Tdm& dm, const TTrXmlScope& scope, const QString& fileName, QString* error = nullptr);
bool ExportGeneralSettingsToXml(Tdm& dm, const TTrXmlScope& scope, const QString& fileName, QString* error = nullptr);

// Readers. A file that is not ours or not for this project and language
// changes nothing (check says which).
TTrXmlImport ImportContentsFromXml(Tdm& dm, const TTrXmlScope& scope, const QString& fileName);
TTrXmlImport ImportIndexFromXml(Tdm& dm, const TTrXmlScope& scope, const QString& fileName);
TTrXmlImport ImportStringsFromXml(Tdm& dm, const TTrXmlScope& scope, const QString& fileName);
TTrXmlImport ImportGeneralSettingsFromXml(Tdm& dm, const TTrXmlScope& scope, const QString& fileName);

}  // namespace zeruzi
