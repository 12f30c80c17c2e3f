// background_dialog.cpp
#include "formatdialogs/ui/background_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "formatdialogs/format_rules.h"
#include "formatdialogs/ui/four_sides_dialog.h"
#include "formatdialogs/ui/picture_panel.h"
#include "formatdialogs/ui/rv_widgets.h"
#include "platform/richview/actions/rvattributes.h"
#include "platform/richview/richviewedit.h"
#include "platform/ui/modal.h"

namespace zeruzi::fmt {

using namespace rv;

// Paints and edits a document's background. SetFromEditor loads the margins, colour, position and
// picture of an editor. User changes then reach UpdateSample, which copies the controls and
// FMargins into the sample's Props and asks for a repaint. Props merges the same state into the
// editor's document properties for the caller. The margins have no control of their own here: they
// live in FMargins and change through the four sides dialog. The sample paints from back to front:
// colour, picture, then text, so a later step covers an earlier one.
void TBackgroundSample::paintEvent(QPaintEvent*) {
  QPainter g(this);
  g.fillRect(rect(), TColorToQColor(Props.Color, palette().color(QPalette::Base)));
  const QImage picture = Props.BackgroundBitmap.IsEmpty() ? QImage() : Props.BackgroundBitmap.Image();
  if (!picture.isNull()) {
    switch (Props.BackgroundStyle) {
      case bsNoBitmap: break;
      case bsStretched: g.drawImage(rect(), picture); break;
      case bsTiled:
      case bsTiledAndScrolled: g.fillRect(rect(), QBrush(picture)); break;
      // Centres the picture at its own size: 100 pixels wide in a sample of 240 starts at x = 70.
      // A larger picture gets a negative start and is cropped on both sides.
      default: g.drawImage((width() - picture.width()) / 2, (height() - picture.height()) / 2, picture); break;
    }
  }
  const QRect text = rect().adjusted(Props.LeftMargin, Props.TopMargin, -Props.RightMargin, -Props.BottomMargin);
  g.setPen(palette().color(QPalette::Text));
  QStringList words;
  // The message is repeated to make a paragraph that wraps; what does not fit is cut off by the
  // clip to the margins.
  for (int i = 0; i < 51; ++i) words << Msg(295);
  g.setClipRect(text);
  g.drawText(text, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, words.join(u' '));
}

TfrmRVBack::TfrmRVBack(QWidget* parent) : TfrmRVBase(parent) {
  setObjectName(QStringLiteral("TfrmRVBack"));
  HelpContext = 90000;
  setWindowTitle(Msg(291));
  cmbColor = new TRVColorCombo(clWindow, false, this);
  cmbColor->setObjectName(QStringLiteral("cmbColor"));
  auto* position = new QGroupBox(RVGroupCaption(293));
  auto* positionLayout = new QGridLayout(position);
  FPosition = new QButtonGroup(this);
  static const char* const kNames[5] = {"rbNone", "rbStretched", "rbFixedTiles", "rbTiles", "rbCenter"};
  for (int i = 0; i < 5; ++i) {
    rbPosition[i] = Named<QRadioButton>(position, kNames[i], Msg(296 + i));
    // The button's id is its index and must equal the background style's value, because Props and
    // UpdateSample cast the checked id straight to TBackgroundStyle.
    FPosition->addButton(rbPosition[i], i);
    positionLayout->addWidget(rbPosition[i], i / 2, i % 2);
  }
  auto* back = new QGroupBox(RVGroupCaption(294));
  panel = new TRVPicturePanel(back);
  panel->setObjectName(QStringLiteral("panel"));
  sample = new TBackgroundSample(panel);
  sample->setObjectName(QStringLiteral("rv"));
  panel->SetPreview(sample);
  (new QVBoxLayout(back))->addWidget(panel);
  btnMargins = Named<QPushButton>(this, "btnMargins", Msg(301));

  auto* top = new QHBoxLayout;
  auto* colorRow = new QFormLayout;
  colorRow->addRow(BuddyLabel(Msg(292), cmbColor), cmbColor);
  top->addLayout(colorRow);
  top->addWidget(btnMargins);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(position);
  layout->addWidget(back, 1);
  layout->addWidget(Buttons());

  connect(cmbColor, &QComboBox::currentIndexChanged, this, [this] { UpdateSample(); });
  connect(FPosition, &QButtonGroup::idClicked, this, [this] { UpdateSample(); });
  connect(panel, &TRVPicturePanel::pictureChanged, this, [this] {
    // A picture opened with no position is laid as fixed tiles.
    if (panel->HasPicture() && FPosition->checkedId() <= 0) rbPosition[bsTiled]->setChecked(true);
    // Checking a button in code emits no idClicked, so the sample is refreshed here whether or not
    // the position has just changed.
    UpdateSample();
  });
  connect(btnMargins, &QPushButton::clicked, this, [this] { EditMargins(); });
  cmbColor->setFocus();
}

void TfrmRVBack::SetFromEditor(const TCustomRichViewEdit& edit) {
  FMargins = {edit.LeftMargin, edit.TopMargin, edit.RightMargin, edit.BottomMargin};
  const TColor color = edit.Color != clNone ? edit.Color : edit.Style() ? edit.Style()->Color : clWindow;
  cmbColor->SetColor(color);
  // A style above bsCentered is shown as centred, which keeps the index inside the five buttons.
  rbPosition[std::min<int>(edit.BackgroundStyle, bsCentered)]->setChecked(true);
  panel->SetPicture(edit.BackgroundBitmap);
  UpdateSample();
}

TRVDocumentProps TfrmRVBack::Props(const TCustomRichViewEdit& edit) const {
  TRVDocumentProps props = edit.DocumentProps();
  // With no colour determined the editor's own stays, whereas the sample falls back to clWindow.
  if (const std::optional<TColor> c = cmbColor->Color()) props.Color = *c;
  props.BackgroundStyle = TBackgroundStyle(std::max(0, FPosition->checkedId()));
  props.BackgroundBitmap = panel->Picture();
  // A position without a picture is dropped here, after both are read. UpdateSample keeps it,
  // since painting skips a null picture anyway.
  if (props.BackgroundBitmap.IsEmpty()) props.BackgroundStyle = bsNoBitmap;
  props.LeftMargin = FMargins.Left;
  props.TopMargin = FMargins.Top;
  props.RightMargin = FMargins.Right;
  props.BottomMargin = FMargins.Bottom;
  return props;
}

void TfrmRVBack::EditMargins() {
  TfrmRVFourSides sides(this);
  sides.HelpContext = 90302;
  sides.SetSideValues(FMargins, rvbAll);
  if (ExecModal(sides, sides.objectName()) != mrOk) return;
  TRVRect4 values;
  quint8 valid = 0;
  sides.GetSideValues(values, valid);
  // Each bit of valid stands for one side, so a side left undetermined keeps its old margin: with
  // valid = 5 (binary 0101) only sides 0 and 2 are copied.
  for (int i = 0; i < 4; ++i)
    if (valid & (1 << i)) RVSide(FMargins, i) = RVSide(values, i);
  UpdateSample();
}

void TfrmRVBack::UpdateSample() {
  TRVDocumentProps& p = sample->Props;
  p.Color = cmbColor->Color().value_or(clWindow);
  p.BackgroundStyle = TBackgroundStyle(std::max(0, FPosition->checkedId()));
  p.BackgroundBitmap = panel->Picture();
  p.LeftMargin = FMargins.Left;
  p.TopMargin = FMargins.Top;
  p.RightMargin = FMargins.Right;
  p.BottomMargin = FMargins.Bottom;
  sample->update();
}

}  // namespace zeruzi::fmt
