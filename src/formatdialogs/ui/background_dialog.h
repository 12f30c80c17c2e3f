// background_dialog.h
//
// The background of a page editor: its colour, a background picture and how
// the picture is placed (none, stretched, fixed tiles, tiles that scroll,
// centred), and its padding (the document's margins), shown on a sample of
// text. Applied to the editor as one undoable change.
#pragma once

#include "formatdialogs/ui/rv_base_form.h"
#include "platform/richview/rvf.h"

class QButtonGroup;
class QPushButton;
class QRadioButton;

namespace zeruzi::rv {
class TCustomRichViewEdit;
}

namespace zeruzi::fmt {

class TRVPicturePanel;

// The sample: text on the chosen colour and picture, inside the margins.
class TBackgroundSample : public QWidget {
 public:
  using QWidget::QWidget;
  rv::TRVDocumentProps Props;
  QSize sizeHint() const override { return {240, 150}; }

 protected:
  void paintEvent(QPaintEvent*) override;
};

class TfrmRVBack : public TfrmRVBase {
  Q_OBJECT
 public:
  explicit TfrmRVBack(QWidget* parent = nullptr);
  // The editor's margins, colour (its style sheet's when it has none of its own) and picture.
  void SetFromEditor(const rv::TCustomRichViewEdit& edit);
  // The editor's document properties with the dialog's colour, picture, position and margins.
  rv::TRVDocumentProps Props(const rv::TCustomRichViewEdit& edit) const;

  TRVColorCombo* cmbColor = nullptr;
  // None, Stretched, Fixed Tiles, Tiles, Center: the background styles 0 to 4.
  QRadioButton* rbPosition[5] = {};
  TRVPicturePanel* panel = nullptr;
  TBackgroundSample* sample = nullptr;
  QPushButton* btnMargins = nullptr;

 private:
  void UpdateSample();
  void EditMargins();
  QButtonGroup* FPosition = nullptr;
  rv::TRVRect4 FMargins;
};

}  // namespace zeruzi::fmt
