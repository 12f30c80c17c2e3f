// popups_list.cpp
//
// Filling, sorting and the leave handshake of the popups list.
#include "mainwindow/navigation/popups_list.h"

#include <QColor>
#include <QHeaderView>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/ui_texts.h"
#include "mainwindow/navigation/tree_nodes.h"
#include "platform/db/dataset.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Fills the popups list from the database and keeps it in step with the popup in the editors.
// Moving to another entry takes three events: vtPChange saves the popup being left,
// vtPFocusChanging refuses the move if that save was refused, and vtPFocusChanged loads the new
// popup. They share BO_LEAVE_POPUP_APPROVED for the answer to the save and BO_LOADING_POPUP to
// hold off moves during a load. The tree is filled through dsVtDbPopups, while edits go through
// dsP, whose cursor has to stand on the entry's record before a write.
QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

const QString kNoTitle = QStringLiteral("Double-click to change your Popup Title");

}  // namespace

TPopupsPane::TPopupsPane(Tdm& dm, TNavigationState& state, TPageHooks& pages, TWindowHooks& window, QWidget* parent)
    : dm_(dm), state_(state), pages_(pages), window_(window) {
  vtP = new TVTree(parent);
  // Without a parent widget no one else would delete the tree, so the pane keeps it.
  if (!parent) owned_.reset(vtP);
  vtP->setObjectName(QStringLiteral("vtP"));
  TVTreeModel& m = vtP->Model();
  m.Name = QStringLiteral("vtP");
  m.OnLogError = [](const QString& text) { MainLog().LogError(text); };
  m.SetColumns({QStringLiteral("Popup Title"), QStringLiteral("HelpID"), QStringLiteral("Context String")});
  vtP->setColumnWidth(0, 150);
  vtP->setColumnWidth(1, 78);
  vtP->setColumnWidth(2, 150);
  // The title and the help id as wide as their widest texts, so the narrow
  // pane shows the context strings too; the last column fills what is left.
  vtP->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  vtP->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  vtP->setRootIsDecorated(false);
  vtP->SetColumnAlignment(1, Qt::AlignRight);
  imgCustom_ = MakePageImages();
  imgStatusImages_ = MakeStatusImages();
  vtP->SetImages(&imgCustom_);
  vtP->SetStateImages(&imgStatusImages_);
  vtP->SetGridLines(true);
  vtP->SetExtendedFocus(true);
  vtP->SetIncrementalSearch(true, 2000);
  // These callbacks hold a bare pointer to the pane, so the tree must not call them once the pane
  // is gone.
  m.OnGetText = [this](TVNode* n, int c) { return vtPGetText(n, c); };
  m.OnCompareNodes = [this](TVNode* a, TVNode* b, int c) { return vtPCompareNodes(a, b, c); };
  vtP->OnPaintText = [this](TVNode* n, int c, QColor& color) { vtPPaintText(n, c, color); };
  vtP->OnGetImageIndex = [this](TVNode* n, TImageKind k, int c, bool& g, int& i) { vtPGetImageIndex(n, k, c, g, i); };
  vtP->OnHeaderClick = [this](int c, Qt::MouseButton b, Qt::KeyboardModifiers) { vtPHeaderClick(c, b); };
  vtP->OnChange = [this](TVNode* n) { vtPChange(n); };
  vtP->OnFocusChanging = [this](TVNode* o, TVNode* n, int oc, int nc, bool& a) { vtPFocusChanging(o, n, oc, nc, a); };
  vtP->OnFocusChanged = [this](TVNode* n, int c) { vtPFocusChanged(n, c); };
  // Sorted by title at first, and kept sorted by the header's column.
  m.SetSortColumn(0, TSortDirection::Ascending);
  vtP->SetColumnColor(0, QColor(0xF7, 0xF7, 0xF7));
  // Sorting comes last, when the comparison callback and the sort column are already in place.
  m.SetAutoSort(true);
}

TPopupsPane::~TPopupsPane() = default;

