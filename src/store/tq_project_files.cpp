// tq_project_files.cpp
//
// Commands on whole projects: a new project is a copy of the template
// database opened once as a new database to fill in its identity and then
// opened normally; Save As copies the database, translation databases, images
// and list styles to another folder under another name; Rename changes the
// internal name; Delete removes chosen folders of the open project and,
// optionally, its database. Deleting never reaches outside the open project's
// folder.
#include "store/tq_project.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/charsets.h"
#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "platform/sys/files.h"
#include "platform/sys/folders.h"
#include "platform/sys/keyboard.h"
#include "platform/sys/paths.h"
#include "platform/ui/modal.h"
#include "store/project_file_rules.h"
#include "store/property_indexes.h"

namespace zeruzi {

namespace {

// Carries out the commands that create, copy, rename and delete a whole project. For New Project,
// Save As and Delete a menu handler asks a form through Hooks and passes the answer to a worker
// method; Rename does its work in the handler itself. The workers check names and folders first,
// then change files, then rows, and finally the copies of the name and title in dm.mw. Paths come
// from plIni and the open database from dm, so the order of closing, copying and opening matters
// throughout. Standard exceptions end in the log, not in the caller.
const QString kUserSettings = QStringLiteral("UserSettings");

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

void Warn(const QString& textKey, const QString& argument = {}) {
  TranslatedMessageBox(QStringLiteral("IDS_WARNING"), textKey, argument, MB_OK | MB_ICONWARNING);
}

bool Editing(const zdb::TDataSet& d) {
  return d.State() == zdb::DsState::Edit || d.State() == zdb::DsState::Insert;
}

// New Project shows this preset as it is; Save As adds a name and a title. With no stored value
// the copy source is empty and the default settings are chosen.
TNewProjectAnswer PresetAnswer() {
  TNewProjectAnswer preset;
  preset.CopyFrom = IniReadString(plIni.IniFile, kUserSettings, QStringLiteral("NewProjectCopySettingsFrom"), QString());
  preset.UseDefaultSettings =
      IniFileReadBool(plIni.IniFile, kUserSettings, QStringLiteral("NewProjectUseDefaultSettings"), true);
  return preset;
}

// A name the Project row cannot hold, or one that leaves no room for the
// files named after it (the journal of every save, the settings and lock
// files, on a disk with short names), would fail half way, or make a project
// that is never saved: refused before anything is written.
bool FitsItsFiles(const QString& folder, const QString& name) {
  // The Project row holds the name in a column of 50 characters.
  if (name.size() > 50) {
    // Fifty characters pass and 51 are refused; the message shows the length found.
    Warn(QStringLiteral("IDS_MSG_PROJECT_NAME_OVER_50"), QString::number(name.size()));
    return false;
  }
  // Zero means the name fits; any other result is the byte count shown to the author. Bytes are
  // not characters, so a name that passed the test above can still be refused here.
  const int bytes = ProjectNameTooLong(folder, name);
  if (bytes == 0) return true;
  MainLog().LogError(QStringLiteral("Project name too long for the files named after it: %1 bytes").arg(bytes));
  Warn(QStringLiteral("IDS_MSG_PROJECT_NAME_TOO_LONG"), QString::number(bytes));
  return false;
}

// The result comes from looking for the folder again after the attempt to create it. A folder that
// exists already is accepted. Callers run this after the name checks, because it is the first step
// that can change the disk.
bool EnsureFolder(const QString& folder) {
  if (!FolderExists(folder)) ForceDirectories(folder);
  if (FolderExists(folder)) return true;
  Warn(QStringLiteral("IDS_MSG_PROJECT_FOLDER_NOT_CREATED"));
  return false;
}

// The Windows row "Main" gets the help title; then the window names reload.
void TitleMainWindow(Tdm& dm, const QString& title) {
  MainLog().LogMessage(QStringLiteral("Updating Windows"));
  if (!dm.dsW->Active()) dm.dsW->Open();
  // Without a row "Main" no title is written and no row is added; the window names are reloaded
  // either way.
  if (dm.dsW->Locate(QStringLiteral("Name"), QStringLiteral("Main"))) {
    dm.dsW->Edit();
    dm.dsW->FieldByName(QStringLiteral("Title")).SetAsString(title);
    dm.dsW->Post();
  }
  dm.LoadWindowNames();
}

// The returned conflicts can be dropped: PostProjectProperties shows them to the author itself, or
// holds them back until the enclosing save has committed.
void StoreProjectProperties(Tdm& dm) { dm.PostProjectProperties(); }

// Leaves dsDoc open with its row posted, so a caller that has another field to set must call Edit
// again, as NewProject does for PDFCreator.
void SetPdfTitle(Tdm& dm, const QString& title) {
  if (!dm.dsDoc->Active()) dm.dsDoc->Open();
  dm.dsDoc->Edit();
  dm.dsDoc->FieldByName(QStringLiteral("PDFTitle")).SetAsString(title);
  dm.dsDoc->Post();
}

// True when path lies inside folder (both existing or not), after resolving
// "." and "..": a derived path must never leave the project's folder.
bool IsInsideFolder(const QString& path, const QString& folder) {
  const QString base = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  const QString target = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  // The added slash makes the match end at a folder name: for the folder /work/App, /work/App/PDF
  // is inside and /work/App2 is not. /work/App/../Other is cleaned to /work/Other and refused. The
  // folder itself does not count as inside, so an empty name cannot select the whole project.
  return !base.isEmpty() && base != u"/" && target.startsWith(base + u'/');
}

}  // namespace

// ---------------------------------------------------------------- New Project

void TProjectCommands::mnuFileNewProjectClick() {
  if (dm.mw.Busy) return;
  try {
    MainLog().LogMessage(QStringLiteral("-- New Project"));
    // Saved before the form appears, so the open project's changes are stored even when the author
    // then cancels.
    btnSaveProjectClick(TSaveSender::MainWindow);
    const std::optional<TNewProjectAnswer> answer =
        Hooks.AskNewProject ? Hooks.AskNewProject(PresetAnswer(), false) : std::nullopt;
    if (!answer) return;
    NewProject(*answer);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuFileNewProjectClick exception: ") + What(e));
  }
}

// Checks the name and folder, copies the template, posts the identity rows during a first opening
// and sets the remaining values after a second one. Returns true only when it has come to the end;
// a refused check, a failed opening or a standard exception gives false.
bool TProjectCommands::NewProject(const TNewProjectAnswer& answer) {
  try {
    const QString folder = answer.ProjectDir;
    const QString name = answer.ProjectName;
    // Tested with its extension, because the name becomes a file name in the chosen folder.
    if (!IsSafeFileName(name + QStringLiteral(".mdb"))) {
      Warn(QStringLiteral("IDS_MSG_PROJECT_FOLDER_NOT_CREATED"));
      return false;
    }
    if (!FitsItsFiles(folder, name)) return false;
    if (!EnsureFolder(folder)) return false;
    const QString title = answer.Title;
    MainLog().LogMessage(QStringLiteral("Copying Master Database"));
    // The default is assigned to plIni itself, so later uses of the templates folder in this run
    // find it too, among them the browse images and the TemplatesFolder setting below.
    if (plIni.DirTemplates.isEmpty()) {
      MainLog().LogMessage(QStringLiteral("initialising Templates folder"));
      plIni.DirTemplates = JoinPath(JoinPath(GetMyDocumentsFolder(), QStringLiteral("Zeruzi Projects")), QStringLiteral("Templates"));
    }
    const QString master = JoinPath(plIni.DirTemplates, QStringLiteral("MasterDatabase.mdb"));
    // Tested ahead of the copy, so that a missing template gets its own message instead of ending
    // as a general copy error in the log.
    if (!QFileInfo(master).isFile()) {
      MainLog().LogMessage(QStringLiteral("Cannot find: ") + master);
      Warn(QStringLiteral("IDS_MSG_MASTER_DB_NOT_FOUND"));
      return false;
    }
    MainLog().LogMessage(QStringLiteral("Copying master..."));
    const QString path = JoinPath(folder, name + QStringLiteral(".mdb"));
    if (!FileCopy(master, path)) throw std::runtime_error("Could not copy the template database");
    // The template ships read-only with the program; the copy must be writable.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner | QFile::ReadOwner);
    const QString images = JoinPath(folder, QStringLiteral("Images"));
    ForceDirectories(images);
    const QString cover = JoinPath(JoinPath(plIni.DirTemplates, QStringLiteral("Images")), QStringLiteral("DocFrontCoverExample.jpg"));
    // The sample cover is optional: when it is missing or cannot be copied, the project is still
    // created.
    if (QFileInfo::exists(cover)) FileCopy(cover, JoinPath(images, QStringLiteral("DocFrontCoverExample.jpg")));
    if (Hooks.ShowHelpTextTab) Hooks.ShowHelpTextTab();
    MainLog().LogMessage(QStringLiteral("Opening New Project: ") + name);

    if (!dm.OpenProjectDatabase(path, true)) {
      Warn(QStringLiteral("IDS_MSG_PROJECT_COULD_NOT_BE_OPENED"), path);
      return false;
    }
    // The title and the identity fields are posted between the two openings, so the normal opening
    // below already finds them in the file.
    TitleMainWindow(dm, title);
    dm.ds->Edit();
    dm.ds->FieldByName(QStringLiteral("Project")).SetAsString(name);
    dm.ds->FieldByName(QStringLiteral("Created")).SetAsDateTime(QDateTime::currentDateTime());
    dm.ds->FieldByName(QStringLiteral("NextHelpID")).SetAsInteger(10000);
    dm.ds->FieldByName(QStringLiteral("NextPopupHelpID")).SetAsInteger(1);
    dm.ds->Post();
    // The new project's folder, so the fields' folders and lock files are its own.
    plIni.CurrentProjectDataPath = IncludeTrailingSeparator(QFileInfo(path).absolutePath());
    dm.LoadProjectFields();
    // This item must reach the file before the database is opened again, hence the store is
    // written at once. The settings made after the second opening are left for the next save.
    dm.SetProjectProperty(ProjectProp::SaveMark, QString());
    StoreProjectProperties(dm);

    if (!dm.OpenProjectDatabase(path, false)) {
      Warn(QStringLiteral("IDS_MSG_PROJECT_COULD_NOT_BE_OPENED"), path);
      return false;
    }
    dm.mw.fldProject = name;
    // From here on SetProjectProperty changes the store in memory and marks it modified; nothing
    // below posts it. The output name and help title also live in dm.mw, and both places must
    // agree, since ApplyProjectStoreFlags copies the store's values over those fields.
    dm.SetProjectProperty(ProjectProp::OutputFileName, name);
    dm.mw.fldFilename = name;
    dm.SetProjectProperty(ProjectProp::HelpTitle, title);
    dm.mw.fldHelpTitle = title;
    // These replace whatever the template's store holds, and an empty text clears an item. The
    // spelling is part of the value: some items take Yes or No, others Y or N, and readers such as
    // ApplyProjectStoreFlags compare the exact text.
    const std::pair<int, QString> defaults[] = {
        {ProjectProp::TranslateVariables, QStringLiteral("Yes")}, {ProjectProp::TranslateStrings, QStringLiteral("No")},
        {ProjectProp::TranslateWebsite, QStringLiteral("Yes")}, {ProjectProp::TranslateDocumentation, QStringLiteral("Yes")},
        {ProjectProp::MergedHtmlHelp, QStringLiteral("N")}, {ProjectProp::BackgroundImage, QString()},
        {ProjectProp::RightToLeft, QStringLiteral("N")}, {ProjectProp::NeverRead24, QStringLiteral("N")},
        {ProjectProp::Copyright, QString()}, {ProjectProp::WinHelpIcon, QString()},
        {ProjectProp::WinHelpBrowseButtons, QStringLiteral("Y")}, {ProjectProp::PdfDisplayAfterCompile, QStringLiteral("Y")},
        {ProjectProp::AutoSortIndex, QStringLiteral("Yes")}, {ProjectProp::DocumentFile, name},
        {ProjectProp::WebHomePage, QStringLiteral("index.html")}, {ProjectProp::DocumentType, QStringLiteral("Print")},
        {ProjectProp::CompileTranslation, QStringLiteral("N")}, {ProjectProp::HtmlNonscrollRegion, QStringLiteral("Y")},
        {ProjectProp::HtmlBrowseButtons, QStringLiteral("Y")}, {ProjectProp::HtmlPopupKind, QStringLiteral("Flyover")},
        {ProjectProp::FlyoverTheme, QStringLiteral("Long Arrow Pale Blue")}, {ProjectProp::AutoBrowseSequence, QStringLiteral("Y")},
    };
    for (const auto& [index, value] : defaults) dm.SetProjectProperty(index, value);
    // The Pocket PC looks as their options dialog proposes them: Verdana 10 in
    // black, left aligned, the contents title bold.
    for (const int font : {ProjectProp::PocketPcContentsTitleFont, ProjectProp::PocketPcContentsItemsFont,
                           ProjectProp::PocketPcIndexTitleFont, ProjectProp::PocketPcIndexItemsFont}) {
      // Each of the four constants is the first of five consecutive items: font name, size,
      // colour, style and an item left empty. For the contents title the fourth item is "100", for
      // the other three fonts "000". Another item placed within such a run of five would be
      // overwritten here.
      dm.SetProjectProperty(font, QStringLiteral("Verdana"));
      dm.SetProjectProperty(font + 1, QStringLiteral("10"));
      dm.SetProjectProperty(font + 2, QStringLiteral("#000000"));
      dm.SetProjectProperty(font + 3, font == ProjectProp::PocketPcContentsTitleFont ? QStringLiteral("100")
                                                                                      : QStringLiteral("000"));
      dm.SetProjectProperty(font + 4, QString());
    }

    const QString img = JoinPath(plIni.DirTemplates, QStringLiteral("Images"));
    const QString left = dm.GetProjectProperty(ProjectProp::BrowseImagePrevious).trimmed();
    // The template's own image stays when its path passes the drive test and the file exists. An
    // empty setting fails the existence test and so gets the arrow from the templates folder. The
    // next button is treated the same way.
    if (!IsOnFixedOrNetworkDrive(left) || !QFileInfo::exists(left)) {
      dm.SetProjectProperty(ProjectProp::BrowseImagePrevious, JoinPath(img, QStringLiteral("BrowseBlueLeft.png")));
    }
    const QString right = dm.GetProjectProperty(ProjectProp::BrowseImageNext);
    if (!IsOnFixedOrNetworkDrive(right) || !QFileInfo::exists(right)) {
      dm.SetProjectProperty(ProjectProp::BrowseImageNext, JoinPath(img, QStringLiteral("BrowseBlueRight.png")));
    }
    QString layout;
    RarazGetKeyboardLayoutName(layout);
    // The last four digits of a Windows keyboard layout name are the language identifier:
    // "0000040C" gives "0x040c", French. Without a layout name the code is "0x0409", US English.
    const QString code = QStringLiteral("0x") + (layout.isEmpty() ? QStringLiteral("0409") : layout.right(4).toLower());
    dm.SetProjectProperty(ProjectProp::HelpLanguage, LanguageCodeToLanguageName(code));
    dm.SetProjectProperty(ProjectProp::CharsetName, LanguageCodeToCharsetName(code));
    // A templates folder inside the author's home does not enter the project: SetProjectProperty
    // puts it in the program settings instead, because other authors could not use that path.
    dm.SetProjectProperty(ProjectProp::TemplatesFolder, plIni.DirTemplates);
    SetPdfTitle(dm, title);
    // SetPdfTitle has posted the row, so it needs a second Edit.
    dm.dsDoc->Edit();
    dm.dsDoc->FieldByName(QStringLiteral("PDFCreator")).SetAsString(QStringLiteral("Zeruzi"));
    dm.dsDoc->Post();
    // Done near the end, so a project whose copying or opening failed does not get into the recent
    // list.
    Recent.MoveProjectNameToTopOfMRU(name, QFileInfo(path).absolutePath());
    if (dm.Hooks.ShowProjectFields) dm.Hooks.ShowProjectFields();
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuFileNewProjectClick exception: ") + What(e));
    return false;
  }
}

// ---------------------------------------------------------------- Save As

void TProjectCommands::mnuSaveProjectAsClick() {
  if (dm.mw.Busy) return;
  try {
    MainLog().LogMessage(QStringLiteral("New Project"));
    // SaveProjectAs copies files from disk, so changes still in memory have to be saved first or
    // the copy would lack them.
    btnSaveProjectClick(TSaveSender::MainWindow);
    TNewProjectAnswer preset = PresetAnswer();
    // "Guide" is proposed as "Guide1"; the bare current name would be refused by SaveProjectAs.
    preset.ProjectName = dm.mw.fldProject + QStringLiteral("1");
    preset.Title = dm.mw.fldHelpTitle;
    const std::optional<TNewProjectAnswer> answer = Hooks.AskNewProject ? Hooks.AskNewProject(preset, true) : std::nullopt;
    if (!answer) return;
    SaveProjectAs(*answer);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuSaveProjectAsClick exception: ") + What(e));
  }
}

// Moves Translations/German/[Guide] German.mdb to [Manual] German.mdb in the same folder, for each
// language listed in TranslatedProject. The old name is read from the rows, so this has to run
// before they are given the new one.
void TProjectCommands::RenameTranslationDatabases(const QString& newName) {
  // Closed first: a database moved under an open connection would keep its
  // journal under the old name.
  if (dm.dbTr->Connected()) dm.dbTr->Close();
  dm.dsX->Close();
  dm.dsX->SetConnection(dm.db);
  dm.dsX->SetCommandText(QStringLiteral("select * from TranslatedProject"));
  dm.dsX->Open();
  for (dm.dsX->First(); !dm.dsX->Eof(); dm.dsX->Next()) {
    const QString language = dm.dsX->FieldByName(QStringLiteral("TrLanguage")).AsString();
    const QString project = dm.dsX->FieldByName(QStringLiteral("Project")).AsString();
    // Both texts come from the database and become parts of a path; a row whose language or
    // project name fails the test is passed over.
    if (!IsSafeFileName(language) || !IsSafeFileName(project)) continue;
    const QString folder = JoinPath(plIni.CurrentProjectDataPath + QStringLiteral("Translations"), language);
    const QString from = JoinPath(folder, u'[' + project + QStringLiteral("] ") + language + QStringLiteral(".mdb"));
    const QString to = JoinPath(folder, u'[' + newName + QStringLiteral("] ") + language + QStringLiteral(".mdb"));
    // Leaving when both paths are equal avoids the warning below, which would otherwise take the
    // file itself for an existing one of the new name.
    if (!QFileInfo::exists(from) || from == to) continue;
    if (QFileInfo::exists(to)) {
      MainLog().LogWarning(QStringLiteral("Rename: a translation database of the new name exists already, kept: ") + to);
      continue;
    }
    // A failed move is logged and the loop goes on, so one locked file does not hold up the other
    // languages.
    if (QFile::rename(from, to))
      MainLog().LogMessage(QStringLiteral("Rename: translation database moved to ") + to);
    else
      MainLog().LogError(QStringLiteral("Rename: the translation database could not be moved: ") + from);
  }
  dm.dsX->Close();
}

// Reads the language list through dm.db, so SaveProjectAs calls it while the current project is
// still open. The source files keep their names; each copy carries the new one, as in [Guide]
// German.mdb copied to [Guide1] German.mdb. Rows are not changed here: that happens later, in the
// copied database.
void TProjectCommands::CopyTranslations(const QString& newFolder, const QString& newName) {
  dm.dsX->Close();
  dm.dsX->SetConnection(dm.db);
  dm.dsX->SetCommandText(QStringLiteral("select * from TranslatedProject"));
  dm.dsX->Open();
  // The translation on screen is closed so that its file is not copied under this program's open
  // connection.
  if (!dm.dsX->IsEmpty() && dm.dbTr->Connected()) dm.dbTr->Close();
  for (dm.dsX->First(); !dm.dsX->Eof(); dm.dsX->Next()) {
    const QString language = dm.dsX->FieldByName(QStringLiteral("TrLanguage")).AsString();
    const QString project = dm.dsX->FieldByName(QStringLiteral("Project")).AsString();
    if (!IsSafeFileName(language)) {
      MainLog().LogError(QStringLiteral("Save As: translation language not usable as a folder name: ") + language);
      continue;
    }
    const QString source = JoinPath(plIni.CurrentProjectDataPath + QStringLiteral("Translations"), language);
    const QString target = JoinPath(JoinPath(newFolder, QStringLiteral("Translations")), language);
    ForceDirectories(target);
    const QString database = JoinPath(source, u'[' + project + QStringLiteral("] ") + language + QStringLiteral(".mdb"));
    // A language without a database gets its folder in the new project, but its images are not
    // copied.
    if (!QFileInfo::exists(database)) continue;
    // Unlike a failed move in Rename, a failed copy ends the whole command. At this point the
    // current project has not been closed yet.
    if (!FileCopy(database, JoinPath(target, u'[' + newName + QStringLiteral("] ") + language + QStringLiteral(".mdb")))) {
      throw std::runtime_error("Could not copy a translation database");
    }
    ForceDirectories(JoinPath(target, QStringLiteral("Images")));
    const QString images = JoinPath(source, QStringLiteral("Images"));
    if (FolderExists(images)) CopyFolderContents(images, JoinPath(target, QStringLiteral("Images")));
  }
  dm.dsX->Close();
}

// First copies images, translations and Misc beside the new database, then closes the project,
// copies its file and opens the copy twice, as NewProject does. Returns true only after the copy
// is open under its new name and stands in the recent list.
bool TProjectCommands::SaveProjectAs(const TNewProjectAnswer& answer) {
  try {
    const QString name = answer.ProjectName;
    const QString folder = answer.ProjectDir;
    const QString current = IniReadString(plIni.IniFile, QStringLiteral("IDE"), QStringLiteral("LastProject"), QString());
    const QString path = JoinPath(folder, name + QStringLiteral(".mdb"));
    // Two tests are needed because Rename changes the project's name but does not move its
    // database here. If Guide.mdb now calls itself Manual, saving as "Guide" in the same folder
    // passes the first test, and only the path shows that the file would be copied onto itself.
    // Case is ignored in both.
    if (name.toUpper() == dm.mw.fldProject.toUpper() ||
        QDir::cleanPath(path).toUpper() == QDir::cleanPath(current).toUpper()) {
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("Your New Project name is the same as the current project name."),
                           {}, MB_OK | MB_ICONWARNING);
      return false;
    }
    if (!IsSafeFileName(name + QStringLiteral(".mdb"))) {
      Warn(QStringLiteral("IDS_MSG_PROJECT_FOLDER_NOT_CREATED"));
      return false;
    }
    if (!FitsItsFiles(folder, name)) return false;
    if (!EnsureFolder(folder)) return false;
    const QString title = answer.Title;
    const QString images = JoinPath(folder, QStringLiteral("Images"));
    ForceDirectories(images);
    if (FolderExists(plIni.DirSharedImages) && FolderExists(images)) CopyFolderContents(plIni.DirSharedImages, images);
    CopyTranslations(folder, name);
    const QString misc = JoinPath(folder, QStringLiteral("Misc"));
    ForceDirectories(misc);
    if (FolderExists(plIni.CurrentProjectDataPath + QStringLiteral("Misc"))) {
      CopyFolderContents(plIni.CurrentProjectDataPath + QStringLiteral("Misc"), misc);
    }
    // Taken before the project is closed, since the copy below needs the path afterwards. The last
    // project in the settings stands in when dm names no file.
    const QString source = dm.ProjectFile().isEmpty() ? current : dm.ProjectFile();
    // The database is closed before it is copied, so no connection of this program can write to it
    // meanwhile. If it cannot be closed, the copy is not attempted.
    if (!dm.CloseProjectDatabase()) {
      ShowMessage(QStringLiteral("Could not close the current project. Please save it first"));
      return false;
    }
    MainLog().LogMessage(QStringLiteral("Copying Current Database"));
    if (!FileCopy(source, path)) throw std::runtime_error("Could not copy the project database");
    if (Hooks.ShowHelpTextTab) Hooks.ShowHelpTextTab();
    MainLog().LogMessage(QStringLiteral("Opening New Project: ") + name);
    if (!dm.OpenProjectDatabase(path, true)) {
      Warn(QStringLiteral("IDS_MSG_PROJECT_COULD_NOT_BE_OPENED"), path);
      return false;
    }
    TitleMainWindow(dm, title);
    // Only the name and creation time are new. NextHelpID and NextPopupHelpID, which NewProject
    // resets, keep the values of the source project.
    dm.ds->Edit();
    dm.ds->FieldByName(QStringLiteral("Project")).SetAsString(name);
    dm.ds->FieldByName(QStringLiteral("Created")).SetAsDateTime(QDateTime::currentDateTime());
    dm.ds->Post();
    // These rows still carry the source project's name from the copied database; they are brought
    // into line with the new name CopyTranslations put into the file names.
    for (dm.dsTr->First(); !dm.dsTr->Eof(); dm.dsTr->Next()) {
      dm.dsTr->Edit();
      dm.dsTr->FieldByName(QStringLiteral("Project")).SetAsString(name);
      dm.dsTr->Post();
    }
    if (!dm.OpenProjectDatabase(path, false)) {
      Warn(QStringLiteral("IDS_MSG_PROJECT_COULD_NOT_BE_OPENED"), path);
      return false;
    }
    dm.mw.fldProject = name;
    dm.SetProjectProperty(ProjectProp::OutputFileName, name);
    dm.SetProjectProperty(ProjectProp::HelpTitle, title);
    dm.mw.fldHelpTitle = title;
    SetPdfTitle(dm, title);
    Recent.MoveProjectNameToTopOfMRU(name, QFileInfo(path).absolutePath());
    if (dm.Hooks.ShowProjectFields) dm.Hooks.ShowProjectFields();
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuSaveProjectAsClick exception: ") + What(e));
    return false;
  }
}

