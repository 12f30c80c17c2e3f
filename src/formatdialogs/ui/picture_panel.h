// picture_panel.h
//
// The picture part of the background dialogs: a preview (the picture centred
// and kept in proportion, shrunk only when larger than the preview) with
// "Open...", "Save..." and "Clear". Open asks for a picture file and loads it
// (a file that is no picture is said in a message and changes nothing);
// Save writes the picture in its own format, beeping when there is none;
// Save and Clear are enabled only with a picture. A double click on the
// preview opens.
#pragma once

#include <QWidget>

#include <optional>

#include "platform/richview/rvgraphic.h"

class QLabel;
class QPushButton;

namespace zeruzi::fmt {

// The open dialog's filter of every picture kind the dialogs read.
QString AllPicturesFilter();
// A picture file the user picks with the open dialog (filter empty: every
// kind), read; nothing when cancelled or unreadable (which is said). fileName
// gets the file chosen, or is emptied when it could not be read.
std::optional<rv::TRVGraphic> ChoosePicture(QWidget* owner, const QString& filter, QString* fileName = nullptr);

class TRVPicturePanel : public QWidget {
  Q_OBJECT
 public:
  explicit TRVPicturePanel(QWidget* parent = nullptr);
  void SetPicture(const rv::TRVGraphic& picture);
  const rv::TRVGraphic& Picture() const { return FPicture; }
  bool HasPicture() const { return !FPicture.IsEmpty(); }
  // The preview's background; none keeps the panel's grey.
  void SetBackColor(rv::TColor color);
  // The open dialog's filter; empty offers every picture format the program reads.
  QString Filter;
  // Shows preview in place of the picture box (a double click still opens).
  void SetPreview(QWidget* preview);
  // The file last opened; empty after Clear or a file that could not be read.
  QString FileName() const { return FFileName; }

  QLabel* imgPreview = nullptr;
  QPushButton *btnOpen = nullptr, *btnSave = nullptr, *btnClear = nullptr;

  void Open();
  void Save();
  void Clear();

 signals:
  // After Open loaded a picture, and after Clear.
  void pictureChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowPicture();
  rv::TRVGraphic FPicture;
  QString FFileName;
  QWidget* FPreview = nullptr;
};

}  // namespace zeruzi::fmt
