// picture_panel.cpp
#include "formatdialogs/ui/picture_panel.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "formatdialogs/format_rules.h"
#include "formatdialogs/ui/rv_base_form.h"
#include "formatdialogs/ui/rv_widgets.h"
#include "platform/ui/modal.h"

namespace zeruzi::fmt {

using namespace rv;

namespace {

// The file extension a picture class is saved with.
QString ExtensionOf(const QString& className) {
  // The comparison is exact and case-sensitive. A class name not listed here, an empty one
  // included, falls through to "bmp". Save uses the result both for its filter and for the suffix
  // it adds.
  if (className == QLatin1String("TJPEGImage")) return QStringLiteral("jpg");
  if (className == QLatin1String("TPNGObject")) return QStringLiteral("png");
  if (className == QLatin1String("TGIFImage")) return QStringLiteral("gif");
  if (className == QLatin1String("TMetafile")) return QStringLiteral("emf");
  if (className == QLatin1String("TIcon")) return QStringLiteral("ico");
  return QStringLiteral("bmp");
}

}  // namespace

// Descriptions and patterns alternate, separated by "|". ChoosePicture uses this filter when its
// caller passes an empty one.
QString AllPicturesFilter() {
  return QStringLiteral("Pictures (*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.ico)|*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.ico|"
                        "All files (*.*)|*.*");
}

TRVPicturePanel::TRVPicturePanel(QWidget* parent) : QWidget(parent) {
  imgPreview = Named<QLabel>(this, "imgPreview");
  imgPreview->setAlignment(Qt::AlignCenter);
  imgPreview->setMinimumSize(180, 120);
  imgPreview->setAutoFillBackground(true);
  // The label emits no signal for a double click or a resize, so the panel watches both through
  // eventFilter.
  imgPreview->installEventFilter(this);
  SetBackColor(clNone);
  btnOpen = Named<QPushButton>(this, "btnOpen", Msg(212));
  btnSave = Named<QPushButton>(this, "btnSave", Msg(213));
  btnClear = Named<QPushButton>(this, "btnClear", Msg(214));
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {btnOpen, btnSave, btnClear}) buttons->addWidget(b);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(imgPreview, 1);
  layout->addLayout(buttons);
  connect(btnOpen, &QPushButton::clicked, this, &TRVPicturePanel::Open);
  connect(btnSave, &QPushButton::clicked, this, &TRVPicturePanel::Save);
  connect(btnClear, &QPushButton::clicked, this, &TRVPicturePanel::Clear);
  // No picture is set yet, so this first call leaves Save and Clear disabled.
  ShowPicture();
}

// The label is hidden rather than deleted, because ShowPicture and SetBackColor go on using it.
// The cast relies on the constructor having given the panel a QHBoxLayout; index 0 puts the new
// preview to the left of the buttons.
void TRVPicturePanel::SetPreview(QWidget* preview) {
  FPreview = preview;
  imgPreview->hide();
  static_cast<QHBoxLayout*>(layout())->insertWidget(0, preview, 1);
  preview->installEventFilter(this);
}

// Emits nothing and leaves FFileName alone: Open and Clear send pictureChanged themselves, so a
// caller filling the panel from code does not set off its own slot.
void TRVPicturePanel::SetPicture(const TRVGraphic& picture) {
  FPicture = picture;
  ShowPicture();
}

void TRVPicturePanel::SetBackColor(TColor color) {
  QPalette look = imgPreview->palette();
  look.setColor(QPalette::Window, color == clNone ? palette().color(QPalette::Dark) : TColorToQColor(color));
  imgPreview->setPalette(look);
}

void TRVPicturePanel::ShowPicture() {
  const bool has = HasPicture();
  btnSave->setEnabled(has);
  btnClear->setEnabled(has);
  if (!has) {
    imgPreview->clear();
    return;
  }
  QPixmap pixmap = QPixmap::fromImage(FPicture.Image());
  // Two pixels are kept free on each side. A label of 180 x 120 leaves 176 x 116, so a picture of
  // 352 x 116 is halved to 176 x 58, while one of 100 x 50 is shown at its own size.
  const QSize room = imgPreview->size() - QSize(4, 4);
  if (pixmap.width() > room.width() || pixmap.height() > room.height())
    pixmap = pixmap.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  imgPreview->setPixmap(pixmap);
}

std::optional<TRVGraphic> ChoosePicture(QWidget* owner, const QString& filter, QString* fileName) {
  TDialogRequest request;
  request.kind = TDialogKind::OpenFile;
  request.formName = QStringLiteral("od");
  request.filter = filter.isEmpty() ? AllPicturesFilter() : filter;
  request.owner = owner;
  const TDialogAnswer answer = RunDialog(request);
  // Cancelling leaves *fileName as it was, unlike the failed read below, which empties it.
  if (answer.result != mrOk || answer.text.isEmpty()) return std::nullopt;
  TRVGraphic picture;
  // A file that loads but yields no image counts as unreadable too.
  if (!picture.LoadFromFile(answer.text) || picture.Image().isNull()) {
    if (fileName) fileName->clear();
    ShowMessageBox(Msg(226), Msg(228), MB_OK | MB_ICONERROR, owner);
    return std::nullopt;
  }
  if (fileName) *fileName = answer.text;
  return picture;
}

void TRVPicturePanel::Open() {
  // FFileName is handed over directly, so ChoosePicture decides its fate: kept on cancel, emptied
  // when the file cannot be read, replaced on success. The picture itself changes only on success.
  const std::optional<TRVGraphic> picture = ChoosePicture(this, Filter, &FFileName);
  if (!picture) return;
  SetPicture(*picture);
  emit pictureChanged();
}

void TRVPicturePanel::Save() {
  if (!HasPicture()) {
    QApplication::beep();
    return;
  }
  const QString extension = ExtensionOf(FPicture.ClassName);
  TDialogRequest request;
  request.kind = TDialogKind::SaveFile;
  request.formName = QStringLiteral("sd");
  // For a TJPEGImage this gives "JPG (*.jpg)|*.jpg", so the picture's own format is the one choice
  // offered.
  request.filter = QStringLiteral("%1 (*.%2)|*.%2").arg(extension.toUpper(), extension);
  request.owner = this;
  const TDialogAnswer answer = RunDialog(request);
  if (answer.result != mrOk || answer.text.isEmpty()) return;
  QString path = answer.text;
  // Only a name without a suffix gets one: "photo" becomes "photo.jpg" for a JPEG, while a suffix
  // the user typed is kept.
  if (QFileInfo(path).suffix().isEmpty()) path += u'.' + extension;
  if (!FPicture.SaveToFile(path))
    ShowMessageBox(Msg(226), QStringLiteral("The picture could not be saved to %1.").arg(path), MB_OK | MB_ICONERROR,
                   this);
}

// Name and picture are both emptied before the signal, so a slot that reads FileName() or
// Picture() already sees the cleared state.
void TRVPicturePanel::Clear() {
  FFileName.clear();
  SetPicture(TRVGraphic());
  emit pictureChanged();
}

bool TRVPicturePanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick && (watched == imgPreview || (FPreview && watched == FPreview))) {
    Open();
    return true;
  }
  if (watched == imgPreview) {
    // The pixmap is made anew from FPicture, not from the one on show, so repeated resizing does
    // not degrade it. The event is still passed on.
    if (event->type() == QEvent::Resize) ShowPicture();
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace zeruzi::fmt
