// tq_main_props.h
//
// TfrmMainProps: the page-properties panel docked on the main window's
// Properties tab. Five tabs (General, HtmlHelp, WinHelp, Conditions,
// Keywords) show the page in the editors; every change the author makes is
// stored at once, in the page row or in the page property store followed by
// ForcePagePropertiesToBeSaved. Controls are filled with their user-only
// signals blocked out (clicked, textEdited, activated), so a load never
// writes anything back. Popups show General and Conditions only. What the
// panel needs of the main window (which page is shown, the trees' nodes, the
// save of the store, the keyword command) comes through TPagePropsHost.
#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QWidget>

#include <array>
#include <functional>

#include "pages/page_properties.h"
#include "pageprops/page_conditions.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace zdb {
class TDataSet;
}

namespace zeruzi {

class Tdm;
struct TDBVTData;

struct TPagePropsHost {
  // True while the page shown is a topic (the left pane rule with its switching flag).
  std::function<bool()> ShowingTopic;
  // Id of the page in the editors (topic or popup).
  std::function<int()> LoadedPageId;
  // Writes the page property store of the page shown into its row.
  std::function<void()> ForcePagePropertiesToBeSaved;
  // Applies a change to every tree node of the page shown.
  std::function<void(const std::function<void(TDBVTData&)>& change)> UpdatePageNodes;
  // Every tree node takes Revised from its row again (after commands over many pages).
  std::function<void()> RefreshTreeExclusions;
  // The focused contents page and every page below it, in contents order;
  // empty when the contents tree is not in front or the page has no children.
  std::function<QList<int>()> PageAndPagesBelow;
  // The editors follow the lock box.
  std::function<void(bool readOnly)> SetPageReadOnly;
  // The title change of the page shown: started by a key in the title field
  // (inField; typed is the key's character, or null for a deleting key), or by
  // the field's button, which offers the whole title selected.
  std::function<void(QChar typed, bool inField)> EditTitle;
  // Asks for a keyword and attaches it to the page shown.
  std::function<void()> AddNewKeyword;
  // A Keys row was deleted (its last page let it go): the keyword tree drops its node.
  std::function<void(int keyId)> KeywordRowDeleted;
  // The topics or popups of a project of the register (nullptr when it is not open).
  std::function<zdb::TDataSet*(int registerId, bool topics)> ReferencedDataSet;
  // The tree nodes of these pages take picture, lock and exclusions from their rows again.
  std::function<void(const QList<int>& ids)> RefreshNodesFromRows;
  // The page shown is loaded again from its row.
  std::function<void()> ReloadPage;
  // The loaded heading was made editable or plain: the window shows its editors
  // or its notice.
  std::function<void(bool editable)> HeadingEditableChanged;
  // The page's own background colour (items 16 and 17) changed: the editors show it now.
  std::function<void()> PageBackColourChanged;
  // A background picture was chosen for the page shown: the project is saved
  // and the page loads again, so the editor shows the picture at once.
  std::function<void()> PageBackImageChosen;
  // labStatus of the main window.
  std::function<void(const QString& text)> ShowStatus;
  // The contents tree's pictures 0 to 42, shown in the HtmlHelp tab's picture list.
  QList<QIcon> PageImages;
  QWidget* owner = nullptr;
};

// Colours as the project stores them: red in the low byte.
QColor ColourFromStored(uint value);
uint ColourToStored(const QColor& colour);

class TfrmMainProps : public QWidget {
  Q_OBJECT
 public:
  TfrmMainProps(Tdm& dm, TPagePropsHost host, QWidget* parent = nullptr);

  // The docked parts: the whole panel and the three tab panels with their parents.
  QWidget *pnlHTProps, *pnlGeneral, *pnlGeneralParent, *pnlHtmlHelp, *pnlHtmlHelpParent, *pnlWinHelp,
      *pnlWinHelpParent;
  QTabWidget* pcProperties;
  QWidget *tsPPGeneral, *tsPPHtml, *tsWinHelp, *tsConditions, *tsKeywords;

  // --- General ---
  QLabel *labTitle, *labPageType, *labHelpID, *labCS, *labLastUpdated;
  QLineEdit *fldPPTitle, *fldPPHelpID, *fldPPCS, *fldPPLastUpdated;
  QToolButton *btnPPTitle, *btnPPHelpID, *btnPPCS;
  QComboBox* fldPPPageType;
  QCheckBox *xbxGhost, *xbxLock, *xbxDocNoNewPage, *xbxAutoLinkIgnoreThisPage;
  QGroupBox* grpExcludes;
  // xbxHtmlHelp, xbxWinHelp, xbxWebsiteHelp, xbxPrintableDoc, xbxRtf, xbxPDF, xbxPocketPC, xbxWx
  std::array<QCheckBox*, 8> xbxExcludes{};
  QPushButton* btnCheckAll;
  QPushButton* btnApplyToChildPages;
  QLabel* labReferenced;
  QPushButton *btnRefreshFromOriginal, *btnEditOriginal;

