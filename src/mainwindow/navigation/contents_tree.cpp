// contents_tree.cpp
//
// Filling, drawing and the leave handshake of the contents tree.
#include "mainwindow/navigation/contents_tree.h"

#include <QColor>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/ui_texts.h"
#include "mainwindow/navigation/tree_nodes.h"
#include "platform/db/dataset.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Returns nothing, so vtCChange can log the reason and leave in a single return statement.
void LogExit(const char* why) {
  MainLog().LogMessage(QStringLiteral("MOVING AWAY FROM CURRENT vtC Topic: vtCChange - ") + QString::fromLatin1(why));
}

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

TContentsTreePane::TContentsTreePane(Tdm& dm, TNavigationState& state, TPageHooks& pages, TWindowHooks& window,
                                     QWidget* parent)
    : dm_(dm), state_(state), pages_(pages), window_(window) {
  vtC = new TVTree(parent);
  // With a parent widget Qt deletes the tree together with that parent; without one nobody else
  // would, so this pane takes ownership.
  if (!parent) owned_.reset(vtC);
  vtC->setObjectName(QStringLiteral("vtC"));
  vtC->Model().Name = QStringLiteral("vtC");
  vtC->Model().OnLogError = [](const QString& text) { MainLog().LogError(text); };
  imgCustom_ = MakePageImages();
  imgStatusImages_ = MakeStatusImages();
  vtC->SetImages(&imgCustom_);
  vtC->SetStateImages(&imgStatusImages_);
  vtC->SetTreeColors(QColor(0xEC, 0xF5, 0xFF), QColor(0x66, 0x99, 0xFF));
  vtC->SetHotTrack(true);
  vtC->SetIncrementalSearch(true, 2000);
  vtC->setHeaderHidden(true);
  // The handlers from here on capture this, so the pane has to stay alive for as long as vtC can
  // raise events.
  vtC->Model().OnGetText = [this](TVNode* n, int c) { return vtCGetText(n, c); };
  vtC->OnPaintText = [this](TVNode* n, int c, QColor& color) { vtCPaintText(n, c, color); };
  vtC->OnGetImageIndex = [this](TVNode* n, TImageKind k, int c, bool& g, int& i) { vtCGetImageIndex(n, k, c, g, i); };
  vtC->OnChange = [this](TVNode* n) { vtCChange(n); };
  vtC->OnFocusChanging = [this](TVNode* o, TVNode* n, int oc, int nc, bool& a) { vtCFocusChanging(o, n, oc, nc, a); };
  vtC->OnFocusChanged = [this](TVNode* n, int c) { vtCFocusChanged(n, c); };
}

TContentsTreePane::~TContentsTreePane() = default;

// The result says nothing about success: an exception is logged here and does not reach the
// caller.
bool TContentsTreePane::LoadVContentsTree() {
  MainLog().LogMessage(QStringLiteral("BEGIN TfrmMain.LoadVContentsTree"));
  try {
    state_.I_LOADING_TREE_KIND = TREE_KIND_CONTENTS;
    // Makes vtCChange leave early while the nodes are being replaced. It is not set back in this
    // method; until it is true again, changing the selection saves no page.
    BO_VTC_READY = false;
    // The next selection loads its page again.
    I_V5_CURRENTLY_LOADED_TOPIC_ID = -1;
    zdb::TDataSet& ds = *dm_.dsVTDb;
    // LoadVIndexTree uses the same data set for the keywords, so connection and query are set anew
    // at each load, and the set is closed before they change.
    ds.Close();
    ds.SetConnection(dm_.db);
    // Brings the children of one parent together, in the order of their Sequence numbers.
    ds.SetCommandText(QStringLiteral("select * from Topics order by ParentID, Sequence"));
    ds.Open();
    TPageRecordReader reader(ds);
    // The callback holds the reader by reference and copies the current row into each node's Data.
    // Drawing and synchronising later work from that copy, which is why the data set can be closed
    // right after the fill.
    FillTreeFromDataSet(vtC->Model(), ds,
                        TDbTreeFields{QStringLiteral("ID"), QStringLiteral("ParentID"), QStringLiteral("ImageIndex"),
                                      QStringLiteral("Title")},
                        [&reader](TVNode* node, zdb::TDataSet&) { reader.Read(node->Data); });
    ds.Close();
    if (window_.SetContentsCaption) {
      window_.SetContentsCaption(GetUIText(QStringLiteral("IDS_CONTENTS")) + QStringLiteral(" (") +
                                 QString::number(vtC->Model().TotalCount()) + u')');
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("LoadVContentsTree exception: ") + What(e));
  }
  MainLog().LogMessage(QStringLiteral("END TfrmMain.LoadVContentsTree"));
  return false;
}

