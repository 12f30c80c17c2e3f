// tq_restore_point.cpp
#include "pageprops/ui/tq_restore_point.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "pages/page_documents.h"
#include "pages/restore_points.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/ui/modal.h"

namespace zeruzi {

namespace {

// Builds one editor pair: the document goes out through the reference and the view is the return
// value, so the constructor can fill both fields in a single expression. The ReadOnly flag is set
// before the view exists, and both objects are handed the same owner.
rv::TRichViewEditWidget* ReadOnlyView(rv::TRichViewEdit*& document, QWidget* owner, const char* name) {
  document = new rv::TRichViewEdit(owner);
  document->ReadOnly = true;
  rv::TRichViewEditWidget* view = rv::CreateView(*document, owner);
  view->setObjectName(QString::fromLatin1(name));
  return view;
}

// A column: its header over the two editors of a page.
QWidget* Column(QLabel* header, QSplitter* split, QWidget* parent) {
  auto* column = new QWidget(parent);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(header);
  layout->addWidget(split, 1);
  return column;
}

// Copies by way of an RVF stream in memory, so the two documents share no items afterwards. The
// target is cleared first and ends up with the source's content alone.
void CopyDocument(rv::TCustomRichView& from, rv::TCustomRichView& to) {
  QBuffer rvf;
  rvf.open(QIODevice::ReadWrite);
  from.SaveRVFToStream(rvf);
  // Writing leaves the buffer positioned at its end; without the rewind the load below would find
  // nothing to read.
  rvf.seek(0);
  to.Clear();
  to.LoadRVFFromStream(rvf);
}

}  // namespace

// The order matters here: the widgets come first, then the copies of the current page, then the
// dates, then the signal connections. Selecting row 0 comes last, because that selection is what
// fills the preview through listRPClick.
TfrmRestorePoint::TfrmRestorePoint(TRestorePointViewer viewer, QWidget* parent)
    : QDialog(parent), FViewer(std::move(viewer)) {
  setObjectName(QStringLiteral("frmRestorePoint"));
  setWindowTitle(LoadStrWV(FViewer.Popup ? QStringLiteral("IDS_RESTORE_POINTS_FOR_POPUP")
                                          : QStringLiteral("IDS_RESTORE_POINTS_FOR_TOPIC"),
                           FViewer.Title));
  labRP = new QLabel(GetUIText(QStringLiteral("IDS_RESTORE_POINTS")), this);
  labPreview = new QLabel(GetUIText(QStringLiteral("IDS_PREVIEW_OF_RESTORE_POINT")), this);
  labCurrent = new QLabel(GetUIText(FViewer.Popup ? QStringLiteral("IDS_YOUR_POPUP_CURRENTLY")
                                                  : QStringLiteral("IDS_YOUR_TOPIC_CURRENTLY")),
                          this);
  for (QLabel* header : {labRP, labPreview, labCurrent}) header->setStyleSheet(QStringLiteral("font-weight: bold;"));
  listRP = new QListWidget(this);
  listRP->setObjectName(QStringLiteral("listRP"));
  splitPreview = new QSplitter(Qt::Vertical, this);
  splitPreview->setObjectName(QStringLiteral("splitPreview"));
  splitPreview->addWidget(rvPreviewNonScroll = ReadOnlyView(rvPreviewNonScrollDocument, this, "rvPreviewNonScroll"));
  splitPreview->addWidget(rvPreviewScroll = ReadOnlyView(rvPreviewScrollDocument, this, "rvPreviewScroll"));
  splitCurrent = new QSplitter(Qt::Vertical, this);
  splitCurrent->setObjectName(QStringLiteral("splitCurrent"));
  splitCurrent->addWidget(rvNonscroll = ReadOnlyView(rvNonscrollDocument, this, "rvNonscroll"));
  splitCurrent->addWidget(rvScroll = ReadOnlyView(rvScrollDocument, this, "rvScroll"));
  for (QSplitter* split : {splitPreview, splitCurrent}) split->setSizes({90, 300});
  btnOK = new QPushButton(QStringLiteral("&") + GetUIText(QStringLiteral("IDS_RESTORE")), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnCancel = new QPushButton(GetUIText(QStringLiteral("IDS_CANCEL")), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));

  auto* columns = new QSplitter(Qt::Horizontal, this);
  auto* left = new QWidget(columns);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(labRP);
  leftLayout->addWidget(listRP, 1);
  columns->addWidget(left);
  columns->addWidget(Column(labPreview, splitPreview, columns));
  columns->addWidget(Column(labCurrent, splitCurrent, columns));
  columns->setSizes({133, 461, 188});
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(columns, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto* btnHelp = NewHelpButton(this);
  buttons->addWidget(btnHelp);
  InstallWindowHelp(this, {10312, QStringLiteral("TfrmRestorePoint")}, btnHelp);
  layout->addLayout(buttons);
  resize(782, 430);

  // Only the body of a popup.
  if (FViewer.Popup) {
    rvPreviewNonScroll->hide();
    rvNonscroll->hide();
  }
  // The window works on copies, so AfterLoad and Format below never touch the documents the caller
  // passed in. For a popup the non-scrolling copy stays empty and its view is hidden.
  if (FViewer.CurrentNonscroll && !FViewer.Popup) CopyDocument(*FViewer.CurrentNonscroll, *rvNonscrollDocument);
  if (FViewer.CurrentScroll) CopyDocument(*FViewer.CurrentScroll, *rvScrollDocument);
  // AfterLoad runs before Format so that the layout is computed with the rebuilt controls in
  // place. Documents that received no content go through the same two steps.
  for (rv::TRichViewEdit* document : {rvNonscrollDocument, rvScrollDocument}) {
    if (FViewer.AfterLoad) FViewer.AfterLoad(*document);
    document->Format();
  }
  const QLocale locale;
  // Rows are added in the order of Points, so row n stands for point n, and that number is all the
  // later code uses. The date is only a label taken from the file's modification time: two points
  // may show the same text, and a file that is gone still takes up its row, with an empty label.
  for (const QString& point : FViewer.Points) {
    const QDateTime stamp = QFileInfo(QDir(FViewer.Folder).filePath(point)).lastModified();
    listRP->addItem(locale.toString(stamp, QLocale::ShortFormat));
  }
  connect(listRP, &QListWidget::currentRowChanged, this, &TfrmRestorePoint::listRPClick);
  connect(btnOK, &QPushButton::clicked, this, &TfrmRestorePoint::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // With no points nothing is selected: the previews stay empty and btnOKClick returns at once.
  if (listRP->count() > 0) listRP->setCurrentRow(0);
}

TfrmRestorePoint::~TfrmRestorePoint() = default;

// Both previews are cleared before anything is read, so a point that cannot be read never leaves
// the previous one on show. Standard exceptions are logged and go no further than this slot.
void TfrmRestorePoint::listRPClick() {
  try {
    rvPreviewNonScrollDocument->Clear();
    rvPreviewScrollDocument->Clear();
    const int index = listRP->currentRow();
    const TRestorePoint point = ReadRestorePoint(
        FViewer.Folder, FViewer.Popup ? TRestorePageKind::Popup : TRestorePageKind::Topic, index);
    if (point.Found) {
      // An unreadable file leaves its preview empty.
      if (!FViewer.Popup && !LoadPageDocument(*rvPreviewNonScrollDocument, point.Nonscroll))
        rvPreviewNonScrollDocument->Clear();
      if (!LoadPageDocument(*rvPreviewScrollDocument, point.Scroll)) rvPreviewScrollDocument->Clear();
    }
    // This also runs when no point was found, so the cleared documents are laid out again as
    // empty.
    for (rv::TRichViewEdit* document : {rvPreviewNonScrollDocument, rvPreviewScrollDocument}) {
      if (FViewer.AfterLoad) FViewer.AfterLoad(*document);
      document->Format();
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmRestorePoint.listRPClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmRestorePoint::btnOKClick() {
  // Without a selected row there is no index to hand back, so the window stays open.
  if (listRP->currentRow() < 0) return;
  const QString kind = GetUIText(FViewer.Popup ? QStringLiteral("IDS_POPUP") : QStringLiteral("IDS_TOPIC"));
  if (TranslatedMessageBox(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_RESTORE_OVERWRITES"), kind,
                           MB_YESNO | MB_ICONQUESTION, this) == mrNo)
    return;
  done(mrOk);
}

// The row is read after the window has closed but while the dialog object still exists. On mrOk it
// is at least 0, since btnOKClick closes with OK only when a row is selected.
int ChooseRestorePoint(TRestorePointViewer viewer, QWidget* owner) {
  TfrmRestorePoint dialog(std::move(viewer), owner);
  if (ExecModal(dialog, QStringLiteral("TfrmRestorePoint")) != mrOk) return -1;
  return dialog.listRP->currentRow();
}

}  // namespace zeruzi
