// item_props_picture.cpp
//
// The picture and horizontal-line tabs of the item properties dialog: the
// picture's preview, its transparency and a replacement picture; its
// vertical alignment and shift, stretching in pixels or percent of its own
// size, spacing and alternate text; a line's colour and width. The table's
// tabs are in table_props_dialog.cpp.
#include "formatdialogs/ui/table_props_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

#include "platform/richview/rvcontrol.h"

#include "formatdialogs/format_rules.h"
#include "formatdialogs/ui/para_border_dialog.h"
#include "formatdialogs/ui/picture_panel.h"
#include "formatdialogs/ui/rv_widgets.h"

namespace zeruzi::fmt {

using namespace rv;

namespace {

// Item data goes into the widgets through the Set methods and comes back through the matching Get
// methods, with stretched sizes in pixels whatever unit was on screen. The Build methods create
// the widgets, so they have to run before a Set method. FPicture is the picture being edited and
// FNatural its unstretched size, the base for percent values and the size label. FUnits remembers
// the unit last shown for shift, width and height, so that UnitChanged knows what it converts
// from.
constexpr int kPercent = 0, kPixels = 1;
constexpr int kLineWidths = 6;

bool IsBitmap(const TRVGraphic& g) { return g.ClassName == QLatin1String("TBitmap"); }

}  // namespace

QWidget* TfrmRVItemProp::BuildImageTab() {
  auto* tab = new QWidget;
  imgPreview = Named<QLabel>(tab, "imgPreview");
  imgPreview->setAlignment(Qt::AlignCenter);
  imgPreview->setMinimumSize(220, 140);
  // QLabel fills its background with the palette's Window colour when this is on; without it the
  // dark backdrop set below would not show.
  imgPreview->setAutoFillBackground(true);
  QPalette pal = imgPreview->palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Dark));
  imgPreview->setPalette(pal);
  // QLabel has no double-click signal, so eventFilter catches the event and calls ChangeImage.
  imgPreview->installEventFilter(this);
  gbTransp = new QGroupBox(RVGroupCaption(389));
  cbTransp = Named<QCheckBox>(gbTransp, "cbTransp", Msg(390));
  cmbTranspColor = new TRVColorCombo(clNone, false, gbTransp);
  cmbTranspColor->setObjectName(QStringLiteral("cmbTranspColor"));
  cmbTranspColor->setItemText(0, Msg(393));
  auto* transpForm = new QFormLayout(gbTransp);
  transpForm->addRow(cbTransp);
  transpForm->addRow(BuddyLabel(Msg(391), cmbTranspColor), cmbTranspColor);
  btnChangeImage = Named<QPushButton>(tab, "btnChangeImage", Msg(392));
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(new QLabel(Msg(388)));
  layout->addWidget(imgPreview, 1);
  layout->addWidget(gbTransp);
  layout->addWidget(btnChangeImage, 0, Qt::AlignLeft);
  connect(btnChangeImage, &QPushButton::clicked, this, [this] { ChangeImage(); });
  // Choosing a transparent colour means the picture is transparent.
  connect(cmbTranspColor, &QComboBox::activated, this, [this] {
    // The activated signal comes from the user's choice alone, so SetPicture can load a colour
    // without ticking the box. Going back to the automatic row leaves the box as it is.
    if (!cmbTranspColor->IsAuto()) cbTransp->setChecked(true);
  });
  return tab;
}

