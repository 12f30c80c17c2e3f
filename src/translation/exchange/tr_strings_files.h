// tr_strings_files.h
//
// The strings exchange files of the strings tab. A strings text file is
// UTF-16 little-endian with a byte-order mark and CR LF, one line per string:
// identifier, delimiter, text. The delimiter comes from a pattern holding the
// reserved words "[STRING_ID]" and "[STRING]": everything else of the pattern,
// joined in order. The export writes the open language's translations in
// StringID order; the import reads a file into the project's own strings
// (new identifiers are added, known ones replaced, a repeated identifier
// leaves its last string), in one transaction, reading the file once and
// matching identifiers through one lookup rather than a search per line.
// The strings XML file is the list file of tr_xml_lists.h.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace zeruzi {

class Tdm;

inline const QString kDefaultStringsPattern = QStringLiteral("[STRING_ID]=[STRING]");

struct TStringsPattern {
  QString pattern;        // the pattern in force (the default for a short one)
  bool replaced = false;  // a stored pattern of two characters or fewer was replaced by the default
  QString missingWord;    // "[STRING_ID]" or "[STRING]" when the pattern lacks it
  QString delimiter;      // "" when the pattern leaves none
  bool Usable() const { return missingWord.isEmpty() && !delimiter.isEmpty(); }
};
TStringsPattern ReadStringsPattern(const QString& stored);

// The text file of rows (identifier, text), UTF-16LE with a mark.
QByteArray StringsTextFile(const QList<QPair<QString, QString>>& rows, const QString& delimiter);

// The usable lines of a strings text file: split at the first delimiter
// (exact, case-sensitive); lines without it, with an empty identifier or an
// empty string are skipped. Little-endian unless a mark says big-endian; CR
// LF, CR and LF end a line. A file without a UTF-16 mark is read as UTF-16LE
// too, so an 8-bit file yields no usable line.
QList<QPair<QString, QString>> ParseStringsTextFile(const QByteArray& bytes, const QString& delimiter);

// The open language's translations in StringID order (a Null translation is empty).
QList<QPair<QString, QString>> TranslatedStringRows(Tdm& dm, const QString& language);

// Writes the language's strings file; false with error.
bool ExportTranslatedStrings(Tdm& dm, const QString& language, const QString& fileName, const QString& delimiter, QString* error = nullptr);

struct TStringsImportResult {
  bool read = false;  // the file could be read
  int count = 0;      // lines stored
  QString error;      // a failure (everything rolled back)
};
// Reads fileName into the project's Strings table.
TStringsImportResult ImportProjectStringsFile(Tdm& dm, const QString& fileName, const QString& delimiter);

}  // namespace zeruzi