// ---------------------------------------------------------------- Rename

void TProjectCommands::mnuRenameProjectClick() {
  try {
    MainLog().LogMessage(QStringLiteral("mnuRenameProjectClick"));
    btnSaveProjectClick(TSaveSender::MainWindow);
    const std::optional<QString> answer =
        Hooks.GetResponse ? Hooks.GetResponse(GetUIText(QStringLiteral("IDS_RENAME_PROJECT")),
                                              GetUIText(QStringLiteral("IDS_NEW_PROJECT_NAME")), dm.mw.fldProject)
                          : std::nullopt;
    // An empty name is treated like Cancel.
    if (!answer || answer->isEmpty()) return;
    // Refused with its reason before any row is written, as New Project refuses it.
    if (!FitsItsFiles(plIni.CurrentProjectDataPath, *answer)) return;
    // Both values are noted before the work starts: fldProject is overwritten below while
    // MultiUserFollowProjectName still needs the old name, and the translation's connection is
    // closed by the next call, so its language must be loaded again at the end.
    const QString oldName = dm.mw.fldProject;
    const QString shownLanguage = dm.mw.fldTrLanguage;
    // Has to come before the loop over the same table: once the rows hold the new name, the old
    // file names can no longer be built from them.
    RenameTranslationDatabases(*answer);
    dm.dsX->Close();
    dm.dsX->SetConnection(dm.db);
    dm.dsX->SetCommandText(QStringLiteral("select * from TranslatedProject"));
    dm.dsX->Open();
    for (dm.dsX->First(); !dm.dsX->Eof(); dm.dsX->Next()) {
      dm.dsX->Edit();
      dm.dsX->FieldByName(QStringLiteral("Project")).SetAsString(*answer);
      dm.dsX->Post();
    }
    dm.dsX->Close();
    if (!Editing(*dm.ds)) dm.ds->Edit();
    dm.ds->FieldByName(QStringLiteral("Project")).SetAsString(*answer);
    dm.ds->Post();
    // The name is held in the Project row, dm.mw, plIni and the window caption. They change
    // together, and only after the row has been posted.
    dm.mw.fldProject = *answer;
    plIni.ProjectName = *answer;
    dm.mw.Caption = QStringLiteral("Zeruzi - ") + *answer;
    dm.MultiUserFollowProjectName(oldName);
    // The language shown comes back from its database under the new name.
    if (!shownLanguage.isEmpty() && dm.Hooks.LoadTranslationLanguage) dm.Hooks.LoadTranslationLanguage(shownLanguage);
    if (dm.Hooks.ShowProjectFields) dm.Hooks.ShowProjectFields();
    Warn(QStringLiteral("IDS_MSG_PROJECT_RENAMED"));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuRenameProjectClick exception: ") + What(e));
  }
}

