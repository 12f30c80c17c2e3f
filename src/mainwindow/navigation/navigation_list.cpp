// navigation_list.cpp
//
// Filling, sorting, searching, passing selections to the contents tree and the
// CSV export of the navigation list.
#include "mainwindow/navigation/navigation_list.h"

#include <algorithm>

#include <QColor>
#include <QFileInfo>
#include <QSaveFile>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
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

// Key under which the export's folder is kept, in the ini section named after the project, so each
// project has its own.
const QString kSaveFolderKey = QStringLiteral("SaveContentsListToFolder");

}  // namespace

QString CsvField(const QString& text) {
  if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r')) return text;
  // The quotes inside are doubled before the outer pair goes on, or the outer pair would be
  // doubled too. The replace works in place, hence the copy of the const text. For example, a 5"
  // disk, new becomes "a 5"" disk, new".
  return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Builds the tree, its three columns and its pictures, then binds the tree's events to the methods
// below. The handlers capture this pane, and the column numbers 0, 1 and 2 set here are the ones
// those methods switch on.
TNavigationListPane::TNavigationListPane(Tdm& dm, TNavigationState& state, TPageHooks& pages, TWindowHooks& window,
                                         TContentsTreePane& contents, QWidget* parent)
    : dm_(dm), state_(state), pages_(pages), window_(window), contents_(contents) {
  vtNav = new TVTree(parent);
  // With a parent widget Qt deletes the tree along with that parent; only a tree without one is
  // owned here. Holding both kinds in owned_ would delete a parented tree twice.
  if (!parent) owned_.reset(vtNav);
  vtNav->setObjectName(QStringLiteral("vtNav"));
  TVTreeModel& m = vtNav->Model();
  m.Name = QStringLiteral("vtNav");
  m.OnLogError = [](const QString& text) { MainLog().LogError(text); };
  m.SetColumns({QStringLiteral("HelpID"), QStringLiteral("Title"), QStringLiteral("ContextString")});
  vtNav->setColumnWidth(0, 78);
  vtNav->setColumnWidth(1, 150);
  vtNav->setColumnWidth(2, 150);
  vtNav->setRootIsDecorated(false);
  vtNav->SetColumnColor(0, QColor(0xF7, 0xF7, 0xF7));
  vtNav->SetColumnColor(2, QColor(0xEC, 0xF5, 0xFF));
  vtNav->SetColumnAlignment(0, Qt::AlignRight);
  imgCustom_ = MakePageImages();
  imgStatusImages_ = MakeStatusImages();
  vtNav->SetImages(&imgCustom_);
  vtNav->SetStateImages(&imgStatusImages_);
  vtNav->SetGridLines(true);
  vtNav->SetExtendedFocus(true);
  vtNav->SetIncrementalSearch(true, 2000);
  m.OnGetText = [this](TVNode* n, int c) { return vtNavGetText(n, c); };
  m.OnCompareNodes = [this](TVNode* a, TVNode* b, int c) { return vtNavCompareNodes(a, b, c); };
  vtNav->OnPaintText = [this](TVNode* n, int c, QColor& color) { vtNavPaintText(n, c, color); };
  vtNav->OnGetImageIndex = [this](TVNode* n, TImageKind k, int c, bool& g, int& i) { vtNavGetImageIndex(n, k, c, g, i); };
  vtNav->OnHeaderClick = [this](int c, Qt::MouseButton b, Qt::KeyboardModifiers) { vtNavHeaderClick(c, b); };
  vtNav->OnIncrementalSearch = [this](TVNode* n, const QString& t) { return vtNavIncrementalSearch(n, t); };
  vtNav->OnFocusChanging = [this](TVNode* o, TVNode* n, int oc, int nc, bool& a) { vtNavFocusChanging(o, n, oc, nc, a); };
  vtNav->OnFocusChanged = [this](TVNode* n, int c) { vtNavFocusChanged(n, c); };
  // Comes last, when OnCompareNodes is already set and sorting has a comparison to call.
  m.SetAutoSort(true);
}

TNavigationListPane::~TNavigationListPane() = default;

bool TNavigationListPane::LoadVNavTree() {
  if (!state_.BO_NAV_LOADED) return false;
  MainLog().LogMessage(QStringLiteral("LoadVNavTree"));
  try {
    state_.I_LOADING_TREE_KIND = TREE_KIND_NAVIGATION;
    zdb::TDataSet& ds = *dm_.dsVTDb;
    // The dataset belongs to the data module, not to this pane, so whatever it still held is
    // closed before the command is changed, and it is closed again once the rows are read.
    ds.Close();
    ds.SetConnection(dm_.db);
    ds.SetCommandText(QStringLiteral("select * from Topics order by HelpID"));
    ds.Open();
    // One reader serves the whole fill: the callback below captures it by reference and uses it
    // for every row.
    TPageRecordReader reader(ds);
    // The parent field is the key itself: every row is top level, the list is flat.
    FillTreeFromDataSet(vtNav->Model(), ds,
                        TDbTreeFields{QStringLiteral("ID"), QStringLiteral("ID"), QStringLiteral("ImageIndex"),
                                      QStringLiteral("Title")},
                        [&reader](TVNode* node, zdb::TDataSet&) {
                          reader.Read(node->Data);
                          // Set after the read, so that zero replaces whatever the reader put
                          // there.
                          node->Data.ReferencedProject = 0;
                        });
    MainLog().LogMessage(QStringLiteral("Finished loading nodes"));
    ds.Close();
    // A status picture stands before the page's icon in the HelpID column:
    // the column takes the room the widest row needs, so no HelpID is cut.
    const int least = vtNav->columnWidth(0);
    // Fitting to the contents can also narrow the column, so the width before it serves as the
    // floor. From 78, rows needing 60 leave it at 78 and rows needing 95 widen it to 95. On a
    // later refill the floor is the width the column has by then.
    vtNav->resizeColumnToContents(0);
    vtNav->setColumnWidth(0, std::max(least, vtNav->columnWidth(0)));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("LoadVNavTree exception: ") + What(e));
  }
  return false;
}

