// keyword_tree.cpp
//
// Filling, showing and saving keyword settings, going to a keyword's page, and
// moving keywords by drag and drop.
#include "mainwindow/navigation/keyword_tree.h"

#include "app/diagnostic_log.h"
#include "app/questions.h"
#include "app/ui_texts.h"
#include "mainwindow/navigation/contents_tree.h"
#include "mainwindow/navigation/tree_nodes.h"
#include "platform/db/dataset.h"
#include "platform/sys/codepage.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

const QString kNoRecord = QStringLiteral("Leaving NodeData=nil, must be deleting an Index entry");

// Puts the data set on the row with this ID and says whether it got there. A set already on the
// row is not moved; a closed one gives false. Other methods move dsK as well, so callers go
// through here before they read or write a row.
bool PositionOn(zdb::TDataSet& ds, int id) {
  if (!ds.Active()) return false;
  if (!ds.IsEmpty() && ds.FieldByName(QStringLiteral("ID")).AsInteger() == id) return true;
  return ds.Locate(QStringLiteral("ID"), id);
}

}  // namespace

TKeywordTreePane::TKeywordTreePane(Tdm& dm, TNavigationState& state, TPageHooks& pages, TContentsTreePane& contents,
                                   QWidget* parent)
    : dm_(dm), state_(state), pages_(pages), contents_(contents) {
  vtI = new TVTree(parent);
  // A tree without a parent widget has no Qt owner, so the pane keeps it.
  if (!parent) owned_.reset(vtI);
  vtI->setObjectName(QStringLiteral("vtI"));
  TVTreeModel& m = vtI->Model();
  m.Name = QStringLiteral("vtI");
  m.OnLogError = [](const QString& text) { MainLog().LogError(text); };
  vtI->setHeaderHidden(true);
  vtI->setRootIsDecorated(false);
  vtI->SetFullRowSelect(true);
  vtI->SetDragAutomatic(true);
  vtI->SetIncrementalSearch(true, 2000);
  // Only names the column and direction. The order itself comes from vtICompareNodes, and whether
  // the tree keeps itself sorted is decided at each load.
  m.SetSortColumn(0, TSortDirection::Ascending);
  m.OnGetText = [this](TVNode* n, int c) { return vtIGetText(n, c); };
  m.OnCompareNodes = [this](TVNode* a, TVNode* b, int c) { return vtICompareNodes(a, b, c); };
  vtI->OnIncrementalSearch = [this](TVNode* n, const QString& t) { return vtIIncrementalSearch(n, t); };
  vtI->OnChange = [this](TVNode* n) { vtIChange(n); };
  vtI->OnFocusChanged = [this](TVNode* n, int c) { vtIFocusChanged(n, c); };
  vtI->OnDblClick = [this](TVNode* n) { vtIDblClick(n); };
  vtI->OnDragAllowed = [this](TVNode* n) { return vtIDragAllowed(n); };
  vtI->OnDragOver = [this](TVNode* t, TDropMode mode) { return vtIDragOver(t, mode); };
  vtI->OnDragDrop = [this](TVNode* t, TDropMode mode, QPoint) { vtIDragDrop(t, mode); };
}

TKeywordTreePane::~TKeywordTreePane() = default;

// Only the exact text "Yes" counts. Any other value, an empty one included, means the order is the
// one made by hand and stored in Sequence.
bool TKeywordTreePane::AutoSorted() const { return dm_.GetProjectProperty(40) == QStringLiteral("Yes"); }

