// tq_main_translation_pages.h
//
// The Help Text tab of the translation mode: the translated contents tree,
// the navigation list and the popups list on the left, and on the right the
// translated page in the two translation editors beside the read-only
// original, with its titles, revision, status buttons and the output
// exclusion boxes. The trees' focus handshake saves the page being left
// (through the save question) before the next one loads; the core
// (translation/workspace) does the loading, saving and status bookkeeping.
#pragma once

#include <QHash>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>

#include "platform/richview/richviewedit.h"
#include "platform/vt/vt_tree.h"
#include "translation/workspace/tr_page_core.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QToolButton;
class QWidget;

namespace zeruzi {

class TfrmMain;
class Tdm;

namespace rv {
class TRichViewEditWidget;
}

class TTrPageViews : public QObject {
 public:
  explicit TTrPageViews(TfrmMain& window);
  ~TTrPageViews() override;
  // Moves the splitter right of the left pane so that both counted tab captions fit.
  void WidenLeftPaneForTabs();

  // --- the left pane ---
  QTabWidget* pcTrContents = nullptr;
  QWidget *tsTrContents = nullptr, *tsTrPopups = nullptr;
  QTabWidget* pcTrC = nullptr;  // tabs hidden: tsTrHT (contents tree) or tsTrNav (navigation list)
  QWidget *tsTrHT = nullptr, *tsTrNav = nullptr;
  QToolButton *btnShowTrC = nullptr, *btnShowTrNav = nullptr;
  TVTree *vtTrC = nullptr, *vtTrT = nullptr, *vtTrP = nullptr;
  // The contents tree's shortcut menu: expand, collapse and print the tree.
  QMenu* popTrContents = nullptr;

  // --- the page ---
  QLabel *labTrTitle = nullptr, *labTrTitleOriginal = nullptr, *labRevisionT = nullptr, *labTrStatus = nullptr;
  QLineEdit *fldTrTitle = nullptr, *fldTrTitleOriginal = nullptr;
  QComboBox* fldRevisionT = nullptr;  // the language's revisions; choosing one assigns it to the page
  // At the original title: imgUnlocked (shown while unlocked) locks the page's
  // original against cascades and makes it editable; imgLocked unlocks it.
  QToolButton *imgLocked = nullptr, *imgUnlocked = nullptr;
  // Copies the original's documents into the translation (after a question).
  QToolButton* btnCopyOriginalToTr = nullptr;
  // The translation editors' shortcut menu.
  QMenu* popTrRv = nullptr;
  // The original editors' menus (body, non-scrolling region).
  QMenu *popTrOrig = nullptr, *popTrOrigNS = nullptr;
  QToolButton *btnTrStatusRed = nullptr, *btnTrStatusAmber = nullptr, *btnTrStatusGreen = nullptr;
  QTabWidget* pcTrEdit = nullptr;
  QWidget *tsTrPropEdit = nullptr, *tsTrPropProperties = nullptr;
  QWidget* pnlTrRvEdits = nullptr;
  // The captions above the translation's and the original's editors.
  QLabel *labTrTranslationSide = nullptr, *labTrOriginalSide = nullptr;
  QGroupBox* grpTrExcludes = nullptr;
  QSplitter *splitTrScrollNonscroll = nullptr, *splitTrScrollNonscrollOriginal = nullptr;
  rv::TRichViewEdit rvTrNonscroll, rvTrScroll, rvTrOriginalNonscroll, rvTrOriginal;
  rv::TRichViewEditWidget *rvTrNonscrollView = nullptr, *rvTrScrollView = nullptr;
  rv::TRichViewEditWidget *rvTrOriginalNonscrollView = nullptr, *rvTrOriginalView = nullptr;
  std::array<QCheckBox*, 8> xbxTrExcludes{};  // in the order of TrExclusionFields
  QLabel* labReferenced = nullptr;
  // Properties tab of a page referenced from another project.
  QLabel* labTrReferenced = nullptr;
  QPushButton *btnRefresh = nullptr, *btnEditOriginal = nullptr;

  // The Status tab: per section the red, amber and green counts and the
  // section's picture (labTrStatusT0..2, btnTrStatusT, …).
  QWidget* tsTrStatus = nullptr;
  struct TStatusRow {
    // "T", "P", "K", "V", "Strings", "G", "Web", "Doc", and the parts shown
    // below General ("GTitles", "W"), Website ("WebMisc", "WebTop") and
    // Documentation ("DocMisc", "DocHF", "DocFrontCover", …).
    const char* section;
    const char* key;      // of its caption
    const char* parent = nullptr;  // the section a part belongs to
    QLabel* counts[3] = {nullptr, nullptr, nullptr};  // none for G, Web and Doc
    QLabel* image = nullptr;
    QLabel* caption = nullptr;
  };
  QList<TStatusRow> StatusRows;
  QLabel* labStatusHeads[3] = {nullptr, nullptr, nullptr};  // red, amber, green
  // The pictures of the sections without counters and of the parts of the
  // General, Website and Documentation views, as those views give them (0
  // red, 1 amber, 2 green), keyed by section.
  QHash<QString, int> ViewStatuses;
  // Every section's picture as the last refresh showed it, keyed by section.
  QHash<QString, int> SectionImages;
  // An enable switch shows or hides the row of its section and of its parts.
  void ShowStatusRow(const QString& section, bool visible);