void TNavigationListPane::btnNavViewClick() {
  if (dm_.mw.Busy) return;
  try {
    if (!state_.BO_NAV_LOADED) {
      std::function<void()> closeNotice;
      if (window_.ShowNotice) {
        closeNotice = window_.ShowNotice(GetUITextOrDefault(QStringLiteral("IDS_NOTICE"), QStringLiteral("Notice")), QStringLiteral("Loading Navigation View"),
                                         QStringLiteral("Because this is the first time you requested the Navigation "
                                                        "view, it will take a moment to load."));
      }
      // Must be set before LoadVNavTree, which returns at once while the flag is false. Setting it
      // before the events are pumped also keeps a second click handled in that pump from starting
      // another first fill.
      state_.BO_NAV_LOADED = true;
      // Gives the notice a chance to be painted before the fill occupies the thread.
      if (pages_.ProcessMessages) pages_.ProcessMessages();
      LoadVNavTree();
      if (closeNotice) closeNotice();
    }
    if (window_.ShowNavigation) window_.ShowNavigation(true);
    // Only a list without a focused row takes over the page focused in the contents tree; on later
    // visits the row the user left is kept.
    if (!vtNav->FocusedNode() && contents_.vtC->FocusedNode()) {
      GetNodeWithIDAndMakeCurrent(*vtNav, contents_.vtC->FocusedNode()->Data.TableID);
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnNavViewClick exception: ") + What(e));
  }
}

void TNavigationListPane::btnContentsTreeViewClick() {
  if (window_.ShowNavigation) window_.ShowNavigation(false);
}

// Gives the text of a cell and is also what the incremental search compares. Help id and context
// string are held as UTF-8 bytes and are decoded here; the title is already a QString.
QString TNavigationListPane::vtNavGetText(TVNode* node, int column) {
  if (!node) return {};
  switch (column) {
    case 0: return QString::fromUtf8(node->Data.HelpID);
    case 1: return node->Data.Title;
    case 2: return QString::fromUtf8(node->Data.ContextString);
    default: return {};
  }
}

void TNavigationListPane::vtNavPaintText(TVNode* node, int, QColor& textColor) {
  if (node && node->Data.Revised) textColor = Qt::red;
}

void TNavigationListPane::vtNavGetImageIndex(TVNode* node, TImageKind kind, int column, bool&, int& index) {
  // Both pictures stand in the HelpID column. For other columns and other image kinds the index is
  // left as the caller passed it.
  if (!node || column != 0) return;
  if (kind == TImageKind::State) {
    index = StatusStateImage(node->Data.ExtraText);
  } else if (kind == TImageKind::Normal || kind == TImageKind::Selected) {
    index = NavigationImageIndex(node->Data);
  }
}

// Column 0 has two orders: by the status number in ExtraText while BO_SORT_BY_STATUS is set,
// otherwise by help id. Both compare as numbers, so 9 comes before 10, where a text comparison
// would put 10 first. Unknown columns count as equal and give no order.
int TNavigationListPane::vtNavCompareNodes(TVNode* a, TVNode* b, int column) {
  switch (column) {
    case 0:
      if (state_.BO_SORT_BY_STATUS) return Sign(TextToIntOrZero(a->Data.ExtraText) - TextToIntOrZero(b->Data.ExtraText));
      return Sign(TextToIntOrZero(QString::fromUtf8(a->Data.HelpID)) - TextToIntOrZero(QString::fromUtf8(b->Data.HelpID)));
    case 1: return CompareTitles(a->Data.Title, b->Data.Title);
    case 2: return CompareTitles(QString::fromUtf8(a->Data.ContextString), QString::fromUtf8(b->Data.ContextString));
    default: return 0;
  }
}

void TNavigationListPane::vtNavHeaderClick(int column, Qt::MouseButton button) {
  if (button != Qt::LeftButton) return;
  try {
    SortByHeaderClick(*vtNav, column);
    // Sorting moves the rows, so the focused one may have left the visible part.
    if (vtNav->FocusedNode()) vtNav->ScrollIntoView(vtNav->FocusedNode());
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("vtNavHeaderClick exception: ") + What(e));
  }
}

