// project_settings.h
//
// The project settings without a window: what each box of the settings
// dialog shows of the project items, the Project and Windows rows and the
// program settings file; the dialog's storing in its fixed order; the
// folders of the program (projects and settings, templates, themes, status
// images) with the copy of the old folder's files; and the user-interface
// language list and its switching. The dialog is tq_settings.h.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace zeruzi {

class Tdm;

// A box stored in a project item.
struct TSettingsPropertyBox {
  const char* control;
  int property;
  const char* on;        // the word that checks the box, and the word stored when checked
  const char* off;       // the word stored when unchecked
  bool checkedUnlessOff; // checked for anything but the off word (also when empty)
};
extern const TSettingsPropertyBox kSettingsPropertyBoxes[];
extern const int kSettingsPropertyBoxCount;

// A box stored in the program settings file, as "1"/"0" text or 1/0 number.
struct TSettingsIniBox {
  const char* control;
  const char* section;
  const char* key;
  bool numeric;
  bool defaultOn;
};
extern const TSettingsIniBox kSettingsIniBoxes[];
extern const int kSettingsIniBoxCount;

// The nine UI languages in the order of the language box.
extern const char* const kUILanguages[9];
// Item number of a language name; -1 for a name outside the nine.
int UILanguageItem(const QString& name);
// The nine item labels for a regional code such as "0807" (upper case).
QStringList UILanguageLabels(const QString& regionalCode);
// Loads the language's UI texts and makes it the language of the run
// (not yet of the next start). False for an item outside the nine.
bool ChooseUILanguage(int item);

struct TProjectSettingsValues {
  QMap<QString, bool> Boxes;  // by control name, both tables above
  int RestorePoints = 3;
  qint64 NextHelpID = 0, NextPopupHelpID = 0;
  int CloseSnapshotAfter = 3;
  int DelayWriteFor = 0;
  QString DefaultExt, BackImage, CSPrefix;
  QString ImportFormat, ExportFormat;
  bool ColoursValid = false;
  int NonscrollColour = 0, ScrollColour = 0;
  QString HelpViewer;
  // The outside programs: "Settings"/HHC and "Settings"/HCW (a program or its folder).
  QString HtmlHelpCompiler, WinHelpCompiler;
  // The machine-translation service: "Settings"/TranslationServiceUrl of the program settings file and
  // TranslationServiceKey of the private settings file beside it, readable by its owner only.
  QString TranslationServiceUrl, TranslationServiceKey;
  QString ProjectsFolder, TemplatesFolder, ThemesFolder, StatusImagesFolder;
  int LanguageItem = -1;
};

// What storing needs of the program around it.
struct TProjectSettingsHooks {
  std::function<void()> SaveAll;                   // before the templates question
  std::function<void()> ApplyEditorBackgroundColours;
};

// Fills the values and writes back at once what showing writes (items 56, 57
// and 183, the projects folder key).
TProjectSettingsValues LoadProjectSettings(Tdm& dm);
// The first folder text that can be neither found nor created, "" when all can.
QString FirstInvalidFolder(const TProjectSettingsValues& values);
// OK, in the dialog's order. Errors reach the caller; what was stored before stays.
void StoreProjectSettings(Tdm& dm, const TProjectSettingsValues& values, const TProjectSettingsHooks& hooks);
// Copies every file and folder of source into target, keeping both files of a
// name that exists in target already.
void CopyAllFilesFrom(const QString& source, const QString& target);

}  // namespace zeruzi
