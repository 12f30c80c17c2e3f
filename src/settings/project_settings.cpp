// project_settings.cpp
#include "settings/project_settings.h"

#include <QFileInfo>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/private_settings.h"
#include "app/program_folders.h"
#include "app/settings_keys.h"
#include "app/ui_texts.h"
#include "platform/db/dataset.h"
#include "platform/sys/files.h"
#include "platform/sys/folders.h"
#include "platform/sys/paths.h"
#include "platform/ui/modal.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {

// Moves the settings dialog's values between TProjectSettingsValues and the places that keep them:
// project properties, a row of dm.ds, the Main row of dm.dsW, the settings file at plIni.IniFile,
// and some globals of the running program. The tables tie a control name to its storage, so
// loading loops over them and storing looks a box up by name. LoadProjectSettings fills the
// values, FirstInvalidFolder can check the typed folders, and StoreProjectSettings writes
// everything back. The order of storing matters because StoreProjectsFolder can switch
// plIni.IniFile halfway, and later settings then go to the new file.
const TSettingsPropertyBox kSettingsPropertyBoxes[] = {
    {"xbxAutoSortIndex", ProjectProp::AutoSortIndex, "Yes", "No", false},
    {"xbxR2L", ProjectProp::RightToLeft, "Y", "N", false},
    {"xbxAutoSave", ProjectProp::AutoSave, "Yes", "No", false},
    {"xbxHtmlDirection", ProjectProp::HtmlRightToLeft, "Yes", "No", false},
    {"xbxShowStatusImages", ProjectProp::StatusImagesShown, "Yes", "No", false},
    {"xbxEditorIsUnicodeOnly", ProjectProp::EditorUnicodeOnly, "Yes", "No", false},
    {"xbxUseAdvancedUnicodeKeyboardEditing", ProjectProp::AdvancedUnicodeKeyboard, "Yes", "No", false},
    {"xbxTrEditorIsUnicodeOnly", ProjectProp::TrEditorUnicodeOnly, "Yes", "No", false},
    {"xbxForceWebFramework", ProjectProp::WebForceFrameSet, "Yes", "No", true},
    {"xbxDiactric", ProjectProp::DiacriticsToEntities, "Yes", "No", false},
    {"cbxCSSpacesNothing", ProjectProp::CsRemoveSpaces, "Yes", "No", true},
    {"cbxCSSpacesHyphen", ProjectProp::CsSpacesToHyphen, "Yes", "No", false},
    {"cbxCSSpacesUnderscore", ProjectProp::CsSpacesToUnderscore, "Yes", "No", false},
    {"xbxTreatHyphenAsSpace", ProjectProp::CsHyphenAsSpace, "Yes", "No", false},
    {"xbxCS2Upper", ProjectProp::CsUpperCase, "Yes", "No", false},
    {"xbxCS2Lower", ProjectProp::CsLowerCase, "Yes", "No", false},
};
const int kSettingsPropertyBoxCount = int(std::size(kSettingsPropertyBoxes));

// The numeric flag decides which pair of ini helpers a box uses, and defaultOn is the value handed
// over for a key that is not there. With no key stored, xbxLiveSpelling therefore loads checked
// and xbxSaveListsAsText unchecked.
const TSettingsIniBox kSettingsIniBoxes[] = {
    {"xbxHPJAsUnicode", "Preferences", "SaveHPJAsUnicode", false, false},
    {"xbxAddTitleToPopupHelpText", "Preferences", "AddTitleToPopupHelpText", false, true},
    {"xbxShowWinHelpOptionsUnderVista", "Preferences", "ShowWinHelpOptionsUnderVista", false, false},
    {"xbxSaveListsAsText", "Preferences", "SaveListsAsText", false, false},
    {"xbxLiveSpelling", "IDE", "EnableLiveSpelling", true, true},
    {"xbxShowTasks", "IDE", "ShowTasks", true, false},
    {"xbxSnapshotPanel", "IDE", "EnableTopicHints", true, false},
};
const int kSettingsIniBoxCount = int(std::size(kSettingsIniBoxes));