// Reads the Popups table into the tree and puts the number of entries in the tab's caption. An
// exception is logged and goes no further, so the caller does not learn of it from an exception.
bool TPopupsPane::LoadVPopupsTree() {
  MainLog().LogMessage(QStringLiteral("LoadVPopupsTree"));
  try {
    state_.I_LOADING_TREE_KIND = TREE_KIND_POPUPS;
    zdb::TDataSet& ds = *dm_.dsVtDbPopups;
    // The dataset may still be open from an earlier load; it is closed before its connection and
    // command change.
    ds.Close();
    ds.SetConnection(dm_.db);
    ds.SetCommandText(QStringLiteral("select * from Popups order by Title"));
    ds.Open();
    // The reader is made on the open dataset and lent to the callback by reference, so it has to
    // live until the fill is done.
    TPageRecordReader reader(ds, true);
    FillTreeFromDataSet(vtP->Model(), ds,
                        TDbTreeFields{QStringLiteral("ID"), QStringLiteral("ParentID"), {}, QStringLiteral("Title")},
                        [&reader](TVNode* node, zdb::TDataSet&) { reader.Read(node->Data); });
    MainLog().LogMessage(QStringLiteral("vtDb now loaded"));
    MainLog().LogMessage(QStringLiteral("Finished loading nodes"));
    // The reader has put each record's values into its node, so the query need not stay open.
    ds.Close();
    if (window_.SetPopupsCaption) {
      window_.SetPopupsCaption(GetUIText(QStringLiteral("IDS_POPUPS")) + QStringLiteral(" (") +
                               QString::number(vtP->Model().TotalCount()) + u')');
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("LoadVPopupsTree exception: ") + What(e));
  }
  return false;
}

// Puts dsP on the record of the focused entry and returns true only when it stands there. During
// vtPChange the focus is still on the entry being left, which is why this finds the popup to save.
// No focused entry, a closed dataset or an exception gives false.
bool TPopupsPane::SynchPopupsWithCurrentPopupEntry() {
  TVNode* node = vtP->FocusedNode();
  if (!node) return false;
  try {
    zdb::TDataSet& dsP = *dm_.dsP;
    if (!dsP.Active()) return false;
    // The cursor is moved only if it stands elsewhere; an empty dataset has no ID to compare, so
    // that is tested first.
    bool there = !dsP.IsEmpty() && dsP.FieldByName(QStringLiteral("ID")).AsInteger() == node->Data.TableID;
    if (!there) there = dsP.Locate(QStringLiteral("ID"), node->Data.TableID);
    if (!dsP.IsEmpty()) {
      MainLog().LogMessage(QStringLiteral("SynchPopupsWithCurrentPopupEntry, ID=") +
                           dsP.FieldByName(QStringLiteral("ID")).AsString() + QStringLiteral(", Title=") +
                           dsP.FieldByName(QStringLiteral("Title")).AsString());
    }
    return there;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("SynchPopupsWithCurrentPopupEntry exception: ") + What(e));
    return false;
  }
}

QString TPopupsPane::vtPGetText(TVNode* node, int column) {
  // Until the form is loaded the cells stay blank.
  if (!dm_.mw.BO_FormLoaded || !node) return {};
  switch (column) {
    case 0: return node->Data.Title;
    case 1: return QString::fromUtf8(node->Data.HelpID);
    case 2: return QString::fromUtf8(node->Data.ContextString);
    default: return {};
  }
}

void TPopupsPane::vtPPaintText(TVNode* node, int, QColor& textColor) {
  if (node && node->Data.Revised) textColor = Qt::red;
}

void TPopupsPane::vtPGetImageIndex(TVNode* node, TImageKind kind, int column, bool&, int& index) {
  // Only the title column carries pictures; leaving index untouched keeps whatever the tree passed
  // in.
  if (!dm_.mw.BO_FormLoaded || !node || column != 0) return;
  if (kind == TImageKind::State) {
    index = StatusStateImage(node->Data.ExtraText);
  } else if (kind == TImageKind::Normal || kind == TImageKind::Selected) {
    index = PopupImageIndex(node->Data);
  }
}

