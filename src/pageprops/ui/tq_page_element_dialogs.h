// tq_page_element_dialogs.h
//
// Two small dialogs the editing commands open for elements of a page:
// TfrmExpandableParagraph (initial state and the two pictures of an
// expandable paragraph, from 22 ready pairs or any picture file, which is
// copied into the templates' Images folder and never over another file) and
// TfrmHorizontalLine (colour and width 1 to 6 of a horizontal line). Each
// comes with one function the commands call.
#pragma once

#include <QColor>
#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace zeruzi {

class Tdm;

struct TExpandableParagraphSettings {
  bool Hidden = true;
  QString HiddenImage, VisibleImage;  // file names in the images folder
};

class TfrmExpandableParagraph : public QDialog {
  Q_OBJECT
 public:
  // imagesFolder: the templates folder's "Images".
  TfrmExpandableParagraph(Tdm& dm, const QString& imagesFolder, QWidget* parent = nullptr);
  QRadioButton *rbtHidden, *rbtVisible;
  QLineEdit *fldHiddenImage, *fldVisibleImage;
  QToolButton *btnHiddenImage, *btnVisibleImage;
  QLabel *imgHidden, *imgVisible, *labNote;
  QListWidget* listImages;
  QPushButton *btnOK, *btnCancel;

  // FormShow: the default pair where the fields are empty, the previews.
  void ShowDefaults();
  void Browse(bool hidden);
  void listImagesSelectItem(int item);

 private:
  void Preview(bool hidden);
  Tdm& dm;
  QString FFolder;
};

// The insert and change commands: settings in, the author's choice out (nullopt on Cancel).
std::optional<TExpandableParagraphSettings> EditExpandableParagraph(Tdm& dm, const QString& imagesFolder,
                                                                    const TExpandableParagraphSettings& settings,
                                                                    QWidget* owner);

class TfrmHorizontalLine : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmHorizontalLine(QWidget* parent = nullptr);
  QPushButton* cob;
  QComboBox* fldWidth;
  QPushButton *btnOK, *btnCancel;
  QColor Colour;
  void SetColour(const QColor& colour);
};

struct THorizontalLineChoice {
  QColor Colour;
  std::optional<int> Width;  // none when no width entry was chosen: keep the line's width
};
std::optional<THorizontalLineChoice> EditHorizontalLine(const QColor& colour, int width, QWidget* owner);

}  // namespace zeruzi