// The position in this list is the LanguageItem of the values, and UILanguageLabels builds its
// labels in the same order. A new language needs an entry at the same place in both, and the 9 in
// the range checks must follow.
const char* const kUILanguages[9] = {"English", "German", "French", "Italian", "Hungarian",
                                     "ChineseTraditional", "ChineseSimplified", "Polish", "Japanese"};

namespace {

const QString kPreferences = QStringLiteral("Preferences");
const QString kIDE = QStringLiteral("IDE");
const QString kUserSettings = QStringLiteral("UserSettings");
const QString kProjectsFolderKey = QStringLiteral("DefaultProjectsAndSettingsFolder");
const QString kCloseHintsKey = QStringLiteral("CloseTopicHintsAfterXseconds");
const QString kDelayWriteKey = QStringLiteral("WaitForDelayedWriteOnNetwork");
const QString kHelpViewerKey = QStringLiteral("wxWidgetsHelpViewer");
const QString kStringsPattern = QStringLiteral("[STRING_ID]=[STRING]");

// An inserted row takes field values as an edited one does, so callers call Edit only when this is
// false and leave an insert in progress alone.
bool Editing(const zdb::TDataSet& d) { return d.State() == zdb::DsState::Edit || d.State() == zdb::DsState::Insert; }

// Only 1 counts as checked. A stored 2, or the text "Yes", loads as unchecked whatever defaultOn
// says.
bool ReadIniBox(const TSettingsIniBox& box) {
  const QString section = QString::fromLatin1(box.section), key = QString::fromLatin1(box.key);
  if (box.numeric) return IniReadInteger(plIni.IniFile, section, key, box.defaultOn ? 1 : 0) == 1;
  return IniReadString(plIni.IniFile, section, key, box.defaultOn ? QStringLiteral("1") : QStringLiteral("0")) ==
         QLatin1String("1");
}

void WriteIniBox(const TSettingsIniBox& box, bool on) {
  const QString section = QString::fromLatin1(box.section), key = QString::fromLatin1(box.key);
  if (box.numeric) IniWriteInteger(plIni.IniFile, section, key, on ? 1 : 0);
  else IniWriteString(plIni.IniFile, section, key, on ? QStringLiteral("1") : QStringLiteral("0"));
}

// An unknown name throws instead of returning a default, so a control name misspelt in
// StoreProjectSettings ends the storing at that point. The items written before it stay written.
const TSettingsIniBox& IniBox(const char* control) {
  for (const TSettingsIniBox& box : kSettingsIniBoxes) {
    if (qstrcmp(box.control, control) == 0) return box;
  }
  throw std::logic_error("unknown settings box");
}

const TSettingsPropertyBox& PropertyBox(const char* control) {
  for (const TSettingsPropertyBox& box : kSettingsPropertyBoxes) {
    if (qstrcmp(box.control, control) == 0) return box;
  }
  throw std::logic_error("unknown settings box");
}

// A value of two characters or fewer is taken as no pattern: it is replaced by the default and
// stored at once, so merely loading the settings can change the project. "ab" is replaced, "a=b"
// is kept.
QString StringsPattern(Tdm& dm, int property) {
  QString value = dm.GetProjectProperty(property);
  if (value.size() <= 2) {
    value = kStringsPattern;
    dm.SetProjectProperty(property, value);
  }
  return value;
}

// On failure out becomes 0 rather than keeping its old value, so a caller that wants another
// default must set it after the call.
bool WholeNumber(const QString& text, int& out) {
  bool ok = false;
  out = text.trimmed().toInt(&ok);
  return ok;
}

// A trailing separator for the folder keys and WS_PROJECTS_FOLDER, which
// other code glues names onto.
QString WithSeparator(const QString& folder) { return IncludeTrailingSeparator(folder); }

// Stops at one character, so a plain "/" survives, while "/home/docs//" becomes "/home/docs". The
// dialog shows this form, and StoreProjectsFolder puts the separator back.
QString WithoutSeparator(QString folder) {
  while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\'))) folder.chop(1);
  return folder;
}

// Closing the question any other way than with Yes counts as No.
bool Ask(const QString& textKey) {
  return TranslatedMessageBox(QStringLiteral("IDS_CONFIRM"), textKey, {}, MB_YESNO | MB_ICONQUESTION) == mrYes;
}

// Moves the projects folder together with the settings file kept in it. An empty text, or a folder
// that does not exist even after the attempt to create it, leaves all as it was.
void StoreProjectsFolder(const QString& typed) {
  const QString text = typed.trimmed();
  if (text.isEmpty()) return;
  ForceDirectories(text);
  if (!FolderExists(text)) return;
  // The separator goes on before the comparison because the stored key carries one. Otherwise
  // "/data/p" from the dialog would differ from a stored "/data/p/" and count as a move each time.
  const QString folder = WithSeparator(text);
  const QString old = IniReadString(plIni.IniFile, kPreferences, kProjectsFolderKey, QString());
  if (folder == old) return;
  WS_PROJECTS_FOLDER = folder;
  // Written to the old file before the copy below, so that the copied file already names the new
  // folder.
  IniWriteString(plIni.IniFile, kPreferences, kProjectsFolderKey, folder);
  const QString oldIni = plIni.IniFile;
  const QString newIni = JoinPath(folder, QStringLiteral("ZeDaziSettings.ini"));
  if (!FileCopy(oldIni, newIni)) MainLog().LogWarning(QStringLiteral("Could not copy the program settings file to ") + newIni);
  // From here on the whole program reads and writes its settings through the new path, including
  // the rest of StoreProjectSettings.
  plIni.IniFile = newIni;
}

// One of the three content folders; property written always (templates) or
// only on a change (themes, status images).
// A folder the project did not name yet is copied from where the program
// looked until now (shippedFolder), not from nowhere.
void StoreContentFolder(Tdm& dm, const QString& typed, QString& current, int property, bool alwaysWriteProperty,
                        const QString& questionKey, const std::function<void()>& beforeQuestion,
                        const QString& shippedFolder = {}) {
  const QString folder = typed.trimmed();
  if (folder.isEmpty()) return;
  ForceDirectories(folder);
  if (!FolderExists(folder)) return;
  // Stands before the comparison with current on purpose: the templates folder is stored in the
  // project even when the running program already uses it, since the project may still name
  // another one.
  if (alwaysWriteProperty) dm.SetProjectProperty(property, folder);
  if (folder == current) return;
  // The old folder has to be taken before current is overwritten below, as it is the source of the
  // copy.
  const QString old = current.isEmpty() ? shippedFolder : current;
  if (alwaysWriteProperty) {
    MainLog().LogMessage(QStringLiteral("Requesting copy of template files: wsNew = ") + folder + QStringLiteral(", ws = ") + old);
  }
  // A reference to a plIni member, so this line changes the folder for the running program. The
  // change holds whatever the answer to the question is; the answer only decides about the files.
  current = folder;
  dm.SetProjectProperty(property, folder);
  // For the templates this is the SaveAll hook, which has to run before the files are copied.
  if (beforeQuestion) beforeQuestion();
  if (Ask(questionKey)) CopyAllFilesFrom(old, folder);
}

}  // namespace

