// tq_ppc.h
//
// TfrmPPC: the Pocket PC options dialog. It edits the look of the four parts
// of the Pocket PC help file the compile styles itself (the contents title,
// the contents items, the index entries and the links at the end of every
// topic): font, size, colour, bold, italic, underline and alignment, kept in
// project properties 105 to 125. OK stores every group; Cancel stores nothing.
#pragma once

#include <QDialog>

#include <array>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace zeruzi {

class Tdm;

class TfrmPPC : public QDialog {
 public:
  explicit TfrmPPC(Tdm& module, QWidget* parent = nullptr);

  // One group of the dialog and its five project properties.
  struct TGroup {
    QLabel* label = nullptr;
    std::array<QLabel*, 4> fieldLabels{};  // font, size, colour, style and alignment
    QComboBox* font = nullptr;
    QLineEdit* size = nullptr;
    QLineEdit* colour = nullptr;
    QToolButton* colourButton = nullptr;
    QToolButton *bold = nullptr, *italic = nullptr, *underline = nullptr;
    QToolButton *alignLeft = nullptr, *alignCentre = nullptr, *alignRight = nullptr;
    QButtonGroup* alignment = nullptr;
    int fontProp = 0, sizeProp = 0, colourProp = 0, styleProp = 0, alignProp = 0;
    bool boldWhenUnset = false;
  };
  // Title, items, index, links: the dialog's order from top to bottom.
  std::array<TGroup, 4> Groups;
  QLabel* labInfo = nullptr;
  QToolButton* btnHelp = nullptr;
  QPushButton *btnOK = nullptr, *btnCancel = nullptr;

  void FormCreate();
  void btnOKClick();
  void ColourButtonClick(TGroup& group);

 private:
  Tdm& dm;
};

// The main window's PocketPC Options command and the compile dialog's options
// button on the Pocket PC tab; true on OK.
bool ShowPocketPcOptions(Tdm& module, QWidget* owner = nullptr);

}  // namespace zeruzi