// Fills the tree from the Keys table and leaves no keyword chosen. The result is false in every
// case, and errors are only logged.
bool TKeywordTreePane::LoadVIndexTree() {
  MainLog().LogMessage(QStringLiteral("LoadVIndexTree"));
  try {
    state_.I_LOADING_TREE_KIND = TREE_KIND_KEYWORDS;
    // Set before the fill, so a self-sorting index is sorted once at its end.
    const bool autoSort = AutoSorted();
    vtI->Model().SetAutoSort(false);
    zdb::TDataSet& ds = *dm_.dsVTDb;
    ds.Close();
    ds.SetConnection(dm_.db);
    // Sequence is what IndexTreeCallBack writes after a drag. It decides the order among the
    // children of one parent as long as the index does not sort itself.
    ds.SetCommandText(QStringLiteral("select * from Keys order by ParentID, Sequence"));
    ds.Open();
    // Looked up once before the fill; in the callback the same two fields give the values of
    // whatever row the fill has reached.
    zdb::TField& id = ds.FieldByName(QStringLiteral("ID"));
    zdb::TField& keyword = ds.FieldByName(QStringLiteral("Keyword"));
    // Self-sorting is switched on inside the update, so adding nodes does not sort the tree again
    // each time; the sort comes with EndUpdate.
    vtI->Model().BeginUpdate();
    vtI->Model().SetAutoSort(autoSort);
    FillTreeFromDataSet(vtI->Model(), ds,
                        TDbTreeFields{QStringLiteral("ID"), QStringLiteral("ParentID"), {}, QStringLiteral("Keyword")},
                        [&](TVNode* node, zdb::TDataSet&) {
                          // TableID leads back to the Keys row. ExtraText holds the keyword that
                          // drawing, comparing and the incremental search use, so none of them
                          // needs the data set.
                          node->Data.TableID = id.AsInteger();
                          node->Data.ExtraText = keyword.AsString();
                        });
    vtI->Model().EndUpdate();
    // Sorting by command makes sense only for an index that does not already sort itself.
    SortButtonVisible = !autoSort;
    MainLog().LogMessage(QStringLiteral("vtDb now loaded, TotalCount=") + QString::number(vtI->Model().TotalCount()));
    MainLog().LogMessage(QStringLiteral("Finished loading nodes"));
    ds.Close();
    vtI->FullExpand();
    // vtIFocusChanged skips a keyword whose ID equals the last one. Without this reset, focusing
    // keyword 5 before and after a reload would leave its pages and settings empty.
    state_.I_LAST_KEYWORD_ID = -1;
    // The pages and settings shown were those of a keyword of the tree just
    // replaced (another project's, after an open): none is chosen now.
    if (dm_.qKT) dm_.qKT->Close();
    if (ShowFields) ShowFields({});
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("LoadVIndexTree exception: ") + What(e));
  }
  return false;
}

// vtIChange saves only when this is true. No focused entry, a missing row and an exception all
// give false.
bool TKeywordTreePane::SynchKeysWithCurrentIndexEntry() {
  TVNode* node = vtI->FocusedNode();
  if (!node) return false;
  try {
    zdb::TDataSet& dsK = *dm_.dsK;
    const bool there = PositionOn(dsK, node->Data.TableID);
    if (!dsK.IsEmpty()) {
      MainLog().LogMessage(QStringLiteral("SynchKeysWithCurrentIndexEntry, ID=") +
                           dsK.FieldByName(QStringLiteral("ID")).AsString() + QStringLiteral(", Keyword=") +
                           dsK.FieldByName(QStringLiteral("Keyword")).AsString());
    }
    return there;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("SynchKeysWithCurrentIndexEntry exception: ") + What(e));
    return false;
  }
}

// Called for one node after another once vtIDragDrop has set the counter to 0. Nodes visited as A,
// A1, B get 1, 2 and 3: the count runs through the whole tree and does not restart under each
// parent. That is enough, since Sequence is compared only between children of the same parent.
void TKeywordTreePane::IndexTreeCallBack(TVNode* node) {
  zdb::TDataSet& dsK = *dm_.dsK;
  // Leaves before the counter goes up, so a node without a row uses no number.
  if (!node || !PositionOn(dsK, node->Data.TableID)) return;
  dsK.Edit();
  const int sequence = ++state_.I_SEQUENCE_COUNTER;
  dsK.FieldByName(QStringLiteral("Sequence")).SetAsInteger(sequence);
  MainLog().LogMessage(QStringLiteral("IndexTreeCallBack: Sequence set to ") + QString::number(sequence) +
                       QStringLiteral(" for ") + node->Data.ExtraText);
  dsK.Post();
}