// The comparison is exact, including case: "German" gives 1, "german" gives -1.
// StoreProjectSettings writes no language for -1.
int UILanguageItem(const QString& name) {
  for (int i = 0; i < 9; ++i) {
    if (name == QLatin1String(kUILanguages[i])) return i;
  }
  return -1;
}

// Chooses for each language the regional variant that suits the code. For "0807" the rows give
// 0409 for English, 0807 for German, 100c for French and 0810 for Italian; the other five
// languages have no row for it and use their fallback or fixed key.
QStringList UILanguageLabels(const QString& regionalCode) {
  // The rows list their codes in upper case, while the keys they return are lower case because
  // those become part of a text key.
  const QString code = regionalCode.toUpper();
  // The first row that contains the code wins, and a code in no row gets the fallback.
  const auto pick = [&code](std::initializer_list<std::pair<std::initializer_list<const char*>, const char*>> rows,
                            const char* fallback) {
    for (const auto& [codes, key] : rows) {
      for (const char* c : codes) {
        if (code == QLatin1String(c)) return QString::fromLatin1(key);
      }
    }
    return QString::fromLatin1(fallback);
  };
  const QStringList keys = {
      pick({{{"0809"}, "0809"}, {{"0C09"}, "0c09"}, {{"1009", "0C0C"}, "1009"}, {{"1409"}, "1409"}, {{"1809"}, "1809"},
            {{"1C09"}, "1c09"}, {{"2009"}, "2009"}, {{"2409"}, "2409"}, {{"2809"}, "2809"}, {{"2C09"}, "2c09"},
            {{"3009"}, "3009"}, {{"3409"}, "3409"}},
           "0409"),
      pick({{{"100C", "0807", "0810"}, "0807"}, {{"0C07"}, "0c07"}, {{"1007", "140C"}, "1007"}, {{"1407"}, "1407"}}, "0407"),
      pick({{{"080C"}, "080c"}, {{"0C0C", "1009"}, "0c0c"}, {{"100C", "0807", "0810"}, "100c"}, {{"140C", "1007"}, "140c"},
            {{"180C"}, "180c"}},
           "040c"),
      pick({{{"100C", "0807", "0810"}, "0810"}}, "0410"),
      QStringLiteral("040e"),
      pick({{{"0C04"}, "0c04"}}, "0404"),
      pick({{{"1004"}, "1004"}}, "0804"),
      QStringLiteral("0415"),
      QStringLiteral("0411"),
  };
  QStringList labels;
  for (const QString& key : keys) labels << GetUIText(QStringLiteral("IDS_LANG_") + key);
  return labels;
}

