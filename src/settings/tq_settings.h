// tq_settings.h
//
// TfrmSettings: the project settings dialog. Its six pages show the values
// project_settings.h reads; OK first refuses folders that can be neither found
// nor created, then stores everything in the fixed order. Choosing a user-
// interface language takes effect at once: the texts are loaded and the main
// window and the other forms set their captions again (through the hooks).
#pragma once

#include <QDialog>

#include <functional>

#include "settings/project_settings.h"
#include "settings/settings_dialog_hooks.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace zeruzi {

class Tdm;
class TColourButton;

// What choosing a language asks of the main window.
struct TLanguageHooks {
  std::function<void()> LoadInternationalStrings;             // TfrmMain.LoadInternationalStrings
  std::function<void()> ReLoadOtherFormsInternationalStrings;
};

class TfrmSettings : public QDialog {
 public:
  TfrmSettings(Tdm& module, TSettingsDialogHooks hooks = {}, TLanguageHooks language = {}, QWidget* parent = nullptr);

  Tdm& dm;
  TSettingsDialogHooks Hooks;
  TLanguageHooks LanguageHooks;
  TProjectSettingsHooks StoreHooks;
  bool OpenOnBackgroundColors = false;

  QTabWidget* pcMain;
  QWidget *tsGeneral, *tsHtml, *tsBackgroundColors, *tsTr, *tsPaths, *tsCS;
  QGroupBox* grpContentsInformationWindow;
  QComboBox* fldGUILanguage;
  QSpinBox *fldRestorePoints, *fldCloseSnapshotPanelAfter, *fldDelayWriteFor;
  QLineEdit *fldLastTopicID, *fldLastPopupID;
  QLineEdit *fldDefaultExt, *fldBackImage, *fldImportStringsFormat, *fldExportStringsFormat, *fldHelpViewer, *fldCSPrefix;
  QLineEdit *fldHtmlHelpCompiler = nullptr, *fldWinHelpCompiler = nullptr;
  QLineEdit *fldTranslationServiceUrl = nullptr, *fldTranslationServiceKey = nullptr;
  QLineEdit *fldProjects, *fldTemplates, *fldThemes, *fldStatusImages;
  // Names the viewer compiled HTML Help opens in.
  QLabel* labChmViewer = nullptr;
  TColourButton *cobNonscroll, *cobScroll;
  QPushButton *btnOK, *btnCancel;

  QCheckBox* Box(const QString& name) const;

  void FormShow();
  void LoadInternationalStrings();
  void fldGUILanguageSelect(int item);
  void btnOKClick();
  void FolderButtonClick(QLineEdit* field);
  void fldBackImageButtonClick();
  void fldHelpViewerButtonClick();
  // A program for field, chosen in the open dialog.
  void ProgramButtonClick(QLineEdit* field, const QString& caption);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Build();
  // Sizes the dialog to its present captions: never smaller than they need.
  void PlaceWithItsTexts();
  TProjectSettingsValues FValues;
};

// The main window's Project Settings command; true on OK.
bool ShowProjectSettings(Tdm& module, const TSettingsDialogHooks& hooks, const TLanguageHooks& language,
                         const TProjectSettingsHooks& storeHooks, bool openOnBackgroundColors = false,
                         QWidget* owner = nullptr);

}  // namespace zeruzi
