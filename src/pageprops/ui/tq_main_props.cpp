// tq_main_props.cpp
//
// The panel form: its five tabs with their light-blue margins, captions,
// which tabs a topic or a popup shows, and the shared writers every tab uses
// (the page row, the page store).
#include "pageprops/ui/tq_main_props.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/ui_texts.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// A tab's content inside the 10-pixel margin in the tab sheets' colour.
QWidget* Sheet(const char* name, QWidget* content) {
  // The sheet has no parent yet; the later addTab call hands it to pcProperties. Adding content to
  // the layout makes the sheet its parent, so the whole tab is freed together with the panel.
  auto* sheet = new QWidget;
  sheet->setObjectName(QString::fromLatin1(name));
  // Qt fills a plain child widget with its palette's Window colour when auto-fill is on; without
  // this the colour set below would not show in the margin.
  sheet->setAutoFillBackground(true);
  QPalette palette = sheet->palette();
  palette.setColor(QPalette::Window, QColor(0xCD, 0xE6, 0xFF));
  sheet->setPalette(palette);
  auto* layout = new QVBoxLayout(sheet);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->addWidget(content);
  return sheet;
}

// Puts a panel into a plain named container. The container has zero margins, so the inset the
// author sees is the 10 pixels of Sheet and is not added twice.
QWidget* Parent(const char* name, QWidget* panel) {
  auto* parent = new QWidget;
  parent->setObjectName(QString::fromLatin1(name));
  auto* layout = new QVBoxLayout(parent);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(panel);
  return parent;
}

}  // namespace

// Builds the panel in a fixed order: controls first, then tabs, then signals, then captions. The
// parameter pageHost is moved from in the initialiser list, so code here has to use the member
// host instead.
TfrmMainProps::TfrmMainProps(Tdm& dataModule, TPagePropsHost pageHost, QWidget* parent)
    : QWidget(parent), dm(dataModule), host(std::move(pageHost)) {
  setObjectName(QStringLiteral("frmMainProps"));
  pnlHTProps = new QWidget(this);
  pnlHTProps->setObjectName(QStringLiteral("pnlHTProps"));
  auto* layout = new QVBoxLayout(pnlHTProps);
  layout->setContentsMargins(0, 0, 0, 0);
  pcProperties = new QTabWidget(pnlHTProps);
  pcProperties->setObjectName(QStringLiteral("pcProperties"));
  pcProperties->setStyleSheet(QStringLiteral("QTabBar::tab { color: navy; min-height: 19px; padding: 2px 8px; }"
                                             "QTabBar::tab:selected { font-weight: bold; }"));
  layout->addWidget(pcProperties);

  // The control pointers in the header have no initial value, so each Build method must have run
  // before the Connect methods or LoadInternationalStrings touch its controls.
  pnlGeneral = BuildGeneral();
  pnlGeneralParent = Parent("pnlGeneralParent", pnlGeneral);
  pnlHtmlHelp = BuildHtmlHelp();
  pnlHtmlHelpParent = Parent("pnlHtmlHelpParent", pnlHtmlHelp);
  pnlWinHelp = BuildWinHelp();
  pnlWinHelpParent = Parent("pnlWinHelpParent", pnlWinHelp);
  tsPPGeneral = Sheet("tsPPGeneral", pnlGeneralParent);
  tsPPHtml = Sheet("tsPPHtml", pnlHtmlHelpParent);
  tsWinHelp = Sheet("tsWinHelp", pnlWinHelpParent);
  tsConditions = Sheet("tsConditions", BuildConditions());
  tsKeywords = Sheet("tsKeywords", BuildKeywords());
  pcProperties->addTab(tsPPGeneral, QStringLiteral("General"));
  pcProperties->addTab(tsPPHtml, QStringLiteral("HtmlHelp"));
  pcProperties->addTab(tsWinHelp, QStringLiteral("WinHelp"));
  pcProperties->addTab(tsConditions, QStringLiteral("Conditions"));
  pcProperties->addTab(tsKeywords, QStringLiteral("Keywords"));
  pcProperties->setCurrentWidget(tsPPGeneral);
  // Keywords are queried when their tab comes to the front, not on each page load.
  // LoadTopicProperties runs the same query itself when that tab is already in front, because no
  // tab change would trigger it then.
  connect(pcProperties, &QTabWidget::currentChanged, this, [this] {
    if (pcProperties->currentWidget() == tsKeywords) LoadKeywords();
  });
  ConnectGeneral();
  ConnectOutputs();
  ConnectConditions();
  // Comes last because it writes to controls of all five tabs. Texts given while building serve as
  // defaults for several of the lookups.
  LoadInternationalStrings();
}