  // Captions and hints in the UI language (tq_main_translation_captions.cpp):
  // when the views are built and after the UI language changed.
  void LoadInternationalStrings();

  TTrPageWindow Window;
  std::unique_ptr<TTrPageCore> Core;
  bool BO_VTTR_READY = false;

  // --- what the language loader and the project ask ---
  // Before a language is (re)loaded: the page shown is forgotten, the trees emptied.
  void BeginLoading();
  // The language is open: the trees are filled and the first topic is loaded.
  void ShowLanguage();
  // Empties the three trees and the editors.
  void ClearAll();
  // No language is loaded: the trees and editors are empty, every tab shows
  // the red picture and the red status button is down.
  void ShowNoLanguage();
  // The page shown is saved when it changed (Save All); false after Cancel or a failure.
  bool SaveShown(bool withoutAsking);
  // The tree on the contents tab that is showing (vtTrT or vtTrC).
  TVTree* VisibleTopicsTree() const;
  // Loads the page focused in the visible tree (or vtTrP) again.
  void ReloadShown();
  // The red, amber and green images of the contents, popups and help text tabs.
  void RefreshTrStatusDisplay();
  // The language's reading direction for the translated title and editors.
  void SetRightToLeft(bool rightToLeft);
  void SetTitleDirection(Qt::LayoutDirection direction);
  // Focuses the translated topic (or popup) with that ID; false when it is not listed.
  bool FocusPage(bool popup, int id);
  // Where the user is in the left pane: the topic tree shown and the topic
  // focused in it, so a reload of the language can return there.
  struct TPlace {
    bool navigation = true;
    int topic = 0;
  };
  TPlace Place() const;
  void ReturnTo(const TPlace& place);

  // --- pages referenced from another project ---
  void btnRefreshClick();
  void btnCopyOriginalToTrClick();
  void btnEditOriginalClick();

  // --- the loaders of the three trees ---
  void LoadVTrContentsTree();
  void LoadVTrPopupsTree();

 private:
  bool FRightToLeft = false;
  bool FOriginalLocked = false;
  // The Contents and Popups tabs show the counts of a loaded language's trees.
  bool FTreesCounted = false;
  void ShowTreeCounts();
  void ShowOriginalSideCaption();
  // The column captions of the navigation list (or of the popups list).
  static QStringList ListColumns(bool popups);
  void BuildLeftPane();
  void BuildPage();
  void BuildStatusTab();
  void ConnectTrees();
  void ConnectEditors();
  void BuildEditorMenu();
  void popTrRvPopup(rv::TRichViewEditWidget* view);
  // The picture items of popTrRv (tq_main_translation_images.cpp): a
  // right-click on a picture selects it; the items show only for a picture.
  void SelectPictureAt(rv::TRichViewEditWidget* view, QPoint pos);
  void ShowPictureItems();
  // The original editors' menus popTrOrig and popTrOrigNS
  // (tq_main_translation_original.cpp): Copy, and while the original is
  // locked (editable) Cut and Paste.
  void BuildOriginalMenus();
  void popTrOrigPopup(rv::TRichViewEditWidget* view, QMenu* menu);
  void ConnectDataModule();
  void FillWindow();
  void ShowPage(const TTrPageShown& shown);
  void ShowStatusButtons(int status);
  // The original's look: editable (locked) or read-only; no toggle for a
  // page referenced from another project.
  void ShowLock(bool locked, bool offered);
  void CascadeLockClicked(bool lock);
  void OriginalTitleEdited(const QString& text);
  void StatusChanged(TTrPageKind kind, int id, int status);
  // The nodes of the page (both topic trees, or the popups list) follow a change of its row.
  void UpdateNodes(TTrPageKind kind, int id, const std::function<void(TDBVTData&)>& change);
  void TitleEdited(const QString& text);
  void ExclusionClicked(int index, bool on);
  void fldRevisionTSelect(const QString& revision);
  // The revision box lists the language's revisions.
  void FillRevisions();
  void StoreOverallStatus(int overall);
  void ContentsTabChanged(int index);
  void SwitchTopicsTree(bool toNavigation);
  QString vtTrTGetText(TVNode* node, int column) const;
  int vtTrTCompareNodes(TVNode* a, TVNode* b, int column) const;
  void FocusChanging(TVTree& tree, TVNode* oldNode, bool& allowed);
  void FillTree(TVTree& tree, const QString& sql);

  TfrmMain& FWindow;
  Tdm& FDm;
  QList<QIcon> imgTr;
  int FShownContentsTab = 0;
  bool FSwitchingTabs = false;
  // True from a key press in a translation editor until the key has been handled.
  bool FKeyBeingHandled = false;
};

}  // namespace zeruzi