QString TKeywordTreePane::vtIGetText(TVNode* node, int) {
  if (!dm_.mw.BO_FormLoaded || !node) return {};
  return node->Data.ExtraText;
}

// Compares the stored keyword, not the text from vtIGetText, which is empty until the form is
// loaded and would make all entries equal.
int TKeywordTreePane::vtICompareNodes(TVNode* a, TVNode* b, int) { return CompareTitles(a->Data.ExtraText, b->Data.ExtraText); }

// Returns 0 for a match. Only the length of the shorter text is compared, without regard to case:
// "Printing" against the typed "prin" compares "Prin" with "prin" and matches, and so does the
// shorter keyword "Pr".
int TKeywordTreePane::vtIIncrementalSearch(TVNode* node, const QString& text) {
  MainLog().LogMessage(QStringLiteral("IncrementalSearch=") + text);
  // Both texts go through the ANSI code page and back, so a character it lacks is changed in the
  // same way on both sides before the comparison.
  const QString a = AnsiToWide(WideToAnsi(node->Data.ExtraText)), b = AnsiToWide(WideToAnsi(text));
  const int len = int(std::min(a.size(), b.size()));
  return QString::compare(a.left(len), b.left(len), Qt::CaseInsensitive);
}

// Shows what belongs to the newly focused keyword: its row gives the four settings, and qKT gets
// the pages linked to it. vtIDblClick later reads the page to open from that query.
void TKeywordTreePane::vtIFocusChanged(TVNode* node, int) {
  if (!state_.BO_VTI_READY || !dm_.mw.BO_FormLoaded) return;
  try {
    if (!node) {
      MainLog().LogMessage(kNoRecord);
      return;
    }
    MainLog().LogMessage(QStringLiteral("vtIFocusChanged"));
    zdb::TDataSet& dsK = *dm_.dsK;
    // Without a row for this node the query and the fields stay as they are, and I_LAST_KEYWORD_ID
    // is not changed.
    if (!PositionOn(dsK, node->Data.TableID)) return;
    // Focusing the same keyword again runs no second query and does not overwrite what the user
    // has typed into the fields.
    if (node->Data.TableID == state_.I_LAST_KEYWORD_ID) return;
    state_.I_LAST_KEYWORD_ID = dsK.FieldByName(QStringLiteral("ID")).AsInteger();
    const QString keyword = dsK.FieldByName(QStringLiteral("Keyword")).AsString();
    if (keyword.isEmpty() || vtI->Model().TotalCount() == 0) return;
    MainLog().LogMessage(QStringLiteral("vtIFocusChange - Running Query"));
    zdb::TDataSet& qKT = *dm_.qKT;
    qKT.Close();
    qKT.SetCommandText(QStringLiteral("select * from KeysTopics where Keyword=:K"));
    // KeysTopics is searched by the keyword's text, not by its ID. As a parameter, a keyword such
    // as "user's guide" needs no quoting.
    qKT.Parameters().ParamByName(QStringLiteral("K")).SetValue(keyword);
    qKT.Open();
    // The values fill the struct by position: Window, Frame, AlternatePage, Comment. vtIChange
    // builds its copy of the stored values in the same order; both must follow the struct if a
    // field is added.
    const TKeywordFields fields{dsK.FieldByName(QStringLiteral("Window")).AsString(),
                                dsK.FieldByName(QStringLiteral("Frame")).AsString(),
                                dsK.FieldByName(QStringLiteral("AlternatePage")).AsString(),
                                dsK.FieldByName(QStringLiteral("Comment")).AsString()};
    if (ShowFields) ShowFields(fields);
    MainLog().LogMessage(keyword + QStringLiteral(" - ") + fields.Frame);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("vtIFocusChanged exception: ") + What(e));
  }
}

