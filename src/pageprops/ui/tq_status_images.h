// tq_status_images.h
//
// TfrmStatusImages: the status image lists of the project's status images
// folder. The author picks the list in use (radio), edits the 20 rows of
// the list shown (picture and caption), creates, renames and deletes lists,
// switches status images on or off and resets every page to one status.
// Project properties 210 to 212 are written through the data module.
#pragma once

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

#include "pageprops/status_image_lists.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QAction;
class QPushButton;
class QToolButton;

namespace zeruzi {

class Tdm;

struct TStatusImagesHost {
  std::function<std::optional<QString>(const QString&, const QString&, const QString&)> GetResponse;
  // Backs the project up with the note; the archive's path (throws on failure).
  std::function<QString(const QString& note)> BackupProjectNow;
  // After every page's status changed: the trees are loaded again.
  std::function<void()> ReloadTrees;
  // The main window takes the list in use (properties 210 to 212).
  std::function<void()> LoadStatusImages;
  bool* StatusImagesEnabled = nullptr;  // BO_STATUS_IMAGES_ENABLED
  QString StartFolder;                  // the settings' status images folder
};

class TfrmStatusImages : public QDialog {
  Q_OBJECT
 public:
  TfrmStatusImages(Tdm& dm, TStatusImagesHost host, QWidget* parent = nullptr);

  QLineEdit* fldStatusImages;
  QToolButton* btnStatusImagesFolder;
  QListWidget* vt;
  std::array<QLineEdit*, kStatusRows> fldImage{}, fldCaption{};
  std::array<QToolButton*, kStatusRows> btnImage{};
  std::array<QLabel*, kStatusRows> img{};
  QPushButton *btnPreview, *btnResetAll, *btnSave, *btnNewImageList, *btnRenameImageList, *btnDeleteImageList,
      *btnEnableStatusImages, *btnOK, *btnCancel;
  QLabel* labDisabled;
  // The row fields' context menu: Insert Row, Delete Row and the clipboard.
  QMenu* popList;
  QAction *InsertRow1, *popDeleteRow, *mnuPCut, *mnuPCopy, *mnuPPaste;
  bool Modified = false;
  QString CurrentList;

  void FillStatusImagesList();
  void LoadList(const QString& name);
  bool SaveStatusImagesList();
  void ChooseImage(int row);
  void btnNewImageListClick();
  void btnRenameImageListClick();
  void btnDeleteImageListClick();
  void btnEnableStatusImagesClick();
  void btnPreviewClick();
  void btnResetAllClick();
  void btnOKClick();
  TStatusRows Rows() const;
  // The row (1 to 20) of the focused image or caption field; 0 for any other control.
  int GetStartingRow() const;
  void InsertRow1Click();
  void popDeleteRowClick();

 private:
  void ShowEnabled();
  void ShowPicture(int row);
  void ShowRows(const TStatusRows& rows);
  QString Folder() const;
  void Say(const QString& text);

  Tdm& dm;
  TStatusImagesHost FHost;
  bool FLoading = false;
  bool FEnabled = false;
};

int ShowStatusImagesDialog(Tdm& dm, TStatusImagesHost host, QWidget* owner);

}  // namespace zeruzi