// Commands that change the current Topics row depend on this: a false result means the data set
// may stand on another page's row, or on none.
bool TContentsTreePane::SynchTopicsWithCurrentContentsEntry() {
  TVNode* node = vtC->FocusedNode();
  if (!node) {
    MainLog().LogWarning(QStringLiteral(
        "WARNING! SynchTopicsWithCurrentContentsEntry failed because vtC.FocusedNode = nil. THIS SHOULD NEVER BE THE CASE!"));
    return false;
  }
  try {
    zdb::TDataSet& dsT = *dm_.dsT;
    // The row the set already stands on is tried first, so Locate runs only when the set has to
    // move.
    bool there = dsT.Active() && !dsT.IsEmpty() && dsT.FieldByName(QStringLiteral("ID")).AsInteger() == node->Data.TableID;
    if (!there && dsT.Active()) there = dsT.Locate(QStringLiteral("ID"), node->Data.TableID);
    // Read after the search, for the log: the row the set really stands on, or 0 when it is closed
    // or empty. With page 12 focused and a failed search, the warning shows 12 beside this other
    // number.
    const int rowId = dsT.Active() && !dsT.IsEmpty() ? dsT.FieldByName(QStringLiteral("ID")).AsInteger() : 0;
    MainLog().LogMessage(QStringLiteral("SynchTopicsWithCurrentContentsEntry, ID=") + QString::number(rowId) +
                         QStringLiteral(", Title=") +
                         (dsT.Active() && !dsT.IsEmpty() ? dsT.FieldByName(QStringLiteral("Title")).AsString() : QString()));
    if (!there) {
      MainLog().LogWarning(QStringLiteral("WARNIMG!!! SynchTopicsWithCurrentContentsEntry will return false! NodeData.TableID=") +
                           QString::number(node->Data.TableID) + QStringLiteral(", dm.dsT.FieldByName(ID).AsInteger=") +
                           QString::number(rowId));
    }
    return there;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("SynchTopicsWithCurrentContentsEntry exception: ") + What(e));
    return false;
  }
}

QString TContentsTreePane::vtCGetText(TVNode* node, int) {
  if (!dm_.mw.BO_FormLoaded || !node) return {};
  return node->Data.Title;
}

// The colour comes in already set and is changed for revised pages only; other entries keep what
// the tree chose.
void TContentsTreePane::vtCPaintText(TVNode* node, int, QColor& textColor) {
  if (dm_.mw.BO_FormLoaded && node && node->Data.Revised) textColor = Qt::red;
}

// The index is in and out as well: on an early return, or for another kind of picture, the
// caller's value stands.
void TContentsTreePane::vtCGetImageIndex(TVNode* node, TImageKind kind, int column, bool&, int& index) {
  if (!dm_.mw.BO_FormLoaded || !node || column > 0) return;
  if (kind == TImageKind::State) {
    index = StatusStateImage(node->Data.ExtraText);
  } else if (kind == TImageKind::Normal || kind == TImageKind::Selected) {
    index = ContentsImageIndex(node->Data, node->Expanded());
  }
}