// Saves the settings of the keyword being left. When the selection moves, the focus is still on
// the old entry, so a node that differs from the focused one means the fields on screen belong to
// the focused one.
void TKeywordTreePane::vtIChange(TVNode* node) {
  if (!state_.BO_VTI_READY || !dm_.mw.BO_FormLoaded || !vtI->FocusedNode()) return;
  try {
    TVNode* focused = vtI->FocusedNode();
    if (node == focused) {
      MainLog().LogMessage(QStringLiteral("vtIChange - this node is the focused one so no changes to process"));
      return;
    }
    MainLog().LogMessage(QStringLiteral("vtIChange: ") + focused->Data.ExtraText);
    // dsK may have been moved since the fields were shown. Without this step the values on screen
    // could be written into another keyword's row.
    if (!SynchKeysWithCurrentIndexEntry()) {
      MainLog().LogWarning(QStringLiteral("Could not synch with Index, save is not possible"));
      return;
    }
    if (!ReadFields) return;
    zdb::TDataSet& dsK = *dm_.dsK;
    const TKeywordFields shown = ReadFields();
    const TKeywordFields stored{dsK.FieldByName(QStringLiteral("Window")).AsString(),
                                dsK.FieldByName(QStringLiteral("Frame")).AsString(),
                                dsK.FieldByName(QStringLiteral("AlternatePage")).AsString(),
                                dsK.FieldByName(QStringLiteral("Comment")).AsString()};
    // Moving through the index without changing anything writes nothing to the database.
    if (shown == stored) return;
    MainLog().LogMessage(QStringLiteral("Saving Index: ") + focused->Data.ExtraText + QStringLiteral(", frame=") +
                         shown.Frame);
    // The set may already be in edit state; Edit is called only when it is not.
    if (dsK.State() != zdb::DsState::Edit) dsK.Edit();
    dsK.FieldByName(QStringLiteral("Window")).SetAsString(shown.Window);
    dsK.FieldByName(QStringLiteral("Frame")).SetAsString(shown.Frame);
    dsK.FieldByName(QStringLiteral("AlternatePage")).SetAsString(shown.AlternatePage);
    dsK.FieldByName(QStringLiteral("Comment")).SetAsString(shown.Comment);
    dsK.Post();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("vtIChange exception: ") + What(e));
  }
}

// Opens the page of the qKT row that is current, which after a focus change is the first page
// linked to the keyword.
void TKeywordTreePane::vtIDblClick(TVNode*) {
  try {
    if (!vtI->FocusedNode()) return;
    zdb::TDataSet& qKT = *dm_.qKT;
    const QString cs = qKT.Active() && !qKT.IsEmpty() ? qKT.FieldByName(QStringLiteral("ContextString")).AsString() : QString();
    zdb::TDataSet& dsT = *dm_.dsT;
    // The link holds a page's ContextString, so the page's ID has to be found through the Topics
    // set. No linked page and a link to a page that no longer exists both end in the message
    // below.
    if (!cs.isEmpty() && dsT.Active() && dsT.Locate(QStringLiteral("ContextString"), cs)) {
      // Comes before the focus moves, because vtCChange leaves early while the contents tab is not
      // shown and would then not save the page being left.
      if (ShowContentsTree) ShowContentsTree();
      GetNodeWithIDAndMakeCurrent(*contents_.vtC, dsT.FieldByName(QStringLiteral("ID")).AsInteger());
      // Called directly so that the page loads even when its entry already had the focus and no
      // focus change takes place.
      contents_.vtCFocusChanged(contents_.vtC->FocusedNode(), 0);
      return;
    }
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MSG_BAD_KEYWORD"), QString(),
                         MB_OK | MB_ICONINFORMATION);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("vtIDblClick exception: ") + What(e));
  }
}

// Dragging and hovering are accepted everywhere; vtIDragDrop sorts out the drops that cannot be
// carried out.
bool TKeywordTreePane::vtIDragAllowed(TVNode*) { return true; }