// ---------------------------------------------------------------- Delete

void TProjectCommands::mnuDeleteProjectClick() {
  try {
    QStringList recent;
    // Empty names are passed on too, so that positions stay fixed: the first name is entry 1, the
    // number DeleteProject expects in OpenRecent.
    for (int i = 1; i <= 4; ++i) recent << Recent.MRUProjectName[i];
    const std::optional<TDeleteProjectAnswer> answer =
        Hooks.AskDeleteProject ? Hooks.AskDeleteProject(recent) : std::nullopt;
    if (!answer) return;
    DeleteProject(*answer);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuDeleteProjectClick: ") + What(e));
  }
}

// Deletes the chosen folders while the project is open; only when the database is to go as well
// does it close the project and lead on to another one.
void TProjectCommands::DeleteProject(const TDeleteProjectAnswer& answer) {
  try {
    MainLog().LogMessage(QStringLiteral("Deleting Project"));
    const QString folder = plIni.CurrentProjectDataPath;
    const QString openFile = dm.ProjectFile();
    // The folder in the settings must be the one that holds the open database: "/work/App/" and
    // "/work/App/Guide.mdb" both come down to /work/App. If either is empty or they differ,
    // nothing is deleted, since the folder names below are appended to this path.
    if (folder.isEmpty() || openFile.isEmpty() ||
        QDir::cleanPath(QFileInfo(openFile).absolutePath()) != QDir::cleanPath(QFileInfo(folder).absoluteFilePath())) {
      MainLog().LogError(QStringLiteral("mnuDeleteProjectClick: no open project folder, nothing deleted"));
      return;
    }
    const auto remove = [&folder](const QString& name) {
      // Plain joining works because CurrentProjectDataPath is kept with a trailing separator. A
      // folder that does not exist is logged and passed over.
      const QString target = folder + name;
      if (!IsInsideFolder(target, folder)) {
        MainLog().LogError(QStringLiteral("Not deleted, outside the project folder: ") + target);
        return;
      }
      MainLog().LogMessage(QStringLiteral("Deleting ") + target);
      if (FolderExists(target)) DeleteFolderAndContents(target);
    };
    const std::pair<bool, const char*> folders[] = {
        {answer.DeleteTranslations, "Translations"}, {answer.DeletePDF, "PDF"}, {answer.Web, "Website"},
        {answer.Doc, "Documents"}, {answer.HtmlHelp, "HtmlHelp"}, {answer.WinHelp, "WinHelp"}, {answer.Images, "Images"},
    };
    for (const auto& [checked, name] : folders) {
      if (checked) remove(QString::fromLatin1(name));
    }
    if (answer.DeleteDatabase) {
      MainLog().LogMessage(QStringLiteral("Deleting Database"));
      const QString last = IniReadString(plIni.IniFile, QStringLiteral("IDE"), QStringLiteral("LastProject"), QString());
      // openFile was read at the start, so the path is still at hand after closing.
      dm.CloseProjectDatabase();
      // Only the database of the project that was open; a settings value
      // naming another file is never followed.
      if (QDir::cleanPath(last) == QDir::cleanPath(openFile)) {
        if (!QFile::remove(openFile)) MainLog().LogError(QStringLiteral("Could not delete ") + openFile);
      } else {
        MainLog().LogError(QStringLiteral("IDE/LastProject does not name the open project; database kept: ") + last);
      }
      // These four have no choice of their own in the answer; they go along with the choice to
      // delete the database.
      for (const char* name : {"Misc", "Reports", "Restore Points", "wxWidgets"}) remove(QString::fromLatin1(name));
      // The project has been closed, so another has to take its place: entries 1 to 4 are opened
      // when they hold a name, while 0 or an empty entry leads to New Project.
      if (answer.OpenRecent >= 1 && answer.OpenRecent <= 4 && !Recent.MRUProjectName[answer.OpenRecent].isEmpty()) {
        mnuFileRecent1Click(answer.OpenRecent);
      } else {
        mnuFileNewProjectClick();
      }
    }
    // Shows the list as it stands. MoveProjectNameToTopOfMRU is what tests whether an entry's file
    // still exists.
    Recent.InitializeMainFileMenu();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuDeleteProjectClick: ") + What(e));
  }
}

}  // namespace zeruzi
