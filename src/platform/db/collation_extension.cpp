// collation_extension.cpp
//
// zeruzi-collation: a loadable SQLite extension that registers the JETTEXT
// collation every text column of a project declares, so that the sqlite3
// shell and other SQLite tools can check, sort and change a project the way
// the program does ("sqlite3 -cmd '.load <folder>/zeruzi-collation' X.mdb").
// It registers the program's own comparator, never a copy of it: a tool that
// ordered index entries differently would damage the indexes.
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include "platform/db/jettext.h"

// SQLite derives this name from the file name "zeruzi-collation".
extern "C" __attribute__((visibility("default"))) int sqlite3_zeruzicollation_init(
    sqlite3* db, char** errorMessage, const sqlite3_api_routines* api) {
  SQLITE_EXTENSION_INIT2(api);
  (void)errorMessage;
  return sqlite3_create_collation(db, "JETTEXT", SQLITE_UTF8, nullptr, &zdb::JetTextCollate);
}