QWidget* TfrmRVItemProp::BuildLayoutTab() {
  auto* tab = new QWidget;
  auto* valign = new QGroupBox(RVGroupCaption(394));
  cmbAlignTo = Named<QComboBox>(valign, "cmbAlignTo");
  cmbAlignTo->addItem(Msg(396), int(rvvaBaseline));
  cmbAlignTo->addItem(Msg(397), int(rvvaMiddle));
  seShift = NamedSpin(valign, "seShift", -500, 500);
  cmbShiftUnit = Named<QComboBox>(valign, "cmbShiftUnit");
  auto* valignForm = new QFormLayout(valign);
  valignForm->addRow(BuddyLabel(Msg(395), cmbAlignTo), cmbAlignTo);
  valignForm->addRow(BuddyLabel(Msg(398), seShift), WidthRow(seShift, cmbShiftUnit));
  gbStretch = new QGroupBox(RVGroupCaption(399));
  seImgWidth = NamedSpin(gbStretch, "seImgWidth", 1, 500);
  seImgHeight = NamedSpin(gbStretch, "seImgHeight", 1, 500);
  cmbImgWidthUnit = Named<QComboBox>(gbStretch, "cmbImgWidthUnit");
  cmbImgHeightUnit = Named<QComboBox>(gbStretch, "cmbImgHeightUnit");
  lblDefSize = Named<QLabel>(gbStretch, "lblDefSize");
  auto* stretchForm = new QFormLayout(gbStretch);
  stretchForm->addRow(BuddyLabel(Msg(400), seImgWidth), WidthRow(seImgWidth, cmbImgWidthUnit));
  stretchForm->addRow(BuddyLabel(Msg(401), seImgHeight), WidthRow(seImgHeight, cmbImgHeightUnit));
  stretchForm->addRow(lblDefSize);
  auto* spacing = new QGroupBox(RVGroupCaption(403));
  seSpacing = NamedSpin(spacing, "seSpacing", 0, 500);
  auto* spacingForm = new QFormLayout(spacing);
  spacingForm->addRow(BuddyLabel(Msg(404), seSpacing), seSpacing);
  auto* web = new QGroupBox(RVGroupCaption(405));
  fldAlt = Named<QLineEdit>(web, "fldAlt");
  auto* webForm = new QFormLayout(web);
  webForm->addRow(BuddyLabel(Msg(406), fldAlt), fldAlt);
  auto* layout = new QVBoxLayout(tab);
  for (QGroupBox* g : {valign, gbStretch, spacing, web}) layout->addWidget(g);
  layout->addStretch();
  // Shift and height are measured against the picture's height, width against its width.
  connect(cmbShiftUnit, &QComboBox::currentIndexChanged, this,
          [this] { UnitChanged(seShift, cmbShiftUnit, FNatural.height()); });
  // The lambdas read FNatural when they fire, so a picture chosen later is measured by its own
  // size.
  connect(cmbImgWidthUnit, &QComboBox::currentIndexChanged, this,
          [this] { UnitChanged(seImgWidth, cmbImgWidthUnit, FNatural.width()); });
  connect(cmbImgHeightUnit, &QComboBox::currentIndexChanged, this,
          [this] { UnitChanged(seImgHeight, cmbImgHeightUnit, FNatural.height()); });
  return tab;
}

QWidget* TfrmRVItemProp::BuildLineTab() {
  auto* tab = new QWidget;
  auto* line = new QGroupBox(RVGroupCaption(407));
  cmbLineColor = new TRVColorCombo(clWindowText, false, line);
  cmbLineColor->setObjectName(QStringLiteral("cmbLineColor"));
  cmbLineWidth = LineWidthCombo(line, "cmbLineWidth", kLineWidths);
  auto* form = new QFormLayout(line);
  form->addRow(BuddyLabel(Msg(408), cmbLineColor), cmbLineColor);
  form->addRow(BuddyLabel(Msg(409), cmbLineWidth), cmbLineWidth);
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(line);
  layout->addStretch();
  connect(cmbLineColor, &QComboBox::currentIndexChanged, this, [this] {
    PaintLineWidths(cmbLineWidth, TColorToQColor(cmbLineColor->Color().value_or(clWindowText), Qt::black));
  });
  return tab;
}

// A value shown in the other unit: pixels of the picture's dimension, or its percent.
void TfrmRVItemProp::UnitChanged(TRVSpinEdit* edit, QComboBox* unit, int dimension) {
  // Slot in FUnits: 0 shift, 1 width, 2 height, as SetPicture fills them.
  const int which = edit == seShift ? 0 : edit == seImgWidth ? 1 : 2;
  const int from = FUnits[which];
  // Recorded before the early returns, so that the next change starts from the right unit even
  // when nothing is converted now.
  FUnits[which] = unit->currentIndex();
  // Values loaded while the dialog is hidden already fit their unit and must not be rescaled. A
  // dimension of 0 has no percent and would be a divisor below.
  if (!isVisible() || dimension == 0 || from == unit->currentIndex()) return;
  const std::optional<double> v = edit->Value();
  if (!v) return;
  // With a dimension of 200, 50 percent becomes 100 pixels and back. Rounding can shift a value: 3
  // pixels give 2 percent, which returns as 4 pixels.
  edit->SetValue(unit->currentIndex() == kPixels ? std::round(dimension * *v / 100.0)
                                                 : std::round(*v * 100.0 / dimension));
}

