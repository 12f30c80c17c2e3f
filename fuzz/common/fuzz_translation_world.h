// fuzz_translation_world.h
//
// The project the translation fuzz targets work on: "A" made from the
// template in a temporary folder, with a French language added and loaded,
// dialogs answered safely, and made afresh every few hundred runs so that
// what one input left behind cannot pile up. Each target seeds its own rows.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "common/fuzz_settings.h"
#include "platform/sys/files.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"
#include "translation/store/tr_language_create.h"

namespace zeruzi::fuzz {

class TAnswerSafely : public IDialogResponder {
 public:
  TDialogAnswer Respond(TDialogRequest& request) override { return SafeAnswer(request); }
};

struct TTranslationWorld {
  QTemporaryDir dir;
  QString project, language;
  std::unique_ptr<Tdm> module;
  int runs = 0;
  // Rows added to the project before the language is made, and to the
  // language once it is loaded.
  std::function<void(Tdm&)> SeedProject, SeedLanguage;

  void OpenFreshProject() {
    if (module) module->CloseProjectDatabase();
    module = std::make_unique<Tdm>();
    module->Hooks.Sleep = [](int) {};
    dm = module.get();
    QDir(dir.filePath(QStringLiteral("A"))).removeRecursively();
    QDir().mkpath(dir.filePath(QStringLiteral("A/Images")));
    FileCopy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR "/Templates/MasterDatabase.mdb"), project);
    QFile::setPermissions(project, QFile::ReadOwner | QFile::WriteOwner);
    module->OpenProjectDatabase(project, false);
    module->db->Execute(QStringLiteral("UPDATE Project SET Project='A'"));
    module->ds->Requery();
    if (SeedProject) SeedProject(*module);
    TNewTrLanguage request;
    request.language = QStringLiteral("French");
    request.lid = QStringLiteral("0x040c");
    AddTranslationLanguage(*module, request);
    module->mw.fldTrLanguage = request.language;
    language = dir.filePath(QStringLiteral("A/Translations/French/[A] French.mdb"));
    if (SeedLanguage) SeedLanguage(*module);
  }
};

// The one world of a target, set up at its first input.
inline TTranslationWorld& TranslationWorld(const std::function<void(TTranslationWorld&)>& seed) {
  static TTranslationWorld* world = [&seed] {
    auto* w = new TTranslationWorld;
    w->project = w->dir.filePath(QStringLiteral("A/A.mdb"));
    SetUpFuzzSettings(w->dir.filePath(QStringLiteral("Settings/")));
    InstallDialogResponder(std::make_shared<TAnswerSafely>());
    seed(*w);
    w->OpenFreshProject();
    return w;
  }();
  return *world;
}

}  // namespace zeruzi::fuzz
