// v2_migration_seam.cpp
#include "store/v2_migration_seam.h"

#include "platform/db/dataset.h"
#include "store/tq_dm.h"

namespace zeruzi {
namespace {
// Keeps the two installed routines in function-local statics, created on first use, so installing
// does not depend on the order of static initialization. Until then the getters return an empty
// std::function, which must be tested before a call.
TV2Migration& Slot() {
  static TV2Migration routine;
  return routine;
}
TV2TranslationMigration& TranslationSlot() {
  static TV2TranslationMigration routine;
  return routine;
}
}  // namespace

void InstallV2TranslationMigration(TV2TranslationMigration routine) { TranslationSlot() = std::move(routine); }
const TV2TranslationMigration& InstalledV2TranslationMigration() { return TranslationSlot(); }

void InstallV2Migration(TV2Migration routine) { Slot() = std::move(routine); }
const TV2Migration& InstalledV2Migration() { return Slot(); }

bool ProjectAwaitsV2Migration(Tdm& dm) {
  // The tests run in this order so that the field is read only from an open dataset with a row.
  return dm.ds && dm.ds->Active() && !dm.ds->IsEmpty() &&
         dm.ds->FieldByName(QStringLiteral("Language")).AsString() == u"Migratev2";
}

}  // namespace zeruzi