int TNavigationListPane::vtNavIncrementalSearch(TVNode* node, const QString& text) {
  MainLog().LogMessage(QStringLiteral("IncrementalSearch=") + text);
  // The search runs in the column that has the focus, so the same typing looks through ids, titles
  // or context strings.
  const QString cell = vtNavGetText(node, vtNav->FocusedColumn());
  // Both as 8-bit text, over the shorter of the two lengths.
  const QString a = AnsiToWide(WideToAnsi(cell)), b = AnsiToWide(WideToAnsi(text));
  // Typing "int" against "Introduction" gives length 3 and compares "Int" with "int", which is 0,
  // a match. An empty cell gives length 0 and so compares equal to whatever was typed.
  const int len = int(std::min(a.size(), b.size()));
  return QString::compare(a.left(len), b.left(len), Qt::CaseInsensitive);
}

void TNavigationListPane::vtNavFocusChanging(TVNode* oldNode, TVNode* newNode, int, int, bool& allowed) {
  try {
    // The flag is up only while vtNavFocusChanged hands a page over. A focus move arriving then,
    // for instance from events pumped during the save, is refused; at other times the move goes
    // through untouched.
    if (!state_.BO_NAV_SYNCHING) return;
    // Refusing the focus alone would leave the clicked row highlighted, so the selection is put
    // back on the old row as well.
    vtNav->SetSelected(newNode, false);
    vtNav->SetSelected(oldNode, true);
    if (pages_.ProcessMessages) pages_.ProcessMessages();
    allowed = false;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("vtNavFocusChangingg exception: ") + What(e));
    MainLog().LogError(QStringLiteral("* EXCEPT vtNavFocusChanging: ") + What(e));
  }
}

void TNavigationListPane::vtNavFocusChanged(TVNode* node, int) {
  if (!BO_VTC_READY || !dm_.mw.BO_FormLoaded || !node) return;
  // The page is already in the editors, as when btnNavViewClick focuses the row of the current
  // page: nothing needs saving or loading.
  if (node->Data.TableID == I_V5_CURRENTLY_LOADED_TOPIC_ID) return;
  // Cleared on every way out: a failed pass must not lock the list for good.
  state_.BO_NAV_SYNCHING = true;
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{state_.BO_NAV_SYNCHING};
  try {
    if (window_.NavigationShown && !window_.NavigationShown()) return;
    // Saving comes before the contents tree moves, since that move starts the change to the other
    // page.
    if (pages_.SaveAll) pages_.SaveAll();
    GetNodeWithIDAndMakeCurrent(*contents_.vtC, node->Data.TableID);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("vtNavFocusChanged exception: ") + What(e));
  }
}

