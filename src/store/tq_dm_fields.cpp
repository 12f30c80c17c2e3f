// tq_dm_fields.cpp
//
// Bringing the open project's row and project store into the main window's
// fields and flags (LoadProjectFields), the repair of the most needed values
// when the store cannot be read, the help-window names and the context-string
// rules. The main window shows the values through the ShowProjectFields hook.
#include "store/tq_dm.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

#include "app/contextstrings.h"
#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/program_folders.h"
#include "app/settings_keys.h"
#include "platform/sys/codepage.h"
#include "platform/sys/paths.h"
#include "platform/sys/process.h"
#include "store/property_indexes.h"
#include "store/v2_migration_seam.h"

namespace zeruzi {

namespace {

// The status images folder of the author's own settings while an opened
// project names a folder of its own in its place.
std::optional<QString>& AuthorsStatusImagesFolder() {
  static std::optional<QString> folder;
  return folder;
}

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// A store that cannot be read is kept beside the project before anything
// writes over it, so its items can still be rescued by hand.
void KeepDamagedStore(const QByteArray& bytes) {
  if (plIni.CurrentProjectDataPath.isEmpty()) return;
  const QString folder = plIni.CurrentProjectDataPath + QStringLiteral("Misc");
  QDir().mkpath(folder);
  QFile file(JoinPath(folder, QStringLiteral("Properties.damaged")));
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

// Compiler setting: the folder (or program) of item index from the settings
// key, moved to the program's own Compilers folder when the user's one lacks
// the program and the Compilers folder has it.
void LoadCompilerFolder(Tdm& module, int index, const QString& key, const QString& program) {
  const QString ini = plIni.IniFile;
  module.SetProjectProperty(index, IniReadString(ini, QStringLiteral("Settings"), key, QString()));
  const QString configured = module.GetProjectProperty(index);
  const QString bundled = JoinPath(ProgramDataFolder(), QStringLiteral("Compilers"));
  const bool found = QFileInfo(configured).isFile() || QFileInfo::exists(JoinPath(configured, program));
  if (!found && QFileInfo::exists(JoinPath(bundled, program))) {
    MainLog().LogMessage(
        QStringLiteral("User must have changed install folders, adjusting compiler locations automatically"));
    IniWriteString(ini, QStringLiteral("Settings"), key, bundled);
    module.SetProjectProperty(index, IniReadString(ini, QStringLiteral("Settings"), key, QString()));
  }
}

}  // namespace

bool Tdm::LoadProjectFields() {
  try {
    MainLog().LogMessage(QStringLiteral("LoadProjectFields"));
    MainLog().LogMessage(QStringLiteral("------------------------"));
    MainLog().LogMessage(QStringLiteral("LoadProjectFields BEGIN"));
    if (WS_TEMPFILE.isEmpty()) WS_TEMPFILE = ConfiguredTempFileName();

    const QString project = ds->FieldByName(QStringLiteral("Project")).AsString();
    mw.fldProject = project;
    plIni.ProjectName = project;
    // The program's name and the project's, whatever was open before.
    mw.Caption = QStringLiteral("Zeruzi - ") + project;
    TopicLockFile = plIni.CurrentProjectDataPath + project + QStringLiteral(".TopicLocks");
    PopupLockFile = plIni.CurrentProjectDataPath + project + QStringLiteral(".PopupLocks");

    // The store travels from the field in memory: one instance's scratch file
    // is not shared with anybody, and nothing needs it on disk.
    const QByteArray stored = ds->FieldByName(QStringLiteral("Properties")).AsBytes();
    QStringList items;
    rvProperties.Clear();
    if (!TPropertyStore::TryParseStoredBytes(stored, items)) {
      MainLog().LogError(QStringLiteral("LoadProjectFields: SaveToFile exception: the project properties are damaged (") +
                         QString::number(stored.size()) + QStringLiteral(" bytes)"));
      KeepDamagedStore(stored);
      rvProperties.SetModified(false);
      // Nothing readable to keep: the next save writes the repaired store whole.
      NoteProjectStoreRead();
      RecoverFromCorruptSettings();
      if (Hooks.ShowProjectFields) Hooks.ShowProjectFields();
      return true;
    }
    rvProperties.SetItems(items);
    rvProperties.SetModified(false);
    // Before this program fills in anything of its own: what it changes from
    // here on is what a save writes over another author's values.
    NoteProjectStoreRead();
    MainLog().LogMessage(QStringLiteral("Checking for Vista Carriage Returns"));
    MainLog().LogMessage(QStringLiteral("Bypassing Vista Checks"));

    MainLog().LogMessage(QStringLiteral("Load Individual Properties"));
    ApplyProjectStoreFlags();

    MainLog().LogSeparator();
    MainLog().LogMessage(QStringLiteral("PROJECT PROPERTIES"));
    MainLog().LogSeparator();
    MainLog().LogMessage(QStringLiteral("Loading Project Fields..."));
    MainLog().LogMessage(GetProjectProperty(0));
    for (int i = 0; i <= ProjectProp::Last && i < rvProperties.Count(); ++i) {
      if (!rvProperties.Item(i).isEmpty()) MainLog().LogMessage(QString::number(i) + u'=' + rvProperties.Item(i));
    }
    MainLog().LogMessage(QStringLiteral("--------------------------------------------------------------"));

    LoadCompilerFolder(*this, ProjectProp::WinHelpCompilerFolder, QStringLiteral("HCW"), QStringLiteral("HCW.exe"));
    // The HTML Help compiler setting names the program itself; without a
    // setting it is chmcmd from the PATH.
    const QString hhc = IniReadString(plIni.IniFile, QStringLiteral("Settings"), QStringLiteral("HHC"), QString());
    LoadCompilerFolder(*this, ProjectProp::HtmlHelpCompiler, QStringLiteral("HHC"),
                       hhc.isEmpty() ? QStringLiteral("chmcmd") : QFileInfo(hhc).fileName());
    if (GetProjectProperty(ProjectProp::HtmlHelpCompiler).isEmpty()) {
      SetProjectProperty(ProjectProp::HtmlHelpCompiler, ResolveProgram(QString(), QStringLiteral("chmcmd")));
    }
    MainLog().LogMessage(QStringLiteral("LoadWindowNames"));
    LoadWindowNames();
    LoadCSRules();

    const QString left = GetProjectProperty(ProjectProp::BrowseImagePrevious);
    if (left.contains(QStringLiteral("D:"))) {
      const auto relocate = [this](int index, const QString& logName) {
        const QString name = ForeignToNativePath(GetProjectProperty(index)).section(u'/', -1);
        const QString candidate = JoinPath(JoinPath(plIni.DirTemplates, QStringLiteral("Images")), name);
        if (!name.isEmpty() && QFileInfo::exists(candidate)) {
          SetProjectProperty(index, candidate);
          MainLog().LogMessage(logName + candidate);
        }
      };
      relocate(ProjectProp::BrowseImagePrevious, QStringLiteral("Left Browse Image="));
      relocate(ProjectProp::BrowseImageNext, QStringLiteral("Right Browse Image="));
    }
    const QString templates = GetProjectProperty(ProjectProp::TemplatesFolder).trimmed();
    // A project that names the program's own folder (read-only once installed) uses the user's.
    if (!templates.isEmpty() && IsValidFolderPath(templates) && !IsProgramTemplatesFolder(templates) &&
        !IsAnotherAuthorsTemplatesFolder(templates))
      plIni.DirTemplates = templates;
    const QString themes = GetProjectProperty(ProjectProp::ThemesFolder).trimmed();
    const QString ownThemes = AuthorsOwnFolder(ProjectProp::ThemesFolder);
    if (!themes.isEmpty() && FolderExists(themes)) plIni.DirThemes = themes;
    else if (FolderExists(ownThemes)) plIni.DirThemes = ownThemes;
    const QString statusImages = GetProjectProperty(ProjectProp::StatusImagesFolder).trimmed();
    if (!statusImages.isEmpty() && FolderExists(statusImages)) {
      if (!AuthorsStatusImagesFolder()) AuthorsStatusImagesFolder() = plIni.DirStatusImages;
      plIni.DirStatusImages = statusImages;
    } else if (AuthorsStatusImagesFolder()) {
      // A project that names no folder of its own uses the author's again,
      // never the folder the project opened before named.
      plIni.DirStatusImages = *AuthorsStatusImagesFolder();
      AuthorsStatusImagesFolder().reset();
    }
    if (statusImages.isEmpty() && FolderExists(AuthorsOwnFolder(ProjectProp::StatusImagesFolder)))
      plIni.DirStatusImages = AuthorsOwnFolder(ProjectProp::StatusImagesFolder);
    // Status lists are written where they are kept: never into the program's own folder.
    if (!plIni.DirStatusImages.isEmpty() && IsProgramTemplatesFolder(QFileInfo(plIni.DirStatusImages).path()) &&
        !IsProgramTemplatesFolder(plIni.DirTemplates)) {
      const QString own = JoinPath(plIni.DirTemplates, QStringLiteral("Status Images"));
      QDir().mkpath(own);
      plIni.DirStatusImages = own;
      SetProjectProperty(ProjectProp::StatusImagesFolder, own);
    }
    BO_REFRESH_TRANSLATED_ON_LOAD = GetProjectProperty(ProjectProp::RefreshTranslatedOnLoad).trimmed() == u"Yes";
    BO_NOTIFY_REFERENCED_UNAVAILABLE = GetProjectProperty(ProjectProp::NotifyReferencedUnavailable).trimmed() == u"Yes";

    mw.fldTrLanguage.clear();
    mw.fldTrTitle.clear();
    mw.fldRevisionT.clear();
    mw.pcTranslationsEnabled = false;
    if (dsTr->Active() && !dsTr->IsEmpty()) {
      mw.fldTrLanguage = GetProjectProperty(ProjectProp::LastTranslationLanguage);
      if (ProjectAwaitsV2Migration(*this)) {
        // Loading converts a version-2 language, which copies the project's
        // keywords and pages: the opening loads it once the project is converted.
        MainLog().LogMessage(QStringLiteral("LoadTranslationLanguage waits for the project's conversion: ") +
                             mw.fldTrLanguage);
      } else {
        MainLog().LogMessage(QStringLiteral("LoadTranslationLanguage=") + mw.fldTrLanguage);
        if (Hooks.LoadTranslationLanguage) Hooks.LoadTranslationLanguage(mw.fldTrLanguage);
      }
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("EXCEPTION - LoadProjectFields: ") + What(e));
    MainLog().LogMessage(QStringLiteral("* Exception: ") + What(e));
  }
  if (Hooks.ShowProjectFields) Hooks.ShowProjectFields();
  return true;
}

void Tdm::RecoverFromCorruptSettings() {
  try {
    if (!mw.fldHelpTitle.isEmpty()) return;
    if (dsW->Active() && !dsW->IsEmpty()) {
      dsW->First();
      mw.fldHelpTitle = dsW->FieldByName(QStringLiteral("Title")).AsString();
      SetProjectProperty(ProjectProp::HelpTitle, mw.fldHelpTitle);
    }
    if (mw.fldProject.isEmpty() && !mw.fldFilename.isEmpty()) {
      mw.fldProject = mw.fldFilename;
      SetProjectProperty(ProjectProp::OutputFileName, mw.fldFilename);
    }
    if (plIni.DirTemplates.isEmpty()) {
      const QString userTemplates = UserTemplatesFolder();
      if (FolderExists(userTemplates)) plIni.DirTemplates = userTemplates;
      SetProjectProperty(ProjectProp::TemplatesFolder, plIni.DirTemplates);
    }
    if (plIni.DirStatusImages.isEmpty() && !plIni.DirTemplates.isEmpty()) {
      const QString folder = JoinPath(plIni.DirTemplates, QStringLiteral("Status Images"));
      QDir().mkpath(folder);
      plIni.DirStatusImages = folder;
      SetProjectProperty(ProjectProp::StatusImagesFolder, folder);
    }
    SetProjectProperty(ProjectProp::DialogFontName, QStringLiteral("Arial"));
    SetProjectProperty(ProjectProp::DialogFontSize, QStringLiteral("8"));
    for (int index : {ProjectProp::ContentsPlusMinus, ProjectProp::ContentsLinesFromRoot,
                      ProjectProp::ContentsTrackSelection, ProjectProp::ContentsBorder,
                      ProjectProp::ContentsShowSelectionAlways}) {
      SetProjectProperty(index, QStringLiteral("Y"));
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("EXCEPTION - RecoverFromCorruptSettings: ") + What(e));
  }
}

void Tdm::LoadWindowNames() {
  try {
    if (!dsW->Active()) dsW->Open();
    if (dsW->IsEmpty()) {
      dsW->Append();
      dsW->FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Main"));
      dsW->FieldByName(QStringLiteral("Title")).SetAsString(mw.fldHelpTitle);
      dsW->FieldByName(QStringLiteral("BackColorNonscroll")).SetAsInteger(16750950);
      dsW->FieldByName(QStringLiteral("BackColorScroll")).SetAsInteger(16777215);
      for (const char* name : {"Left", "Top", "HDefaultTab"}) dsW->FieldByName(QString::fromLatin1(name)).SetAsInteger(0);
      dsW->FieldByName(QStringLiteral("Width")).SetAsInteger(500);
      dsW->FieldByName(QStringLiteral("Height")).SetAsInteger(400);
      dsW->FieldByName(QStringLiteral("HContentsWidth")).SetAsInteger(200);
      for (const char* name : {"WAutoSizeHeight", "WBHelpTopics", "WBOptions", "WBBrowse", "HSavePosition",
                               "HShowButtonBarAndContents", "HSyncContentsAndTopics", "HShowSearchTab",
                               "HShowAdvancedSearch", "HBHideShow", "HBBack", "HBForward", "HBPrint", "HBOptions",
                               "HSBorder", "HSDialogFrame", "HSThickFrame"}) {
        dsW->FieldByName(QString::fromLatin1(name)).SetAsBoolean(true);
      }
      dsW->Post();
    }
    QStringList names;
    const zdb::TBookmark here = dsW->GetBookmark();
    for (dsW->First(); !dsW->Eof(); dsW->Next()) names << dsW->FieldByName(QStringLiteral("Name")).AsString();
    if (dsW->BookmarkValid(here)) dsW->GotoBookmark(here);
    mw.fldIndexWindow = QStringList{QString()} + names;
    if (Hooks.RefreshPageWindowLists) Hooks.RefreshPageWindowLists(names);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("LoadWindowNames exception: ") + What(e));
  }
}

void Tdm::LoadRightToLeftSettings() {
  try {
    MainLog().LogMessage(QStringLiteral("LoadRightToLeftSettings"));
    const bool rightToLeft = GetProjectProperty(ProjectProp::RightToLeft) == u"Y";
    if (Hooks.ApplyRightToLeft) Hooks.ApplyRightToLeft(rightToLeft);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("LoadRightToLeftSettings exception: ") + What(e));
  }
}

void Tdm::LoadCSRules() {
  try {
    BO_CS_REMOVE_SPACES = GetProjectProperty(ProjectProp::CsRemoveSpaces) != u"No";
    BO_CS_SPACES_TO_HYPHEN = GetProjectProperty(ProjectProp::CsSpacesToHyphen) == u"Yes";
    BO_CS_SPACES_TO_UNDERSCORE = GetProjectProperty(ProjectProp::CsSpacesToUnderscore) == u"Yes";
    BO_CS_UPPERCASE = GetProjectProperty(ProjectProp::CsUpperCase) == u"Yes";
    BO_CS_HYPHEN_AS_SPACE = GetProjectProperty(ProjectProp::CsHyphenAsSpace) == u"Yes";
    BO_CS_LOWERCASE = GetProjectProperty(ProjectProp::CsLowerCase) == u"Yes";
    // The prefix is 8-bit text: what the code page cannot hold becomes "?".
    S_CS_PREFIX = AnsiToWide(WideToAnsi(GetProjectProperty(ProjectProp::CsPrefix)));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("LoadCSRules exception: ") + What(e));
  }
}

}  // namespace zeruzi
