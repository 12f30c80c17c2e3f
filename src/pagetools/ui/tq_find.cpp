// tq_find.cpp
#include "pagetools/ui/tq_find.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "pages/page_documents.h"
#include "pages/page_editor_core.h"
#include "pagetools/tool_queries.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/richview/richviewedit.h"
#include "platform/ui/modal.h"

namespace zeruzi {

namespace {

// Drives the modeless find and replace dialog: text search in the open editors and across stored
// pages, look-ups by title, context string or help ID, replacement inside tags, and search in the
// translation string grids. The dialog reaches pages, editors and grids through Host, and a
// missing callback narrows a search or ends it. ShowFor must open each session, because it resets
// the cancel flag, counters and remembered results that the handlers share. Long walks pump events
// between pages, so Cancel can set CancelRequested while a handler is still running. Handlers
// catch exceptions and log them.
QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Auto-default is switched off because a QDialog otherwise lets the focused push button take over
// the Enter key; here the default button is chosen per tab.
QPushButton* Button(const QString& name, const QString& caption, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

// Hands the widget back, so creating, naming and assigning it fit in one expression.
template <typename T>
T* Named(T* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

}  // namespace

TfrmFind::TfrmFind(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmFind"));
  InstallWindowHelp(this, {0, QStringLiteral("TfrmFind")});
  setWindowTitle(QStringLiteral("Find"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setModal(false);
  auto* root = new QVBoxLayout(this);
  pc = Named(new QTabWidget(this), "pc");
  root->addWidget(pc);

  // Search Help Text
  tsHelpText = Named(new QWidget, "tsHelpText");
  {
    auto* grid = new QGridLayout(tsHelpText);
    labFindWhat = Named(new QLabel(QStringLiteral("Find what:")), "labFindWhat");
    fldFind = Named(new QLineEdit, "fldFind");
    labReplace = Named(new QLabel(QStringLiteral("Replace with:")), "labReplace");
    fldReplace = Named(new QLineEdit, "fldReplace");
    // The label and field share one container so that ShowFor can hide the whole replace row by
    // hiding a single widget.
    pnlReplace = Named(new QWidget, "pnlReplace");
    auto* replaceRow = new QHBoxLayout(pnlReplace);
    replaceRow->setContentsMargins(0, 0, 0, 0);
    replaceRow->addWidget(labReplace);
    replaceRow->addWidget(fldReplace, 1);
    xbxWholeWord = Named(new QCheckBox(QStringLiteral("Match whole word only")), "xbxWholeWord");
    xbxMatchCase = Named(new QCheckBox(QStringLiteral("Match case")), "xbxMatchCase");
    xbxJustCurrentTopic = Named(new QCheckBox(QStringLiteral("Just the current Topic")), "xbxJustCurrentTopic");
    xbxJustCurrentTopic->setChecked(true);
    grpDirection = Named(new QGroupBox(QStringLiteral("Direction")), "grpDirection");
    rbtnUp = Named(new QRadioButton(QStringLiteral("Up")), "rbtnUp");
    rbtnDown = Named(new QRadioButton(QStringLiteral("Down")), "rbtnDown");
    rbtnDown->setChecked(true);
    auto* dir = new QHBoxLayout(grpDirection);
    dir->addWidget(rbtnUp);
    dir->addWidget(rbtnDown);
    btnFindNext = Button(QStringLiteral("btnFindNext"), QStringLiteral("Find &Next"), tsHelpText);
    // Starts disabled because the field starts empty; the textChanged connection further down
    // keeps the two in step.
    btnFindNext->setEnabled(false);
    btnReplace = Button(QStringLiteral("btnReplace"), QStringLiteral("&Replace"), tsHelpText);
    btnReplaceAll = Button(QStringLiteral("btnReplaceAll"), QStringLiteral("Replace &All"), tsHelpText);
    btnCancel = Button(QStringLiteral("btnCancel"), QStringLiteral("&Cancel"), tsHelpText);
    auto* findRow = new QHBoxLayout;
    findRow->addWidget(labFindWhat);
    findRow->addWidget(fldFind, 1);
    grid->addLayout(findRow, 0, 0);
    grid->addWidget(pnlReplace, 1, 0);
    auto* options = new QVBoxLayout;
    options->addWidget(xbxWholeWord);
    options->addWidget(xbxMatchCase);
    options->addWidget(xbxJustCurrentTopic);
    auto* lower = new QHBoxLayout;
    lower->addLayout(options);
    lower->addWidget(grpDirection);
    grid->addLayout(lower, 2, 0);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {btnFindNext, btnReplace, btnReplaceAll, btnCancel}) buttons->addWidget(b);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 1, 3, 1);
  }
  pc->addTab(tsHelpText, QStringLiteral("Search Help Text"));

  // Search Other Fields
  tsOther = Named(new QWidget, "tsOther");
  {
    auto* grid = new QGridLayout(tsOther);
    labLook = Named(new QLabel(QStringLiteral("Look in this Field:")), "labLook");
    fldField = Named(new QComboBox, "fldField");
    // These texts are also keys: btnFindNextFieldClick compares the current text with them to
    // choose the table and column. Translating them here without changing that comparison would
    // send every title search to the help ID branch.
    fldField->addItems({QStringLiteral("Topic Title"), QStringLiteral("Popup Title"), QStringLiteral("Context String"),
                        QStringLiteral("HelpID")});
    labFindField = Named(new QLabel(QStringLiteral("Find what:")), "labFindWhatField");
    fldFindField = Named(new QLineEdit, "fldFindField");
    xbxFieldPartial = Named(new QCheckBox(QStringLiteral("Partial match")), "xbxFieldPartial");
    btnFindNextField = Button(QStringLiteral("btnFindNextField"), QStringLiteral("Find &Next"), tsOther);
    btnFindNextField->setEnabled(false);
    btnCan = Button(QStringLiteral("btnCan"), QStringLiteral("&Cancel"), tsOther);
    grid->addWidget(labLook, 0, 0);
    grid->addWidget(fldField, 0, 1);
    grid->addWidget(labFindField, 1, 0);
    grid->addWidget(fldFindField, 1, 1);
    grid->addWidget(xbxFieldPartial, 2, 1);
    grid->addWidget(btnFindNextField, 0, 2);
    grid->addWidget(btnCan, 1, 2);
    grid->setRowStretch(3, 1);
  }
  pc->addTab(tsOther, QStringLiteral("Search Other Fields"));

  // Within <TAG>s: shown only when the program settings ask for it.
  tsTags = Named(new QWidget, "tsTags");
  {
    auto* grid = new QGridLayout(tsTags);
    fldFindTag = Named(new QLineEdit, "fldFindTag");
    fldReplaceTag = Named(new QLineEdit, "fldReplaceTag");
    xbxWholeWordTag = Named(new QCheckBox(QStringLiteral("Match whole word only")), "xbxWholeWordTag");
    xbxMatchCaseTag = Named(new QCheckBox(QStringLiteral("Match case")), "xbxMatchCaseTag");
    xbxJustCurrentTopicTag = Named(new QCheckBox(QStringLiteral("Just the current Topic")), "xbxJustCurrentTopicTag");
    rbtnUpTag = Named(new QRadioButton(QStringLiteral("Up")), "rbtnUpTag");
    rbtnDownTag = Named(new QRadioButton(QStringLiteral("Down")), "RzRadioButton2");
    rbtnDownTag->setChecked(true);
    // Despite the object's name, a click here replaces: the handler runs the tag replacement over
    // the current page or over all pages.
    btnFindNextTag = Button(QStringLiteral("btnFindNextTag"), QStringLiteral("Replace &All"), tsTags);
    btnFindNextTag->setEnabled(false);
    RzButton2 = Button(QStringLiteral("RzButton2"), QStringLiteral("&Cancel"), tsTags);
    grid->addWidget(new QLabel(QStringLiteral("Find what:")), 0, 0);
    grid->addWidget(fldFindTag, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Replace with:")), 1, 0);
    grid->addWidget(fldReplaceTag, 1, 1);
    grid->addWidget(xbxWholeWordTag, 2, 1);
    grid->addWidget(xbxMatchCaseTag, 3, 1);
    grid->addWidget(xbxJustCurrentTopicTag, 4, 1);
    auto* dirBox = new QGroupBox(QStringLiteral("Direction"));
    auto* dir = new QHBoxLayout(dirBox);
    dir->addWidget(rbtnUpTag);
    dir->addWidget(rbtnDownTag);
    grid->addWidget(dirBox, 5, 1);
    grid->addWidget(btnFindNextTag, 0, 2);
    grid->addWidget(RzButton2, 1, 2);
  }
  if (IniReadString(plIni.IniFile, QStringLiteral("IDE"), QStringLiteral("SearchReplaceWithinTags"), QStringLiteral("0")) ==
      QLatin1String("1"))
    pc->addTab(tsTags, QStringLiteral("Within <TAG>s"));
  else {
    // The page was created without a parent. Giving it to the dialog gets it deleted with the
    // dialog and keeps its controls valid, although no tab shows it.
    tsTags->setParent(this);
    tsTags->hide();
  }

  // Find Strings: shown alone while the translation's strings tab is in front.
  tsStrings = Named(new QWidget, "tsStrings");
  {
    auto* grid = new QGridLayout(tsStrings);
    labLookString = Named(new QLabel(QStringLiteral("Look in this Field:")), "labLookString");
    fldFindString = Named(new QComboBox, "fldFindString");
    labFindWhatString = Named(new QLabel(QStringLiteral("Find what:")), "labFindWhatString");
    fldFindStringField = Named(new QLineEdit, "fldFindStringField");
    grpGrid = Named(new QGroupBox(QStringLiteral("Which Grid?")), "grpGrid");
    rbtnGridOriginal = Named(new QRadioButton(QStringLiteral("Original")), "rbtnGridOriginal");
    rbtnGridTranslation = Named(new QRadioButton(QStringLiteral("Translations")), "rbtnGridTranslation");
    rbtnGridTranslation->setChecked(true);
    auto* grids = new QHBoxLayout(grpGrid);
    grids->addWidget(rbtnGridOriginal);
    grids->addWidget(rbtnGridTranslation);
    grpDirectionString = Named(new QGroupBox(QStringLiteral("Direction")), "grpDirectionString");
    rbtnUpString = Named(new QRadioButton(QStringLiteral("Up")), "rbtnUpString");
    rbtnDownString = Named(new QRadioButton(QStringLiteral("Down")), "rbtnDownString");
    rbtnDownString->setChecked(true);
    auto* dir = new QHBoxLayout(grpDirectionString);
    dir->addWidget(rbtnUpString);
    dir->addWidget(rbtnDownString);
    btnFindNextString = Button(QStringLiteral("btnFindNextString"), QStringLiteral("Find &Next"), tsStrings);
    btnFindNextString->setEnabled(false);
    btnCancelString = Button(QStringLiteral("btnCancelString"), QStringLiteral("&Cancel"), tsStrings);
    grid->addWidget(labLookString, 0, 0);
    grid->addWidget(fldFindString, 0, 1);
    grid->addWidget(labFindWhatString, 1, 0);
    grid->addWidget(fldFindStringField, 1, 1);
    auto* lower = new QHBoxLayout;
    lower->addWidget(grpGrid);
    lower->addWidget(grpDirectionString);
    grid->addLayout(lower, 2, 0, 1, 2);
    grid->addWidget(btnFindNextString, 0, 2);
    grid->addWidget(btnCancelString, 1, 2);
    grid->setRowStretch(3, 1);
  }
  // Added to the tabs only while it shows (ShowFor).
  tsStrings->setParent(this);
  tsStrings->hide();

  // A changed search text also clears NewPage, so the next search in the editors follows the Up or
  // Down choice again instead of being held to down.
  connect(fldFind, &QLineEdit::textChanged, this, [this](const QString& t) {
    btnFindNext->setEnabled(!t.isEmpty());
    NewPage = false;
  });
  connect(fldFindField, &QLineEdit::textChanged, this, [this](const QString& t) { btnFindNextField->setEnabled(!t.isEmpty()); });
  connect(fldFindTag, &QLineEdit::textChanged, this, [this](const QString& t) { btnFindNextTag->setEnabled(!t.isEmpty()); });
  connect(fldFindStringField, &QLineEdit::textChanged, this,
          [this](const QString& t) { btnFindNextString->setEnabled(!t.isEmpty()); });
  connect(btnFindNextString, &QPushButton::clicked, this, &TfrmFind::btnFindNextStringClick);
  // A grid chosen by the user refills the field list (the loader's settings do not).
  for (QRadioButton* r : {rbtnGridOriginal, rbtnGridTranslation})
    connect(r, &QRadioButton::clicked, this, [this] { FillStringFields(); });
  connect(btnFindNext, &QPushButton::clicked, this, &TfrmFind::btnFindNextClick);
  connect(btnReplace, &QPushButton::clicked, this, &TfrmFind::btnReplaceClick);
  connect(btnReplaceAll, &QPushButton::clicked, this, &TfrmFind::btnReplaceAllClick);
  connect(btnFindNextField, &QPushButton::clicked, this, &TfrmFind::btnFindNextFieldClick);
  connect(btnFindNextTag, &QPushButton::clicked, this, &TfrmFind::btnFindNextTagClick);
  // Each tab has its own Cancel button, and all four share one handler, so a cancelled walk is
  // stopped in the same way from any tab.
  for (QPushButton* b : {btnCancel, btnCan, RzButton2, btnCancelString}) connect(b, &QPushButton::clicked, this, &TfrmFind::btnCancelClick);
  // Each tab's Find Next is its default button.
  connect(pc, &QTabWidget::currentChanged, this, [this] {
    QPushButton* def = pc->currentWidget() == tsOther     ? btnFindNextField
                       : pc->currentWidget() == tsTags    ? btnFindNextTag
                       : pc->currentWidget() == tsStrings ? btnFindNextString
                                                          : btnFindNext;
    def->setDefault(true);
  });
  // The tabs were added before currentChanged was connected, so the first tab's default button has
  // to be set by hand.
  btnFindNext->setDefault(true);
  LoadInternationalStrings();
}

TfrmFind::~TfrmFind() = default;

// Safe to repeat when the language changes, but it refills the string field list, which puts that
// selection back to its second entry. If a lookup throws, the later captions keep their earlier
// text.
void TfrmFind::LoadInternationalStrings() {
  try {
    const auto t = [](const char* key, const char* def) {
      return GetUITextOrDefault(QString::fromLatin1(key), QString::fromLatin1(def));
    };
    setWindowTitle(t("IDS_FIND2", "Find"));
    // While the strings tab has replaced the page tabs, indexOf returns -1 and Qt ignores the
    // call. ShowFor fetches the translated captions again when it puts those tabs back.
    pc->setTabText(pc->indexOf(tsOther), t("IDS_SEARCH_OTHER_FIELDS", "Search Other Fields"));
    pc->setTabText(pc->indexOf(tsHelpText), t("IDS_SEARCH_HELP_TEXT", "Search Help Text"));
    labLook->setText(t("IDS_LOOK_IN_THIS_FIELD", "Look in this Field"));
    labFindWhat->setText(t("IDS_FIND_WHAT", "Find what:"));
    labFindField->setText(t("IDS_FIND_WHAT", "Find what:"));
    xbxFieldPartial->setText(t("IDS_PARTIAL_MATCH", "Partial match"));
    btnFindNextField->setText(t("IDS_FIND_NEXT", "Find &Next"));
    btnFindNextString->setText(t("IDS_FIND_NEXT", "Find &Next"));
    labLookString->setText(t("IDS_LOOK_IN_THIS_FIELD", "Look in this Field"));
    labFindWhatString->setText(t("IDS_FIND_WHAT", "Find what:"));
    btnCancelString->setText(t("IDS_CANCEL", "&Cancel"));
    grpDirectionString->setTitle(t("IDS_DIRECTION", "Direction"));
    rbtnUpString->setText(t("IDS_UP", "Up"));
    rbtnDownString->setText(t("IDS_DOWN", "Down"));
    grpGrid->setTitle(t("IDS_WHICH_GRID", "Which Grid?"));
    FillStringFields();
    btnFindNext->setText(GetUIText(QStringLiteral("IDS_FIND_NEXT")));
    for (QPushButton* b : {btnCan, btnCancel}) b->setText(t("IDS_CANCEL", "&Cancel"));
    labReplace->setText(t("IDS_REPLACE_WITH", "Replace with"));
    xbxWholeWord->setText(t("IDS_MATCH_WHOLE_WORD_ONLY", "Match whole word only"));
    xbxMatchCase->setText(t("IDS_MATCH_CASE", "Match case"));
    xbxJustCurrentTopic->setText(t("IDS_JUST_CURRENT_TOPIC", "Just the current Topic"));
    grpDirection->setTitle(t("IDS_DIRECTION", "Direction"));
    rbtnUp->setText(t("IDS_UP", "Up"));
    rbtnDown->setText(t("IDS_DOWN", "Down"));
    // The texts carry their own accelerator.
    btnReplace->setText(t("IDS_REPLACE_BTN", "&Replace"));
    btnReplaceAll->setText(t("IDS_REPLACE_ALL", "Replace &All"));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmFind.LoadInternationalStrings exception: ") + What(e));
  }
}

// Starts a new session in find or replace mode. Calling it while the dialog is visible also resets
// the counters, so the totals in later messages count from this call.
void TfrmFind::ShowFor(bool replace) {
  // The casts give the braced list a single element type, which a range loop over mixed widget
  // pointers needs.
  for (QWidget* w : {pnlReplace, static_cast<QWidget*>(btnReplace), static_cast<QWidget*>(btnReplaceAll)})
    w->setVisible(replace);
  // Cancel leaves this flag set, and both Find Next handlers return at once while it is true, so a
  // reopened dialog would not search without this reset.
  CancelRequested = false;
  LastHitInRegion = false;
  SomethingFound = false;
  ReplacementCount = 0;
  // Dropping the kept rows makes the next title search query the database again instead of
  // stepping through rows read in an earlier session.
  FLastFieldText.clear();
  FFieldResult.reset();
  FLastStringSearch = {};
  // The strings tab alone, or the page tabs without it.
  const bool strings = Host.Strings && Host.StringCells;
  // Tabs are swapped only when the mode really changes; opening again in the same mode leaves them
  // alone. removeTab does not delete the page widget, so its controls and their contents survive
  // until the page is inserted again.
  if (strings && pc->indexOf(tsStrings) < 0) {
    pc->removeTab(pc->indexOf(tsHelpText));
    pc->removeTab(pc->indexOf(tsOther));
    pc->insertTab(0, tsStrings, QStringLiteral("Find Strings"));
  } else if (!strings && pc->indexOf(tsStrings) >= 0) {
    pc->removeTab(pc->indexOf(tsStrings));
    tsStrings->hide();
    pc->insertTab(0, tsHelpText, GetUITextOrDefault(QStringLiteral("IDS_SEARCH_HELP_TEXT"), QStringLiteral("Search Help Text")));
    pc->insertTab(1, tsOther,
                  GetUITextOrDefault(QStringLiteral("IDS_SEARCH_OTHER_FIELDS"), QStringLiteral("Search Other Fields")));
  }
  if (strings)
    pc->setCurrentWidget(tsStrings);
  else if (pc->currentWidget() != tsOther && pc->currentWidget() != tsTags)
    pc->setCurrentWidget(tsHelpText);
  // Comes after the replace row and the tabs have been shown or hidden, since both change the size
  // the dialog needs.
  adjustSize();
  show();
  raise();
  activateWindow();
  if (pc->currentWidget() == tsHelpText) {
    // Selecting the old text lets the user type over it at once, or press Enter to search for it
    // again.
    fldFind->setFocus();
    fldFind->selectAll();
  } else if (pc->currentWidget() == tsStrings) {
    fldFindStringField->setFocus();
    fldFindStringField->selectAll();
  }
}

// Item positions matter, not only the texts: btnFindNextStringClick passes the current index to
// Host.StringCells as the field number. For the translation grid that is 0 Translated, 1 Original,
// 2 Revision, 3 StringID; for the original grid 0 StringID, 1 String. Any reordering must be
// matched in the callback.
void TfrmFind::FillStringFields() {
  const auto t = [](const char* key, const char* def) {
    return GetUITextOrDefault(QString::fromLatin1(key), QString::fromLatin1(def));
  };
  fldFindString->clear();
  if (rbtnGridOriginal->isChecked())
    fldFindString->addItems({QStringLiteral("StringID"), t("IDS_STRING", "String")});
  else
    fldFindString->addItems({t("IDS_TRANSLATED", "Translated"), t("IDS_ORIGINAL", "Original"),
                             t("IDS_REVISION", "Revision"), QStringLiteral("StringID")});
  // Index 1 exists in both lists: it is String for the original grid and Original for the
  // translation grid.
  fldFindString->setCurrentIndex(1);
}

// Returns the first row, walking up or down, whose cell contains the text with matching case, or
// -1; it does not wrap round. With fromCounts false the starting row is skipped. For cells "ab",
// "c", "abc" and text "ab", a downward walk from row 0 returns 2 if the start is skipped and 0 if
// it counts.
int NextStringRow(const QStringList& cells, int from, const QString& text, bool up, bool fromCounts) {
  const int step = up ? -1 : 1;
  int row = from;
  // A start outside the list, such as -1 for no focused row, means the near end for the direction:
  // row 0 going down, the last row going up. That row has not been looked at yet, so it must
  // count. With no cells the loop never runs and the result is -1.
  if (row < 0 || row >= cells.size()) {
    row = up ? int(cells.size()) - 1 : 0;
    fromCounts = true;
  }
  if (!fromCounts) row += step;
  for (; row >= 0 && row < cells.size(); row += step)
    if (cells[row].contains(text, Qt::CaseSensitive)) return row;
  return -1;
}

// Steps through the rows of the chosen grid from the focused one. The
// focused row is searched too unless this search has just found it there,
// so a string already selected is not passed over. Past the last (or first)
// row the finished message; the next click of the same search starts over.
void TfrmFind::btnFindNextStringClick() {
  try {
    if (CancelRequested || !Host.StringCells || !Host.FocusString) return;
    TStringSearch search;
    search.original = rbtnGridOriginal->isChecked();
    search.field = fldFindString->currentIndex();
    search.text = fldFindStringField->text();
    search.up = rbtnUpString->isChecked();
    const QStringList cells = Host.StringCells(search.original, search.field);
    // An empty grid ends quietly, without a message and without touching the remembered search.
    if (cells.isEmpty()) return;
    const bool same = search == FLastStringSearch;
    int from = Host.FocusedString ? Host.FocusedString(search.original) : -1;
    // The focused row is skipped only when it is the hit of this same search. If row 5 was just
    // found and is still focused, the walk starts at 6; if the user has since moved to row 9, row
    // 9 itself is tested.
    bool fromCounts = !same || from != FLastStringSearch.found;
    if (same && FLastStringSearch.finished) {
      // The last click ran off the end, so this one begins again from the near end rather than
      // from the focused row.
      from = -1;
      fromCounts = true;
    }
    const int row = NextStringRow(cells, from, search.text, search.up, fromCounts);
    search.found = row;
    search.finished = row < 0;
    // Stored before the message or the focus change, so the next click knows both the row found
    // and whether the walk had finished.
    FLastStringSearch = search;
    if (row < 0) {
      Message(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_FINISHED_SEARCHING"));
      return;
    }
    Host.FocusString(search.original, row);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnFindNextString exception: ") + What(e));
  }
}

// Takes a copy of the text and options, which callers can hand to a long walk without depending on
// the controls any more.
TTextSearch TfrmFind::Search() const {
  return {fldFind->text(), xbxMatchCase->isChecked(), xbxWholeWord->isChecked()};
}

// Searches the open page only, the region first if it is visible and then the body. A hit sets
// LastHitInRegion, which btnReplaceClick uses to pick the editor, and SomethingFound, which
// decides the wording of the end message.
bool TfrmFind::SearchEditors(bool forceDown) {
  const TTextSearch s = Search();
  rv::TRVESearchOptions options = 0;
  if (s.MatchCase) options |= rv::rvseoMatchCase;
  if (s.WholeWord) options |= rv::rvseoWholeWord;
  // Down applies when the caller forces it, when NewPage is still set from a page this search
  // loaded, or when Up is not chosen. In the last two cases no argument from the caller is needed.
  if (forceDown || NewPage || !rbtnUp->isChecked()) options |= rv::rvseoDown;
  if (Host.Region && Host.RegionVisible && Host.RegionVisible() && Host.Region->SearchText(s.Text, options)) {
    LastHitInRegion = true;
    SomethingFound = true;
    if (Host.ShowHit) Host.ShowHit(true);
    return true;
  }
  if (Host.Body && Host.Body->SearchText(s.Text, options)) {
    LastHitInRegion = false;
    SomethingFound = true;
    if (Host.ShowHit) Host.ShowHit(false);
    return true;
  }
  return false;
}

int TfrmFind::Message(const QString& caption, const QString& text, const QString& argument) {
  return TranslatedMessageBox(caption, text, argument, MB_OK | MB_ICONINFORMATION, this);
}

// SomethingFound covers the whole session since ShowFor, so after one hit the user reads that the
// search is finished, not that nothing was found.
void TfrmFind::EndMessage() {
  Message(QStringLiteral("IDS_INFORMATION"),
          SomethingFound ? QStringLiteral("IDS_FINISHED_SEARCHING") : QStringLiteral("IDS_FINISHED_SEARCHING_NOT_FOUND"));
}

// Shows the counts before the stopping place. The caller must have added this run to
// ReplacementCount first.
void TfrmFind::StoppedMessage(const TReplaceAllResult& result) {
  CountMessage(result.Skipped, result.Failed);
  TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_REPLACE_STOPPED_AT"), result.StoppedAt,
                       MB_OK | MB_ICONINFORMATION, nullptr);
}

// Reports the running total, not the last run alone: two single replacements followed by a walk
// that makes five give 7. Callers therefore update ReplacementCount beforehand. Skipped and failed
// pages get a box of their own, and only when there are some.
void TfrmFind::CountMessage(const QStringList& skipped, const QStringList& failed) {
  if (ReplacementCount > 0)
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), CountedKey(QStringLiteral("IDS_FINISHED_SEARCHING_FOUND"), ReplacementCount),
                         QString::number(ReplacementCount), MB_OK | MB_ICONINFORMATION, nullptr);
  else
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_FINISHED_SEARCHING_NOT_FOUND"), {},
                         MB_OK | MB_ICONINFORMATION, nullptr);
  const auto list = [](const QStringList& titles) { return QStringLiteral("\n\n") + titles.join(u'\n'); };
  if (!skipped.isEmpty())
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_REPLACE_SKIPPED_PAGES"), list(skipped),
                         MB_OK | MB_ICONINFORMATION, nullptr);
  if (!failed.isEmpty())
    TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_REPLACE_FAILED_PAGES"), list(failed),
                         MB_OK | MB_ICONWARNING, nullptr);
}