void TfrmRVItemProp::SetPicture(const TRVGraphicItemInfo& item) {
  HelpContext = 90800;
  pc->setTabVisible(tsImage, true);
  pc->setTabVisible(tsLayout, true);
  pc->setCurrentIndex(tsImage);
  FPicture = item.Graphic;
  FNatural = QSize(FPicture.Width(), FPicture.Height());
  if (IsBitmap(FPicture)) {
    cbTransp->setChecked(FPicture.Transparent);
    if (FPicture.TransparentModeFixed) cmbTranspColor->SetColor(FPicture.TransparentColor);
    else cmbTranspColor->setCurrentIndex(0);
  }
  // findData gives -1 for an alignment the list lacks; the first row, baseline, is then chosen,
  // and GetPicture writes that back.
  cmbAlignTo->setCurrentIndex(std::max(0, cmbAlignTo->findData(int(item.VAlign))));
  // FUnits is set before the combo, so that UnitChanged finds the old and new unit equal and
  // leaves the shift alone.
  FUnits[0] = item.VShiftAbs ? kPixels : kPercent;
  cmbShiftUnit->setCurrentIndex(FUnits[0]);
  seShift->SetValue(item.VShift);
  FUnits[1] = FUnits[2] = kPixels;
  cmbImgWidthUnit->setCurrentIndex(kPixels);
  cmbImgHeightUnit->setCurrentIndex(kPixels);
  // No stretching leaves both empty: the picture's natural size.
  seImgWidth->SetValue(item.ImageWidth > 0 ? std::optional<double>(item.ImageWidth) : std::nullopt);
  seImgHeight->SetValue(item.ImageHeight > 0 ? std::optional<double>(item.ImageHeight) : std::nullopt);
  gbStretch->setVisible(FPicture.ClassName != QLatin1String("TIcon"));
  seSpacing->SetValue(item.Spacing);
  fldAlt->setText(item.AltText);
  ShowPreview();
}

// Blank edits are treated differently: width and height become 0, which stands for not stretched,
// shift becomes 0, and spacing keeps the value item came with.
void TfrmRVItemProp::GetPicture(TRVGraphicItemInfo& item) const {
  TRVGraphic picture = FPicture;
  if (IsBitmap(picture)) {
    picture.Transparent = cbTransp->isChecked();
    // Fixed mode needs a real colour, and this test also guards the dereference on the next line.
    picture.TransparentModeFixed = !cmbTranspColor->IsAuto() && cmbTranspColor->Color().has_value();
    if (picture.TransparentModeFixed) picture.TransparentColor = *cmbTranspColor->Color();
  }
  item.Graphic = picture;
  item.VAlign = TRVVAlign(cmbAlignTo->currentData().toInt());
  // Gives the size in pixels: 50 percent of a natural 300 is stored as 150, and the percent itself
  // is not kept.
  auto stretched = [](const TRVSpinEdit* edit, const QComboBox* unit, int dimension) {
    const std::optional<int> v = edit->IntValue();
    if (!v) return 0;
    return unit->currentIndex() == kPixels ? *v : int(std::lround(dimension * *v / 100.0));
  };
  item.ImageWidth = stretched(seImgWidth, cmbImgWidthUnit, FNatural.width());
  item.ImageHeight = stretched(seImgHeight, cmbImgHeightUnit, FNatural.height());
  // Unlike the sizes, the shift keeps its unit: the number is stored as typed, and this flag tells
  // pixels from percent.
  item.VShiftAbs = cmbShiftUnit->currentIndex() == kPixels;
  item.VShift = seShift->IntValue().value_or(0);
  if (const std::optional<int> v = seSpacing->IntValue()) item.Spacing = *v;
  item.AltText = fldAlt->text();
}

