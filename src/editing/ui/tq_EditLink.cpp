// tq_EditLink.cpp
//
// The link dialog's layout and behaviour. Picking a page in a tree sets the
// target and the type; the Topics find field matches the start of a title
// without regard to the case of A–Z, the Popups find field exactly.
#include "editing/ui/tq_EditLink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/tq_smallforms.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "editing/link_rows.h"
#include "platform/ui/modal.h"

namespace zeruzi {
namespace {

// Lets the author choose a link's type, target and options. The caller supplies pages and popups
// through SetContents and SetPopups and the current link through SetValues, all before the dialog
// is shown, because showEvent selects the target's row in those trees. Afterwards a picked row or
// a find match goes through PickNode, which writes the target, the type and the anchor list.
// FFilling is raised while code moves the selection, so PickNode acts on the author's choices
// alone. OK gathers everything with Values, has it checked, and stores the last type and the
// recent link when it is accepted.
QString T(const char* key, const char* english) {
  return GetUITextOrDefault(QString::fromLatin1(key), QString::fromUtf8(english));
}

// In the trees kIdRole holds the page's id, but in cmbRecent it holds the link type; kCsRole holds
// the target in both.
constexpr int kIdRole = Qt::UserRole, kCsRole = Qt::UserRole + 1;

// A row of the Navigation View: HelpIDs sort as numbers (one that is none
// counts as 0), titles and context strings without regard to case.
class TNavigationRow : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  // Compared as numbers, HelpID 9 comes before 10, which text order would reverse. A row outside a
  // tree has no sort column and is compared by title.
  bool operator<(const QTreeWidgetItem& other) const override {
    const int column = treeWidget() ? treeWidget()->sortColumn() : 1;
    if (column == 0) return text(0).toInt() < other.text(0).toInt();
    return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
  }
};

// A–Z of both made small; other letters compare as they stand.
QString SmallAtoZ(const QString& s) {
  QString r = s;
  // The small letter lies 32 above the capital: A is 65 and a is 97. The length stays the same,
  // which FindTopic needs when it cuts titles to the length of the search text.
  for (QChar& c : r)
    if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
  return r;
}

}  // namespace

