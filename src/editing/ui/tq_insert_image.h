// tq_insert_image.h
//
// TfrmInsertImage: the modal "Insert Image" dialog in which the author picks a
// picture file (BMP, GIF, JPEG, PNG, SHG): a folder field with a file list, a
// preview, the file-type filter, a list of favourite folders, and the file
// name field. The caller sets the starting folder, file type, view and
// images folder, shows it through ExecModal and, after OK, reads the chosen
// file's full path (labFilename) and the folder, type and view to remember.
// Choosing an SHG file previews its picture; OK then writes that picture as
// a PNG file beside it, and the caller gets the PNG's path with the SHG's
// hotspots (Hotspots()). An SHG that does not decode is returned as it is.
// The dialog's size, splitter and favourites live in the program settings
// file and are written only by OK.
#pragma once

#include <QDialog>
#include <QImage>

#include <vector>

#include "platform/image/shg.h"

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QPushButton;
class QSplitter;
class QToolButton;

namespace zeruzi {

class TfrmInsertImage : public QDialog {
  Q_OBJECT
 public:
  // The file-type entry that lists every kind.
  static QString AllTypes();

  TfrmInsertImage(const QString& settingsFile, QWidget* parent = nullptr);

  // --- set before showing ---
  void SetStartFolder(const QString& folder);
  void SetFileType(const QString& type);
  void SetView(int view);  // 0 icons, 1 list, 2 details
  void SetImagesFolder(const QString& folder) { FImagesFolder = folder; }
  void SetReplace(bool replace) { FReplace = replace; }

  // --- read after OK ---
  QString FileName() const;  // labFilename: the chosen file's full path
  QString Folder() const;
  QString FileType() const;
  int View() const;  // -1 when no view button is down
  // The hotspots of the SHG file chosen (empty for other pictures); the
  // rectangles are picture pixels, right and bottom edges included.
  const std::vector<image::TShgHotspot>& Hotspots() const { return FHotspots; }

  QLineEdit* shDrives;
  QToolButton *btnUpOneLevel, *btnShared, *BtnViewIcons, *BtnViewList, *BtnViewDetails;
  QListView* shList;
  QComboBox* cbxFileType;
  QLineEdit* fldFilename;
  QLabel* labFilename;
  QLabel* imgPreview;
  QCheckBox* xbxStretch;
  QSplitter* splitMain;
  QListWidget* fldFavorites;
  QToolButton *btnAddFavorite, *btnRemoveFavorite;
  QPushButton *btnOK, *btnCancel, *btnHelp;

  // Goes to folder when it exists; false otherwise.
  bool GoToFolder(const QString& folder);
  // Selecting the file name of the shown folder, as a click in the list does.
  void SelectFile(const QString& name);
  void AddFavorite();
  void RemoveFavorite();
  void ChooseFavorite();
  void btnOKClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // "Insert Image", or "Select a New Image" when choosing a replacement.
  QString Caption() const;
  void FormShow();
  void ApplyFileType(const QString& type);
  void ShowPreview();
  void WriteSettings();
  void LoadSHGPreview(const QString& path);
  void SaveShgFile();
  QFileSystemModel* FModel;
  QString FSettingsFile, FImagesFolder;
  QPixmap FPreview;
  QString FShgPath;   // the SHG file whose picture FShgBitmap holds
  QImage FShgBitmap;
  std::vector<image::TShgHotspot> FHotspots;
  bool FReplace = false;
};

}  // namespace zeruzi