// Replaces the built-in captions with those of the current interface language. One try covers the
// whole method, so if a lookup throws, the captions after it keep the text they had and the
// failure is just logged.
void TfrmMainProps::LoadInternationalStrings() {
  try {
    const auto text = [](const char* key) { return GetUIText(QString::fromLatin1(key)); };
    // Field labels get their colon here, so the translated texts are expected without one; check
    // boxes, buttons and tabs go through the plain lookup.
    const auto label = [&text](const char* key) { return text(key) + QLatin1Char(':'); };
    pcProperties->setTabText(pcProperties->indexOf(tsPPGeneral), text("IDS_GENERAL"));
    pcProperties->setTabText(pcProperties->indexOf(tsPPHtml), QStringLiteral("HtmlHelp"));
    pcProperties->setTabText(pcProperties->indexOf(tsWinHelp), QStringLiteral("WinHelp"));
    pcProperties->setTabText(pcProperties->indexOf(tsConditions), text("IDS_CONDITIONS"));
    pcProperties->setTabText(pcProperties->indexOf(tsKeywords), text("IDS_KEYWORDS"));
    labTitle->setText(label("IDS_TITLE"));
    labPageType->setText(label("IDS_PAGE_TYPE"));
    labLastUpdated->setText(label("IDS_LAST_UPDATED"));
    labCS->setText(label("IDS_CONTEXT_STRING"));
    xbxGhost->setText(text("IDS_GHOST_TOPIC_NOTE"));
    xbxLock->setText(text("IDS_LOCK_THIS_PAGE"));
    grpExcludes->setTitle(text("IDS_EXCLUDE_COMPILING_TO_THESE_FORMATS"));
    // The indexes follow the order listed at xbxExcludes in the header. Boxes 0, 1 and 5
    // (HtmlHelp, WinHelp and PDF) are skipped and keep the text they were built with.
    xbxExcludes[2]->setText(text("IDS_WEBSITE_HELP"));
    xbxExcludes[3]->setText(text("IDS_PRINTABLE_DOCUMENT"));
    xbxExcludes[4]->setText(text("IDS_RTF_DOCUMENT"));
    xbxExcludes[6]->setText(text("IDS_POCKETPC_HELP"));
    xbxExcludes[7]->setText(GetUITextOrDefault(QStringLiteral("IDS_WXWIDGETS_HELP"), xbxExcludes[7]->text()));
    // These group boxes have no member pointer, so they are found by object name; renaming
    // grpContents where it is built would silently leave them untranslated.
    for (QGroupBox* contents : tsPPHtml->findChildren<QGroupBox*>(QStringLiteral("grpContents")))
      contents->setTitle(label("IDS_CONTENTS"));
    btnAddKeyword->setText(GetUITextOrDefault(QStringLiteral("IDS_ADD_KEYWORD_BUTTON"), btnAddKeyword->text()));
    btnDeleteKeyword->setText(GetUITextOrDefault(QStringLiteral("IDS_DELETE"), btnDeleteKeyword->text()));
    btnAddKeyword->setToolTip(text("IDS_ADD_PAGE_KEYWORD_HINT"));
    btnDeleteKeyword->setToolTip(text("IDS_DELETE_PAGE_KEYWORD_HINT"));
    labListAllKeywords->setText(text("IDS_TOPIC_USES_THESE_KEYWORDS"));
    xbxDocNoNewPage->setText(text("IDS_PROP_DO_NOT_START_TOPIC_DOC_NEW_PAGE"));
    xbxAutoLinkIgnoreThisPage->setText(text("IDS_TELL_AUTOLINKING_TO_IGNORE_THIS_PAGE"));
    btnCheckAll->setText(GetUITextOrDefault(QStringLiteral("IDS_CHECK_ALL"), QStringLiteral("Check All")));
    xbxHeadingIsEditable->setText(text("IDS_EDITABLE_HEADING"));
    grpPPBackColor->setTitle(text("IDS_OVERRIDE_BACK_COLOR"));
    grpPPBackImage->setTitle(text("IDS_OVERRIDE_BACK_IMAGE"));
    grpPPExternal->setTitle(text("IDS_EXTERNAL_FILE"));
    mnuPopAdd->setText(GetUITextOrDefault(QStringLiteral("IDS_ADD_TO_THIS_PAGE"), QStringLiteral("Add to this Page")));
    mnuPopAddBelow->setText(GetUITextOrDefault(QStringLiteral("IDS_ADD_TO_THIS_PAGE_AND_BELOW"), mnuPopAddBelow->text()));
    mnuPopAddtoAllPages->setText(GetUITextOrDefault(QStringLiteral("IDS_ADD_TO_ALL_PAGES"), mnuPopAddtoAllPages->text()));
    mnuPopRemove->setText(GetUITextOrDefault(QStringLiteral("IDS_REMOVE_FROM_THIS_PAGE"), mnuPopRemove->text()));
    mnuPopRemoveBelow->setText(
        GetUITextOrDefault(QStringLiteral("IDS_REMOVE_FROM_THIS_PAGE_AND_BELOW"), mnuPopRemoveBelow->text()));
    mnuPopRemoveAll->setText(GetUITextOrDefault(QStringLiteral("IDS_REMOVE_FROM_ALL_PAGES"), mnuPopRemoveAll->text()));
    btnRefresh->setText(GetUITextOrDefault(QStringLiteral("IDS_REFRESH_ALL_PAGES"), QStringLiteral("Refresh All Pages")));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmMainProps.LoadInternationalStrings exception: ") + QString::fromUtf8(e.what()));
  }
}

