// v2_migration_seam.h
//
// The routine that brings a version-2 project up to date when it is opened.
// The conversion needs the page documents, which live above the store, so
// start-up (and any run that opens projects without the main window, such as
// the command-line compile) installs it here; the opening calls it.
#pragma once

#include <QString>

#include <functional>

namespace zdb {
class TADOConnection;
}

namespace zeruzi {

class Tdm;

// True when the project was converted and its mark cleared; false when the
// conversion failed and left the project as it was.
using TV2Migration = std::function<bool(Tdm& dm)>;

void InstallV2Migration(TV2Migration routine);
const TV2Migration& InstalledV2Migration();

// True while the open project still carries the version-2 mark ("Migratev2"
// in its Project row): it is converted when it opens, and its translation
// languages only after it, since they copy the converted keywords and pages.
bool ProjectAwaitsV2Migration(Tdm& dm);

// The same for one translation language whose TranslatedProject row carries
// ImageIndex 47: the loader of a language calls it once the language's
// database (tr) is open, before it reads the language's rows.
using TV2TranslationMigration = std::function<bool(Tdm& dm, zdb::TADOConnection& tr, const QString& language)>;
void InstallV2TranslationMigration(TV2TranslationMigration routine);
const TV2TranslationMigration& InstalledV2TranslationMigration();

}  // namespace zeruzi