int TPopupsPane::vtPCompareNodes(TVNode* a, TVNode* b, int column) {
  // Before the form is loaded every pair counts as equal, so sorting then has no order of its own
  // to apply.
  if (!dm_.mw.BO_FormLoaded) return 0;
  switch (column) {
    case 0: return CompareTitles(a->Data.Title, b->Data.Title);
    case 2: return CompareTitles(QString::fromUtf8(a->Data.ContextString), QString::fromUtf8(b->Data.ContextString));
    // This column serves two sorts: by help id, or by the status number in ExtraText while
    // BO_SORT_BY_STATUS is set. Both compare as numbers, so 9 comes before 10, which a text
    // comparison would turn round.
    case 1: {
      // A text that is not a number fails the comparison: the model logs it
      // as vtPCompareNodes and counts the pair as equal.
      const int x = state_.BO_SORT_BY_STATUS ? TextToIntStrict(a->Data.ExtraText)
                                             : TextToIntStrict(QString::fromUtf8(a->Data.HelpID));
      const int y = state_.BO_SORT_BY_STATUS ? TextToIntStrict(b->Data.ExtraText)
                                             : TextToIntStrict(QString::fromUtf8(b->Data.HelpID));
      return Sign(x - y);
    }
    default: return 0;
  }
}

void TPopupsPane::vtPHeaderClick(int column, Qt::MouseButton button) {
  if (button != Qt::LeftButton || !dm_.mw.BO_FormLoaded) return;
  try {
    SortByHeaderClick(*vtP, column);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("vtPHeaderClick exception: ") + What(e));
  }
}

// Asks for a new title and writes it to the record, the node and, through ShowPopupTitle, the
// display. Without a focused entry it shows a message instead.
void TPopupsPane::popPopupEditTitleClick() {
  try {
    TVNode* node = vtP->FocusedNode();
    if (!node) {
      TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MSG_SELECT_POPUP_ENTRY"), QString(),
                           MB_OK | MB_ICONINFORMATION);
      return;
    }
    zdb::TDataSet& dsP = *dm_.dsP;
    if (!dsP.Active() || !dsP.Locate(QStringLiteral("ID"), node->Data.TableID)) return;
    const QString kept = dsP.FieldByName(QStringLiteral("Title")).AsString();
    // Pending edits are stored before the question, so the title is changed on a record that is
    // already saved.
    if (pages_.SaveAll) pages_.SaveAll();
    if (!GetResponse) return;
    const std::optional<QString> answer =
        GetResponse(WithoutAcceleratorMark(GetUIText(QStringLiteral("IDS_EDIT_TITLE"))), GetUIText(QStringLiteral("IDS_TITLE")), kept);
    // No answer, an empty title and an unchanged one all leave the record alone.
    if (!answer || answer->isEmpty() || *answer == kept) return;
    MainLog().LogMessage(QStringLiteral("Changing: ") + *answer);
    // Save All may have moved the cursor.
    if (!dsP.Locate(QStringLiteral("ID"), node->Data.TableID)) return;
    if (dsP.State() != zdb::DsState::Edit) dsP.Edit();
    dsP.FieldByName(QStringLiteral("Title")).SetAsString(*answer);
    dsP.Post();
    // The tree draws from the node and not from dsP, so the new title is copied there only after
    // Post has succeeded.
    node->Data.Title = *answer;
    if (ShowPopupTitle) ShowPopupTitle(*answer);
    vtP->ClearSelection();
    vtP->SetSelected(node, true);
    vtP->InvalidateNode(node);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("popPopupEditTitleClick exception: ") + What(e));
  }
}

void TPopupsPane::popPSortByTitleClick() {
  // Column 1 would otherwise compare status numbers if the flag were still set; the other sort
  // commands clear it for the same reason.
  state_.BO_SORT_BY_STATUS = false;
  SortOnceBy(*vtP, 0);
}

void TPopupsPane::popPSortByHelpIDClick() {
  state_.BO_SORT_BY_STATUS = false;
  SortOnceBy(*vtP, 1);
}

void TPopupsPane::popPSortByContextStringClick() {
  state_.BO_SORT_BY_STATUS = false;
  SortOnceBy(*vtP, 2);
}

