// hhp_windows.cpp
#include "settings/hhp_windows.h"

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "platform/db/dataset.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {

using K = TWindowFieldKind;

// Reads and writes the rows of the window table on behalf of the options dialog, finding a window
// by its name. The table here drives both directions: an entry ties a database field to a control
// name and a kind, and the kind picks the accessor, so loading and saving cannot disagree about a
// field. The four operations work on the one shared dataset and its cursor: Windows opens it when
// needed, FindWindow leaves it on the wanted row, and the reads, edits or deletion that follow act
// on that row. A finished addition or deletion reloads the window names.
const TWindowField kWindowFields[] = {
    {"Title", "fldWindowTitle", K::Text},
    {"BackColorNonscroll", "cobNonscroll", K::Colour},
    {"BackColorScroll", "cobScroll", K::Colour},
    {"Left", "fldLeft", K::Integer},
    {"Top", "fldTop", K::Integer},
    {"Width", "fldWidth", K::Integer},
    {"Height", "fldHeight", K::Integer},
    {"HSavePosition", "xbxStorePosition", K::Boolean},
    {"HContentsWidth", "fldContentsWidth", K::Integer},
    {"HShowButtonBarAndContents", "xbxShowButtonBarAndContents", K::Boolean},
    {"HOpenWithContentsClosed", "xbxOpenWithContentsClosed", K::Boolean},
    {"HAutoShowContents", "xbxAutoShowHide", K::Boolean},
    {"HSyncContentsAndTopics", "xbxSynchContentsAndTopics", K::Boolean},
    {"HShowSearchTab", "xbxSearchTab", K::Boolean},
    {"HShowAdvancedSearch", "xbxAdvancedSearch", K::Boolean},
    {"HShowFavorites", "xbxFavoritesTab", K::Boolean},
    {"HDefaultTab", "cmbDefaultTab", K::TabIndex},
    {"HBHideShow", "btnWHide", K::Boolean},
    {"HBLocate", "btnWLocate", K::Boolean},
    {"HBBack", "btnWBack", K::Boolean},
    {"HBForward", "btnWForward", K::Boolean},
    {"HBStop", "btnWStop", K::Boolean},
    {"HBRefresh", "btnWRefresh", K::Boolean},
    {"HBFontZoom", "btnWFont", K::Boolean},
    {"HBPrint", "btnWPrint", K::Boolean},
    {"HBOptions", "btnWOptions", K::Boolean},
    {"HBHome", "grpHome", K::Boolean},
    {"HHomeURL", "fldHomeUrl", K::Text},
    {"HBJump1", "grpButton1", K::Boolean},
    {"HJump1Caption", "fldButton1Caption", K::Text},
    {"HJump1URL", "fldButton1Url", K::Text},
    {"HBJump2", "grpButton2", K::Boolean},
    {"HJump2Caption", "fldButton2Caption", K::Text},
    {"HJump2URL", "fldButton2Url", K::Text},
    {"DefaultTopic", "fldWinDefaultTopic", K::Text},
    {"ContentsFileName", "fldWinContents", K::Text},
    {"IndexFileName", "fldWinIndex", K::Text},
    {"HSToolWindow", "xbxWSToolWindow", K::Boolean},
    {"HSDialogFrame", "xbxWSDialogFrame", K::Boolean},
    {"HSPopup", "xbxWSPopup", K::Boolean},
    {"HSThickFrame", "xbxWSThickFrame", K::Boolean},
    {"HSBorder", "xbxWSBorder", K::Boolean},
    {"HSClientEdge", "xbxWSClientEdge", K::Boolean},
    {"HSStaticEdge", "xbxWSStaticEdge", K::Boolean},
    {"HSHorizontalScroll", "xbxWSHScroll", K::Boolean},
    {"HSVerticalScroll", "xbxWSVScroll", K::Boolean},
    {"HSTransparent", "xbxWSTransparent", K::Boolean},
    {"HSMazimizeBox", "xbxWSMaxBox", K::Boolean},
    {"HSMinimizeBox", "xbxWSMinBox", K::Boolean},
    {"HSSystemMenu", "xbxWSSystemBox", K::Boolean},
    {"HSVisible", "xbxWSVisible", K::Boolean},
    {"HSOpenMinimized", "xbxWSOpenMinimized", K::Boolean},
    {"HSOpenMaximized", "xbxWSOpenMaximized", K::Boolean},
    {"HSTopmost", "xbxWSTopmost", K::Boolean},
    {"HSLeftScrollBar", "xbxWSLeftScrollBar", K::Boolean},
    {"HSRTLReadOrder", "xbxWSRTLReadingOrder", K::Boolean},
    {"HSRightAlignedText", "xbxWSRightAlignedText", K::Boolean},
    {"HSANoParentModify", "xbxWSNoParentModify", K::Boolean},
    {"HSAAcceptFiles", "xbxWSAcceptFiles", K::Boolean},
    {"HSAContextHelp", "xbxWSContextHelp", K::Boolean},
    {"HSADisabled", "xbxWSDisabled", K::Boolean},
    {"HSAClipSiblingWindow", "xbxWSClipSiblingWindows", K::Boolean},
    {"HSAClipChildWindows", "xbxWSClipChildWindows", K::Boolean},
    {"HSAChildWindow", "xbxWSChildWindow", K::Boolean},
    {"HSAControlParentWindow", "xbxWSControlParentWindow", K::Boolean},
};
const int kWindowFieldCount = int(std::size(kWindowFields));

