// tq_tr_variables_view.cpp
//
// Loading follows the list's focus; the variable shown is saved before the
// next loads. A revision chosen in the box is written with the variable on
// the next save, even when its text did not change.
#include "translation/views/ui/tq_tr_variables_view.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "platform/vt/vt_tree.h"
#include "translation/lists/ui/tq_tr_list_view.h"
#include "translation/views/ui/tq_tr_doc_pair.h"
#include "translation/views/ui/tq_tr_status_group.h"

namespace zeruzi {

namespace {

// Shows a list of variables beside an editor pair, a revision box and status buttons, and moves
// edits between them and the store. A focus change or Step ends in Load, which first has SaveShown
// write the variable being left and then fills the fields from the store. FShownID names the
// variable the fields belong to, -1 meaning none, and FReady blocks loading and saving while the
// list is cleared or refilled. Status clicks go through SetStatus, which is stored at once and
// then shown in the row, the buttons and the counters.
const TImageList& StatusImages() {
  // Built on first use, since the icons are painted on pixmaps, which need the GUI application to
  // exist. The place in the list is the status number.
  static const TImageList images{TrStatusIcon(0), TrStatusIcon(1), TrStatusIcon(2)};
  return images;
}

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

TfrmMainTrV::TfrmMainTrV(Tdm& dm, QWidget* parent) : QWidget(parent), FStore(dm) {
  setObjectName(QStringLiteral("frmMainTrV"));
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(splitter);

  vtTrV = new TVTree(splitter);
  vtTrV->setObjectName(QStringLiteral("vtTrV"));
  PrepareTrListTree(*vtTrV, StatusImages());
  vtTrV->Model().OnGetText = [](TVNode* node, int column) -> QString {
    // ImageIndex holds the status itself, so the row's picture and its word cannot differ.
    if (column == 0) return TrStatusWord(node->Data.ImageIndex);
    if (column == 1) return node->Data.Title;
    return QString::fromUtf8(node->Data.TrRevision);
  };
  vtTrV->OnFocusChanged = [this](TVNode* node, int) { Load(node); };

  auto* right = new QWidget(splitter);
  auto* layout = new QVBoxLayout(right);
  layout->setContentsMargins(4, 0, 0, 0);
  auto* bar = new QHBoxLayout;
  Status = new TTrStatusGroup(QStringLiteral("btnTrV"), right);
  Status->OnClick = [this](int status) { SetStatus(status); };
  bar->addWidget(Status);
  bar->addStretch();
  fldRevisionV = new QComboBox(right);
  fldRevisionV->setObjectName(QStringLiteral("fldRevisionV"));
  fldRevisionV->setEditable(false);
  fldRevisionV->setMaxVisibleItems(4);
  fldRevisionV->setMinimumWidth(70);
  connect(fldRevisionV, &QComboBox::activated, this, [this] { FRevisionChosen = true; });
  labRevision = new QLabel(right);
  labRevision->setObjectName(QStringLiteral("labRevisionV"));
  bar->addWidget(labRevision);
  bar->addWidget(fldRevisionV);
  layout->addLayout(bar);
  TTrDocPair::Options options;
  options.name = QStringLiteral("V");
  Pair = new TTrDocPair(options, right);
  layout->addWidget(Pair, 1);
  labCounters = new QLabel(right);
  labCounters->setObjectName(QStringLiteral("labCountersVariables"));
  layout->addWidget(labCounters);
  vtTrV->setMinimumWidth(220);
  splitter->setStretchFactor(0, 28);
  splitter->setStretchFactor(1, 72);
  splitter->setSizes({280, 720});
  LoadInternationalStrings();
}

TfrmMainTrV::~TfrmMainTrV() = default;

void TfrmMainTrV::LoadInternationalStrings() {
  vtTrV->Model().SetColumns({QStringLiteral("Status"),
                             GetUITextOrDefault(QStringLiteral("IDS_VARIABLE"), QStringLiteral("Variable")),
                             GetUITextOrDefault(QStringLiteral("IDS_REVISION"), QStringLiteral("Revision"))});
  labRevision->setText(AsFieldLabel(GetUIText(QStringLiteral("IDS_REVISION"))));
  // The counters show once a language is loaded.
  if (!labCounters->text().isEmpty()) ShowCounters();
  Status->LoadInternationalStrings();
  Pair->LoadInternationalStrings();
}

// FReady goes down before the fields are emptied, so that nothing clearing sets off can be saved
// as an edit of the shown variable. Loading and saving stay blocked until Fill ends.
void TfrmMainTrV::ClearFields() {
  FReady = false;
  FShownID = -1;
  Pair->Clear();
}

// An edit still in the fields is dropped here, as ClearFields forgets which variable it belongs
// to; call SaveChanges first to keep it.
void TfrmMainTrV::Fill(const QStringList& revisions) {
  try {
    ClearFields();
    fldRevisionV->clear();
    fldRevisionV->addItems(revisions);
    FStore.List().LoadTree(vtTrV->Model());
    FitTrStatusColumn(*vtTrV);
    vtTrV->header()->resizeSection(1, 150);
    // Raised only when the tree and the revision box are complete; a focus change while the list
    // is being filled finds it false and loads nothing.
    FReady = true;
    ShowCounters();
    if (TVNode* first = vtTrV->Model().GetFirst()) {
      vtTrV->ClearSelection();
      vtTrV->SetFocusedNode(first);
      vtTrV->SetSelected(first, true);
      // If the focus change has already loaded this node, the test against FShownID makes this
      // call return at once.
      Load(first);
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("LoadVTrVTree exception: ") + What(e));
  }
}

void TfrmMainTrV::Load(TVNode* node) {
  if (!FReady || !node || node->Data.TableID == FShownID) return;
  try {
    // The variable being left is written before anything of the next shows.
    SaveShown();
    const std::optional<TTrVariableItem> item = FStore.Load(node->Data.TableID);
    // With no such row the fields and FShownID both stay with the previous variable, so they still
    // belong together.
    if (!item) return;
    MainLog().LogMessage(QStringLiteral("vtTrVFocusChanged: Loading \"") + item->name + u'"');
    FShownID = item->id;
    FRevisionChosen = false;
    int index = fldRevisionV->findText(item->revision);
    // A stored revision the box lacks is added, because SaveShown writes the box's current text
    // and would otherwise lose it. An empty revision that is not in the list leaves the index at
    // -1, which shows nothing and saves back as empty.
    if (index < 0 && !item->revision.isEmpty()) {
      fldRevisionV->addItem(item->revision);
      index = fldRevisionV->count() - 1;
    }
    fldRevisionV->setCurrentIndex(index);
    Pair->Load(item->translated, item->original);
    Status->Show(item->status);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("vtTrVFocusChanged exception: ") + What(e));
  }
}

void TfrmMainTrV::SaveShown() {
  if (!FReady || FShownID < 0) return;
  try {
    const std::optional<QByteArray> document = Pair->Changes(true);
    const QString revision = fldRevisionV->currentText();
    // Without a changed document a null pointer is passed, while the revision goes along each
    // time. When Save returns false the row in the list is left alone.
    if (!FStore.Save(FShownID, document ? &*document : nullptr, revision)) return;
    FRevisionChosen = false;
    if (TVNode* node = vtTrV->Model().FindNodeByTableID(FShownID)) {
      node->Data.TrRevision = revision.toUtf8();
      vtTrV->Model().NodeChanged(node);
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmMainTrV.SaveChanges exception: ") + What(e));
  }
}

void TfrmMainTrV::SaveChanges() { SaveShown(); }

void TfrmMainTrV::SetStatus(int status) {
  TVNode* node = vtTrV->FocusedNode();
  // A click with no variable shown writes nothing.
  if (!FReady || !node || node->Data.TableID != FShownID) return;
  try {
    // Pending edits are written before the status, so the status is set on the text the user sees.
    SaveShown();
    // On a refusal the row and the counters stay as they were, and the button group returns to its
    // old status by itself.
    if (!FStore.List().SetStatus(FShownID, status)) return;
    node->Data.ImageIndex = status;
    vtTrV->Model().NodeChanged(node);
    vtTrV->ScrollIntoView(node);
    Status->Show(status);
    ShowCounters();
    if (OnStatusChanged) OnStatusChanged();
  } catch (const std::exception& e) {
    static const char* const names[] = {"btnTrVarStatusRedClick", "btnTrVarStatusAmberClick", "btnTrVarStatusGreenClick"};
    // SetStatus can be called with any number, so it is clamped before it indexes the names.
    MainLog().LogError(QLatin1String(names[qBound(0, status, 2)]) + QStringLiteral(" exception: ") + What(e));
  }
}

bool TfrmMainTrV::Step(bool forward) {
  TVNode* node = vtTrV->FocusedNode();
  if (!node) return false;
  TVNode* next = forward ? vtTrV->Model().GetNext(node) : vtTrV->Model().GetPrevious(node);
  // At either end of the list the focus and the selection stay where they are, and the caller gets
  // false.
  if (!next) return false;
  vtTrV->ClearSelection();
  vtTrV->SetFocusedNode(next);
  vtTrV->SetSelected(next, true);
  Load(next);
  return true;
}

void TfrmMainTrV::SetRightToLeft(bool rightToLeft) {
  Pair->SetRightToLeft(rightToLeft);
  vtTrV->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
}

void TfrmMainTrV::ShowCounters() {
  int red = 0, amber = 0, green = 0;
  // The numbers are asked from the store each time, not counted in the tree, so call this after a
  // status has been stored.
  FStore.List().Counters(red, amber, green);
  labCounters->setText(TrStatusWord(0) + QStringLiteral(": ") + QString::number(red) + QStringLiteral("   ") +
                       TrStatusWord(1) + QStringLiteral(": ") + QString::number(amber) + QStringLiteral("   ") +
                       TrStatusWord(2) + QStringLiteral(": ") + QString::number(green));
}

}  // namespace zeruzi
