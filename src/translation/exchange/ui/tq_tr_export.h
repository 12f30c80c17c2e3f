// tq_tr_export.h
//
// The export dialog (TfrmTrExport): the open language, the revision to hand
// over ("All" for everything), the method (the translator package, or XML
// files optionally zipped into one file, with the sections to write) and the
// export folder. OK saves the project and runs the export under a progress
// window whose Cancel stops it at the next step; the dialog closes only
// after a successful export and stays open after a cancel, a refusal or a
// failure. The dialog remembers the method, the zip choice, the folder of
// an XML export, whether to show the folder, and each section box the user
// clicks (showing the dialog changes none of them).
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <utility>

#include "translation/exchange/tr_xml_set.h"

namespace zeruzi {

class Tdm;
class TfrmProgress;

class TfrmTrExport : public QDialog {
 public:
  TfrmTrExport(Tdm& dm, QWidget* parent = nullptr);

  // Saves the project before the export (the caller's Save All).
  std::function<void()> SaveAll;

  QLineEdit* fldLanguage;
  QComboBox* fldRevision;
  QGroupBox* grpMethod;
  QRadioButton *xbxXML, *xbxTQTM;
  QCheckBox* xbxZip;
  QLineEdit* fldZip;
  QGroupBox* xbxOptions;
  QCheckBox *xbxTopics, *xbxPopups, *xbxContents, *xbxIndex, *xbxVariables, *xbxDocumentation, *xbxStrings, *xbxWebsite;
  QLineEdit* fldProjectDir;
  QPushButton* btnFolder;
  QCheckBox* xbxDisplayFolder;
  QLabel* labNote;
  QPushButton *btnOK, *btnCancel;

  // Fills the revision list ("All" first), the method, the folder, the zip
  // name and the section boxes from the stored settings.
  void FormShow(const QString& language, const QStringList& revisions);
  void btnOKClick();
  // The package or zip written by the last successful export ("" for loose XML files).
  QString PackagePath;

 private:
  void xbxTQTMClick();
  void xbxZipClick();
  void SectionClicked(QCheckBox* box);
  // Each part's box and the part of the XML set it chooses.
  QList<std::pair<QCheckBox*, bool TTrXmlSections::*>> SectionBoxes() const;
  void fldProjectDirButtonClick();
  // Makes the folder (false, the user told, when it cannot be), shows the
  // progress window and saves the project.
  // Makes the export folder (and, for the package, the translation's Import
  // folder), shows the progress window and saves everything.
  bool StartRun(const QString& folder, TfrmProgress& progress, bool importFolder);
  void ExportPackage();
  void ExportXml();
  QString ProjectName() const;
  Tdm& FDm;
};

}  // namespace zeruzi