void TfrmRVItemProp::SetPictureControl(const TRVRectItemInfo& item, const TRVControl& control) {
  TRVGraphicItemInfo shown;
  shown.Graphic = TRVGraphic::FromImage(control.ShownPicture(), QStringLiteral("TPNGObject"));
  shown.VAlign = item.VAlign;
  shown.VShift = item.VShift;
  shown.VShiftAbs = item.VShiftAbs;
  shown.Spacing = item.Spacing;
  shown.AltText = control.AlternateText();
  // A control whose shown picture has no size takes its own size as natural, which leaves both
  // stretch fields empty.
  const QSize natural = control.ShownPictureSize().isEmpty() ? QSize(control.Width, control.Height) : control.ShownPictureSize();
  // Shown at its own size: both fields stay empty, as for a picture not stretched.
  if (control.Width != natural.width() || control.Height != natural.height()) {
    // Both are set even if one side differs: a natural 200 x 100 in a control of 200 x 50 gives
    // 200 and 50.
    shown.ImageWidth = control.Width;
    shown.ImageHeight = control.Height;
  }
  SetPicture(shown);
  // Has to follow SetPicture, which sets FNatural from the graphic; ShowPreview below then redoes
  // the size label.
  FNatural = natural;
  // The picture is the file the page names: the page's own Replace Image
  // changes it, so the Image tab shows it only.
  btnChangeImage->hide();
  gbTransp->hide();
  // Without this a double click on the preview would still call ChangeImage.
  imgPreview->removeEventFilter(this);
  ShowPreview();
  gbTransp->hide();
}

void TfrmRVItemProp::GetPictureControl(TRVRectItemInfo& item, QSize& size, QString& altText) const {
  TRVGraphicItemInfo shown;
  // GetPicture leaves spacing alone when its edit is blank, so the item's own value goes in first
  // to survive that.
  shown.Spacing = item.Spacing;
  GetPicture(shown);
  item.VAlign = shown.VAlign;
  item.VShift = shown.VShift;
  item.VShiftAbs = shown.VShiftAbs;
  item.Spacing = shown.Spacing;
  // A side reported as 0 is not stretched and takes its natural size.
  size = QSize(shown.ImageWidth > 0 ? shown.ImageWidth : FNatural.width(),
               shown.ImageHeight > 0 ? shown.ImageHeight : FNatural.height());
  altText = shown.AltText;
}

void TfrmRVItemProp::SetLine(const TRVBreakItemInfo& item) {
  HelpContext = 90900;
  pc->setTabVisible(tsLine, true);
  pc->setCurrentIndex(tsLine);
  cmbLineColor->SetColor(item.Color == clNone ? clWindowText : item.Color);
  // Rows are widths less one: width 3 selects row 2, and a width above 6 selects the last row.
  cmbLineWidth->setCurrentIndex(std::clamp(int(item.Width) - 1, 0, kLineWidths - 1));
}

void TfrmRVItemProp::GetLine(TRVBreakItemInfo& item) const {
  item.Width = quint8(std::max(0, cmbLineWidth->currentIndex()) + 1);
  item.BreakStyle = rvbsLine;
  if (const std::optional<TColor> c = cmbLineColor->Color()) item.Color = *c;
}

// An empty answer keeps the current picture. Typed sizes and units stay either way, so a percent
// then applies to the new picture's size.
void TfrmRVItemProp::ChangeImage() {
  if (const std::optional<TRVGraphic> picture = ChoosePicture(this, GraphicFilter)) {
    FPicture = *picture;
    FNatural = QSize(FPicture.Width(), FPicture.Height());
  }
  ShowPreview();
}

// The preview in proportion, shrunk only when larger than its box; the
// default size and the transparency group follow the picture.
void TfrmRVItemProp::ShowPreview() {
  QPixmap pixmap = QPixmap::fromImage(FPicture.Image());
  // Leaves 4 pixels free each way: a label of 220 x 140 gives 216 x 136, and a picture of 432 x
  // 136 shrinks to 216 x 68.
  const QSize room = imgPreview->size() - QSize(4, 4);
  if (!pixmap.isNull() && (pixmap.width() > room.width() || pixmap.height() > room.height()))
    pixmap = pixmap.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  imgPreview->setPixmap(pixmap);
  lblDefSize->setText(Msg(402).replace(QLatin1String("%d x %d"),
                                       QStringLiteral("%1 x %2").arg(FNatural.width()).arg(FNatural.height())));
  gbTransp->setVisible(IsBitmap(FPicture));
}

bool TfrmRVItemProp::eventFilter(QObject* watched, QEvent* event) {
  if (watched == imgPreview && event->type() == QEvent::MouseButtonDblClick) {
    ChangeImage();
    return true;
  }
  return TfrmRVBase::eventFilter(watched, event);
}

}  // namespace zeruzi::fmt