// Gives the test that decides whether a page is worth loading. The host's own test wins; otherwise
// stored pages are read from the database.
TPageHoldsText TfrmFind::PageContainsText() const {
  if (Host.PageContains) return Host.PageContains;
  zdb::TADOConnection* db = Host.Db;
  const bool popups = Host.Popups;
  // Captures plain copies rather than the dialog, so the function stays tied to the connection and
  // page kind in force when it was made. Without a connection it answers false for every page.
  return [db, popups](int id, const TTextSearch& search) { return db && StoredPageContains(*db, popups, id, search); };
}

QList<int> TfrmFind::WalkIds() const {
  // Replace All means every page of the tree, wherever the author stands:
  // starting at the focused page left the pages on the other side of it
  // unchanged while the count looked like the whole project's. The direction
  // only orders the walk.
  QList<int> ids = Host.PageOrder ? Host.PageOrder() : QList<int>();
  // The help text tab and the tags tab each have their own direction buttons, so the tab in front
  // decides which pair is read.
  const bool up = pc->currentWidget() == tsTags ? rbtnUpTag->isChecked() : rbtnUp->isChecked();
  if (up) std::reverse(ids.begin(), ids.end());
  return ids;
}

// Looks in the open editors first and turns to other pages only when they have no further hit. A
// page is loaded through Host.GoToPage, so each page change is visible to the user and moves the
// host's focus.
void TfrmFind::btnFindNextClick() {
  if (CancelRequested || fldFind->text().isEmpty()) return;
  try {
    if (SearchEditors(false)) return;
    if (xbxJustCurrentTopic->isChecked() || !Host.Db || !Host.PageOrder || !Host.GoToPage) {
      EndMessage();
      return;
    }
    const QList<int> order = Host.PageOrder();
    // The walk needs the focused page's position in the list. Without a FocusedPage callback it
    // looks for ID 0, and a page that is not in the list ends the search with the normal end
    // message.
    int at = int(order.indexOf(Host.FocusedPage ? Host.FocusedPage() : 0));
    if (at < 0) {
      EndMessage();
      return;
    }
    // Called during the scan of stored pages. Handling events here is what lets a click on Cancel
    // arrive at all; the flag it sets then stops the scan.
    const auto keepGoing = [this] {
      QApplication::processEvents();
      return !CancelRequested;
    };
    // The stored pages tell which page holds the next hit; only that page is loaded.
    for (;;) {
      // The result is an index into order, not a page ID; a negative value means no further page
      // or a cancelled scan, and only the first of these gets a message.
      const int next = NextPageWithText(PageContainsText(), order, at, rbtnUp->isChecked(), Search(), keepGoing);
      if (next < 0) {
        if (!CancelRequested) EndMessage();
        return;
      }
      Host.GoToPage(order[next]);
      NewPage = true;
      // The stored test and the editors may disagree about a page. If nothing is found after
      // loading, the walk goes on from that page: with the focus at index 2 and a candidate at 6,
      // the next scan starts from 6, so it moves on instead of loading the same page again.
      if (SearchEditors(true)) return;
      at = next;
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnFindNextClick exception: ") + What(e));
  }
}

// Replaces the selection left by the last hit and then moves to the next one. With nothing
// selected it only searches, so a first click normally finds and the second replaces.
void TfrmFind::btnReplaceClick() {
  try {
    const bool regionVisible = Host.RegionVisible && Host.RegionVisible();
    // The last hit was in a region that has since been hidden, so nothing is changed and no search
    // is started.
    if (LastHitInRegion && !regionVisible) return;
    rv::TCustomRichViewEdit* editor = LastHitInRegion ? Host.Region : Host.Body;
    // The count and the modified mark follow only after InsertText reports success; a refused
    // insertion still moves on to the next hit.
    if (editor && editor->SelectionExists() && editor->InsertText(fldReplace->text())) {
      ++ReplacementCount;
      if (Host.MarkPageModified) Host.MarkPageModified();
    }
    btnFindNextClick();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnReplaceClick exception: ") + What(e));
  }
}

// Has two routes. For the current page it changes the open editors, marks the page modified and
// leaves the dialog open. For all pages it hands the work to Host.RunOverPages and closes the
// dialog when the walk completes.
void TfrmFind::btnReplaceAllClick() {
  try {
    // A leftover cancel flag would make keepGoing stop the replacement at its first check.
    CancelRequested = false;
    const TTextSearch search = Search();
    const QString with = fldReplace->text();
    if (search.Text.isEmpty()) return;
    if (xbxJustCurrentTopic->isChecked() || !Host.RunOverPages) {
      int made = 0;
      const auto keepGoing = [this] {
        QApplication::processEvents();
        return !CancelRequested;
      };
      if (Host.Region && Host.RegionVisible && Host.RegionVisible())
        made += ReplaceAllInEditor(*Host.Region, search, with, keepGoing);
      if (Host.Body) made += ReplaceAllInEditor(*Host.Body, search, with, keepGoing);
      ReplacementCount += made;
      // The mark depends on this run alone, while the message below uses the session total. A run
      // that changes nothing must not mark the page, even if earlier replacements were made.
      if (made > 0 && Host.MarkPageModified) Host.MarkPageModified();
      if (ReplacementCount > 0)
        Message(QStringLiteral("IDS_INFORMATION"), CountedKey(QStringLiteral("IDS_FINISHED_SEARCHING_FOUND"), ReplacementCount),
                QString::number(ReplacementCount));
      else
        Message(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_FINISHED_SEARCHING_NOT_FOUND"));
      return;
    }
    const auto holds = PageContainsText();
    // The first callback filters pages by their stored text, the second edits the loaded ones.
    // Both hold copies of the search and the replacement, so typing in the dialog during the walk
    // cannot change what later pages receive.
    const TReplaceAllResult result = Host.RunOverPages(
        WalkIds(), [holds, search](int id) { return holds(id, search); },
        [search, with](const TPageWindow& editors, bool popup) {
          return ReplaceInPageEditors(editors, popup, search, with);
        });
    // Has to precede both message calls, which read the total from ReplacementCount.
    ReplacementCount += result.Replacements;
    // A walk cancelled part-way has still changed and saved pages: the author
    // is told how many replacements were made and where the walk stopped.
    if (result.Cancelled) {
      StoppedMessage(result);
      return;
    }
    CountMessage(result.Skipped, result.Failed);
    close();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnReplaceAllClick exception: ") + What(e));
  }
}

// Replaces text inside tags through Host.ReplaceWithinTags, which returns the number of
// replacements. An empty search text or a missing callback ends it without a message.
void TfrmFind::btnFindNextTagClick() {
  try {
    CancelRequested = false;
    const QString find = fldFindTag->text(), with = fldReplaceTag->text();
    if (find.isEmpty() || !Host.ReplaceWithinTags) return;
    const auto replace = Host.ReplaceWithinTags;
    const auto work = [replace, find, with](const TPageWindow& editors, bool) {
      // A page window without a body editor counts as zero replacements.
      return editors.rvScroll ? replace(*editors.rvScroll->RVData(), find, with) : 0;
    };
    // Only pages whose stored body has a tag line with the text are loaded,
    // so a heading or a read-only page without one is not reported as a page
    // the replacement had to skip. The test runs the replacement on a copy.
    zdb::TADOConnection* db = Host.Db;
    const bool popups = Host.Popups;
    const QString language = Host.TranslationLanguage;
    // Answers whether a page should be loaded. Where it cannot tell, because there is no
    // connection or reading failed, it says yes, since a needless load is cheaper than a missed
    // page. A page with no row, or whose document does not load, is left out.
    const auto holdsTag = [db, popups, language, replace, find, with](int id) {
      if (!db) return true;
      try {
        std::unique_ptr<zdb::TADOQuery> row;
        // With a translation language set, the body comes from the translated tables, so :A is the
        // language and :B the ID; in the original tables :A is the ID.
        if (language.isEmpty())
          row = ToolQuery(*db, popups ? QStringLiteral("select RV from Popups where ID=:A")
                                      : QStringLiteral("select RV from Topics where ID=:A"),
                          {id});
        else
          row = ToolQuery(*db, popups ? QStringLiteral("select RVTranslation from TranslatedPopups where TrLanguage=:A and ID=:B")
                                      : QStringLiteral("select RVTranslation from TranslatedTopics where TrLanguage=:A and ID=:B"),
                          {language, id});
        if (!row || row->IsEmpty()) return false;
        // This scratch editor lives only for the test. Its changed text is thrown away and only
        // the count is used.
        rv::TRichViewEdit copy;
        if (!LoadPageDocument(copy, row->Fields(0).AsBytes())) return false;
        return replace(*copy.RVData(), find, with) > 0;
      } catch (const std::exception& e) {
        // Unreadable here: the page is loaded and looked at in the editors.
        MainLog().LogMessage(QStringLiteral("ReplaceAllWithinTags: ") + What(e));
        return true;
      }
    };
    TReplaceAllResult result;
    if (xbxJustCurrentTopicTag->isChecked() || !Host.RunOverPages) {
      const int made = Host.Body ? replace(*Host.Body->RVData(), find, with) : 0;
      // The page is marked modified before SaveAll runs, so the host knows there is something to
      // save. Unlike the plain Replace All on one page, this route saves at once.
      if (made > 0 && Host.MarkPageModified) Host.MarkPageModified();
      result.Replacements = made;
      if (made > 0 && Host.SaveAll) Host.SaveAll();
    } else {
      result = Host.RunOverPages(WalkIds(), std::function<bool(int)>(holdsTag), work);
    }
    ReplacementCount += result.Replacements;
    if (result.Cancelled) {
      StoppedMessage(result);
      return;
    }
    CountMessage(result.Skipped, result.Failed);
    close();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("ProcessAllControls exception: ") + What(e));
  }
}

// Works in two ways. Titles can match many rows, so the open result is kept and each click moves
// one row on. Context strings and help IDs go straight to one page, with no state kept between
// clicks.
void TfrmFind::btnFindNextFieldClick() {
  try {
    if (!Host.Db) return;
    const QString item = fldField->currentText();
    const QString text = fldFindField->text();
    if (item == QLatin1String("Topic Title") || item == QLatin1String("Popup Title")) {
      // A new text, or no kept result, starts a query; the same text steps through the rows
      // already held.
      if (text != FLastFieldText || !FFieldResult) {
        const bool popup = item == QLatin1String("Popup Title");
        const bool partial = xbxFieldPartial->isChecked();
        // A typed "%" or "_" is a character to find, not a wildcard.
        QString escaped = text;
        // The backslash must be doubled first, or the ones added for % and _ would be doubled as
        // well. For a partial match, 50%_a becomes 50\%\_a and is then wrapped as %50\%\_a%. An
        // exact match uses the text as typed, since = knows no wildcards.
        escaped.replace(u'\\', QLatin1String("\\\\")).replace(u'%', QLatin1String("\\%")).replace(u'_', QLatin1String("\\_"));
        const QVariant value = partial ? QVariant(u'%' + escaped + u'%') : QVariant(text);
        const QString compare = partial ? QStringLiteral("Like") : QStringLiteral("=");
        // Names the backslash as the escape character for Like. The doubled backslash is C++
        // spelling; the SQL text holds a single one.
        const QString escapeClause = partial ? QStringLiteral(" ESCAPE '\\'") : QString();
        if (Host.TranslationLanguage.isEmpty()) {
          // Only fixed words are put into the SQL text, giving Title = :A or Title Like :A ESCAPE
          // '\'. The typed text travels as a bound value.
          const QString sql = popup ? QStringLiteral("select * from Popups WHERE (Title %1 :A%2) order by Title")
                                    : QStringLiteral("select * from Topics WHERE (Title %1 :A%2) order by ParentID, Sequence");
          FFieldResult = ToolQuery(*Host.Db, sql.arg(compare, escapeClause), {value});
        } else {
          // A translated page is found by the title of its original.
          const QString sql =
              popup ? QStringLiteral("select * from TranslatedPopups WHERE (TrLanguage=:A) AND (OriginalTitle %1 :B%2) "
                                     "order by OriginalTitle")
                    : QStringLiteral("select * from TranslatedTopics WHERE (TrLanguage=:A) AND (OriginalTitle %1 :B%2) "
                                     "order by ParentID, Sequence");
          FFieldResult = ToolQuery(*Host.Db, sql.arg(compare, escapeClause), {Host.TranslationLanguage, value});
        }
        FLastFieldItem = item;
        FLastFieldText = text;
        // Clearing the remembered text along with the result lets the same text be tried again,
        // for instance after a page has been added.
        if (FFieldResult->IsEmpty()) {
          FFieldResult.reset();
          FLastFieldText.clear();
          Message(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_FINISHED_SEARCHING_NOT_FOUND"));
          return;
        }
        // Reads the ID of the last row in advance so that later clicks can tell when they stand on
        // it. With rows 4, 9, 2 it keeps 2: the clicks show 4, 9 and 2, and the next one reports
        // the end.
        FFieldResult->Last();
        FLastRowId = FFieldResult->FieldByName(QStringLiteral("ID")).AsInteger();
        FFieldResult->First();
      } else {
        // The result stays on its last row after the message, so more clicks with the same text
        // repeat the message rather than running past the end.
        if (FFieldResult->FieldByName(QStringLiteral("ID")).AsInteger() == FLastRowId) {
          const bool warn = FLastFieldItem == QLatin1String("Popup Title");
          Message(warn ? QStringLiteral("IDS_WARNING") : QStringLiteral("IDS_INFORMATION"),
                  QStringLiteral("IDS_FINISHED_SEARCHING"));
          return;
        }
        FFieldResult->Next();
      }
      // Uses the remembered item, not the one now chosen in the list, because the held rows came
      // from the query made for that item.
      if (Host.ShowFoundPage)
        Host.ShowFoundPage(FLastFieldItem == QLatin1String("Popup Title"),
                           FFieldResult->FieldByName(QStringLiteral("ID")).AsInteger());
      return;
    }
    // Context string or help id: an exact look-up, topics first.
    const bool contextString = item == QLatin1String("Context String");
    const QString field = contextString ? QStringLiteral("ContextString") : QStringLiteral("HelpID");
    // The help ID is compared as a number, so surrounding spaces are dropped: " 120 " looks for
    // 120.
    const QVariant value = contextString ? QVariant(text) : QVariant(text.trimmed().toLongLong());
    const bool translation = !Host.TranslationLanguage.isEmpty();
    // Topics are tried before popups and the first table with a match wins. Within a table the
    // order by ID picks the lowest ID when several pages share the value.
    for (const bool popup : {false, true}) {
      // Builds the table name from fixed words, such as TranslatedPopups for a popup in a
      // translation and Topics for an original topic.
      const QString table = QLatin1String(translation ? "Translated" : "") +
                            (popup ? QStringLiteral("Popups") : QStringLiteral("Topics"));
      const QVariant id =
          translation ? ToolScalar(*Host.Db,
                                   QStringLiteral("select ID from %1 where TrLanguage = :A and %2 = :B order by ID").arg(table, field),
                                   {Host.TranslationLanguage, value})
                      : ToolScalar(*Host.Db, QStringLiteral("select ID from %1 where %2 = :A order by ID").arg(table, field),
                                   {value});
      // A blank help ID converts to 0 and could match pages whose HelpID is 0, so it is treated as
      // no match.
      if (!id.isValid() || (!contextString && text.trimmed().isEmpty())) continue;
      // The row exists but the host could not show the page. The user is told so, and the search
      // ends here without trying the popups.
      if (Host.ShowFoundPage && !Host.ShowFoundPage(popup, id.toInt()))
        Message(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_THIS_X_WAS_NOT_FOUND"), field);
      return;
    }
    if (translation)
      Message(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_FINISHED_SEARCHING_NOT_FOUND_TR_FIELD"),
              contextString ? QStringLiteral("Context String") : field);
    else
      Message(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_FINISHED_SEARCHING_NOT_FOUND_FIELD"), field);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnFindNextFieldClick exception: ") + What(e));
  }
}

// Closing alone would not stop a walk in progress. The flag does that at the walk's next check,
// and it stays set until ShowFor or one of the replace-all handlers clears it.
void TfrmFind::btnCancelClick() {
  CancelRequested = true;
  close();
}

}  // namespace zeruzi