// First half of the leave handshake. It saves the page being left and records in
// BO_LEAVE_PAGE_APPROVED whether the focus may move; vtCFocusChanging reads that flag. The early
// exits leave the flag as it was.
void TContentsTreePane::vtCChange(TVNode*) {
  try {
    // Waiting events are handled before the tests, so the flags below are read in the state those
    // events leave behind.
    if (pages_.ProcessMessages) pages_.ProcessMessages();
    if (state_.BO_RESEQUENCING) return LogExit("BO_RESEQUENCING = True, exiting");
    // A hook that is not set never blocks: without ContentsTabShown the tab counts as shown, and
    // without PageModified there is nothing to save.
    if (window_.ContentsTabShown && !window_.ContentsTabShown()) return LogExit("pcLeft.ActivePage <> tsC, exiting");
    if (!dm_.db->Connected()) return LogExit("dm.db.Connected = False, exiting");
    if (!BO_VTC_READY) return LogExit("BO_VTC_READY = False, exiting");
    if (!dm_.qT->Active()) return LogExit("dm.qT.Active = False, exiting");
    if (!dm_.mw.BO_FormLoaded) return LogExit("BO_FormLoaded = False");
    if (state_.BO_LOADING_TOPIC || (pages_.PageLoading && pages_.PageLoading())) return LogExit("BO_LOADING_TOPIC = True, exiting");
    if (!vtC->FocusedNode()) return LogExit("FocusedNode = nil, so perhaps we are changing to a new Project?");
    state_.BO_LEAVE_PAGE_APPROVED = true;
    if (pages_.PageModified && pages_.PageModified()) {
      // A false from the save, as when the user cancels, withdraws the approval, and the focus
      // change that follows is refused.
      if (pages_.SaveV5TopicHelpText && !pages_.SaveV5TopicHelpText()) {
        state_.BO_LEAVE_PAGE_APPROVED = false;
        return;
      }
      MainLog().LogMessage(QStringLiteral("Saving vtC Topic: vtCChange"));
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("vtCChange exception: ") + What(e));
  }
}

// Second half of the handshake. The tree may already have selected the new entry, so each refusal
// also moves the selection back to the old one; otherwise the highlight and the loaded page would
// differ.
void TContentsTreePane::vtCFocusChanging(TVNode* oldNode, TVNode* newNode, int, int, bool& allowed) {
  try {
    // Without a loaded form or an open page query there is no page to protect, so the move is let
    // through.
    if (!dm_.mw.BO_FormLoaded || !dm_.qT->Active()) {
      allowed = true;
      return;
    }
    const bool loading = state_.BO_LOADING_TOPIC || (pages_.PageLoading && pages_.PageLoading());
    const bool saving = dm_.mw.BO_SAVING_PAGE || (pages_.PageSaving && pages_.PageSaving());
    // Leaving during a load or a save would switch pages halfway through. BO_LEAVE_PAGE_APPROVED
    // is not touched, so an approval already given still stands afterwards.
    if (loading || saving) {
      vtC->SetSelected(newNode, false);
      vtC->SetSelected(oldNode, true);
      if (pages_.ProcessMessages) pages_.ProcessMessages();
      allowed = false;
      return;
    }
    if (state_.BO_LEAVE_PAGE_APPROVED) {
      allowed = true;
      // Done on an approved move only; after a refusal the old page stays open and so does its
      // modify request.
      if (dm_.Hooks.ShowEditConflict) dm_.Hooks.ShowEditConflict(QString());
      dm_.MultiUserClearModifyRequest(true);
      return;
    }
    // The refusal holds for one attempt. With the flag set again, the next move is decided by its
    // own save in vtCChange.
    state_.BO_LEAVE_PAGE_APPROVED = true;
    vtC->SetSelected(newNode, false);
    vtC->SetSelected(oldNode, true);
    allowed = false;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("vtCFocusChanging exception: ") + What(e));
    MainLog().LogError(QStringLiteral("* EXCEPT vtCFocusChanging: ") + What(e));
  }
}

// The keyword tree's vtIDblClick calls this directly too, so it has to work without a preceding
// focus event. The node is passed on unchecked.
void TContentsTreePane::vtCFocusChanged(TVNode* node, int) {
  try {
    if (pages_.LoadTopic) pages_.LoadTopic(node, true);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("vtCFocusChanged exception: ") + What(e));
  }
}

}  // namespace zeruzi
