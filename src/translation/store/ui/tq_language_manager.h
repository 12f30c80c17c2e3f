// tq_language_manager.h
//
// The language manager (TfrmLanguageManager): the project's translation
// languages with their identifier, font, size and character set, edited in
// place; Add asks for a new language in TfrmLanguages and creates it; Delete
// removes a language with its folder. The caller loads the language named by
// SelectedLanguage() when the manager closes with OK.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace zeruzi {

class Tdm;

// The add-language dialog: a name from the list (or typed by hand), its
// identifier, and whether the base language or another translation gives the
// original texts.
class TfrmLanguages : public QDialog {
 public:
  TfrmLanguages(Tdm& dm, const QStringList& existing, QWidget* parent = nullptr);

  QComboBox* cmbLanguage;
  QLineEdit* fldLID;
  QCheckBox* xbxManual;
  QGroupBox* grpBase;
  QCheckBox* xbxUseBase;
  QComboBox* fldOtherTranslation;
  QPushButton *btnOK, *btnCancel;

  void cmbLanguageChange();
  void xbxManualClick();
  void xbxUseBaseClick();
  void btnOKClick();

 private:
  Tdm& FDm;
};

class TfrmLanguageManager : public QDialog {
 public:
  TfrmLanguageManager(Tdm& dm, const QString& currentLanguage, QWidget* parent = nullptr);

  QListWidget* vtL;
  QGroupBox* grpProps;
  QLineEdit* fldLID;
  QFontComboBox* cmbFontName;
  QComboBox* cmbSize;
  QComboBox* cmbCharset;
  QPushButton *btnAddLanguage, *btnDeleteLanguage, *btnOK, *btnCancel;

  // The language to load after OK ("" when none).
  QString SelectedLanguage() const { return FSelected; }
  // True when the language that was open when the manager opened is gone.
  bool CurrentLanguageDeleted() const { return FCurrentDeleted; }

  void LoadVLTree();
  void btnAddLanguageClick();
  void btnDeleteLanguageClick();
  void btnOKClick();

 private:
  bool LocateLanguage(const QString& language);
  void ShowProperties();
  void WriteProperties();
  QString FocusedLanguage() const;

  Tdm& FDm;
  QString FCurrent, FSelected, FShown;
  QString FStoredFont, FFontShown;
  bool FCurrentDeleted = false;
  bool FReady = false;
};

}  // namespace zeruzi
