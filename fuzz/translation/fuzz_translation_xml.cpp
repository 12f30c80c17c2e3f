// fuzz_translation_xml.cpp
//
// Takes arbitrary bytes as a file a translator sends back, for a project
// with one language. Built three times:
// - ZERUZI_FUZZ_XML_LISTS: the bytes are a translation list file, read by
//   the contents, index, strings and general-texts imports. When the first
//   byte is odd the declaration and the start line of this project and
//   language are put before the rest, so the reader reaches the entries.
// - ZERUZI_FUZZ_XML_PAGES: the bytes are a page file named after the
//   language's topic, and also a documentation and a variables file.
// - ZERUZI_FUZZ_STRINGS_FILE: the bytes are a strings text file, parsed and
//   read into the project's strings.
// Any outcome but a clean return (crash, hang, sanitizer report) is a finding.
// With ZERUZI_FUZZ_WRITE_SEED naming a folder, the pages target writes the
// language's page files there and exits (a seed).
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/fuzz_settings.h"
#include "common/fuzz_translation_world.h"
#include "platform/db/connection.h"
#include "platform/sys/files.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"
#include "translation/exchange/tr_strings_files.h"
#include "translation/exchange/tr_xml_documents.h"
#include "translation/exchange/tr_xml_lists.h"
#include "translation/store/tr_language_create.h"

namespace {

using namespace zeruzi;

#if defined(ZERUZI_FUZZ_XML_LISTS)
constexpr char kTargetName[] = "fuzz_translation_xml_lists";
#elif defined(ZERUZI_FUZZ_XML_PAGES)
constexpr char kTargetName[] = "fuzz_translation_xml_pages";
#else
constexpr char kTargetName[] = "fuzz_strings_file";
#endif

using TWorld = zeruzi::fuzz::TTranslationWorld;

TWorld& World() {
  return zeruzi::fuzz::TranslationWorld([](TWorld& world) {
    world.SeedProject = [](Tdm& module) {
      module.db->Execute(QStringLiteral("INSERT INTO Topics (ParentID, Sequence, Title, PageType, ContextString) VALUES (0, 1, 'One', 'T', 'One')"));
      module.db->Execute(QStringLiteral("INSERT INTO Strings (StringID, String) VALUES ('S', 'x')"));
    };
    world.SeedLanguage = [](Tdm& module) {
      module.dbTr->Execute(QStringLiteral("INSERT INTO TranslatedKeys (ID, TrLanguage, StatusIndex, KeywordOriginal) VALUES (1, 'French', 0, 'k')"));
      module.dbTr->Execute(QStringLiteral("INSERT INTO TranslatedStrings (ID, TrLanguage, StatusIndex, StringID, OriginalString) VALUES (1, 'French', 0, 'S', 'x')"));
      module.dbTr->Execute(QStringLiteral("INSERT INTO TranslatedVariables (ID, TrLanguage, StatusIndex, Variable) VALUES (1, 'French', 0, 'V')"));
    };
  });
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
  if (++world.runs % 500 == 0) world.OpenFreshProject();
  Tdm& dm = *world.module;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const QString folder = world.dir.filePath(QStringLiteral("input"));
  QDir().mkpath(folder);
  const auto write = [&](const QString& name, const QByteArray& content) {
    const QString file = QDir(folder).filePath(name);
    QFile f(file);
    if (f.open(QIODevice::WriteOnly)) f.write(content);
    return file;
  };
  TTrXmlScope scope;
  scope.project = QStringLiteral("A");
  scope.language = QStringLiteral("French");
#if defined(ZERUZI_FUZZ_XML_LISTS)
  QByteArray list = bytes;
  if (size > 0 && (data[0] & 1)) list = TrXmlListBytes(scope.project, scope.language, {}).replace("</topic>\r\n", "") + bytes.mid(1);
  const QString file = write(QStringLiteral("list.xml"), list);
  TTrXmlList parsed;
  (void)TTrXmlList::Read(list, scope.project, scope.language, parsed);
  (void)ImportContentsFromXml(dm, scope, file);
  (void)ImportIndexFromXml(dm, scope, file);
  (void)ImportStringsFromXml(dm, scope, file);
  (void)ImportGeneralSettingsFromXml(dm, scope, file);
#elif defined(ZERUZI_FUZZ_XML_PAGES)
  static bool seeded = [&] {
    const QByteArray seed = qgetenv("ZERUZI_FUZZ_WRITE_SEED");
    if (seed.isEmpty()) return false;
    QDir().mkpath(QString::fromLocal8Bit(seed));
    (void)ExportTrPageFiles(dm, scope, QString::fromLocal8Bit(seed));
    std::exit(0);
  }();
  (void)seeded;
  const QString page = write(TrPageFileName(TTrXmlPageKind::Topic, QStringLiteral("One")), bytes);
  QList<TTrXmlLogLine> log;
  try {
    (void)ImportTrPageFiles(dm, scope, folder, log);
  } catch (const std::exception&) {
    // A failed import is reported by its caller; only crashes count here.
  }
  (void)ImportTrDocFromXml(dm, scope, page);
  (void)ImportTrVariablesFromXml(dm, scope, page);
#else
  (void)ParseStringsTextFile(bytes, QStringLiteral("="));
  (void)ParseStringsTextFile(bytes, QStringLiteral(" -> "));
  (void)ImportProjectStringsFile(dm, write(QStringLiteral("strings.txt"), bytes), QStringLiteral("="));
#endif
  return 0;
}
