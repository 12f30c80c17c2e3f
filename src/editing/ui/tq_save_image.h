// tq_save_image.h
//
// TfrmSaveImage: "Save Image to a New File Name". Shows the current picture
// (the author's resized version when the page shows it resized), takes a new
// file name and a type (Bitmap, GIF, JPG, PNG) and, on OK, writes the new
// file into the images folder: a name equal to the current one is refused, an
// existing file is replaced only after the author confirms, and the original
// is deleted, when asked, only once the new file exists and is not empty.
// The form stays open after any refusal or failure. The last type chosen is
// remembered in the program settings file.
//
// In replace mode ("Replace Image") the current picture and the one chosen
// to replace it stand side by side: the chooser opens at once, Replace with
// New Image confirms, and Delete Original Image removes the old file unless
// the new one is that same file. Both modes open at the size last used and
// remember their size and place.
#pragma once

#include <QDialog>
#include <QImage>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zeruzi {

class TfrmSaveImage : public QDialog {
  Q_OBJECT
 public:
  TfrmSaveImage(const QString& settingsFile, const QString& folder, const QString& currentName,
                QWidget* parent = nullptr);
  // The picture to write instead of the file (the resized one the page shows).
  void SetShownPicture(const QImage& picture);

  // Replace mode: chooseNew picks a picture, brings it into the folder and
  // answers its path there (empty when the author cancelled).
  void SetReplaceMode(std::function<QString()> chooseNew);
  bool ReplaceMode() const { return static_cast<bool>(FChooseNew); }

  // After OK: the new file's name (in the folder given).
  QString NewFileName() const { return FNewName; }

  QLabel *labCurrentImageName, *imgCurrent;
  QLabel *labPreview, *labNewFileName, *imgNew;
  QWidget *pnlSave, *pnlReplace;
  QPushButton *btnSelectNewImage, *btnReplace;
  QLineEdit* fldFilename;
  QRadioButton *xbxBmp, *xbxGif, *xbxJpg, *xbxPng;
  QCheckBox* xbxDeleteOriginal;
  QPushButton *btnOK, *btnCancel, *btnHelp;

  void btnOKClick();
  void btnSelectNewImageClick();
  void btnReplaceClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void StorePlacement();
  std::function<QString()> FChooseNew;
  bool FChoiceOffered = false;
  QString CheckedType() const;
  void TypeClicked(const QString& extension);
  QString FSettingsFile, FFolder, FCurrentName, FNewName;
  QImage FShown;
};

}  // namespace zeruzi