// Changes the language in memory only; StoreProjectSettings is what passes it to WriteUILanguage.
bool ChooseUILanguage(int item) {
  if (item < 0 || item >= 9) return false;
  const QString name = QString::fromLatin1(kUILanguages[item]);
  // The tables are dereferenced on the next line, so they must exist by then.
  if (!SL_UI_TEXTS) CreateUITextTables();
  LoadLanguage(name, *SL_UI_TEXTS);
  plIni.Language = name;
  return true;
}

// Not a pure read: short string patterns, a missing projects folder key and a templates folder
// that cannot be found are corrected in their stores on the way.
TProjectSettingsValues LoadProjectSettings(Tdm& dm) {
  TProjectSettingsValues v;
  v.ImportFormat = StringsPattern(dm, ProjectProp::StringsImportPattern);
  v.ExportFormat = StringsPattern(dm, ProjectProp::StringsExportPattern);
  for (const TSettingsPropertyBox& box : kSettingsPropertyBoxes) {
    // An empty property checks xbxForceWebFramework, which is on for anything but "No", but not
    // xbxAutoSave, which needs its exact "Yes".
    const QString value = dm.GetProjectProperty(box.property);
    v.Boxes[QString::fromLatin1(box.control)] =
        box.checkedUnlessOff ? value != QLatin1String(box.off) : value == QLatin1String(box.on);
  }
  // One choice of the three: a later checked one wins.
  if (v.Boxes[QStringLiteral("cbxCSSpacesUnderscore")]) {
    // cbxCSSpacesNothing is checked for an empty property too, so it can be on together with
    // another choice. With nothing stored for it and "Yes" for the underscore, only the underscore
    // box stays checked.
    v.Boxes[QStringLiteral("cbxCSSpacesNothing")] = v.Boxes[QStringLiteral("cbxCSSpacesHyphen")] = false;
  } else if (v.Boxes[QStringLiteral("cbxCSSpacesHyphen")]) {
    v.Boxes[QStringLiteral("cbxCSSpacesNothing")] = false;
  }
  for (const TSettingsIniBox& box : kSettingsIniBoxes) v.Boxes[QString::fromLatin1(box.control)] = ReadIniBox(box);
  // There is no older system whose WinHelp options this box would show.
  v.Boxes[QStringLiteral("xbxShowWinHelpOptionsUnderVista")] = false;
  // Without a current row both help ids keep their 0, and StoreProjectSettings skips them under
  // the same condition.
  if (dm.ds->Active() && !dm.ds->Eof()) {
    v.NextHelpID = dm.ds->FieldByName(QStringLiteral("NextHelpID")).AsLargeInt();
    v.NextPopupHelpID = dm.ds->FieldByName(QStringLiteral("NextPopupHelpID")).AsLargeInt();
  }
  // WholeNumber has set the field to 0 when the text is no number, so the default of 3 is put back
  // here.
  if (!WholeNumber(dm.GetProjectProperty(ProjectProp::RestorePointsKept), v.RestorePoints)) v.RestorePoints = 3;
  v.CloseSnapshotAfter = IniReadInteger(plIni.IniFile, kIDE, kCloseHintsKey, 3);
  v.CSPrefix = dm.GetProjectProperty(ProjectProp::CsPrefix);
  v.DefaultExt = plIni.DefaultHtmlExtension;
  v.BackImage = dm.GetProjectProperty(ProjectProp::BackgroundImage);
  // Both texts must be numbers. If the first is not, the second is not even read, and
  // StoreProjectSettings leaves the colours alone.
  v.ColoursValid = WholeNumber(dm.GetProjectProperty(ProjectProp::BackColorScroll), v.ScrollColour) &&
                   WholeNumber(dm.GetProjectProperty(ProjectProp::BackColorNonscroll), v.NonscrollColour);
  // Folders.
  QString projects = IniReadString(plIni.IniFile, kPreferences, kProjectsFolderKey, QString());
  // With no key yet, the folder in use becomes the stored one, so that later comparisons have
  // something to compare with.
  if (projects.isEmpty()) {
    projects = WS_PROJECTS_FOLDER;
    IniWriteString(plIni.IniFile, kPreferences, kProjectsFolderKey, projects);
  }
  v.ProjectsFolder = WithoutSeparator(projects);
  v.TemplatesFolder = plIni.DirTemplates;
  const QString stored = dm.GetProjectProperty(ProjectProp::TemplatesFolder).trimmed();
  if (IsAnotherAuthorsTemplatesFolder(stored)) {
    // Another author's own folder, stored by their save: this author keeps theirs.
  } else if (!stored.isEmpty() && FolderExists(stored)) {
    // The project's own folder goes before the program's as long as it exists on this machine.
    v.TemplatesFolder = stored;
  } else if (!stored.isEmpty() && FolderExists(v.TemplatesFolder)) {
    // The stored folder is gone but the program's exists, so the project is pointed to that one.
    // When neither exists, the property is left alone.
    dm.SetProjectProperty(ProjectProp::TemplatesFolder, v.TemplatesFolder);
  }
  v.ThemesFolder = plIni.DirThemes;
  v.StatusImagesFolder = plIni.DirStatusImages;
  v.HelpViewer = IniReadString(plIni.IniFile, kIDE, kHelpViewerKey, QString());
  const QString bundledViewer = JoinPath(JoinPath(ProgramDataFolder(), QStringLiteral("Compilers")), QStringLiteral("HelpView.exe"));
  // Offered only when the file is really there, and not stored until the author presses OK.
  if (v.HelpViewer.isEmpty() && QFileInfo::exists(bundledViewer)) v.HelpViewer = bundledViewer;
  v.HtmlHelpCompiler = IniReadString(plIni.IniFile, QStringLiteral("Settings"), QStringLiteral("HHC"), QString());
  v.WinHelpCompiler = IniReadString(plIni.IniFile, QStringLiteral("Settings"), QStringLiteral("HCW"), QString());
  v.TranslationServiceUrl =
      IniReadString(plIni.IniFile, QStringLiteral("Settings"), QStringLiteral("TranslationServiceUrl"), QString());
  v.TranslationServiceKey = ReadTranslationServiceKey(plIni.IniFile);
  v.LanguageItem = UILanguageItem(plIni.Language);
  v.DelayWriteFor = IniReadInteger(plIni.IniFile, kUserSettings, kDelayWriteKey, 0);
  return v;
}