bool TfrmMainProps::IsTopic() const { return !host.ShowingTopic || host.ShowingTopic(); }

void TfrmMainProps::ShowTabsFor(bool topic) {
  // A popup keeps Conditions in front, or else shows General.
  if (!topic && pcProperties->currentWidget() != tsConditions) pcProperties->setCurrentWidget(tsPPGeneral);
  // The front tab was changed before this point, so a popup does not hide the current tab and
  // leave QTabWidget to pick a replacement. Calling with true brings the three tabs back without
  // changing the one in front.
  pcProperties->setTabVisible(pcProperties->indexOf(tsPPHtml), topic);
  pcProperties->setTabVisible(pcProperties->indexOf(tsWinHelp), topic);
  pcProperties->setTabVisible(pcProperties->indexOf(tsKeywords), topic);
}

// Shows a topic from two sources: the prepared values fill most of General, while the Load methods
// fetch the rest. FLoading tells the handler of vtCon that changes come from code and not from the
// author. Errors are caught and logged so that the flag is still reset at the end.
void TfrmMainProps::LoadTopicProperties(const TTopicPanelValues& values) {
  FLoading = true;
  try {
    ShowTabsFor(true);
    fldPPTitle->setText(values.Title);
    // This field must be filled before LoadKeywords runs below, since the keyword query takes its
    // key from the text shown here.
    fldPPCS->setText(values.ContextString);
    fldPPHelpID->setText(values.HelpID);
    fldPPLastUpdated->setText(values.LastUpdated);
    fldPPPageType->clear();
    // A page of type "I" gets a list with that single entry, so it can't be turned into a topic or
    // heading; the other pages can choose between those two.
    if (values.PageType == QLatin1String("I")) {
      fldPPPageType->addItem(GetUIText(QStringLiteral("IDS_MERGE")), QStringLiteral("I"));
      fldPPPageType->setCurrentIndex(0);
    } else {
      fldPPPageType->addItem(GetUIText(QStringLiteral("IDS_TOPIC")), QStringLiteral("T"));
      fldPPPageType->addItem(GetUIText(QStringLiteral("IDS_HEADING")), QStringLiteral("H"));
      // The indexes match the two items just added: "T" gives 0 and "H" gives 1. Another value
      // gives -1, which leaves the box without a selection rather than showing a wrong type.
      fldPPPageType->setCurrentIndex(values.PageType == QLatin1String("T") ? 0
                                     : values.PageType == QLatin1String("H") ? 1 : -1);
    }
    // Exclusions and the check boxes are paired by index, so both must keep the same order and
    // Exclusions needs an entry for each of the eight boxes.
    for (size_t i = 0; i < xbxExcludes.size(); ++i) xbxExcludes[i]->setChecked(values.Exclusions[i]);
    btnCheckAll->setText(values.AllExcluded
                             ? GetUITextOrDefault(QStringLiteral("IDS_UNCHECK_ALL"), QStringLiteral("Un-check All"))
                             : GetUITextOrDefault(QStringLiteral("IDS_CHECK_ALL"), QStringLiteral("Check All")));
    xbxLock->setChecked(values.Locked);
    xbxGhost->setChecked(values.Ghost);
    // Keeps the index within the pictures 0 to 42: -1 becomes 0, 7 stays 7 and 50 becomes 42.
    fldPPImage->setCurrentIndex(values.ImageIndex < 0 ? 0 : std::min(values.ImageIndex, 42));
    xbxHeadingIsEditable->setChecked(values.HeadingEditable);
    fldPPBrowseName->setText(values.BrowseName);
    fldPPBrowseID->setText(values.BrowseID);
    LoadGeneralFlags(true);
    LoadHtmlHelp(true);
    LoadWinHelp(true);
    LoadPageConditions();
    if (pcProperties->currentWidget() == tsKeywords) LoadKeywords();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("LoadTopicProperties exception: ") + QString::fromUtf8(e.what()));
  }
  FLoading = false;
}

