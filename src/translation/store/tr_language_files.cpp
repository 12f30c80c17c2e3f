// tr_language_files.cpp
#include "translation/store/tr_language_files.h"

#include <QDir>
#include <QFileInfo>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "app/program_folders.h"
#include "platform/db/schema.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"

namespace zeruzi {

namespace {

// Builds the paths of a translation language from the project data folder and the language name,
// and makes or finds what belongs there. The name check comes first: a refused name gives an empty
// path, which the later routines test before adding anything to it. SetTranslationFolders stores
// the results in the shared settings object plIni, where the loading code picks them up.
QString Folder(const QString& path) { return QDir::cleanPath(path); }

}  // namespace

QString TrTranslationsFolder(const QString& projectDataPath) {
  return Folder(projectDataPath + QStringLiteral("/Translations"));
}

bool IsUsableLanguageName(const QString& language) {
  // "." and ".." are refused separately because they would lead to the Translations folder itself
  // or to its parent. Trimming is used just for the blank test; the name is used as typed.
  return !language.trimmed().isEmpty() && IsSafeFileName(language) && language != u"." && language != u"..";
}

QString TrLanguageFolder(const QString& projectDataPath, const QString& language) {
  if (!IsUsableLanguageName(language)) return {};
  return TrTranslationsFolder(projectDataPath) + u'/' + language;
}

QString TrLanguageDatabasePath(const QString& projectDataPath, const QString& projectName, const QString& language) {
  const QString folder = TrLanguageFolder(projectDataPath, language);
  // Without this check an unusable name would give a path starting at the root, such as "/[Manual]
  // ...". A usable one gives "<data>/Translations/French/[Manual] French.mdb".
  if (folder.isEmpty()) return {};
  return folder + QStringLiteral("/[") + projectName + QStringLiteral("] ") + language + QStringLiteral(".mdb");
}

QStringList TrOutputFolderNames() {
  return {QStringLiteral("WinHelp"), QStringLiteral("Images"), QStringLiteral("HtmlHelp"), QStringLiteral("Documents"),
          QStringLiteral("PDF")};
}

bool EnsureTrLanguageFolders(const QString& languageFolder) {
  if (languageFolder.isEmpty()) return false;
  bool ok = true;
  for (const QString& name : TrOutputFolderNames()) {
    const QString folder = languageFolder + u'/' + name;
    // mkpath also makes missing parents, so the language folder comes with its first output
    // folder, and it succeeds when the folder exists. A failure does not stop the loop.
    if (!QDir().mkpath(folder)) {
      MainLog().LogError(QStringLiteral("Could not create the translation folder ") + folder);
      ok = false;
    }
  }
  return ok;
}

void SetTranslationFolders(const QString& projectDataPath, const QString& language) {
  const QString folder = TrLanguageFolder(projectDataPath, language);
  plIni.CurrentTrProjectDataPath = folder;
  plIni.DirSharedImages = Folder(projectDataPath + QStringLiteral("/Images"));
  plIni.DirTrSharedImages = plIni.DirSharedImages;
  // For a refused name the output folders keep their former values; CurrentTrProjectDataPath is
  // already empty by now.
  if (folder.isEmpty()) return;
  plIni.DirTrWinHelp = folder + QStringLiteral("/WinHelp");
  plIni.DirTrHtmlHelp = folder + QStringLiteral("/HtmlHelp");
  plIni.DirTrHtmlHelpImages = folder + QStringLiteral("/Images");
  plIni.DirTrDoc = folder + QStringLiteral("/Documents");
  plIni.DirTrPDF = folder + QStringLiteral("/PDF");
  plIni.DirTrWeb = folder + QStringLiteral("/Web");
  plIni.DirTrWebImages = plIni.DirTrWeb + QStringLiteral("/Images");
  plIni.DirTrPocketPC = folder + QStringLiteral("/PocketPC");
  plIni.DirTrPocketPCImages = plIni.DirTrPocketPC + QStringLiteral("/Images");
}

QString TrMasterTemplate() {
  QString templates = plIni.DirTemplates;
  if (templates.isEmpty()) templates = JoinPath(ProgramDataFolder(), QStringLiteral("Templates"));
  const QString target = JoinPath(templates, QStringLiteral("TrMaster.mdb"));
  if (QFileInfo(target).isFile()) return target;
  const QString shipped = JoinPath(JoinPath(ProgramDataFolder(), QStringLiteral("Templates")), QStringLiteral("TrMaster.mdb"));
  QDir().mkpath(templates);
  // With the default templates folder, shipped and target are the same path, already found missing
  // above, so control falls through to building the file from the schema.
  if (QFileInfo(shipped).isFile() && FileCopy(shipped, target) && QFileInfo(target).isFile()) return target;
  try {
    zdb::CreateTemplateFile(templates, QStringLiteral("TrMaster.mdb"));
    return target;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TrMaster.mdb could not be made: ") + QString::fromUtf8(e.what()));
  }
  return {};
}

}  // namespace zeruzi