// Meant to run before storing, because the folder functions skip an unusable folder without a
// word. Empty texts pass, as storing ignores them too.
QString FirstInvalidFolder(const TProjectSettingsValues& values) {
  for (const QString& typed : {values.ProjectsFolder, values.TemplatesFolder, values.ThemesFolder, values.StatusImagesFolder}) {
    const QString folder = typed.trimmed();
    if (!folder.isEmpty() && !IsValidFolderPath(folder)) return folder;
  }
  return {};
}

void StoreProjectSettings(Tdm& dm, const TProjectSettingsValues& v, const TProjectSettingsHooks& hooks) {
  // A control missing from the map counts as unchecked.
  const auto box = [&v](const char* control) { return v.Boxes.value(QString::fromLatin1(control)); };
  const auto storeBox = [&](const char* control) {
    const TSettingsPropertyBox& b = PropertyBox(control);
    // The words come from the table, so xbxR2L is stored as "Y" or "N" where the others use "Yes"
    // or "No".
    dm.SetProjectProperty(b.property, QString::fromLatin1(box(control) ? b.on : b.off));
  };
  const auto storeIni = [&](const char* control) { WriteIniBox(IniBox(control), box(control)); };
  // 1 to 3
  dm.SetProjectProperty(ProjectProp::StringsImportPattern, v.ImportFormat);
  dm.SetProjectProperty(ProjectProp::StringsExportPattern, v.ExportFormat);
  storeBox("xbxShowStatusImages");
  // The property serves the next load; this flag serves the windows of the running program. Auto
  // save and the restore points below are kept in two places in the same way.
  dm.mw.BO_STATUS_IMAGES_SHOWN = box("xbxShowStatusImages");
  storeIni("xbxSnapshotPanel");
  IniWriteInteger(plIni.IniFile, kIDE, kCloseHintsKey, v.CloseSnapshotAfter);
  // 4: the help ids only when one of them changed.
  if (dm.ds->Active() && !dm.ds->Eof() &&
      (v.NextHelpID != dm.ds->FieldByName(QStringLiteral("NextHelpID")).AsLargeInt() ||
       v.NextPopupHelpID != dm.ds->FieldByName(QStringLiteral("NextPopupHelpID")).AsLargeInt())) {
    // The row may already be in edit or insert state from elsewhere; Post then also stores what
    // was pending there.
    if (!Editing(*dm.ds)) dm.ds->Edit();
    dm.ds->FieldByName(QStringLiteral("NextHelpID")).SetAsLargeInt(v.NextHelpID);
    dm.ds->FieldByName(QStringLiteral("NextPopupHelpID")).SetAsLargeInt(v.NextPopupHelpID);
    dm.ds->Post();
  }
  // 5 and 6
  storeIni("xbxAddTitleToPopupHelpText");
  for (const char* control : {"xbxR2L", "xbxHtmlDirection", "xbxAutoSortIndex", "xbxAutoSave"}) storeBox(control);
  dm.mw.BO_AUTO_SAVE = box("xbxAutoSave");
  dm.SetProjectProperty(ProjectProp::RestorePointsKept, QString::number(v.RestorePoints));
  dm.mw.I_RESTORE_POINTS_KEPT = v.RestorePoints;
  for (const char* control : {"xbxHPJAsUnicode", "xbxLiveSpelling"}) storeIni(control);
  for (const char* control : {"xbxEditorIsUnicodeOnly", "xbxUseAdvancedUnicodeKeyboardEditing", "xbxTrEditorIsUnicodeOnly"}) {
    storeBox(control);
  }
  storeIni("xbxShowTasks");
  for (const char* control : {"cbxCSSpacesNothing", "cbxCSSpacesHyphen", "xbxTreatHyphenAsSpace", "cbxCSSpacesUnderscore",
                              "xbxCS2Upper", "xbxCS2Lower"}) {
    storeBox(control);
  }
  dm.SetProjectProperty(ProjectProp::CsPrefix, v.CSPrefix);
  storeIni("xbxShowWinHelpOptionsUnderVista");
  // 7
  plIni.DefaultHtmlExtension = v.DefaultExt;
  dm.SetProjectProperty(ProjectProp::BackgroundImage, v.BackImage);
  storeIni("xbxSaveListsAsText");
  storeBox("xbxForceWebFramework");
  storeBox("xbxDiactric");
  // 8: black would read as "unset" to the colour appliers, so it becomes 1.
  if (v.ColoursValid) {
    const int nonscroll = v.NonscrollColour == 0 ? 1 : v.NonscrollColour;
    const int scroll = v.ScrollColour == 0 ? 1 : v.ScrollColour;
    // Opened if need be and refreshed, so that the search below runs over current rows.
    if (!dm.dsW->Active()) dm.dsW->Open();
    dm.dsW->Refresh();
    for (dm.dsW->First(); !dm.dsW->Eof(); dm.dsW->Next()) {
      if (dm.dsW->FieldByName(QStringLiteral("Name")).AsString() != QLatin1String("Main")) continue;
      if (!Editing(*dm.dsW)) dm.dsW->Edit();
      dm.dsW->FieldByName(QStringLiteral("BackColorNonscroll")).SetAsInteger(nonscroll);
      dm.dsW->FieldByName(QStringLiteral("BackColorScroll")).SetAsInteger(scroll);
      dm.dsW->Post();
      // Only the first row named Main is changed. If there is none, the properties below are still
      // written.
      break;
    }
    dm.SetProjectProperty(ProjectProp::BackColorScroll, QString::number(scroll));
    dm.SetProjectProperty(ProjectProp::BackColorNonscroll, QString::number(nonscroll));
    // Comes last, so that the editors find the new colours already stored.
    if (hooks.ApplyEditorBackgroundColours) hooks.ApplyEditorBackgroundColours();
  }
  // 9 and 10
  IniWriteString(plIni.IniFile, kIDE, kHelpViewerKey, v.HelpViewer);
  IniWriteString(plIni.IniFile, QStringLiteral("Settings"), QStringLiteral("HHC"), v.HtmlHelpCompiler.trimmed());
  IniWriteString(plIni.IniFile, QStringLiteral("Settings"), QStringLiteral("HCW"), v.WinHelpCompiler.trimmed());
  IniWriteString(plIni.IniFile, QStringLiteral("Settings"), QStringLiteral("TranslationServiceUrl"),
                 v.TranslationServiceUrl.trimmed());
  // Every ini value written above went to the old file and travels with the copy; the ones below
  // go to whichever file is in use afterwards. A setting moved across this line changes its file.
  StoreProjectsFolder(v.ProjectsFolder);
  // After a move of the settings folder: the key goes beside the settings file now in use.
  WriteTranslationServiceKey(plIni.IniFile, v.TranslationServiceKey);
  StoreContentFolder(dm, v.TemplatesFolder, plIni.DirTemplates, ProjectProp::TemplatesFolder, true,
                     QStringLiteral("IDS_COPY_TEMPLATE_FILES_NOW"), hooks.SaveAll);
  // With no themes folder set so far, the files are copied from the one ThemesFolder() returns.
  StoreContentFolder(dm, v.ThemesFolder, plIni.DirThemes, ProjectProp::ThemesFolder, false,
                     QStringLiteral("IDS_COPY_THEME_FILES_NOW"), {}, ThemesFolder());
  StoreContentFolder(dm, v.StatusImagesFolder, plIni.DirStatusImages, ProjectProp::StatusImagesFolder, false,
                     QStringLiteral("IDS_COPY_STATUS_IMAGE_FILES_NOW"), {});
  if (v.LanguageItem >= 0 && v.LanguageItem < 9) WriteUILanguage(QString::fromLatin1(kUILanguages[v.LanguageItem]));
  // 11
  IniWriteInteger(plIni.IniFile, kUserSettings, kDelayWriteKey, v.DelayWriteFor);
}

// A missing source or an incomplete copy ends in the log and is not reported to the caller, so
// storing goes on.
void CopyAllFilesFrom(const QString& source, const QString& target) {
  if (source.isEmpty() || !FolderExists(source)) {
    MainLog().LogWarning(QStringLiteral("CopyAllFilesFrom: no folder ") + source);
    return;
  }
  if (!CopyFolderContents(source, target)) MainLog().LogWarning(QStringLiteral("CopyAllFilesFrom: not every file was copied to ") + target);
}

}  // namespace zeruzi