// Popups are read straight from their row instead of from prepared values. When PageRow finds
// none, the General fields are left as they were, while LoadPageConditions still runs and shows an
// empty list.
void TfrmMainProps::LoadPopupProperties() {
  FLoading = true;
  try {
    ShowTabsFor(false);
    zdb::TDataSet* row = PageRow();
    if (row) {
      fldPPTitle->setText(row->FieldByName(QStringLiteral("Title")).AsString());
      fldPPCS->setText(row->FieldByName(QStringLiteral("ContextString")).AsString());
      fldPPHelpID->setText(row->FieldByName(QStringLiteral("HelpID")).AsString());
      fldPPLastUpdated->setText(row->FieldByName(QStringLiteral("ModifiedDateTime")).AsString());
      fldPPPageType->clear();
      fldPPPageType->addItem(GetUIText(QStringLiteral("IDS_POPUP")), QStringLiteral("P"));
      fldPPPageType->setCurrentIndex(0);
      // The column names stand in the same order as xbxExcludes, for example index 2 is the
      // website box. A new format has to be added at the same position in both.
      const char* const flags[] = {"ExcludeHtmlHelp", "ExcludeWinHelp", "ExcludeWebsiteHelp", "ExcludePrintable",
                                   "ExcludeRTF",      "ExcludePDF",     "ExcludePocketPC",    "ExcludeWxWidgets"};
      for (size_t i = 0; i < xbxExcludes.size(); ++i) {
        // FindField may give null for a column the popup row lacks. The box is then cleared and
        // disabled, so the author can't set an exclusion that has nowhere to be stored.
        zdb::TField* field = row->FindField(QString::fromLatin1(flags[i]));
        xbxExcludes[i]->setChecked(field && field->AsBoolean());
        xbxExcludes[i]->setEnabled(field != nullptr);
      }
      xbxLock->setChecked(row->FieldByName(QStringLiteral("Completed")).AsBoolean());
    }
    LoadGeneralFlags(false);
    LoadPageConditions();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("LoadLocalPageProperties exception: ") + QString::fromUtf8(e.what()));
  }
  FLoading = false;
}

// Finds the row that reads and writes of the shown page go through, or null when there is none,
// which callers must check. For a popup this may move the cursor of dm.dsP, which other code
// shares.
zdb::TDataSet* TfrmMainProps::PageRow() {
  if (IsTopic()) return dm.qT && dm.qT->Active() && !dm.qT->IsEmpty() ? dm.qT : nullptr;
  zdb::TDataSet& rows = *dm.dsP;
  const int id = host.LoadedPageId ? host.LoadedPageId() : I_CURRENT_POPUP_ID;
  if (!rows.Active()) return nullptr;
  // Locate runs only when the cursor is elsewhere: at ID 7 with 7 wanted the row is used as it
  // stands, with 12 wanted the cursor moves. An ID that is not found gives null, so a wrong popup
  // is not edited.
  if (rows.FieldByName(QStringLiteral("ID")).AsInteger() != id && !rows.Locate(QStringLiteral("ID"), id)) return nullptr;
  return &rows;
}