  // --- HtmlHelp ---
  QComboBox *fldPPImage, *fldPPWindow;
  QCheckBox* xbxHeadingIsEditable;
  QLineEdit *fldPPAlt, *fldPPFrame, *fldPPBackImage, *fldPPExternalFile;
  QGroupBox *grpPPBackColor, *grpPPBackImage, *grpPPExternal;
  QPushButton *cobPPColor, *btnPPBackImage, *btnPPExternalFile;

  // --- WinHelp ---
  QLineEdit *fldPP32HelpFile, *fldPP32Macro, *fldPPBrowseName, *fldPPBrowseID, *fldPPAFootnote, *fldPPBFootnote,
      *fldPPTopicMacro, *fldPPCustomChar, *fldPPCustomText;
  QComboBox* fldPP32Window;
  QPushButton* btnPP32HelpFile;

  // --- Conditions ---
  QListWidget *vtTCon, *vtCon;
  QToolButton *btnAdd, *btnDelete;
  QPushButton* btnRefresh;
  QMenu *popAdd, *popRemove;
  QAction *mnuPopAdd, *mnuPopAddBelow, *mnuPopAddtoAllPages, *mnuPopRemove, *mnuPopRemoveBelow, *mnuPopRemoveAll;
  QLabel *labStatus1, *labStatus2;

  // --- Keywords ---
  QLabel* labListAllKeywords;
  QListWidget* gridKeywords;
  QPushButton *btnAddKeyword, *btnDeleteKeyword;

  // --- filling ---
  void LoadInternationalStrings();
  // A topic was loaded (LoadTopicProperties): every tab shows it.
  void LoadTopicProperties(const TTopicPanelValues& values);
  // A popup was loaded: General and Conditions only.
  void LoadPopupProperties();
  void EnableOutputPageProperties(bool enabled);
  // The page's background colour changed elsewhere (the background command): shown again.
  void ShowPageBackColour();
  void ShowHeadingIsEditable(bool visible);
  void EnableKeywordButtons(bool enabled);
  void RefreshPageWindowLists(const QStringList& names);
  void LoadVConditionsTree();
  void LoadKeywords();
  void UpdateConditionStatus();

  // --- commands (also reached by tests) ---
  void btnCheckAllClick();
  void fldPPHelpIDButtonClick();
  void fldPPCSButtonClick();
  void vtConChecked(int row, bool use);
  void AddCondition(int scope);     // 0 this page, 1 and below, 2 all pages
  void RemoveCondition(int scope);
  void btnRefreshClick();
  // The rows were requeried, the trees and the page's condition status follow
  // the stored exclusions (after commands over many pages).
  void AfterManyPages();
  // Every topic and popup, after the author confirms (also the conditions manager's global buttons).
  void AddToAll(const QString& name);
  void RemoveFromAll(const QString& name);
  void btnDeleteKeywordClick();
  // A page referenced from another project: its copy refreshed from the
  // source page, or the source page opened in a second instance.
  void btnRefreshFromOriginalClick();
  void btnApplyToChildPagesClick();
  void btnEditOriginalClick();

  bool IsTopic() const;

 private:
  QWidget* BuildGeneral();
  QWidget* BuildHtmlHelp();
  QWidget* BuildWinHelp();
  QWidget* BuildConditions();
  QWidget* BuildKeywords();
  void ConnectGeneral();
  void ConnectOutputs();
  void ConnectConditions();
  void LoadWinHelp(bool topic);
  void LoadHtmlHelp(bool topic);
  void LoadGeneralFlags(bool topic);
  void ShowReferencedButtons();
  void LoadPageConditions();
  void ShowTabsFor(bool topic);
  // The row of the page shown (qT for a topic, dsP on the popup), ready for reading.
  zdb::TDataSet* PageRow();
  // Writes one field of the page row and posts; false (logged) when it failed.
  bool WriteRow(const QString& field, const QVariant& value);
  // Stores one item of the page store and saves the store at once.
  void StoreItem(int index, const QString& text);
  void SetExclusion(int box, bool on);
  void ChangeCondition(bool add, int scope);
  // An open-file dialog of the main window (formName "od" or "odImg"); "" when cancelled.
  QString ChooseFile(const QString& filter, const QString& caption = {}, const QString& startFolder = {},
                     const QString& formName = QStringLiteral("od"));
  void ShowCommandFailure(const std::exception& e);

  Tdm& dm;
  TPagePropsHost host;
  bool FLoading = false;
  bool FOutputsEnabled = true;
  QStringList FPageConditions;
};

}  // namespace zeruzi