void TPopupsPane::popPSortByStatusImageClick() {
  // The flag is up for this one sort only. Cleared afterwards, it lets later sorts on column 1
  // compare help ids again.
  state_.BO_SORT_BY_STATUS = true;
  SortOnceBy(*vtP, 1);
  state_.BO_SORT_BY_STATUS = false;
}

// Saves the popup being left, as the first step of moving to another entry. It does nothing while
// the popups tab is hidden, the database or dsP is closed, or the form is not loaded.
void TPopupsPane::vtPChange(TVNode* node) {
  try {
    if (window_.PopupsTabShown && !window_.PopupsTabShown()) return;
    MainLog().LogMessage(QStringLiteral("vtPChange"));
    if (!dm_.db->Connected()) {
      MainLog().LogMessage(QStringLiteral("db not connected, exiting"));
      return;
    }
    if (!dm_.dsP->Active()) return;
    if (!dm_.mw.BO_FormLoaded) {
      MainLog().LogMessage(QStringLiteral("Form not loaded, exiting"));
      return;
    }
    // If the changed entry already has the focus, no popup is being left. A null node passes this
    // test and goes on to the save.
    if (node && node == vtP->FocusedNode()) {
      MainLog().LogMessage(QStringLiteral("vtPChange - this node is the focused one so no changes to process"));
      return;
    }
    if (SynchPopupsWithCurrentPopupEntry()) {
      // Approval is given first and taken back only if the help text's save returns false. The
      // properties are then not saved either, and vtPFocusChanging keeps the focus where it is.
      state_.BO_LEAVE_POPUP_APPROVED = true;
      if (pages_.SavePopupHelpText && !pages_.SavePopupHelpText()) {
        state_.BO_LEAVE_POPUP_APPROVED = false;
        return;
      }
      if (pages_.SavePopupProperties) pages_.SavePopupProperties();
    } else {
      MainLog().LogWarning(QStringLiteral("Could not synch with POPUP, save is not possible"));
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("vtPChange exception: ") + What(e));
  }
}

// Decides whether the focus may move. The selection has already gone to the new entry by then, so
// a refusal has to hand it back to the old one as well as clear allowed.
void TPopupsPane::vtPFocusChanging(TVNode* oldNode, TVNode* newNode, int, int, bool& allowed) {
  try {
    if (!dm_.mw.BO_FormLoaded) return;
    // A load can let events through, and a click handled then would start a second load inside the
    // first. Such moves are refused until LoadingMark clears the flag.
    if (state_.BO_LOADING_POPUP) {
      vtP->SetSelected(newNode, false);
      vtP->SetSelected(oldNode, true);
      if (pages_.ProcessMessages) pages_.ProcessMessages();
      allowed = false;
      return;
    }
    if (!state_.BO_LEAVE_POPUP_APPROVED) {
      // A refusal counts once: the flag goes back to true, so the next attempt depends on the next
      // save. Left false, it would lock the user on this entry.
      state_.BO_LEAVE_POPUP_APPROVED = true;
      vtP->SetSelected(newNode, false);
      vtP->SetSelected(oldNode, true);
      allowed = false;
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("vtPFocusChanging exception: ") + What(e));
    MainLog().LogError(QStringLiteral("* EXCEPT vtPFocusChanging: ") + What(e));
  }
}