namespace {

const QString kName = QStringLiteral("Name");
const QString kMain = QStringLiteral("Main");

// Opens the dataset on first use. The reference is to the module's own dataset, so moving its
// cursor here moves it for other users of dsW too.
zdb::TDataSet& Windows(Tdm& dm) {
  if (!dm.dsW->Active()) dm.dsW->Open();
  return *dm.dsW;
}

// The first row whose name equals name exactly.
bool FindWindow(zdb::TDataSet& rows, const QString& name) {
  // A match returns with the cursor still on that row, and the callers depend on it for reading,
  // Edit and Delete. Without a match the cursor has run to the end. Names differing in case do not
  // match: "main" does not find "Main".
  for (rows.First(); !rows.Eof(); rows.Next()) {
    if (rows.FieldByName(kName).AsString() == name) return true;
  }
  return false;
}

// True while a change is pending: saving uses it to avoid a second Edit, and the error paths use
// it to decide whether there is something to cancel.
bool Editing(const zdb::TDataSet& d) { return d.State() == zdb::DsState::Edit || d.State() == zdb::DsState::Insert; }

}  // namespace

bool LoadWindowProperties(Tdm& dm, const QString& name, THhpWindow& window) {
  MainLog().LogMessage(QStringLiteral("LoadWindowProperties - ") + name);
  if (name.isEmpty()) return false;
  try {
    zdb::TDataSet& rows = Windows(dm);
    if (!FindWindow(rows, name)) return false;
    for (const TWindowField& f : kWindowFields) {
      const zdb::TField& field = rows.FieldByName(QString::fromLatin1(f.field));
      switch (f.kind) {
        case K::Text: window[QString::fromLatin1(f.field)] = field.AsString(); break;
        case K::Boolean: window[QString::fromLatin1(f.field)] = field.AsBoolean(); break;
        // Integer, Colour and TabIndex share this branch: a colour or a tab number is held as a
        // plain int in the map.
        default: window[QString::fromLatin1(f.field)] = field.AsInteger(); break;
      }
    }
    // Set after the last field has been read, so an exception on the way leaves the previous
    // window as the current one.
    WS_CURRENT_WINDOW = name;
    MainLog().LogMessage(QStringLiteral("Setting WS_CURRENT_WINDOW=") + name);
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("LoadWindowProperties exception: ") + QString::fromUtf8(e.what()));
    return false;
  }
}

