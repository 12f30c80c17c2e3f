// tr_compact.h
//
// Compacting the loaded language's database. The database is closed, copied
// compacted into a work file beside it, the original kept as "<name>.Backup"
// (an older backup is replaced) and the compacted copy put under the
// original name; then the language is loaded again. A database another
// connection holds open is left exactly as it was, and so is any file when
// the compaction itself fails: nothing moves before a good copy exists.
#pragma once

#include <QString>

namespace zeruzi {

class Tdm;

struct TTrCompactResult {
  enum class Kind { Compacted, NoLanguage, Missing, InUse, Failed };
  Kind kind = Kind::NoLanguage;
  QString database;  // the language database's path
  qint64 oldSize = 0;
  qint64 newSize = 0;
  QString error;  // Failed: what went wrong
};

// The path of the loaded language's database ("" when none is loaded).
QString LoadedTrDatabasePath(Tdm& dm);

// Compacts the database of language (the loaded one) and loads it again.
TTrCompactResult CompactTranslationDatabase(Tdm& dm, const QString& language);

}  // namespace zeruzi
