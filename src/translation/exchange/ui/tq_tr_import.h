// tq_tr_import.h
//
// The import dialog (TfrmTrImport): a translator's work back into the open
// language, either a return package (a zip holding "MasterImport.mdb") or
// translation XML files from one zip or from a folder. With "Automatically
// Backup my current Translation first." ticked, a consistent copy of the
// language database is zipped into the translation's Backups folder before
// either import; when that backup fails the import does not start and the
// reason is shown. OK saves the project and runs the import under a progress
// window; a refusal is explained and the dialog stays open for another
// choice. An XML import ends with its log saved as RTF and opened. The
// dialog remembers the backup box, the kind of import and the XML source.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

namespace zeruzi {

class Tdm;

class TfrmTrImport : public QDialog {
 public:
  TfrmTrImport(Tdm& dm, const QString& language, QWidget* parent = nullptr);

  // Saves the project before the import (the caller's Save All).
  std::function<void()> SaveAll;
  // Loads the language again after a merge (the caller's reload).
  std::function<void()> Reload;
  // Brings the translated pages to the front after an XML import (the caller's tab).
  std::function<void()> ShowTranslations;
  // Shows the saved XML import log (the caller's print preview).
  std::function<void(const QString& path)> OpenDocument;

  QCheckBox* xbxTMImport;
  QLineEdit* fldFilename;
  QPushButton* btnFilename;
  QCheckBox* xbxImportXml;
  QRadioButton *xbxTQTM, *xbxXML;
  QLineEdit *fldXmlZipFile, *fldXmlFolder;
  QPushButton *btnXmlZipFile, *btnXmlFolder;
  QCheckBox* xbxBackup;
  QPushButton *btnOK, *btnCancel;

  // Sets the boxes and fields from the stored settings.
  void FormShow();
  void btnOKClick();
  // The backup the last import made first ("" for none) and the XML import log written.
  QString BackupPath, LogPath;

 private:
  void ShowKind(bool xml);
  void fldFilenameButtonClick();
  void fldXmlZipFileButtonClick();
  void fldXmlFolderButtonClick();
  bool BackupFirst();
  void ImportPackage();
  void ImportXml();
  QString XmlFolderKey() const;
  QString ProjectName() const;
  Tdm& FDm;
  QString FLanguage;
};

}  // namespace zeruzi
