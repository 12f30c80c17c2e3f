// fuzz_language_package.cpp
//
// Takes arbitrary bytes as a package for a project with one language. Built
// twice: as a revision package merged the way opening the project does, and
// (with ZERUZI_FUZZ_RETURN_PACKAGE) as a translator's return package taken
// back the way Import from Translator does. For an even number of bytes they
// are the package's database (zipped here as the first member, so the merge
// reaches the database checks and the tables), for an odd number the bytes
// are the zip itself. Any outcome but a clean return (crash, hang, sanitizer
// report) is a finding. With ZERUZI_FUZZ_WRITE_SEED set to a file name, the
// target writes a valid package database there and exits.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <sqlite3.h>

#include "common/fuzz_settings.h"
#include "common/fuzz_translation_world.h"
#include "platform/db/jettext.h"
#include "platform/sys/files.h"
#include "platform/ui/modal.h"
#include "platform/zip/zip.h"
#include "store/tq_dm.h"
#include "translation/store/tr_language_create.h"
#include "translation/exchange/tr_import_package.h"
#include "translation/store/tr_revision_import.h"

namespace {

using namespace zeruzi;

#ifdef ZERUZI_FUZZ_RETURN_PACKAGE
constexpr char kTargetName[] = "fuzz_translator_package";
constexpr char kSeedTemplate[] = ZERUZI_PROGRAM_DATA_DIR "/Templates/MasterImport.mdb";
constexpr char kPackageFile[] = "return.zip";
constexpr char kDatabaseMember[] = "MasterImport.mdb";
#else
constexpr char kTargetName[] = "fuzz_revision_package";
constexpr char kSeedTemplate[] = ZERUZI_PROGRAM_DATA_DIR "/Templates/MasterExport.mdb";
constexpr char kPackageFile[] = "A/TrRevision.zip";
constexpr char kDatabaseMember[] = "package.mdb";
#endif

using TWorld = zeruzi::fuzz::TTranslationWorld;

TWorld& World() {
  return zeruzi::fuzz::TranslationWorld([](TWorld& world) {
    world.SeedProject = [](Tdm& module) {
      module.db->Execute(QStringLiteral("INSERT INTO Topics (ParentID, Sequence, Title, PageType) VALUES (0, 1, 'One', 'T')"));
      module.db->Execute(QStringLiteral("INSERT INTO Keys (ParentID, Sequence, Keyword) VALUES (0, 1, 'Key')"));
    };
  });
}

// A package database of the world's language with a few changes.
void WriteSeed(TWorld& world, const QString& file) {
  QFile::remove(file);
  FileCopy(QString::fromUtf8(kSeedTemplate), file);
  QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
  sqlite3* db = nullptr;
  sqlite3_open(QFile::encodeName(file).constData(), &db);
  zdb::RegisterJetFunctions(db);
  QStringList statements = {QStringLiteral("ATTACH DATABASE '%1' AS tr").arg(world.language),
                            QStringLiteral("ATTACH DATABASE '%1' AS proj").arg(world.project),
                            QStringLiteral("INSERT INTO main.TranslatedProject SELECT * FROM proj.TranslatedProject")};
  for (const char* table : {"TranslatedRevisions", "TranslatedDocumentation", "TranslatedKeys", "TranslatedPopups", "TranslatedStrings",
                            "TranslatedTopics", "TranslatedVariables", "TranslatedWebsite", "TranslatedWindows"})
    statements << QStringLiteral("INSERT INTO main.%1 SELECT * FROM tr.%1").arg(QString::fromLatin1(table));
  statements << QStringLiteral("UPDATE main.TranslatedKeys SET KeywordOriginal='Key 2', TrRevision='1.1'")
             << QStringLiteral("UPDATE main.TranslatedTopics SET ModifiedDateTime='2030-01-01T00:00:00.000', StatusIndex=2")
             << QStringLiteral("INSERT INTO main.TranslatedStrings (TrLanguage, ID, StringID, OriginalString) VALUES ('French', 7, 'S', 'x')")
             << QStringLiteral("DETACH DATABASE tr") << QStringLiteral("DETACH DATABASE proj") << QStringLiteral("VACUUM");
  for (const QString& sql : statements) sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char name[sizeof kTargetName];
  std::memcpy(name, kTargetName, sizeof kTargetName);
  static char* argv[] = {name, nullptr};
  static bool env = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
  }();
  (void)env;
  static QGuiApplication app(argc, argv);
  TWorld& world = World();
  static bool seeded = [&world] {
    const QByteArray seed = qgetenv("ZERUZI_FUZZ_WRITE_SEED");
    if (seed.isEmpty()) return false;
    WriteSeed(world, QString::fromLocal8Bit(seed));
    std::exit(0);
  }();
  (void)seeded;
  // The language grows with every merge; start again now and then.
  if (++world.runs % 100 == 0) world.OpenFreshProject();
  const QString package = world.dir.filePath(QString::fromLatin1(kPackageFile));
  QFile::remove(package);
  const QString work = world.dir.filePath(QStringLiteral("input"));
  QDir().mkpath(work);
  const QString input = work + QStringLiteral("/input.bin");
  {
    QFile f(size & 1 ? package : input);
    if (!f.open(QIODevice::WriteOnly)) return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  if ((size & 1) == 0) {
    TZipBuildSpec spec;
    spec.namedMembers = {{QString::fromLatin1(kDatabaseMember), input}};
    spec.archivePath = package;
    if (!BuildZip(spec)) return 0;
  }
#ifdef ZERUZI_FUZZ_RETURN_PACKAGE
  TTrImportRequest request;
  request.packagePath = package;
  request.language = QStringLiteral("French");
  (void)ImportTranslatorPackage(*world.module, request);
#else
  TTrRevisionRequest request;
  request.packagePath = package;
  (void)ProcessRevision(*world.module, request);
#endif
  return 0;
}
