// tq_tr_doc_pair.cpp
#include "translation/views/ui/tq_tr_doc_pair.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "pages/page_documents.h"
#include "platform/richview/rvcontrol.h"
#include "platform/ui/modal.h"
#include "translation/views/tr_variables_store.h"
#include "translation/views/ui/tq_tr_status_group.h"

namespace zeruzi {

namespace {

// Reads a stored document, bare as the panes write it or in the stored-page
// container earlier XML imports wrote; false (and an empty editor) when it
// is neither.
bool ReadDocument(rv::TRichViewEdit& editor, const QByteArray& stored) {
  return LoadPageDocument(editor, stored);
}

// Writes the whole document, not only a selection, in the bare form that ReadDocument accepts;
// CopyOriginal relies on this round trip.
QByteArray WriteDocument(rv::TRichViewEdit& editor) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  editor.SaveRVFToStream(buffer, false);
  return buffer.data();
}

// Text style 0 must exist before it is indexed, so one is added when the reset leaves the list
// empty. Both panes thus start with the same Unicode Arial style.
void PrepareStyles(rv::TRVStyle& style) {
  style.ResetStyles();
  if (style.TextStyles.isEmpty()) style.TextStyles.append(rv::TFontInfo());
  style.TextStyles[0].StyleName = QStringLiteral("Normal");
  style.TextStyles[0].FontName = QStringLiteral("Arial");
  style.TextStyles[0].Unicode = true;
}

}  // namespace

// Each editor gets a style object of its own, so the styles that come with one document do not
// touch the other pane. The status group and the copy button are made only when the options name
// them, and later code has to test for them.
TTrDocPair::TTrDocPair(const Options& options, QWidget* parent)
    : QWidget(parent), rvTr(nullptr, &rvsTr), rvOriginal(nullptr, &rvsOriginal), FName(options.name),
      FCaption(options.caption) {
  setObjectName(QStringLiteral("pnlTrDoc") + options.name);
  PrepareStyles(rvsTr);
  PrepareStyles(rvsOriginal);
  rvOriginal.ReadOnly = true;
  // A picture resized in the translation is drawn anew by its own handler;
  // the translation is then changed.
  rvTr.OnControlResized = [this](rv::TCustomRichViewEdit*, int, rv::TRVControl* control) {
    // The handler is optional on a control, so it is checked before the call; the document is
    // marked as changed either way, so that Changes will return it.
    if (control && control->OnEndDock) control->OnEndDock(control, &rvTr, 0, 0);
    rvTr.SetModified(true);
  };

  auto* split = new QSplitter(options.vertical ? Qt::Vertical : Qt::Horizontal, this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(split);

  auto* left = new QWidget(split);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(2, 2, 2, 2);
  auto* leftBar = new QHBoxLayout;
  if (!options.statusName.isEmpty()) {
    Status = new TTrStatusGroup(options.statusName, left);
    leftBar->addWidget(Status);
  }
  labTranslation = new QLabel(left);
  leftBar->addWidget(labTranslation);
  leftBar->addStretch();
  leftLayout->addLayout(leftBar);
  // The widget only shows rvTr; the document, its modified mark and its direction belong to the
  // editor object, which the other methods work on.
  rvTrView = new rv::TRichViewEditWidget(rvTr, left);
  rvTrView->setObjectName(QStringLiteral("rvTr") + options.name);
  leftLayout->addWidget(rvTrView, 1);

  auto* right = new QWidget(split);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(2, 2, 2, 2);
  auto* rightBar = new QHBoxLayout;
  labOriginal = new QLabel(right);
  rightBar->addWidget(labOriginal);
  rightBar->addStretch();
  if (!options.copyName.isEmpty()) {
    btnCopy = new QToolButton(right);
    btnCopy->setObjectName(options.copyName);
    btnCopy->setText(QStringLiteral("<<"));
    connect(btnCopy, &QToolButton::clicked, this, [this] { CopyOriginal(); });
    rightBar->addWidget(btnCopy);
  }
  rightLayout->addLayout(rightBar);
  rvOriginalView = new rv::TRichViewEditWidget(rvOriginal, right);
  rvOriginalView->setObjectName(QStringLiteral("rvTr") + options.name + QStringLiteral("Original"));
  // Read-only is set on the widget as well as on the editor, and Load lifts only the editor's.
  rvOriginalView->setReadOnly(true);
  rightLayout->addWidget(rvOriginalView, 1);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 1);
  // The labels and the button were made without their translated texts. Filling them in a separate
  // method lets the same code run again when the interface language changes.
  LoadInternationalStrings();
  Clear();
}

TTrDocPair::~TTrDocPair() = default;

void TTrDocPair::LoadInternationalStrings() {
  labTranslation->setText(FCaption.isEmpty() ? GetUITextOrDefault(QStringLiteral("IDS_TRANSLATION"), QStringLiteral("TRANSLATION"))
                                             : FCaption);
  labOriginal->setText(GetUITextOrDefault(QStringLiteral("IDS_ORIGINAL"), QStringLiteral("Original")).toUpper());
  if (btnCopy)
    btnCopy->setToolTip(GetUIText(QStringLiteral("IDS_COPY_ORIGINAL_TO_TRANSLATION")));
  if (Status) Status->LoadInternationalStrings();
}

void TTrDocPair::Clear() {
  for (rv::TRichViewEdit* editor : {&rvTr, &rvOriginal}) {
    editor->Clear();
    editor->Format();
    editor->SetModified(false);
  }
}