bool SaveWindowProperties(Tdm& dm, const QString& name, const THhpWindow& window) {
  MainLog().LogMessage(QStringLiteral("SaveWindowProperties"));
  try {
    zdb::TDataSet& rows = Windows(dm);
    rows.Refresh();
    if (!FindWindow(rows, name)) return false;
    if (!Editing(rows)) rows.Edit();
    for (const TWindowField& f : kWindowFields) {
      const QString key = QString::fromLatin1(f.field);
      // A field missing from the map keeps its value in the row, so a caller may save a partial
      // set.
      if (!window.contains(key)) continue;
      zdb::TField& field = rows.FieldByName(key);
      switch (f.kind) {
        case K::Text: field.SetAsString(window.value(key).toString()); break;
        case K::Boolean: field.SetAsBoolean(window.value(key).toBool()); break;
        default: field.SetAsInteger(window.value(key).toInt()); break;
      }
    }
    rows.Post();
    // The colours go on as decimal text, for example 16777215 as "16777215", and only those
    // present in the map. This follows Post, so a row that fails to post leaves the project
    // properties alone.
    if (name == kMain) {
      if (window.contains(QStringLiteral("BackColorScroll"))) {
        dm.SetProjectProperty(ProjectProp::BackColorScroll, QString::number(window.value(QStringLiteral("BackColorScroll")).toInt()));
      }
      if (window.contains(QStringLiteral("BackColorNonscroll"))) {
        dm.SetProjectProperty(ProjectProp::BackColorNonscroll,
                              QString::number(window.value(QStringLiteral("BackColorNonscroll")).toInt()));
      }
    }
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("SaveWindowProperties exception: ") + QString::fromUtf8(e.what()));
    // The local reference is out of reach here, hence dm.dsW. A pending edit is cancelled so the
    // dataset does not stay in edit mode after the failure.
    if (Editing(*dm.dsW)) dm.dsW->Cancel();
    return false;
  }
}

TAddWindowResult AddHhpWindow(Tdm& dm, const QString& name, const QString& helpTitle) {
  if (name.isEmpty()) return TAddWindowResult::Empty;
  // Eight characters pass and nine are refused; QString counts UTF-16 units, so a character
  // outside the basic plane counts as two.
  if (name.size() > 8) return TAddWindowResult::TooLong;
  zdb::TDataSet& rows = Windows(dm);
  if (FindWindow(rows, name)) return TAddWindowResult::Exists;
  // Tells the handler whether a rollback is due: an exception from BeginTrans itself leaves it
  // false, and after CommitTrans there is nothing to undo.
  bool inTransaction = false;
  try {
    dm.db->BeginTrans();
    inTransaction = true;
    rows.Append();
    rows.FieldByName(kName).SetAsString(name);
    rows.FieldByName(QStringLiteral("Title")).SetAsString(helpTitle);
    const std::pair<const char*, int> numbers[] = {{"BackColorNonscroll", 16750950}, {"BackColorScroll", 16777215},
                                                   {"Left", 0}, {"Top", 0}, {"Width", 300}, {"Height", 400},
                                                   {"HContentsWidth", 200}, {"HDefaultTab", 0}};
    for (const auto& [field, value] : numbers) rows.FieldByName(QString::fromLatin1(field)).SetAsInteger(value);
    // The four names starting with W are not in kWindowFields, so loading and saving a window pass
    // them by; their value for a new row is set here.
    for (const char* field : {"WAutoSizeHeight", "WBHelpTopics", "WBOptions", "WBBrowse", "HSavePosition",
                              "HShowButtonBarAndContents", "HSyncContentsAndTopics", "HShowSearchTab", "HShowAdvancedSearch",
                              "HBHideShow", "HBBack", "HBForward", "HBPrint", "HBOptions", "HSBorder", "HSDialogFrame",
                              "HSThickFrame"}) {
      rows.FieldByName(QString::fromLatin1(field)).SetAsBoolean(true);
    }
    rows.Post();
    dm.db->CommitTrans();
    inTransaction = false;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnAddWindowClick Commit exception: ") + QString::fromUtf8(e.what()));
    if (Editing(rows)) rows.Cancel();
    if (inTransaction) {
      dm.db->RollbackTrans();
      MainLog().LogMessage(QStringLiteral("Rolled Back Transaction"));
    }
    dm.LoadWindowNames();
    return TAddWindowResult::Failed;
  }
  dm.LoadWindowNames();
  return TAddWindowResult::Added;
}

TDeleteWindowResult DeleteHhpWindow(Tdm& dm, const QString& name) {
  if (name == kMain) return TDeleteWindowResult::IsMain;
  zdb::TDataSet& rows = Windows(dm);
  // An empty name is refused before the search, so a row with a blank name cannot be deleted this
  // way. Delete then takes the row the search stopped on.
  const bool found = !name.isEmpty() && FindWindow(rows, name);
  if (found) rows.Delete();
  // Refresh and reload run for an unknown name as well, which brings a list that still showed it
  // up to date.
  rows.Refresh();
  dm.LoadWindowNames();
  return found ? TDeleteWindowResult::Deleted : TDeleteWindowResult::NotFound;
}

}  // namespace zeruzi