// Loads the newly focused popup into the editors and then fills gaps in its record. With a null
// node it takes the first entry while the left tab is changing, and otherwise stops.
void TPopupsPane::vtPFocusChanged(TVNode* node, int) {
  if (!dm_.mw.BO_FormLoaded) return;
  // The destructor clears the flag on each way out, including the early returns and an exception;
  // a flag left set would block later moves.
  struct LoadingMark {
    bool& flag;
    ~LoadingMark() { flag = false; }
  };
  try {
    if (!node) {
      if (!state_.BO_LEFT_TAB_CHANGING) {
        MainLog().LogMessage(QStringLiteral("Leaving NodeData=nil, must be deleting a Popup"));
        return;
      }
      node = vtP->Model().GetFirst();
      if (!node) return;
    }
    state_.BO_LOADING_POPUP = true;
    LoadingMark mark{state_.BO_LOADING_POPUP};
    zdb::TDataSet& dsP = *dm_.dsP;
    if (dsP.Active() && (dsP.IsEmpty() || dsP.FieldByName(QStringLiteral("ID")).AsInteger() != node->Data.TableID)) {
      dsP.Locate(QStringLiteral("ID"), node->Data.TableID);
    }
    // Project 7 gives true and 7; 0, a negative number or no open record gives false and 0.
    const int referenced = dsP.Active() && !dsP.IsEmpty() ? dsP.FieldByName(QStringLiteral("ReferencedProject")).AsInteger() : 0;
    state_.BO_PAGE_REFERENCED = referenced >= 1;
    state_.I_REFERENCED_PROJECT_ID = referenced >= 1 ? referenced : 0;
    state_.BO_LEAVE_POPUP_APPROVED = true;
    // The popup is already in the editors, so it is not loaded twice. The reference and approval
    // flags above are set afresh even then.
    if (I_CURRENT_POPUP_ID == node->Data.TableID) return;
    MainLog().LogMessage(QStringLiteral("vtPFocusChanged"));
    // The loader compares I_CURRENT_POPUP_ID with the popup it is given, so
    // the id changes only after it ran.
    if (pages_.LoadPopupBody) pages_.LoadPopupBody(node);
    // A load the author refused (Cancel when asked about the page on screen)
    // leaves no popup in the editors, and no id that would pass for one.
    if (pages_.PopupInEditors && !pages_.PopupInEditors()) return;
    I_CURRENT_POPUP_ID = node->Data.TableID;
    FillMissingValues(node);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("vtPFocusChanged exception: ") + What(e));
  }
}

// Gives the record a title, help id and context string where these are missing, in that order,
// because the context string is made from the other two. Each new value goes to the record first
// and then to the node, so both stay alike.
void TPopupsPane::FillMissingValues(TVNode* node) {
  zdb::TDataSet& dsP = *dm_.dsP;
  // Writing while the cursor stands on another record would change the wrong popup, so that case
  // ends here.
  if (!dsP.Active() || dsP.IsEmpty() || dsP.FieldByName(QStringLiteral("ID")).AsInteger() != node->Data.TableID) return;
  // Each value is posted by itself. Post ends the edit, so the state is tested again and Edit
  // called for the next value.
  auto put = [&dsP](const QString& field, const QString& value) {
    if (dsP.State() != zdb::DsState::Edit && dsP.State() != zdb::DsState::Insert) dsP.Edit();
    dsP.FieldByName(field).SetAsString(value);
    dsP.Post();
  };
  QString title = dsP.FieldByName(QStringLiteral("Title")).AsString();
  if (title.isEmpty()) {
    title = kNoTitle;
    put(QStringLiteral("Title"), title);
    node->Data.Title = title;
  }
  // A null help id is as missing as "0".
  QString helpId = dsP.FieldByName(QStringLiteral("HelpID")).AsString();
  if (helpId.isEmpty() || helpId == QStringLiteral("0")) {
    // A new id is drawn only when needed; an existing one such as 120 is kept and used for the
    // context string below.
    helpId = QString::number(dm_.GetNextPopupHelpID());
    put(QStringLiteral("HelpID"), helpId);
    node->Data.HelpID = helpId.toUtf8();
  }
  if (dsP.FieldByName(QStringLiteral("ContextString")).AsString().isEmpty()) {
    const QString cs = dm_.GetContextString(title, helpId);
    put(QStringLiteral("ContextString"), cs);
    node->Data.ContextString = cs.toUtf8();
  }
  // Redraws the entry, since changing the node's data does not by itself repaint it.
  vtP->InvalidateNode(node);
}

void TPopupsPane::popPopupPrintPopupsListClick() {
  PrintTreeWithDialog(*vtP, QStringLiteral("popPopupPrintPopupsListClick"));
}

}  // namespace zeruzi
