// tq_hhp.h
//
// TfrmHHP: the HTML Help options dialog, with its two page forms TfrmHhpG
// (the General tab: file name, default topic and window, search, header and
// browse buttons, international settings) and TfrmHhpW (the Windows tab: the
// window definitions). The pages' panels are docked onto the dialog's tabs.
// What is stored where, and the defaults, are hhp_options.h and hhp_windows.h;
// the forms only move values between the controls and those routines.
//
// Definitions: tq_hhp.cpp (the dialog), tq_hhpg.cpp (General page),
// tq_hhpw.cpp (Windows page).
#pragma once

#include <QDialog>
#include <QMap>
#include <QWidget>

#include "settings/hhp_options.h"
#include "app/program_help.h"
#include "settings/hhp_windows.h"
#include "settings/settings_dialog_hooks.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QFontComboBox;
class QLabel;
class QStackedWidget;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace zeruzi {
class TFlyoverPreview;

class Tdm;
class TColourButton;
class TfrmHHP;

class TfrmHhpG : public QWidget {
 public:
  TfrmHhpG(TfrmHHP& owner, const TSettingsDialogHooks& hooks);
  QWidget* pnlHhpG;
  QLineEdit *fldChmFileName, *fldDefaultTopic, *fldExcludeList;
  QToolButton *fldDefaultTopicButton, *fldExcludeListButton;
  QComboBox* fldDefaultWindow;
  QLabel *imgBrowseLeft, *imgBrowseRight;
  QPushButton *btnPickBrowseLeft, *btnPickBrowseRight;
  QComboBox *cmbLanguage, *cmbSize, *cmbCharset;
  QFontComboBox* cmbFont;

  void FormCreate();
  void fldDefaultTopicButtonClick();
  void fldExcludeListButtonClick();
  void PickBrowseImage(int property, QLabel* image);
  void xbxDontIncludeFoldersClick(bool checked);
  void SetGeneralFont(const QString& font);
  void SetGeneralSize(const QString& size);
  void SetGeneralCharset(const QString& charset);

 private:
  TfrmHHP& FOwner;
  const TSettingsDialogHooks& FHooks;
};

class TfrmHhpW : public QWidget {
 public:
  TfrmHhpW(TfrmHHP& owner, Tdm& module, const TSettingsDialogHooks& hooks);
  QWidget* pnlHhpW;
  QComboBox* cmbWindows;
  QToolButton *btnAddWindow, *btnDeleteWindow;
  QComboBox* cmbDefaultTab;

  void FormCreate();
  void LoadWindowProperties(const QString& name);
  void SaveWindowProperties(const QString& name);
  void SetWindowNames(const QStringList& names);
  void cmbWindowsChange();
  void btnAddWindowClick();
  void btnDeleteWindowClick();
  void ColourPicked();
  void btnWHideClick();
  void ShowCustomButtonCaptions();
  void PickTopicInto(QLineEdit* field, const char* handler);
  // The Buttons tab below the simulated bar: each button's box with its own fields.
  void LayOutButtons(QGridLayout& grid, const QMap<QString, QWidget*>& controls);

 private:
  THhpWindow ReadPage() const;
  void WritePage(const THhpWindow& window);
  TfrmHHP& FOwner;
  Tdm& dm;
  const TSettingsDialogHooks& FHooks;
};

class TfrmHHP : public QDialog {
 public:
  TfrmHHP(Tdm& module, TSettingsDialogHooks hooks = {}, QWidget* parent = nullptr);
  ~TfrmHHP() override;

  Tdm& dm;
  TSettingsDialogHooks Hooks;
  TfrmHhpG* frmHhpG = nullptr;
  TfrmHhpW* frmHhpW = nullptr;

  QTabWidget *pcMain, *pcAdvanced;
  QWidget *tsGeneral, *tsW, *tsContents, *tsPopups, *tsAppSupport, *tsMerging, *tsAdvanced;
  QWidget *pnlHhpGParent, *pnlHhpWParent;
  QFontComboBox* cmbContentsFont;
  QComboBox *cmbContentsSize, *cmbContentsCharset;
  QCheckBox *xbxContentsBackgroundColor, *xbxContentsForegroundColor;
  TColourButton *cobContentsBackground, *cobContentsForeground;
  QRadioButton *btnPopupsHtml, *btnPopupsWinHelp, *btnPopupsText, *btnPopupsFlyover;
  QPushButton* btnFlyoverThemes;
  TFlyoverPreview* pnlPreview;
  QStackedWidget* pcPopups;
  QLabel *labSlaveHelp, *labInternal, *labNote;
  QLineEdit *fldPrecede, *fldConstantPrefix, *fldDisplaySlaveTopic;
  QPushButton *btnOK, *btnCancel, *RzToolButton2;

  // A check box of the dialog or its pages by name.
  QCheckBox* Box(const char* name) const;
  QPlainTextEdit* Editor(const char* name) const;

  void FormShow();
  void LoadFieldsEtc();
  void LoadInternationalStrings();
  void UpdateFlyoverPreview();
  void SetContentsFont(const QString& font);
  void SetContentsSize(const QString& size);
  void SetContentsCharset(const QString& charset);
  void btnOKClick();
  // The page of the help for the tab shown (none: the dialog's page).
  THelpTopic HelpTopic() const;
  void btnPopupsTextClick();
  void btnFlyoverThemesClick();
  void xbxGenerateBasFileClick(QCheckBox* clicked);
  void xbxMasterClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildTabs();
  THhpOptionValues FValues;
};

// The main window's command: shows the dialog; true on OK.
bool ShowHtmlHelpOptions(Tdm& module, const TSettingsDialogHooks& hooks, QWidget* owner = nullptr);

}  // namespace zeruzi