void TNavigationListPane::popNavSortByStatusImageClick() {
  // vtNavCompareNodes reads this flag during the sort. It is dropped right after, so that a later
  // sort on column 0, such as a header click, goes by help id again.
  state_.BO_SORT_BY_STATUS = true;
  SortOnceBy(*vtNav, 0);
  state_.BO_SORT_BY_STATUS = false;
}

void TNavigationListPane::popNavSortByHelpIDClick() {
  state_.BO_SORT_BY_STATUS = false;
  SortOnceBy(*vtNav, 0);
}

void TNavigationListPane::popNavSortByTitleClick() {
  state_.BO_SORT_BY_STATUS = false;
  SortOnceBy(*vtNav, 1);
}

void TNavigationListPane::popNavSortByContextStringClick() {
  state_.BO_SORT_BY_STATUS = false;
  SortOnceBy(*vtNav, 2);
}

void TNavigationListPane::munPopNavSaveNavigationTreeasClick() {
  try {
    const QString project = dm_.mw.fldProject;
    QString folder = IniReadString(plIni.IniFile, project, kSaveFolderKey, QString());
    if (folder.isEmpty()) folder = plIni.CurrentProjectDataPath + QStringLiteral("Reports");
    TDialogRequest request;
    request.kind = TDialogKind::SaveFile;
    request.formName = QStringLiteral("SaveDialog1");
    request.filter = QStringLiteral("CSV|*.csv");
    request.initialPath = folder + u'/' + GetUITextOrDefault(QStringLiteral("IDS_CONTENTS"), QStringLiteral("Contents")) +
                          QStringLiteral(".csv");
    const TDialogAnswer answer = RunDialog(request);
    // Cancelling leaves both the stored folder and the disk as they were.
    if (answer.result != mrOk || answer.text.isEmpty()) return;
    QString path = answer.text;
    // Only the file name is checked, so a dot in a folder name does not count. "list" becomes
    // "list.csv", while "list.v2" stays as typed.
    if (!QFileInfo(path).fileName().contains(u'.')) path += QStringLiteral(".csv");
    // Stored before the write, so the chosen folder is offered next time even if writing fails.
    IniWriteString(plIni.IniFile, project, kSaveFolderKey, QFileInfo(path).absolutePath());
    SaveNavigationListAsCsv(path);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("munPopNavSaveNavigationTreeasClick exception: ") + What(e));
  }
}

bool TNavigationListPane::SaveNavigationListAsCsv(const QString& path) {
  // A title may hold commas and quotes: such fields are quoted, so the file
  // reads back into the same three columns.
  QByteArray out = "HelpID,Title,ContextString\r\n";
  // The list is flat, so the root nodes are all its rows, in the order they are sorted in now.
  for (TVNode* n : vtNav->Model().Roots()) {
    const QStringList fields = {QString::fromUtf8(n->Data.HelpID), n->Data.Title, QString::fromUtf8(n->Data.ContextString)};
    QStringList quoted;
    for (const QString& field : fields) quoted << CsvField(field);
    out += WideToAnsi(quoted.join(u',')) + "\r\n";
  }
  // QSaveFile writes to a temporary file and replaces the target only in commit. When opening,
  // writing or committing fails, an existing file at this path keeps its old contents. Comparing
  // the written count with the size also catches a partial write.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit()) {
    MainLog().LogError(QStringLiteral("SaveNavigationListAsCsv exception: cannot write ") + path);
    return false;
  }
  return true;
}

void TNavigationListPane::mnuPrintNavigationTreeClick() {
  PrintTreeWithDialog(*vtNav, QStringLiteral("mnuPrintNavigationTreeClick"));
}

}  // namespace zeruzi