// The signals are connected before the stored type is set, so a restored type other than the first
// runs TypeChanged. The Navigation View stays empty until its tab is opened.
TfrmEditLink::TfrmEditLink(Tdm& dm, const QString& iniFile, const QStringList& windowNames, QWidget* parent)
    : QDialog(parent), FDm(dm), FIniFile(iniFile) {
  setObjectName(QStringLiteral("TfrmEditLink"));
  setWindowTitle(T("IDS_EDIT_LINK", "Edit Link"));
  auto* root = new QVBoxLayout(this);

  auto* top = new QGridLayout;
  top->addWidget(new QLabel(T("IDS_LINK_TYPE", "Type of Link:")), 0, 0);
  cbxType = new QComboBox;
  cbxType->setObjectName(QStringLiteral("cbxType"));
  // The position in this list is the link type itself: ltTopic, ltPopup and ltInternet are
  // compared with currentIndex(), and TypeChanged uses it to index its captions. New or moved
  // entries must follow that numbering.
  cbxType->addItems({T("IDS_TOPIC", "Topic"), T("IDS_POPUP", "Popup"), T("IDS_INTERNET", "Internet"),
                     T("IDS_MACRO", "Macro")});
  top->addWidget(cbxType, 1, 0);
  labLinkTo = new QLabel(T("IDS_LINK_TOPIC", "Link to the following Topic:"));
  top->addWidget(labLinkTo, 0, 1);
  fldLinkTo = new QLineEdit;
  fldLinkTo->setObjectName(QStringLiteral("fldLinkTo"));
  top->addWidget(fldLinkTo, 1, 1);
  top->addWidget(new QLabel(T("IDS_RECENTLY_USED_LINKS", "Recently Used Links:")), 2, 0, 1, 2);
  cmbRecent = new QComboBox;
  cmbRecent->setObjectName(QStringLiteral("cmbRecent"));
  cmbRecent->setMaxVisibleItems(10);
  top->addWidget(cmbRecent, 3, 0, 1, 2);
  top->setColumnStretch(1, 1);
  root->addLayout(top);

  labClickBelow = new QLabel(T("IDS_CLICK_BELOW", "Click on a Topic or Popup to link to it, or search for a Title using the field below."));
  labClickBelow->setObjectName(QStringLiteral("labClickBelow"));
  labClickBelow->setWordWrap(true);
  root->addWidget(labClickBelow);

  pcLink = new QTabWidget;
  pcLink->setObjectName(QStringLiteral("pcLink"));
  const QString find = T("IDS_FIND2", "Find") + u':';

  auto* topics = new QWidget;
  auto* tl = new QVBoxLayout(topics);
  auto* findTopicRow = new QHBoxLayout;
  findTopicRow->addWidget(new QLabel(find));
  fldFindTopic = new QLineEdit;
  fldFindTopic->setObjectName(QStringLiteral("fldFindTopic"));
  findTopicRow->addWidget(fldFindTopic);
  tl->addLayout(findTopicRow);
  pcTopics = new QTabWidget;
  pcTopics->setObjectName(QStringLiteral("pcTopics"));
  vtC = new QTreeWidget;
  vtC->setObjectName(QStringLiteral("vtC"));
  vtC->setHeaderHidden(true);
  pcTopics->addTab(vtC, T("IDS_CONTENTS_VIEW", "Contents View"));
  vtNav = new QTreeWidget;
  vtNav->setObjectName(QStringLiteral("vtNav"));
  vtNav->setRootIsDecorated(false);
  vtNav->setHeaderLabels({QStringLiteral("HelpID"), T("IDS_TITLE", "Title"), QStringLiteral("Context String")});
  vtNav->headerItem()->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
  pcTopics->addTab(vtNav, T("IDS_NAV_VIEW", "Navigation View"));
  tl->addWidget(pcTopics);
  // The tabs are addressed by position elsewhere: 0 for Topics, 1 for Popups, 2 for Advanced.
  // ShowTypeControls, showEvent and btnOKClick depend on this order.
  pcLink->addTab(topics, T("IDS_TOPICS", "Topics"));

  auto* popups = new QWidget;
  auto* pl = new QVBoxLayout(popups);
  auto* findPopupRow = new QHBoxLayout;
  findPopupRow->addWidget(new QLabel(find));
  fldFindPopup = new QLineEdit;
  fldFindPopup->setObjectName(QStringLiteral("fldFindPopup"));
  findPopupRow->addWidget(fldFindPopup);
  pl->addLayout(findPopupRow);
  vtP = new QTreeWidget;
  vtP->setObjectName(QStringLiteral("vtP"));
  vtP->setRootIsDecorated(false);
  vtP->setSortingEnabled(true);
  vtP->setHeaderLabels({T("IDS_POPUP_TITLE", "Popup Title"), QStringLiteral("HelpID"), QStringLiteral("Context String")});
  pl->addWidget(vtP);
  pcLink->addTab(popups, T("IDS_POPUPS", "Popups"));

  auto* advanced = new QWidget;
  auto* al = new QFormLayout(advanced);
  fldBookmark = new QComboBox;
  fldBookmark->setObjectName(QStringLiteral("fldBookmark"));
  fldBookmark->setMaxVisibleItems(20);
  al->addRow(T("IDS_BOOKMARK", "Anchor") + u':', fldBookmark);
  fldHelpFile = new QLineEdit;
  fldHelpFile->setObjectName(QStringLiteral("fldHelpFile"));
  btnHelpFile = new QToolButton;
  btnHelpFile->setObjectName(QStringLiteral("btnHelpFile"));
  btnHelpFile->setText(QStringLiteral("..."));
  btnHelpFile->setToolTip(T("IDS_LINK_TO_ANOTHER_HELP_FILE", "Link to another Help File:"));
  auto* helpFileRow = new QHBoxLayout;
  helpFileRow->addWidget(fldHelpFile, 1);
  helpFileRow->addWidget(btnHelpFile);
  al->addRow(T("IDS_LINK_TO_ANOTHER_HELP_FILE", "Link to another Help File:"), helpFileRow);
  cbxWindow = new QComboBox;
  cbxWindow->setObjectName(QStringLiteral("cbxWindow"));
  // The blank first entry stands for no window chosen and is the current one until SetValues finds
  // a name.
  cbxWindow->addItem(QString());
  cbxWindow->addItems(windowNames);
  labWindow = new QLabel(T("IDS_WINDOW", "Window") + u':');
  al->addRow(labWindow, cbxWindow);
  fldFrame = new QLineEdit;
  fldFrame->setObjectName(QStringLiteral("fldFrame"));
  al->addRow(T("IDS_FRAME", "Frame") + u':', fldFrame);
  fldHtmlPopupWidth = new QLineEdit;
  fldHtmlPopupWidth->setObjectName(QStringLiteral("fldHtmlPopupWidth"));
  al->addRow(T("IDS_HTML_POPUP_WIDTH", "Html Popup Width:"), fldHtmlPopupWidth);
  xbxURLNewWindow = new QCheckBox(T("IDS_DISPLAY_URL_IN_A_NEW_WINDOW", "Display URL in a New Window"));
  xbxURLNewWindow->setObjectName(QStringLiteral("xbxURLNewWindow"));
  al->addRow(QString(), xbxURLNewWindow);
  pcLink->addTab(advanced, T("IDS_ADVANCED", "Advanced"));
  root->addWidget(pcLink, 1);

  auto* buttons = new QDialogButtonBox;
  btnOK = buttons->addButton(T("IDS_OK", "OK"), QDialogButtonBox::AcceptRole);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = buttons->addButton(T("IDS_CANCEL", "Cancel"), QDialogButtonBox::RejectRole);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  auto* btnHelp = NewHelpButton(this);
  buttons->addButton(btnHelp, QDialogButtonBox::HelpRole);
  InstallWindowHelp(this, {10163, QStringLiteral("TfrmEditLink")}, btnHelp);
  root->addWidget(buttons);
  connect(btnOK, &QPushButton::clicked, this, &TfrmEditLink::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  connect(cbxType, &QComboBox::currentIndexChanged, this, [this] { TypeChanged(); });
  connect(btnHelpFile, &QToolButton::clicked, this, &TfrmEditLink::fldHelpFileButtonClick);
  // The activated signal comes from the author's choice and not from setCurrentIndex, so refilling
  // the box in showEvent does not touch the target.
  connect(cmbRecent, &QComboBox::activated, this, [this](int index) {
    const QString target = cmbRecent->itemData(index, kCsRole).toString();
    if (target.isEmpty()) return;
    cbxType->setCurrentIndex(cmbRecent->itemData(index, kIdRole).toInt());
    fldLinkTo->setText(target);
  });
  connect(vtC, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { PickNode(item, false); });
  connect(vtP, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { PickNode(item, true); });
  connect(vtC, &QTreeWidget::itemDoubleClicked, this, [this] { btnOKClick(); });
  connect(vtNav, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { PickNode(item, false); });
  connect(vtNav, &QTreeWidget::itemDoubleClicked, this, [this] { btnOKClick(); });
  connect(pcTopics, &QTabWidget::currentChanged, this, [this](int index) {
    if (index == 1) LoadNavigationView();
  });
  connect(vtP, &QTreeWidget::itemDoubleClicked, this, [this] { btnOKClick(); });
  // textEdited reports typing but not setText() or clear(), so changes made by code start no
  // search.
  connect(fldFindTopic, &QLineEdit::textEdited, this, &TfrmEditLink::FindTopic);
  connect(fldFindPopup, &QLineEdit::textEdited, this, &TfrmEditLink::FindPopup);
  connect(pcLink, &QTabWidget::currentChanged, this, [this](int index) {
    if (index == 0) fldFindTopic->setFocus();
    else if (index == 1) fldFindPopup->setFocus();
  });

  const int last = IniReadInteger(FIniFile, QStringLiteral("IDE"), QStringLiteral("LinkLastTypeUsed"), 0);
  // A stored type outside 0 to 3 falls back to the topic type.
  cbxType->setCurrentIndex(last >= 0 && last < 4 ? last : 0);
  int height = IniReadInteger(FIniFile, QStringLiteral("Preferences"), QStringLiteral("EditLinkHeight"), 504);
  int width = IniReadInteger(FIniFile, QStringLiteral("Preferences"), QStringLiteral("EditLinkWidth"), 692);
  // Stored sizes below 400 are replaced: a height of 350 becomes 588 and a width of 350 becomes
  // 692. With nothing stored, the dialog opens at 692 by 504.
  if (height < 400) height = 588;
  if (width < 400) width = 692;
  resize(width, height);
  // The place the author left the dialog at, once there is one.
  const int savedTop = IniReadInteger(FIniFile, QStringLiteral("Preferences"), QStringLiteral("EditLinkTop"), -1);
  const int savedLeft = IniReadInteger(FIniFile, QStringLiteral("Preferences"), QStringLiteral("EditLinkLeft"), -1);
  // The default of -1 marks a missing value. Both coordinates must be zero or more, or no place is
  // kept and PlaceOnScreen leaves the position alone.
  if (savedTop >= 0 && savedLeft >= 0) FSavedPlace = QPoint(savedLeft, savedTop);
  labLinkTo->setText(T("IDS_LINK_TOPIC", "Link to the following Topic:"));
}

// Builds the tree from a flat list in reading order. The list parents holds the path to the latest
// item, so its last entry is the parent of an item one level deeper.
void TfrmEditLink::SetContents(const QList<TLinkPageEntry>& pages) {
  FPages = pages;
  // Makes the Navigation View fill again from the new pages the next time its tab is opened.
  FNavigationLoaded = false;
  vtNav->clear();
  vtC->clear();
  QList<QTreeWidgetItem*> parents;
  for (const TLinkPageEntry& page : pages) {
    // A depth can go at most one level below the previous item. For depths 0, 1, 3 the path holds
    // two items at the third page, so 3 becomes 2 and the page goes under the second. A negative
    // depth becomes 0.
    const int depth = std::clamp(page.Depth, 0, int(parents.size()));
    parents.resize(depth);
    auto* item = depth == 0 ? new QTreeWidgetItem(vtC) : new QTreeWidgetItem(parents.last());
    item->setText(0, page.Title);
    item->setData(0, kIdRole, page.Id);
    item->setData(0, kCsRole, page.ContextString);
    parents.append(item);
  }
  vtC->expandAll();
}

void TfrmEditLink::SetPopups(const QList<TLinkPageEntry>& popups) {
  vtP->clear();
  for (const TLinkPageEntry& popup : popups) {
    // Sorting is on for this tree, so the row may move as its texts are set; the item pointer
    // stays valid, where a row number would not.
    auto* item = new QTreeWidgetItem(vtP);
    item->setText(0, popup.Title);
    item->setText(1, popup.HelpID);
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    item->setText(2, popup.ContextString);
    item->setData(0, kIdRole, popup.Id);
    item->setData(0, kCsRole, popup.ContextString);
  }
}

void TfrmEditLink::SetValues(const TLinkDialogValues& values) {
  FFilling = true;
  FSelectedText = values.SelectedText;
  FOriginalTarget = values.OriginalTarget;
  // Kept until showEvent, because the anchor box is filled there, once the topic is known.
  FAnchorToSelect = values.Bookmark;
  // Without a target there is no link whose type could be shown, so the current type stays.
  if (!values.Target.isEmpty()) cbxType->setCurrentIndex(values.Type);
  fldLinkTo->setText(values.Target);
  fldHelpFile->setText(values.HelpFile);
  xbxURLNewWindow->setChecked(values.NewWindow);
  // A window name missing from the list leaves the current choice as it is.
  if (const int at = cbxWindow->findText(values.Window); at >= 0) cbxWindow->setCurrentIndex(at);
  fldFrame->setText(values.Frame);
  fldHtmlPopupWidth->setText(values.PopupWidth);
  FFilling = false;
}

// Reads the controls as they stand, without checking them; btnOKClick passes the result to
// RefuseLinkValues. The selected text and the original target are handed back as SetValues
// received them.
TLinkDialogValues TfrmEditLink::Values() const {
  TLinkDialogValues v;
  // currentIndex() is -1 when nothing is chosen, which becomes type 0.
  v.Type = std::max(0, cbxType->currentIndex());
  v.Target = fldLinkTo->text();
  v.HelpFile = fldHelpFile->text();
  v.Window = cbxWindow->currentText();
  v.NewWindow = xbxURLNewWindow->isChecked();
  v.Frame = fldFrame->text();
  v.Bookmark = fldBookmark->currentText();
  v.PopupWidth = fldHtmlPopupWidth->text().trimmed();
  v.SelectedText = FSelectedText;
  v.OriginalTarget = FOriginalTarget;
  return v;
}

// Runs at each showing. It lists the recent links first, then either finds the row of an existing
// target or asks for a suggestion based on the selected text. ShowTypeControls is called at the
// end because a type that did not change sends no signal to do it.
void TfrmEditLink::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  PlaceOnScreen();
  MainLog().LogMessage(QStringLiteral("TfrmEditLink.FormShow"));
  try {
    FFilling = true;
    cmbRecent->clear();
    for (const TRecentLink& recent : ReadRecentLinks(FIniFile)) {
      cmbRecent->addItem(recent.Target);
      cmbRecent->setItemData(cmbRecent->count() - 1, recent.Type, kIdRole);
      cmbRecent->setItemData(cmbRecent->count() - 1, recent.Target, kCsRole);
    }
    // No entry is chosen until the author picks one (picking sets the type
    // and the target), so the box says what it holds instead of looking empty.
    cmbRecent->setCurrentIndex(-1);
    cmbRecent->setPlaceholderText(cmbRecent->count() > 0
                                      ? T("IDS_RECENT_LINKS_CHOOSE", "Choose one of the links you made recently")
                                      : T("IDS_RECENT_LINKS_NONE", "None yet: every link you make is listed here"));
    MainLog().LogMessage(QStringLiteral("Selecting Topic"));
    if (fldLinkTo->text().isEmpty()) cbxType->setCurrentIndex(ltTopic);
    if (!fldLinkTo->text().isEmpty()) {
      const QString target = fldLinkTo->text();
      if (cbxType->currentIndex() == ltTopic && SelectNodeOf(vtC, target)) {
        pcLink->setCurrentIndex(0);
        // The anchors must be loaded before the search for FAnchorToSelect below, or the box would
        // have nothing to find.
        RefillAnchors(target);
      } else if (cbxType->currentIndex() == ltPopup && SelectNodeOf(vtP, target)) {
        pcLink->setCurrentIndex(1);
      }
      MainLog().LogMessage(QStringLiteral("Loading any previous Bookmarks"));
      if (const int at = fldBookmark->findText(FAnchorToSelect); at >= 0) fldBookmark->setCurrentIndex(at);
    } else {
      MainLog().LogMessage(QStringLiteral("New Jump Helping user..."));
      // The suggestion may be absent, in which case the target stays empty. A suggested target
      // gets its row selected like an existing one, and a topic gets its anchors as well.
      if (const std::optional<TLinkSuggestion> s = SuggestNewLinkTarget(FDm, FSelectedText)) {
        cbxType->setCurrentIndex(s->Type);
        fldLinkTo->setText(s->Target);
        if (s->Type == ltTopic) {
          SelectNodeOf(vtC, s->Target);
          RefillAnchors(s->Target);
        } else if (s->Type == ltPopup) {
          pcLink->setCurrentIndex(1);
          SelectNodeOf(vtP, s->Target);
        }
      }
      fldFindTopic->setFocus();
    }
    FFilling = false;
    ShowTypeControls();
  } catch (const std::exception& e) {
    // Left raised, the flag would make PickNode ignore later clicks in the trees.
    FFilling = false;
    MainLog().LogError(QStringLiteral("frmEditLink.FormShow exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmEditLink::PlaceOnScreen() {
  if (!FSavedPlace) return;
  // On the screen of the window that opened it; a place off that screen (a
  // monitor since unplugged, say) centres the dialog on it instead.
  const QWidget* owner = parentWidget() ? parentWidget()->window() : this;
  QScreen* screen = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // Tests the top left corner alone, so a dialog whose far edge runs past the screen still goes
  // back to its saved place.
  if (area.contains(*FSavedPlace)) {
    move(*FSavedPlace);
  } else {
    // Centres across and limits the saved height. On a 1920 by 1040 screen at 0,0, a 692 by 504
    // dialog saved at 2500,900 goes to x = (1920 - 692) / 2 = 614 and y = min(900, 1039 - 504) =
    // 535. The outer max keeps the top edge on screen when the dialog is taller than the area.
    move(area.left() + (area.width() - width()) / 2, std::max(area.top(), std::min(FSavedPlace->y(), area.bottom() - height())));
  }
}

void TfrmEditLink::fldHelpFileButtonClick() {
  try {
    TDialogRequest request;
    request.kind = TDialogKind::OpenFile;
    request.formName = QStringLiteral("od");
    request.caption = T("IDS_LINK_TO_ANOTHER_HELP_FILE", "Link to another Help File:");
    request.filter = QStringLiteral("Help Files (*.chm / *.hlp)|*.hlp;*.chm");
    request.initialPath = fldHelpFile->text();
    request.owner = this;
    const TDialogAnswer answer = RunDialog(request);
    // A cancelled dialog or an empty answer keeps the help file already entered.
    if (answer.result == mrOk && !answer.text.isEmpty()) fldHelpFile->setText(answer.text);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("fldHelpFileButtonClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmEditLink::TypeChanged() {
  static const char* const kKeys[] = {"IDS_LINK_TOPIC", "IDS_LINK_POPUP", "IDS_LINK_INTERNET", "IDS_LINK_MACRO"};
  static const char* const kEnglish[] = {"Link to the following Topic:", "Link to the following Popup:",
                                         "Link to the following Internet url:", "Use the following WinHelp Macro:"};
  // The clamp keeps an index of -1, an empty choice, from reading before the start of the two
  // arrays.
  const int type = std::clamp(cbxType->currentIndex(), 0, 3);
  labLinkTo->setText(T(kKeys[type], kEnglish[type]));
  ShowTypeControls();
}

void TfrmEditLink::ShowTypeControls() {
  const int type = cbxType->currentIndex();
  const bool internet = type == ltInternet;
  xbxURLNewWindow->setVisible(internet);
  cbxWindow->setVisible(!internet);
  labWindow->setVisible(!internet);
  // An address or a macro is typed, not picked: the pages to click on and the
  // words that ask for a click are shown only for topic and popup links.
  // Tabs a caller hid (a topic picker shows no popups) stay hidden.
  const bool page = type == ltTopic || type == ltPopup;
  labClickBelow->setVisible(page);
  // FPageTabsShown is both memory and flag: while it holds entries, the page tabs are hidden.
  // Going from Internet to Macro therefore hides nothing twice, and going back to a page type
  // restores exactly the tabs noted here.
  if (!page && FPageTabsShown.isEmpty()) {
    for (int tab : {0, 1})
      if (pcLink->isTabVisible(tab)) FPageTabsShown << tab;
    for (int tab : FPageTabsShown) pcLink->setTabVisible(tab, false);
  } else if (page && !FPageTabsShown.isEmpty()) {
    for (int tab : FPageTabsShown) pcLink->setTabVisible(tab, true);
    FPageTabsShown.clear();
    // Reached only when the tabs come back, as from Macro to Popup. Between Topic and Popup the
    // open tab stays, so showEvent switches tabs itself.
    const int wanted = type == ltPopup ? 1 : 0;
    if (pcLink->isTabVisible(wanted)) pcLink->setCurrentIndex(wanted);
  }
}

// Selects the first row whose context string is equal, case included, and returns false when there
// is none. The argument should not be empty: contents rows without a page of their own hold an
// empty context string and would match.
bool TfrmEditLink::SelectNodeOf(QTreeWidget* tree, const QString& contextString) {
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    if ((*it)->data(0, kCsRole).toString() == contextString) {
      // The old value is saved and restored rather than set to false, since showEvent and
      // LoadNavigationView call this with the flag already raised. Raising it stops setCurrentItem
      // from reaching PickNode, which would rewrite the target and refill the anchors.
      const bool filling = FFilling;
      FFilling = true;
      tree->setCurrentItem(*it);
      tree->scrollToItem(*it);
      FFilling = filling;
      return true;
    }
  }
  return false;
}

void TfrmEditLink::PickNode(QTreeWidgetItem* item, bool popup) {
  // The item is null when a tree loses its current row, as it does in NothingFound.
  if (!item || FFilling) return;
  const QString cs = item->data(0, kCsRole).toString();
  // A heading without a page cannot be linked to, so clicking it keeps the earlier target.
  if (cs.isEmpty()) return;
  fldLinkTo->setText(cs);
  cbxType->setCurrentIndex(popup ? ltPopup : ltTopic);
  // The box may still hold anchors of an earlier topic, and Values would hand one of them out with
  // the popup.
  if (popup) fldBookmark->clear();
  else RefillAnchors(cs);
}

void TfrmEditLink::LoadNavigationView() {
  if (FNavigationLoaded) return;
  try {
    // Set before events are processed below, so a second call during the fill returns at once.
    FNavigationLoaded = true;
    // The first fill takes a moment on a large project: a notice says so
    // while it runs and goes when it is done.
    TfrmNotice notice(this);
    notice.setWindowTitle(T("IDS_NOTICE", "Notice"));
    notice.FormShow();
    notice.show();
    // Lets the notice paint before the long loop. User input is held back, so nothing can be
    // clicked while the view is half filled.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const bool filling = FFilling;
    FFilling = true;
    // With sorting on, rows would be put in order again and again while they are being filled; it
    // is switched on once afterwards.
    vtNav->setSortingEnabled(false);
    // Every page of the contents that can be linked to, headings without a
    // page of their own left out.
    for (const TLinkPageEntry& page : FPages) {
      if (page.ContextString.isEmpty()) continue;
      auto* row = new TNavigationRow(vtNav);
      row->setText(0, page.HelpID);
      row->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
      row->setText(1, page.Title);
      row->setText(2, page.ContextString);
      row->setData(0, kIdRole, page.Id);
      row->setData(0, kCsRole, page.ContextString);
    }
    vtNav->setSortingEnabled(true);
    vtNav->sortByColumn(1, Qt::AscendingOrder);
    vtNav->resizeColumnToContents(0);
    vtNav->header()->resizeSection(1, std::max(200, vtNav->header()->sectionSize(1)));
    // Shows the row of a target chosen before this tab was opened, without changing the target.
    if (cbxType->currentIndex() == ltTopic) SelectNodeOf(vtNav, fldLinkTo->text());
    FFilling = filling;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("LoadVNavTree exception: ") + QString::fromUtf8(e.what()));
  }
}

QTreeWidget* TfrmEditLink::TopicTree() const { return pcTopics->currentIndex() == 1 ? vtNav : vtC; }

void TfrmEditLink::RefillAnchors(const QString& contextString) {
  fldBookmark->clear();
  // Being the first entry in an empty box, it becomes the current one, so a newly picked topic is
  // linked without an anchor.
  fldBookmark->addItem(QString());  // the top of the page
  fldBookmark->addItems(AnchorNamesOfTopic(FDm, contextString));
}

void TfrmEditLink::FindTopic(const QString& text) {
  if (text.isEmpty()) return;
  const QString wanted = SmallAtoZ(text);
  QTreeWidget* tree = TopicTree();
  const int title = tree == vtNav ? 1 : 0;
  // Starts at the current row itself and does not wrap round. With Index followed by Install, "in"
  // finds Index, "ind" stays on it, and "ins" moves on to Install.
  QTreeWidgetItemIterator it(tree->currentItem() ? QTreeWidgetItemIterator(tree->currentItem()) : QTreeWidgetItemIterator(tree));
  for (; *it; ++it) {
    if (SmallAtoZ((*it)->text(title).left(text.size())) == wanted) {
      // FFilling is not raised here, so the new current row reaches PickNode and becomes the link
      // target while the author types.
      tree->setCurrentItem(*it);
      tree->scrollToItem(*it);
      fldFindTopic->setFocus();
      return;
    }
  }
  NothingFound(tree, fldFindTopic);
}

void TfrmEditLink::FindPopup(const QString& text) {
  if (text.isEmpty()) return;
  QTreeWidgetItemIterator it(vtP->currentItem() ? QTreeWidgetItemIterator(vtP->currentItem()) : QTreeWidgetItemIterator(vtP));
  for (; *it; ++it) {
    // Unlike FindTopic this respects case: "tip" does not find the popup "Tips".
    if ((*it)->text(0).startsWith(text)) {
      vtP->setCurrentItem(*it);
      vtP->scrollToItem(*it);
      fldFindPopup->setFocus();
      return;
    }
  }
  NothingFound(vtP, fldFindPopup);
}

// A find text no title begins with picks nothing: the page an earlier letter
// found is no longer what the author asks for, so it is neither shown as
// chosen nor linked by OK (which then asks for a page). The next letters
// search from the top again.
void TfrmEditLink::NothingFound(QTreeWidget* tree, QLineEdit* findField) {
  const bool filling = FFilling;
  FFilling = true;
  tree->clearSelection();
  tree->setCurrentItem(nullptr);
  FFilling = filling;
  const int type = cbxType->currentIndex();
  // An Internet address or a macro was typed by hand and does not come from a tree, so it is kept.
  if (type == ltTopic || type == ltPopup) {
    fldLinkTo->clear();
    fldBookmark->clear();
  }
  findField->setFocus();
}

// Size and place are stored before the check, so they are kept even when the values are refused.
// The last type and the recent link are stored after it, so a refused target does not enter the
// recent list.
void TfrmEditLink::btnOKClick() {
  try {
    IniWriteInteger(FIniFile, QStringLiteral("Preferences"), QStringLiteral("EditLinkHeight"), height());
    IniWriteInteger(FIniFile, QStringLiteral("Preferences"), QStringLiteral("EditLinkWidth"), width());
    // x() and y() include the window frame, as move() in PlaceOnScreen does, so the dialog does
    // not creep each time it is reopened.
    IniWriteInteger(FIniFile, QStringLiteral("Preferences"), QStringLiteral("EditLinkTop"), y());
    IniWriteInteger(FIniFile, QStringLiteral("Preferences"), QStringLiteral("EditLinkLeft"), x());
    const TLinkDialogValues v = Values();
    // Returns the key of the reason, or an empty string when the link is acceptable. Two keys have
    // their own texts below; any other takes the popup width text.
    const QString refused = RefuseLinkValues(FDm, v.Type, v.Target, v.HelpFile, v.PopupWidth);
    if (!refused.isEmpty()) {
      QString text;
      if (refused == u"IDS_SELECT_TOPIC_LINK")
        // This dialog chooses its page from the list, not with an ellipsis button.
        text = T("IDS_SELECT_TOPIC_FOR_LINK",
                 "Please select the Topic to link this text to: click it in the list, or type the start of its title "
                 "in the Find box. Thank you.");
      else if (refused == u"IDS_SELECT_CONTEXT_STRING")
        text = T("IDS_SELECT_CONTEXT_STRING",
                 "Each page has a unique id called a Context String that allows you to link to it. Please click on a "
                 "Topic or Popup to select and use that Context String, or if you are creating an Internet link, "
                 "select Internet as your link type. Thank you.");
      else
        text = T("IDS_POPUP_WIDTH_NOT_A_NUMBER", "The width of HTML popups must be a whole number of pixels, such as 250.");
      // The key must name the text really shown, and the first case shows a different text from
      // the one its reason is named after.
      const QString shownKey = refused == u"IDS_SELECT_TOPIC_LINK" ? QStringLiteral("IDS_SELECT_TOPIC_FOR_LINK") : refused;
      ShowMessageBox(T("IDS_WARNING", "Warning"), text, MB_OK | MB_ICONWARNING, this, shownKey);
      if (refused == u"IDS_POPUP_WIDTH_NOT_A_NUMBER") {
        // The width field is on the Advanced tab, which has to be in front before the field can
        // take the focus.
        pcLink->setCurrentIndex(2);
        fldHtmlPopupWidth->setFocus();
      } else {
        fldLinkTo->setFocus();
      }
      return;
    }
    IniWriteInteger(FIniFile, QStringLiteral("IDE"), QStringLiteral("LinkLastTypeUsed"), v.Type);
    RememberRecentLink(FIniFile, v.Type, v.Target);
    accept();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("frmEditLink.btnOKClick exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zeruzi
