// tr_language_create.h
//
// Adding a translation language: its database is copied from the template
// beside the project, every section of the base (the project's own language
// or another translation of it) is copied into it with original and
// translated texts alike, the counters and the first revision "1.0" with its
// log are written, the language's row joins the project's language list, and
// the language's folders and images are made. The language database and the
// project database change together or not at all: the work runs in one
// transaction spanning both files, and a run that made the database file
// removes it again when it fails.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace zeruzi {

namespace rv {
class TRVStyle;
}
class Tdm;

struct TNewTrLanguage {
  QString language;        // the name, unique among the project's languages
  QString lid;             // "0x040c" or free text
  bool useBase = true;     // false: otherLanguage gives the originals
  QString otherLanguage;
  // Called once per row of the long sections, so a window can repaint.
  std::function<void()> processMessages;
  // The progress text of each section, and of each page, keyword, variable
  // and string as it is copied.
  std::function<void(const QString& status)> progress{};
};

struct TTrAddResult {
  bool ok = false;
  QString message;        // why it failed (already shown to the user)
  QString databasePath;
  QStringList logLines;   // the revision log as plain lines
};

TTrAddResult AddTranslationLanguage(Tdm& dm, const TNewTrLanguage& request);

// The log of a revision (TranslatedRevisions.Log) as plain lines.
QStringList RevisionLogLines(const QByteArray& stored);

// Gives a style sheet the two text styles revision logs use: 11 for plain
// lines, 12 (bold, white on red) for lines that report a change.
void PrepareRevisionLogStyles(rv::TRVStyle& style);

}  // namespace zeruzi
