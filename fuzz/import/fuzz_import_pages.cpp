// fuzz_import_pages.cpp
//
// Imports every page of an arbitrary database into a real project the way the
// import-pages dialog does: the bytes become the source file, opened as a
// project (or, for an odd number of bytes, as a translation database), its
// topics and popups are listed and all of them imported, documents converted,
// links, variables and conditions carried across. Then the same bytes are
// registered as a referenced project and the referenced pages refreshed. Any
// outcome but a clean return (crash, hang, sanitizer report) is a finding.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "app/globals.h"
#include "common/fuzz_settings.h"
#include "import/tq_dm2.h"
#include "import/tq_import_pages.h"
#include "import/tq_referenced_pages.h"
#include "pages/page_controls.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/sys/files.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"

namespace {

using namespace zeruzi;

class TAnswerSafely : public IDialogResponder {
 public:
  TDialogAnswer Respond(TDialogRequest& request) override { return SafeAnswer(request); }
};

struct TWorld {
  QTemporaryDir dir;
  QString project, settings;
  std::unique_ptr<Tdm> module;
  int runs = 0;

  void OpenFreshProject() {
    if (module) module->CloseProjectDatabase();
    module = std::make_unique<Tdm>();
    module->Hooks.Sleep = [](int) {};
    dm = module.get();
    QFile::remove(project);
    FileCopy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR "/Templates/MasterDatabase.mdb"), project);
    module->OpenProjectDatabase(project, false);
  }
};

TWorld& World() {
  static TWorld* world = [] {
    auto* w = new TWorld;
    QDir().mkpath(w->dir.filePath(QStringLiteral("A")));
    QDir().mkpath(w->dir.filePath(QStringLiteral("B/Images")));
    w->project = w->dir.filePath(QStringLiteral("A/A.mdb"));
    zeruzi::fuzz::SetUpFuzzSettings(w->dir.filePath(QStringLiteral("Settings/")));
    RegisterPageControlClasses();
    InstallDialogResponder(std::make_shared<TAnswerSafely>());
    w->OpenFreshProject();
    return w;
  }();
  return *world;
}

QList<int> Ids(zdb::TDataSet* rows) {
  QList<int> ids;
  if (!rows || !rows->Active()) return ids;
  for (rows->First(); !rows->Eof() && ids.size() < 24; rows->Next()) ids << rows->FieldByName(QStringLiteral("ID")).AsInteger();
  return ids;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char name[] = "fuzz_import_pages";
  static char* argv[] = {name, nullptr};
  static bool env = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
  }();
  (void)env;
  static QApplication app(argc, argv);
  TWorld& world = World();
  // The project grows with every import; start again now and then.
  if (++world.runs % 200 == 0) world.OpenFreshProject();
  const bool translation = (size & 1) != 0;
  const QString source =
      world.dir.filePath(translation ? QStringLiteral("B/[B] German.mdb") : QStringLiteral("B/B.mdb"));
  QFile::remove(source);
  {
    QFile f(source);
    if (!f.open(QIODevice::WriteOnly)) return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  try {
    Tdm2 other(nullptr, world.module.get());
    other.SetSlotBusyTimeout(0);
    TImportPagesRequest request;
    request.translation = translation;
    const bool opened =
        translation ? other.OpenTrImportProjectDatabase(source) : other.OpenImportProjectDatabase(source);
    if (opened) {
      request.topicIds = Ids(translation ? other.dsTrIT : other.dsIT);
      request.popupIds = Ids(translation ? other.dsTrIP : other.dsIP);
      ImportPagesFromProject(*world.module, other, request);
    }
    if (!translation) {
      // The same file as a registered project whose pages are referenced.
      zdb::TDataSet& reg = *world.module->dsRegister;
      while (!reg.IsEmpty()) {
        reg.First();
        reg.Delete();
      }
      reg.Insert();
      reg.FieldByName(QStringLiteral("ReferencedProject")).SetAsString(QStringLiteral("B"));
      reg.FieldByName(QStringLiteral("FolderPath")).SetAsString(source);
      reg.Post();
      const int registerId = reg.FieldByName(QStringLiteral("ID")).AsInteger();
      zdb::TDataSet& topics = *world.module->dsT;
      for (int page : {1, 2, 3}) {
        topics.Insert();
        topics.FieldByName(QStringLiteral("ParentID")).SetAsInteger(0);
        topics.FieldByName(QStringLiteral("Title")).SetAsString(QStringLiteral("reference"));
        topics.FieldByName(QStringLiteral("ReferencedProject")).SetAsInteger(registerId);
        topics.FieldByName(QStringLiteral("ReferencedID")).SetAsInteger(page);
        topics.Post();
      }
      Tdm2 referenced(nullptr, world.module.get());
      referenced.SetSlotBusyTimeout(0);
      InitialiseReferencedProjects(*world.module, referenced);
      for (int page : {1, 2, 3})
        (void)CurrentReferencedValue(referenced, registerId, page, true, QStringLiteral("RV"));
    }
  } catch (const zdb::EDatabaseError&) {
  } catch (const std::exception&) {
  }
  return 0;
}