bool TKeywordTreePane::vtIDragOver(TVNode*, TDropMode) { return true; }

// Moves the focused keyword in the tree first and then brings the table in line: ParentID for the
// moved row, after that Sequence for the whole index.
void TKeywordTreePane::vtIDragDrop(TVNode* target, TDropMode mode) {
  try {
    TVNode* moved = vtI->FocusedNode();
    // A drop on empty space or on the keyword itself changes nothing.
    if (!target || !moved || target == moved) return;
    TVTreeModel& m = vtI->Model();
    // A keyword cannot go into its own sub-keywords; the tree says so by throwing.
    try {
      switch (mode) {
        case TDropMode::Above: m.MoveTo(moved, target, TAttachMode::InsertBefore); break;
        case TDropMode::OnNode: m.MoveTo(moved, target, TAttachMode::AddChildLast); break;
        case TDropMode::Below: m.MoveTo(moved, target, TAttachMode::InsertAfter); break;
        // Any other drop mode leaves both the tree and the table untouched.
        default: return;
      }
    } catch (const EPlatformError& e) {
      MainLog().LogWarning(QStringLiteral("vtIDragDrop: ") + What(e));
      return;
    }
    // A keyword dropped into a closed entry would vanish from view, so its new parent is opened
    // before scrolling.
    if (moved->Parent()) vtI->SetExpanded(moved->Parent(), true);
    vtI->ScrollIntoView(moved);
    // Has its own handler, so a failure to store the parent is logged and the numbering below
    // still runs.
    try {
      // 0 stands for the top level. A keyword taken from under parent 7 and dropped beside a
      // top-level entry has no parent node, and the 7 in its row becomes 0.
      int parentId = 0;
      if (TVNode* parent = moved->Parent()) {
        parentId = parent->Data.TableID;
        MainLog().LogMessage(QStringLiteral("ID of Parent=") + QString::number(parentId) +
                             QStringLiteral(", ParentKeyword=") + moved->Data.ExtraText);
      }
      zdb::TDataSet& dsK = *dm_.dsK;
      if (PositionOn(dsK, moved->Data.TableID)) {
        const int oldParent = dsK.FieldByName(QStringLiteral("ParentID")).AsInteger();
        // A move among the same siblings changes only the order, so the row's ParentID is not
        // written.
        if (oldParent != parentId) {
          MainLog().LogMessage(QStringLiteral("FocusedNodes Current ParentID=") + QString::number(oldParent) +
                               QStringLiteral(", ThisKeyword=") + moved->Data.ExtraText);
          dsK.Edit();
          dsK.FieldByName(QStringLiteral("ParentID")).SetAsInteger(parentId);
          dsK.Post();
        }
      }
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("vtIDragDrop ParentID exception: ") + What(e));
    }
    MainLog().LogMessage(QStringLiteral("ParentID Updated"));
    // One move shifts the place of every keyword after it, so all are numbered anew from 1. An
    // index that sorts itself takes its order from the comparison; its Sequence values stay and
    // the user is told about the sorting instead.
    if (!AutoSorted()) {
      MainLog().LogMessage(QStringLiteral("IterateSubtree BEGIN"));
      state_.I_SEQUENCE_COUNTER = 0;
      m.IterateSubtree(nullptr, [this](TVNode* n) { IndexTreeCallBack(n); });
      MainLog().LogMessage(QStringLiteral("IterateSubtree END"));
    } else {
      ConfirmWithDontAskAgain(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MSG_INDEX_AUTO_SORTED"),
                              QStringLiteral("MoveIndexAutoSortOff"));
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("vtIDragDrop exception: ") + What(e));
  }
}

void TKeywordTreePane::mnuPopPrintIndexTreeClick() {
  PrintTreeWithDialog(*vtI, QStringLiteral("PrintIndexTree1Click"));
}

}  // namespace zeruzi
