// tq_tr_revisions.cpp
#include "translation/store/ui/tq_tr_revisions.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "platform/db/dataset.h"
#include "store/tq_dm.h"
#include "translation/store/tr_language_create.h"

namespace zeruzi {

namespace {

// Shows the rows of dm.dsTrR one at a time and writes edited notes back. FormShow fills the list
// through LoadVRTree; after that a selection change first saves the notes on screen, then
// ShowRevision loads the new row's log and notes into the two editors. FShown names the revision
// those notes belong to, and FReady holds the change handler back while the list is filled. The
// dataset's cursor can be moved elsewhere, so LocateRevision finds the row again before it is read
// or written.
QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// An empty answer, or the key itself, counts as no text and gives the fallback.
QString Text(const char* key, const char* fallback) {
  const QString text = GetUIText(QString::fromLatin1(key));
  return text.isEmpty() || text == QString::fromLatin1(key) ? QString::fromLatin1(fallback) : text;
}

// Loads a stored document into an editor; a document that does not load
// leaves the editor empty.
void LoadDocument(rv::TRichViewEdit& editor, rv::TRichViewEditWidget* view, const QByteArray& stored, const char* what) {
  editor.Clear();
  if (!stored.isEmpty()) {
    QBuffer buffer;
    buffer.setData(stored);
    buffer.open(QIODevice::ReadOnly);
    if (!editor.LoadRVFFromStream(buffer)) {
      // Drops whatever a failed read had already put into the editor, so no partial document is
      // shown.
      editor.Clear();
      MainLog().LogError(QStringLiteral("LoadRVFFromStream ") + QString::fromLatin1(what) +
                         QStringLiteral(" exception: the document could not be read"));
    }
  }
  // The layout has to be rebuilt after the content changed, for an emptied editor as well.
  editor.Format();
  // Loading is not an edit: with the flag cleared, btnOKClick saves only what the user changed
  // afterwards.
  editor.SetModified(false);
  if (view) view->ScrollTo(0);
}

}  // namespace

// Both editors point to rvsGeneric, which the class declares before them so that it is constructed
// first and destroyed last. Keep that order when adding members.
TfrmTrRevisions::TfrmTrRevisions(Tdm& dm, QWidget* parent)
    : QDialog(parent), rvR(nullptr, &rvsGeneric), rvNotes(nullptr, &rvsGeneric), FDm(dm) {
  setObjectName(QStringLiteral("frmTrRevisions"));
  setWindowTitle(Text("IDS_TRANSLATION_REVISIONS", "Translation Revisions"));
  PrepareRevisionLogStyles(rvsGeneric);
  rvR.ReadOnly = true;

  vtR = new QListWidget(this);
  vtR->setObjectName(QStringLiteral("vtR"));
  vtR->setMaximumWidth(140);
  fldLanguage = new QLineEdit(this);
  fldLanguage->setObjectName(QStringLiteral("fldLanguage"));
  fldAdded = new QLineEdit(this);
  fldAdded->setObjectName(QStringLiteral("fldAdded"));
  fldModified = new QLineEdit(this);
  fldModified->setObjectName(QStringLiteral("fldModified"));
  for (QLineEdit* field : {fldLanguage, fldAdded, fldModified}) field->setReadOnly(true);
  pc = new QTabWidget(this);
  pc->setObjectName(QStringLiteral("pc"));
  rvRView = new rv::TRichViewEditWidget(rvR);
  rvRView->setObjectName(QStringLiteral("rvR"));
  rvNotesView = new rv::TRichViewEditWidget(rvNotes);
  rvNotesView->setObjectName(QStringLiteral("rvNotes"));
  // The views themselves serve as the tab pages, which lets btnPrintClick tell the tabs apart by
  // comparing the current page with tsNotes.
  tsLog = rvRView;
  tsNotes = rvNotesView;
  pc->addTab(tsLog, Text("IDS_LOG", "Log"));
  pc->addTab(tsNotes, Text("IDS_NOTES", "Notes"));
  btnOK = new QPushButton(QStringLiteral("&OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));

  auto* fields = new QFormLayout;
  fields->addRow(Text("IDS_CURRENT_LANGUAGE", "Current Translation Language:"), fldLanguage);
  fields->addRow(Text("IDS_REVISION_ADDED", "Current Revision Added:"), fldAdded);
  fields->addRow(Text("IDS_REVISION_MODIFIED", "Current Revision Modified:"), fldModified);
  auto* right = new QVBoxLayout;
  right->addLayout(fields);
  right->addWidget(pc, 1);
  auto* top = new QHBoxLayout;
  top->addWidget(vtR);
  top->addLayout(right, 1);
  btnPrint = new QPushButton(Text("IDS_PRINT", "Print"), this);
  btnPrint->setObjectName(QStringLiteral("btnPrint"));
  // Buttons in a QDialog are auto-default unless told otherwise, and a focused one takes over
  // Enter. This leaves Enter to btnOK.
  btnPrint->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnPrint);
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto* btnHelp = NewHelpButton(this);
  buttons->addWidget(btnHelp);
  InstallWindowHelp(this, {10148, QStringLiteral("TfrmTrRevisions")}, btnHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(buttons);
  resize(760, 520);

  connect(vtR, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* current, QListWidgetItem* previous) {
    // Clearing and filling the list can change the current item, and those changes must not save
    // or load anything.
    if (!FReady) return;
    // Saving comes first because ShowRevision overwrites the notes editor and FShown. If saving
    // throws, ShowRevision is skipped and the text stays in the editor.
    try {
      // The notes on screen belong to the revision being left.
      if (previous && !FShown.isEmpty()) SaveNotes();
      if (current) ShowRevision(current->text());
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("vtRChange exception: ") + What(e));
    }
  });
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
  // Cancel drops only the edits made since the last selection change; notes of revisions left
  // earlier are already stored.
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Members are destroyed before QDialog deletes its child widgets, so without this delete the views
// would outlive rvR and rvNotes.
TfrmTrRevisions::~TfrmTrRevisions() {
  // The views go before the editors they show.
  delete pc;
}

void TfrmTrRevisions::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Qt sends a show event each time the dialog appears. Loading just once keeps unsaved notes when
  // it is hidden and shown again.
  if (!FShownOnce) {
    FShownOnce = true;
    FormShow();
  }
}

void TfrmTrRevisions::FormShow() {
  try {
    btnPrint->setVisible(bool(OnPrint));
    LoadVRTree();
    if (!PresetRevision.isEmpty()) {
      // LoadVRTree has already shown the first row; selecting another one goes through the change
      // handler. A preset that is not in the list leaves the first row showing.
      const auto found = vtR->findItems(PresetRevision, Qt::MatchExactly);
      if (!found.isEmpty()) vtR->setCurrentItem(found.first());
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmTrRevisions.FormShow exception: ") + What(e));
  }
}

void TfrmTrRevisions::LoadVRTree() {
  try {
    FReady = false;
    vtR->clear();
    // Without this, ShowRevision would take a reloaded revision of the same label for the one on
    // screen and skip it.
    FShown.clear();
    // FReady stays false on this path, so the change handler remains idle for the empty list.
    if (!FDm.dsTrR->Active()) return;
    MainLog().LogMessage(QStringLiteral("ds.RecordCount=") + QString::number(FDm.dsTrR->RecordCount()));
    for (FDm.dsTrR->First(); !FDm.dsTrR->Eof(); FDm.dsTrR->Next()) {
      const QString label = FDm.dsTrR->FieldByName(QStringLiteral("TrRevision")).AsString();
      vtR->addItem(label);
      MainLog().LogMessage(QStringLiteral("Added Revision: ") + label);
    }
    FReady = true;
    if (vtR->count() > 0) {
      vtR->setCurrentRow(0);
      // When setCurrentRow changed the current item, the handler has already loaded this revision
      // and the call returns at once. When the row was current before, no signal came and this
      // call does the loading.
      ShowRevision(vtR->item(0)->text());
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("LoadVRTree exception: ") + What(e));
  }
}

// The current row is tried first, which spares the scan when the cursor has not moved. The label
// must match exactly, including case; after a failed search the cursor is past the last row.
bool TfrmTrRevisions::LocateRevision(const QString& revision) {
  if (!FDm.dsTrR->Active()) return false;
  if (!FDm.dsTrR->Eof() && FDm.dsTrR->FieldByName(QStringLiteral("TrRevision")).AsString() == revision) return true;
  for (FDm.dsTrR->First(); !FDm.dsTrR->Eof(); FDm.dsTrR->Next()) {
    if (FDm.dsTrR->FieldByName(QStringLiteral("TrRevision")).AsString() == revision) return true;
  }
  MainLog().LogMessage(QStringLiteral("Danger dm.dsTrRTrRevision.AsString <> NodeData.Title"));
  return false;
}

void TfrmTrRevisions::ShowRevision(const QString& revision) {
  if (revision == FShown) return;   // unsaved notes stay while the focus returns
  MainLog().LogMessage(QStringLiteral("vtRFocusChanged: Loading a Revision"));
  // When the row is gone, the screen and FShown both stay with the previous revision, so its notes
  // keep their owner.
  if (!LocateRevision(revision)) return;
  FShown = revision;
  zdb::TDataSet& r = *FDm.dsTrR;
  fldLanguage->setText(r.FieldByName(QStringLiteral("TrLanguage")).AsString());
  const auto dateText = [&](const char* column) {
    // A null date shows as an empty field instead of being converted.
    zdb::TField& f = r.FieldByName(QString::fromLatin1(column));
    return f.IsNull() ? QString() : QLocale().toString(f.AsDateTime(), QLocale::ShortFormat);
  };
  fldAdded->setText(dateText("Added"));
  fldModified->setText(dateText("ModifiedDateTime"));
  MainLog().LogMessage(QStringLiteral("Loading Log"));
  // The last argument only tags the log line written when the document can't be read.
  LoadDocument(rvR, rvRView, r.FieldByName(QStringLiteral("Log")).AsBytes(), "ABC73");
  LoadDocument(rvNotes, rvNotesView, r.FieldByName(QStringLiteral("Notes")).AsBytes(), "ABC74");
}

void TfrmTrRevisions::SaveNotes() {
  if (FShown.isEmpty() || !LocateRevision(FShown)) return;
  MainLog().LogMessage(QStringLiteral("vtRChange: ") + FShown);
  rvNotes.DeleteUnusedStyles(true, true, true);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  rvNotes.SaveRVFToStream(buffer);
  // The notes are streamed before the row enters edit state, so a failure while streaming leaves
  // the row untouched.
  FDm.dsTrR->Edit();
  FDm.dsTrR->FieldByName(QStringLiteral("Notes")).SetAsBytes(buffer.data());
  FDm.dsTrR->Post();
  rvNotes.SetModified(false);
}

void TfrmTrRevisions::btnOKClick() {
  try {
    // Revisions left earlier were stored by the change handler, so only the notes on screen can
    // still be pending.
    if (!FShown.isEmpty() && rvNotes.Modified) SaveNotes();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmTrRevisions OK exception: ") + What(e));
  }
  accept();
}

// The log on the Log tab, the notes on the Notes tab, as they stand in the
// dialog (notes not stored yet included).
void TfrmTrRevisions::btnPrintClick() {
  try {
    if (!OnPrint) return;
    // Passes the live editor by reference, not a copy of its text.
    OnPrint(pc->currentWidget() == tsNotes ? rvNotes : rvR);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnPrintClick exception: ") + What(e));
  }
}

}  // namespace zeruzi