// Runs in a fixed order for each pane: read, let AfterLoad adjust, format, clear the modified
// mark, scroll to the top. The translation's direction is set from the language before AfterLoad
// sees it, while the original keeps the direction it was stored with.
void TTrDocPair::Load(const QByteArray& translated, const QByteArray& original) {
  // Remembered because a failed read leaves an empty editor: Changes then returns nothing, so the
  // stored translation is not overwritten with an empty document.
  FLoadFailed = !ReadDocument(rvTr, translated);
  if (FLoadFailed)
    MainLog().LogError(QStringLiteral("InsertRVFFromStreamEd rvTr") + FName +
                       QStringLiteral(" exception: the stored translation could not be read"));
  // A stored document brings the direction it was saved with; the
  // translation reads as its language does.
  rvTr.BiDiMode = FRightToLeft ? rv::rvbdRightToLeft : rv::rvbdLeftToRight;
  // Called before Format so that what the hook changes is part of the layout; the flag tells it
  // whether it has the translation (true) or the original (false).
  if (AfterLoad) AfterLoad(rvTr, true);
  rvTr.Format();
  // Must follow AfterLoad: what the hook does to the document is not the user's change and should
  // not cause a save.
  rvTr.SetModified(false);
  // The size is that of the stored bytes: 100000 is left alone, 100001 is reduced. This comes
  // after the modified mark was cleared, so the mark set here survives and the smaller document is
  // written on the next save.
  if (!FLoadFailed && translated.size() > kTrDocumentReduceAbove) {
    MainLog().LogMessage(QStringLiteral("WARNING - ") + FName +
                         QStringLiteral(" Translated seems huge - attempting to reduce it."));
    rvTr.DeleteUnusedStyles(true, true, true);
    rvTr.SetModified(true);
  }
  rvTrView->ScrollTo(0);
  // The original's editor is writable only while its document is being put in; it is locked again
  // once formatting is done.
  rvOriginal.ReadOnly = false;
  // A failure here is only logged. FLoadFailed speaks for the translation alone, which can still
  // be edited and saved without its original.
  if (!ReadDocument(rvOriginal, original))
    MainLog().LogError(QStringLiteral("InsertRVFFromStreamEd rvTr") + FName +
                       QStringLiteral("Original exception: the stored original could not be read"));
  if (AfterLoad) AfterLoad(rvOriginal, false);
  rvOriginal.Format();
  rvOriginal.SetModified(false);
  rvOriginal.ReadOnly = true;
  rvOriginalView->ScrollTo(0);
}

// A failed load blocks the result even with evenUnmodified set. Otherwise that flag returns the
// document although nothing was changed.
std::optional<QByteArray> TTrDocPair::Changes(bool clearModified, bool evenUnmodified) {
  if (FLoadFailed || (!rvTr.Modified && !evenUnmodified)) return std::nullopt;
  // Works on the open editor, not on a copy, so the styles no longer in use are gone from the pane
  // as well.
  rvTr.DeleteUnusedStyles(true, true, true);
  QByteArray document = WriteDocument(rvTr);
  // A caller that passes false keeps the mark, and the next call returns the document again.
  if (clearModified) rvTr.SetModified(false);
  return document;
}

// Runs from a button click, so exceptions are caught and logged here: Qt does not support letting
// them pass through its signal and slot code.
void TTrDocPair::CopyOriginal() {
  try {
    if (TranslatedMessageBox(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_MSG_CONFIRM_ORIGINAL_TO_TRANSLATION"),
                             QString(), MB_YESNO | MB_ICONQUESTION, this) != mrYes)
      return;
    // The copy goes through the written form, so the translation gets its own content and styles
    // and shares nothing with the original's editor.
    const QByteArray original = WriteDocument(rvOriginal);
    if (!ReadDocument(rvTr, original))
      MainLog().LogError(QStringLiteral("InsertRVFFromStreamEd rvTr") + FName +
                         QStringLiteral(" exception: the original could not be copied"));
    // The copied document brings the original's direction, so the language's own is set again, as
    // after a load.
    rvTr.BiDiMode = FRightToLeft ? rv::rvbdRightToLeft : rv::rvbdLeftToRight;
    if (AfterLoad) AfterLoad(rvTr, true);
    rvTr.Format();
    rvTrView->ScrollTo(0);
    // The user chose to replace what the editor held: it is theirs to save.
    FLoadFailed = false;
    // Comes last, after the hook and the formatting, so that the copy is offered by Changes even
    // if the user types nothing more.
    rvTr.SetModified(true);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnCopyOriginalToTrDoc") + FName + QStringLiteral("Click exception: ") +
                       QString::fromUtf8(e.what()));
  }
}

// The direction is also remembered, because Load and CopyOriginal replace the document and must
// set it again. Only the translation's pane turns, and its modified mark is not set here.
void TTrDocPair::SetRightToLeft(bool rightToLeft) {
  FRightToLeft = rightToLeft;
  rvTr.BiDiMode = rightToLeft ? rv::rvbdRightToLeft : rv::rvbdLeftToRight;
  rvTrView->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
  // The paragraphs are laid out again the new way.
  rvTrView->RefreshView();
}

// Each view's own palette is taken, changed in one colour and set back, so its other colours stay
// as they were.
void TTrDocPair::SetBackground(const QColor& color) {
  for (rv::TRichViewEditWidget* view : {rvTrView, rvOriginalView}) {
    QPalette palette = view->palette();
    palette.setColor(QPalette::Base, color);
    view->setPalette(palette);
  }
}

}  // namespace zeruzi