// Returns false both when there is no row, which passes without a message, and when the write
// fails, which is logged and shown to the author.
bool TfrmMainProps::WriteRow(const QString& field, const QVariant& value) {
  zdb::TDataSet* row = PageRow();
  if (!row) return false;
  try {
    // A row already being edited or inserted is not put into edit mode again; the Post below then
    // stores its other pending fields along with this one.
    if (row->State() != zdb::DsState::Edit && row->State() != zdb::DsState::Insert) row->Edit();
    row->FieldByName(field).SetValue(value);
    row->Post();
    return true;
  } catch (const std::exception& e) {
    // Drops the rejected value so the shared dataset is not left in edit mode. If Edit itself
    // threw, there is nothing to cancel and the state check skips it.
    if (row->State() == zdb::DsState::Edit) row->Cancel();
    MainLog().LogError(QStringLiteral("Writing %1 exception: ").arg(field) + QString::fromUtf8(e.what()));
    ShowCommandFailure(e);
    return false;
  }
}

// The value must be in the store before the host is called, because the callback writes the store
// as a whole into the page's row.
void TfrmMainProps::StoreItem(int index, const QString& text) {
  dm.SetPageProjectProperty(index, text);
  if (host.ForcePagePropertiesToBeSaved) host.ForcePagePropertiesToBeSaved();
}

// Puts the exception's text into the message for a failed change. It only reports; undoing the
// change is up to the caller and must have happened before.
void TfrmMainProps::ShowCommandFailure(const std::exception& e) {
  TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_PAGE_CHANGE_ROLLED_BACK"),
                       QString::fromUtf8(e.what()), MB_OK | MB_ICONWARNING, host.owner);
}

void TfrmMainProps::EnableOutputPageProperties(bool enabled) {
  FOutputsEnabled = enabled;
  const QColor colour = enabled ? QColor(Qt::white) : palette().color(QPalette::Button);
  const QList<QWidget*> fields = {fldPPImage,  fldPPWindow,     fldPPAlt,        fldPPFrame,      fldPP32HelpFile,
                                  fldPP32Window, fldPP32Macro,  fldPPBrowseName, fldPPBrowseID,   fldPPAFootnote,
                                  fldPPBFootnote, fldPPTopicMacro, fldPPCustomChar, fldPPCustomText, fldPPBackImage,
                                  fldPPExternalFile};
  for (QWidget* field : fields) {
    field->setEnabled(enabled);
    QPalette p = field->palette();
    // Both roles are set because the list mixes line edits, which draw on Base, with combo boxes,
    // which may draw on Button.
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Button, colour);
    field->setPalette(p);
  }
  // Disabling a group box also disables the controls inside it, so those need no entry of their
  // own here.
  for (QWidget* w : std::initializer_list<QWidget*>{xbxHeadingIsEditable, grpPPBackColor, grpPPBackImage, grpPPExternal,
                                                     btnPP32HelpFile})
    w->setEnabled(enabled);
}

void TfrmMainProps::ShowHeadingIsEditable(bool visible) { xbxHeadingIsEditable->setVisible(visible); }

void TfrmMainProps::EnableKeywordButtons(bool enabled) {
  btnAddKeyword->setEnabled(enabled);
  btnDeleteKeyword->setEnabled(enabled);
}

// Rebuilds both window lists after the project's windows changed and keeps each box's choice where
// the name still exists. The stored page value is not touched here.
void TfrmMainProps::RefreshPageWindowLists(const QStringList& names) {
  for (QComboBox* box : {fldPPWindow, fldPP32Window}) {
    const QString current = box->currentText();
    // Without the blocker, clearing and reselecting would announce index changes that the author
    // did not make. It ends with each pass of the loop.
    const QSignalBlocker block(box);
    box->clear();
    box->addItem(QString());
    box->addItems(names);
    // The blank entry holds index 0, so with the names "main" and "second" a box showing "second"
    // returns to index 2. A name no longer in the list gives -1 and leaves nothing selected.
    box->setCurrentIndex(box->findText(current));
  }
}

}  // namespace zeruzi
