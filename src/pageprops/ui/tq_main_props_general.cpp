// tq_main_props_general.cpp
//
// The General tab: title, page type, HelpID and context string (through
// their dialogs), the flags of the page row (ghost, lock, the eight output
// exclusions) and the store's document and AutoLink items. Each change is
// written at once and the page's tree nodes follow.
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "pageprops/page_ids.h"
#include "pageprops/referenced_original.h"
#include "pageprops/child_pages.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include <QDir>
#include <QTimer>
#include "pageprops/ui/tq_change_ids.h"
#include "pageprops/ui/tq_main_props.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/ui/modal.h"
#include "platform/vt/vt_model.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// The order is a contract: index i stands for the same format here, in kExclusionFlags, in
// xbxExcludes and in the names and captions of BuildGeneral. Index 3, for instance, is
// ExcludePrintable, xbxPrintableDoc and "Printable Document". Moving an entry in one list alone
// would store one format's choice under another.
constexpr const char* kExclusionFields[] = {"ExcludeHtmlHelp", "ExcludeWinHelp",  "ExcludeWebsiteHelp",
                                            "ExcludePrintable", "ExcludeRTF",     "ExcludePDF",
                                            "ExcludePocketPC",  "ExcludeWxWidgets"};

// Pointers to members let a node's flag be picked by the same index as its column:
// d.*kExclusionFlags[5] is d.ExcludePDF.
bool TDBVTData::*const kExclusionFlags[] = {&TDBVTData::ExcludeHtmlHelp, &TDBVTData::ExcludeWinHelp,
                                             &TDBVTData::ExcludeWebsiteHelp, &TDBVTData::ExcludePrintable,
                                             &TDBVTData::ExcludeRTF,       &TDBVTData::ExcludePDF,
                                             &TDBVTData::ExcludePocketPC,  &TDBVTData::ExcludeWxWidgets};

// Read-only rather than disabled, because a disabled field takes no focus and no key presses, and
// TTypeToChange needs both.
QLineEdit* ReadOnlyField(const char* name, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setReadOnly(true);
  return field;
}

QToolButton* DotsButton(const char* name, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(QStringLiteral("..."));
  return button;
}

QCheckBox* CheckBox(const char* name, const QString& caption, QWidget* parent) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

// Opens a read-only field's change when the author types into it (keys that edit text).
class TTypeToChange : public QObject {
 public:
  // The field is both parent and watched object, so it deletes the filter with itself. That is why
  // ConnectGeneral can create these with a bare new and keep no pointer.
  TTypeToChange(QLineEdit* field, std::function<void(QChar)> change) : QObject(field), FChange(std::move(change)) {
    field->installEventFilter(this);
  }
  // Returning true swallows the key once the change has been opened; returning false hands the
  // event on to the field, as happens with Tab, the arrows or a copy shortcut.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const int code = key->key();
    // Any character typed (a space, a bracket, a letter of any alphabet) starts
    // the change with that character; shortcuts and moving keys stay the field's.
    const bool command = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QString text = key->text();
    // Shift is not among the command modifiers, so capitals count as typed. Backspace yields a
    // control character, which isPrint rejects; it and Delete are therefore recognised by key code
    // on the next line.
    const bool typed = !command && !text.isEmpty() && text.at(0).isPrint();
    if (!typed && code != Qt::Key_Backspace && code != Qt::Key_Delete) return false;
    // A null QChar tells the receiver that the change was started by Backspace or Delete and that
    // there is no character to begin with.
    FChange(typed ? text.at(0) : QChar());
    return true;
  }

 private:
  std::function<void(QChar)> FChange;
};

}  // namespace

// Creates and lays out the widgets without wiring them; ConnectGeneral has to run afterwards,
// since it uses the pointers set here. The panel has no parent yet, so the caller must place it in
// one or delete it.
QWidget* TfrmMainProps::BuildGeneral() {
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("pnlGeneral"));
  auto* layout = new QVBoxLayout(panel);
  auto* form = new QGridLayout;
  labTitle = new QLabel(QStringLiteral("Title:"), panel);
  fldPPTitle = ReadOnlyField("fldPPTitle", panel);
  btnPPTitle = DotsButton("btnPPTitle", panel);
  labPageType = new QLabel(QStringLiteral("Page Type:"), panel);
  fldPPPageType = new QComboBox(panel);
  fldPPPageType->setObjectName(QStringLiteral("fldPPPageType"));
  labHelpID = new QLabel(QStringLiteral("HelpID:"), panel);
  fldPPHelpID = ReadOnlyField("fldPPHelpID", panel);
  btnPPHelpID = DotsButton("btnPPHelpID", panel);
  labCS = new QLabel(QStringLiteral("Context String:"), panel);
  fldPPCS = ReadOnlyField("fldPPCS", panel);
  btnPPCS = DotsButton("btnPPCS", panel);
  labLastUpdated = new QLabel(QStringLiteral("Last Updated:"), panel);
  fldPPLastUpdated = ReadOnlyField("fldPPLastUpdated", panel);
  int row = 0;
  // Each row gives label, field and button for columns 0 to 2. A null button marks a row with no
  // dialog behind it: the page type is chosen in the combo box itself and the update time is for
  // display.
  for (auto [label, field, button] : {std::tuple<QLabel*, QWidget*, QToolButton*>{labTitle, fldPPTitle, btnPPTitle},
                                      {labPageType, fldPPPageType, nullptr},
                                      {labHelpID, fldPPHelpID, btnPPHelpID},
                                      {labCS, fldPPCS, btnPPCS},
                                      {labLastUpdated, fldPPLastUpdated, nullptr}}) {
    form->addWidget(label, row, 0);
    form->addWidget(field, row, 1);
    if (button) form->addWidget(button, row, 2);
    ++row;
  }
  form->setColumnStretch(1, 1);
  layout->addLayout(form);
  xbxGhost = CheckBox("xbxGhost", QStringLiteral("Ghost Topic (Include in your Project but not in Contents)"), panel);
  xbxLock = CheckBox("xbxLock", QStringLiteral("Lock this Page (Makes it read-only)."), panel);
  layout->addWidget(xbxGhost);
  layout->addWidget(xbxLock);
  grpExcludes = new QGroupBox(QStringLiteral("Exclude this page when compiling to the following formats"), panel);
  grpExcludes->setObjectName(QStringLiteral("grpExcludes"));
  auto* grid = new QGridLayout(grpExcludes);
  // Same order as kExclusionFields, because the position in this list becomes the index handed to
  // SetExclusion.
  const char* const names[] = {"xbxHtmlHelp", "xbxWinHelp", "xbxWebsiteHelp", "xbxPrintableDoc",
                               "xbxRtf",      "xbxPDF",     "xbxPocketPC",    "xbxWx"};
  const char* const captions[] = {"HtmlHelp",     "WinHelp", "Website Help",  "Printable Document",
                                  "RTF Document", "PDF",     "PocketPC Help", "wxWidgets Help"};
  for (int i = 0; i < 8; ++i) {
    xbxExcludes[size_t(i)] = CheckBox(names[i], QString::fromLatin1(captions[i]), grpExcludes);
    // Fills four rows down, then the second column: i = 5 (PDF) lands in row 1, column 1. Row 4
    // stays free for the Check All button.
    grid->addWidget(xbxExcludes[size_t(i)], i % 4, i / 4);
  }
  btnCheckAll = new QPushButton(QStringLiteral("Check All"), grpExcludes);
  btnCheckAll->setObjectName(QStringLiteral("btnCheckAll"));
  grid->addWidget(btnCheckAll, 4, 1, Qt::AlignRight);
  layout->addWidget(grpExcludes);
  xbxDocNoNewPage = CheckBox("xbxDocNoNewPage",
                             QStringLiteral("When compiling Documentation - do not start this Topic on a new page."), panel);
  xbxAutoLinkIgnoreThisPage =
      CheckBox("xbxAutoLinkIgnoreThisPage", QStringLiteral("Tell AutoLinking to ignore this page."), panel);
  layout->addWidget(xbxDocNoNewPage);
  layout->addWidget(xbxAutoLinkIgnoreThisPage);
  btnApplyToChildPages = new QPushButton(GetUIText(QStringLiteral("IDS_APPLY_THESE_PROPERTY_CHANGES_TO_ALL_CHILD_PAGES")), panel);
  btnApplyToChildPages->setObjectName(QStringLiteral("btnApplyToChildPages"));
  // Stays hidden until LoadGeneralFlags finds that the page has pages below it.
  btnApplyToChildPages->hide();
  auto* applyRow = new QHBoxLayout;
  applyRow->addWidget(btnApplyToChildPages);
  applyRow->addStretch();
  layout->addLayout(applyRow);
  labReferenced = new QLabel(panel);
  labReferenced->setObjectName(QStringLiteral("labReferenced"));
  labReferenced->setWordWrap(true);
  btnRefreshFromOriginal = new QPushButton(GetUIText(QStringLiteral("IDS_REFRESH_FROM_ORIGINAL")), panel);
  btnRefreshFromOriginal->setObjectName(QStringLiteral("btnRefreshFromOriginal"));
  btnEditOriginal = new QPushButton(GetUIText(QStringLiteral("IDS_EDIT_THE_ORIGINAL")), panel);
  btnEditOriginal->setObjectName(QStringLiteral("btnEditOriginal"));
  layout->addWidget(labReferenced);
  auto* referencedRow = new QHBoxLayout;
  referencedRow->addWidget(btnRefreshFromOriginal);
  referencedRow->addWidget(btnEditOriginal);
  referencedRow->addStretch();
  layout->addLayout(referencedRow);
  // ShowReferencedButtons brings these three back for a page that comes from another project.
  for (QWidget* w : std::initializer_list<QWidget*>{labReferenced, btnRefreshFromOriginal, btnEditOriginal}) w->hide();
  layout->addStretch();
  return panel;
}

// Needs the widgets from BuildGeneral and should run once, as a second run would make the lambdas
// fire twice per click. The handlers listen to clicked and activated, which Qt emits for the
// user's action but not for setChecked or setCurrentIndex, so filling the controls from code does
// not write back to the store.
void TfrmMainProps::ConnectGeneral() {
  connect(btnPPTitle, &QToolButton::clicked, this, [this] {
    // The dots button passes no character and false; typing in the field passes the character and
    // true. Host callbacks may be unset, hence the test before each call.
    if (host.EditTitle) host.EditTitle(QChar(), false);
  });
  new TTypeToChange(fldPPTitle, [this](QChar typed) {
    if (host.EditTitle) host.EditTitle(typed, true);
  });
  connect(btnPPHelpID, &QToolButton::clicked, this, &TfrmMainProps::fldPPHelpIDButtonClick);
  // The typed character is dropped here: the HelpID dialog opens with the current value selected,
  // just as with the dots button. The context string field works the same way.
  new TTypeToChange(fldPPHelpID, [this](QChar) { fldPPHelpIDButtonClick(); });
  connect(btnPPCS, &QToolButton::clicked, this, &TfrmMainProps::fldPPCSButtonClick);
  new TTypeToChange(fldPPCS, [this](QChar) { fldPPCSButtonClick(); });

  connect(fldPPPageType, &QComboBox::activated, this, [this](int index) {
    if (FLoading || !IsTopic()) return;
    const QString type = fldPPPageType->itemData(index).toString();
    zdb::TDataSet* row = PageRow();
    // Picking the type the row already has writes nothing, and neither does picking "I", the type
    // of merge entries, which cannot be given to a page from here.
    if (!row || type == QLatin1String("I") || row->FieldByName(QStringLiteral("PageType")).AsString() == type) return;
    MainLog().LogMessage(type == QLatin1String("H") ? QStringLiteral("Changing from Topic to Heading")
                                                    : QStringLiteral("Changing from Heading to Topic"));
    // Tree image that goes with the type: 1 for a heading, 9 for a topic. The ghost handler below
    // falls back on the same two numbers.
    const int image = type == QLatin1String("H") ? 1 : 9;
    // A failed first write skips the second, and the tree nodes are touched after both have
    // succeeded, so the tree does not show a type that was not stored.
    if (!WriteRow(QStringLiteral("PageType"), type) || !WriteRow(QStringLiteral("ImageIndex"), image)) return;
    if (host.UpdatePageNodes)
      host.UpdatePageNodes([&](TDBVTData& d) {
        d.PageKind = type == QLatin1String("T") ? 1 : 0;
        d.ImageIndex = image;
      });
    MainLog().LogMessage(QStringLiteral("Saved PageType Change"));
  });

  connect(xbxGhost, &QCheckBox::clicked, this, [this](bool checked) {
    if (FLoading || !IsTopic()) return;
    zdb::TDataSet* row = PageRow();
    if (!row) return;
    const bool referenced = row->FieldByName(QStringLiteral("ReferencedProject")).AsInteger() > 0;
    const bool heading = row->FieldByName(QStringLiteral("PageType")).AsString() == QLatin1String("H");
    // Ghost state wins, then heading, then origin. A ghost gets 57 if referenced and 46 if not;
    // with the tick removed, a heading gets 1 whatever its origin, a referenced topic 55 and the
    // project's own topic 9.
    const int image = checked ? (referenced ? 57 : 46) : heading ? 1 : referenced ? 55 : 9;
    StoreItem(PageProp::GhostTopic, checked ? QStringLiteral("Y") : QStringLiteral("N"));
    if (!WriteRow(QStringLiteral("ImageIndex"), image)) return;
    if (host.UpdatePageNodes) host.UpdatePageNodes([image](TDBVTData& d) { d.ImageIndex = image; });
  });

  connect(xbxLock, &QCheckBox::clicked, this, [this](bool checked) {
    if (FLoading) return;
    zdb::TDataSet* row = PageRow();
    if (!row) return;
    if (row->FieldByName(QStringLiteral("ReferencedProject")).AsInteger() > 0) {
      // The click has already ticked the box, so it is put back before the message appears.
      // setChecked does not emit clicked, so this handler is not entered again.
      xbxLock->setChecked(false);
      ShowMessage(IsTopic() ? QStringLiteral("This Topic is Referenced from another Project and cannot be locked.")
                            : QStringLiteral("This Popup is Referenced from another Project and cannot be locked."));
      return;
    }
    if (!WriteRow(QStringLiteral("Completed"), checked)) return;
    if (host.UpdatePageNodes) host.UpdatePageNodes([checked](TDBVTData& d) { d.Completed = checked; });
    // The lock takes effect on the open page straight away: the editor side is told the new state,
    // while the keyword buttons and output properties get its opposite.
    if (host.SetPageReadOnly) host.SetPageReadOnly(checked);
    EnableKeywordButtons(!checked);
    EnableOutputPageProperties(!checked);
  });

  for (int i = 0; i < 8; ++i) {
    // The index is captured by value because the loop variable is gone by the time a box is
    // clicked.
    connect(xbxExcludes[size_t(i)], &QCheckBox::clicked, this, [this, i](bool checked) {
      if (!FLoading) SetExclusion(i, checked);
    });
  }
  connect(btnCheckAll, &QPushButton::clicked, this, &TfrmMainProps::btnCheckAllClick);
  connect(btnRefreshFromOriginal, &QPushButton::clicked, this, &TfrmMainProps::btnRefreshFromOriginalClick);
  connect(btnEditOriginal, &QPushButton::clicked, this, &TfrmMainProps::btnEditOriginalClick);
  connect(btnApplyToChildPages, &QPushButton::clicked, this, &TfrmMainProps::btnApplyToChildPagesClick);
  connect(xbxDocNoNewPage, &QCheckBox::clicked, this, [this](bool checked) {
    if (!FLoading) StoreItem(PageProp::DocNoNewPage, checked ? QStringLiteral("Y") : QStringLiteral("N"));
  });
  connect(xbxAutoLinkIgnoreThisPage, &QCheckBox::clicked, this, [this](bool checked) {
    if (!FLoading) StoreItem(PageProp::AutoLinkIgnore, checked ? QStringLiteral("Y") : QStringLiteral("N"));
  });
}

// ReferencedProject is the source project's number in the register, and a value above 0 marks the
// page as referenced. Without a row it counts as 0, so the label is emptied and the three widgets
// are hidden.
void TfrmMainProps::ShowReferencedButtons() {
  zdb::TDataSet* row = PageRow();
  const int registerId = row ? row->FieldByName(QStringLiteral("ReferencedProject")).AsInteger() : 0;
  const bool referenced = registerId > 0;
  labReferenced->setText(referenced ? GetUIText(QStringLiteral("IDS_REFERENCED_PROJECT"))
                                          .replace(QStringLiteral("%s"),
                                                   QDir::toNativeSeparators(RegisteredProjectPath(*dm.db, registerId)))
                                    : QString());
  for (QWidget* w : std::initializer_list<QWidget*>{labReferenced, btnRefreshFromOriginal, btnEditOriginal}) w->setVisible(referenced);
}

// The host supplies the source project's dataset, for topics or popups as the current page
// requires, and RefreshFromOriginal works from that into this page's row. Both ways of failing are
// turned into exceptions, so one handler logs and reports them; ReloadPage comes last and is
// skipped after a failure, leaving the displayed page as it was.
void TfrmMainProps::btnRefreshFromOriginalClick() {
  if (FLoading) return;
  zdb::TDataSet* row = PageRow();
  if (!row) return;
  try {
    const int registerId = row->FieldByName(QStringLiteral("ReferencedProject")).AsInteger();
    const int referencedId = row->FieldByName(QStringLiteral("ReferencedID")).AsInteger();
    zdb::TDataSet* original = host.ReferencedDataSet ? host.ReferencedDataSet(registerId, IsTopic()) : nullptr;
    if (!original) throw std::runtime_error("the project of the source page is not open");
    if (!RefreshFromOriginal(*row, *original, referencedId, !IsTopic()))
      throw std::runtime_error("the source page is no longer in its project");
    if (host.ReloadPage) host.ReloadPage();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnRefreshClick exception: ") + QString::fromUtf8(e.what()));
    ShowCommandFailure(e);
  }
}

// Opens the source project in a second instance of the program, with a switch that names the page
// by kind and ReferencedID. Nothing in this project's row is changed.
void TfrmMainProps::btnEditOriginalClick() {
  if (FLoading) return;
  zdb::TDataSet* row = PageRow();
  if (!row) return;
  try {
    // Has to be read before the second instance starts, because that instance overwrites the
    // entry.
    const QString lastProject = IniReadString(plIni.IniFile, QStringLiteral("IDE"), QStringLiteral("LastProject"), QString());
    const QString project = RegisteredProjectPath(*dm.db, row->FieldByName(QStringLiteral("ReferencedProject")).AsInteger());
    if (project.isEmpty()) throw std::runtime_error("the project of the source page is not in the register");
    if (!StartSecondInstance(project, OriginalPageSwitch(!IsTopic(), row->FieldByName(QStringLiteral("ReferencedID")).AsInteger())))
      throw std::runtime_error("a second instance of the program could not be started");
    // The second instance records its project as the last one; this one keeps its own.
    QTimer::singleShot(10000, this, [lastProject] {
      IniWriteString(plIni.IniFile, QStringLiteral("IDE"), QStringLiteral("LastProject"), lastProject);
    });
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnEditOriginalClick exception: ") + QString::fromUtf8(e.what()));
    ShowMessageBox(GetUIText(QStringLiteral("IDS_WARNING")), QString::fromUtf8(e.what()), MB_OK | MB_ICONWARNING, host.owner);
  }
}

// PageAndPagesBelow returns the page itself first and its descendants after it, so fewer than two
// entries means there is nothing to apply to. For a list of 12, 15 and 18, page 12 is the source
// and mid(1) passes 15 and 18 on.
void TfrmMainProps::btnApplyToChildPagesClick() {
  if (FLoading || !IsTopic() || !host.PageAndPagesBelow) return;
  const QList<int> pages = host.PageAndPagesBelow();
  if (pages.size() < 2) return;
  try {
    // Pending edits must reach the store first, because two of the settings below are read back
    // through GetPageProperty and not from their check boxes.
    if (host.ForcePagePropertiesToBeSaved) host.ForcePagePropertiesToBeSaved();
    TChildPageSettings settings;
    settings.Ghost = xbxGhost->isChecked();
    settings.Locked = xbxLock->isChecked();
    for (size_t i = 0; i < xbxExcludes.size(); ++i) settings.Exclusions[i] = xbxExcludes[i]->isChecked();
    settings.DocNoNewPage = dm.GetPageProperty(PageProp::DocNoNewPage);
    settings.AutoLinkIgnore = dm.GetPageProperty(PageProp::AutoLinkIgnore);
    ApplyToChildPages(*dm.db, pages.mid(1), settings);
    // The changes go through the database and not through these datasets, so open ones are
    // requeried to pick up the new values. This has to precede RefreshNodesFromRows, which would
    // otherwise work from old rows.
    for (zdb::TDataSet* rows : {static_cast<zdb::TDataSet*>(dm.dsT), static_cast<zdb::TDataSet*>(dm.dsTGeneric)})
      if (rows && rows->Active()) rows->Requery();
    if (host.RefreshNodesFromRows) host.RefreshNodesFromRows(pages.mid(1));
  } catch (const std::exception& e) {
    ShowCommandFailure(e);
  }
}

// Shows the flags that suit the page; false means a popup, for which the ghost, new-page and
// AutoLink boxes are hidden and the rest is skipped. The page type combo box must be set
// beforehand, since the heading test reads its current index.
void TfrmMainProps::LoadGeneralFlags(bool topic) {
  ShowReferencedButtons();
  // The list includes the page itself, so more than one entry means at least one page below.
  // btnApplyToChildPagesClick applies the same limit.
  btnApplyToChildPages->setVisible(topic && host.PageAndPagesBelow && host.PageAndPagesBelow().size() > 1);
  xbxGhost->setVisible(topic);
  xbxDocNoNewPage->setVisible(topic);
  xbxAutoLinkIgnoreThisPage->setVisible(topic);
  if (!topic) return;
  for (QCheckBox* box : xbxExcludes) box->setEnabled(true);
  xbxDocNoNewPage->setChecked(dm.GetPageProperty(PageProp::DocNoNewPage) == QLatin1String("Y"));
  // A heading without its own text has nothing AutoLink could link to.
  const bool heading = fldPPPageType->currentIndex() != 0;
  // EditableHeading is compared with "Yes", unlike the flags on this tab, which are stored as "Y"
  // or "N". A plain topic shows the box regardless of that property.
  xbxAutoLinkIgnoreThisPage->setVisible(!heading || dm.GetPageProperty(PageProp::EditableHeading) == QLatin1String("Yes"));
  xbxAutoLinkIgnoreThisPage->setChecked(dm.GetPageProperty(PageProp::AutoLinkIgnore) == QLatin1String("Y"));
}

// Stores one exclusion; box indexes xbxExcludes and both tables at the top, so it must lie between
// 0 and 7. If the write fails, the tick is reversed to match the stored value, which does not call
// this method again because setChecked emits no clicked.
void TfrmMainProps::SetExclusion(int box, bool on) {
  if (!WriteRow(QString::fromLatin1(kExclusionFields[box]), on)) {
    xbxExcludes[size_t(box)]->setChecked(!on);
    return;
  }
  if (host.UpdatePageNodes) host.UpdatePageNodes([box, on](TDBVTData& d) { d.*kExclusionFlags[box] = on; });
}

// Sets all eight exclusions in a single Edit and Post instead of calling SetExclusion for each, so
// they are stored together or, on an error, not at all. Button text, boxes and tree nodes change
// after the Post has succeeded.
void TfrmMainProps::btnCheckAllClick() {
  if (FLoading) return;
  const QString checkAll = GetUITextOrDefault(QStringLiteral("IDS_CHECK_ALL"), QStringLiteral("Check All"));
  // The button's caption is the only record of what the next click does: "Check All" ticks every
  // box, any other text clears them. It must therefore be compared with the same UI text that is
  // set further down.
  const bool state = btnCheckAll->text() == checkAll;
  zdb::TDataSet* row = PageRow();
  if (!row) return;
  try {
    row->Edit();
    for (int i = 7; i >= 0; --i) {
      // FindField may return null, in which case that column is passed over and the others are
      // still written.
      if (zdb::TField* field = row->FindField(QString::fromLatin1(kExclusionFields[i]))) field->SetAsBoolean(state);
    }
    row->Post();
  } catch (const std::exception& e) {
    // An error in a field or in Post can leave the row in edit state, and Cancel then discards the
    // half-made change. If Edit itself failed there is nothing to cancel, hence the check.
    if (row->State() == zdb::DsState::Edit) row->Cancel();
    MainLog().LogError(QStringLiteral("btnCheckAllClick exception: ") + QString::fromUtf8(e.what()));
    ShowCommandFailure(e);
    return;
  }
  btnCheckAll->setText(state ? GetUITextOrDefault(QStringLiteral("IDS_UNCHECK_ALL"), QStringLiteral("Un-check All"))
                             : checkAll);
  for (QCheckBox* box : xbxExcludes) box->setChecked(state);
  if (host.UpdatePageNodes)
    host.UpdatePageNodes([state](TDBVTData& d) {
      for (bool TDBVTData::*flag : kExclusionFlags) d.*flag = state;
    });
}

// Runs the HelpID dialog and carries the result to the database, the row, the tree nodes and the
// field, in that order. An exception on the way skips the later steps, so the field keeps its old
// text when the change fails.
void TfrmMainProps::fldPPHelpIDButtonClick() {
  zdb::TDataSet* row = PageRow();
  if (!row) return;
  try {
    const QString current = row->FieldByName(QStringLiteral("HelpID")).AsString();
    // Taken before the change, as the Locate after Requery needs the ID to find the popup again.
    const int id = row->FieldByName(QStringLiteral("ID")).AsInteger();
    TfrmChangeHelpID dialog(*dm.db, host.owner);
    dialog.fldOldHelpID->setText(current);
    dialog.fldNewHelpID->setText(current);
    dialog.fldNewHelpID->selectAll();
    if (ExecModal(dialog, QStringLiteral("TfrmChangeHelpID")) != mrOk) return;
    // Blanks around the number are dropped, so " 1200 " gives 1200; toInt returns 0 for text that
    // is not a number.
    const int helpId = dialog.fldNewHelpID->text().trimmed().toInt();
    ChangeHelpID(*dm.db, !IsTopic(), id, helpId);
    // ChangeHelpID works on the database, so the row is read again. A popup's dataset is then
    // moved back to the same ID, because a requery need not leave it on the record it was on.
    row->Requery();
    if (!IsTopic()) row->Locate(QStringLiteral("ID"), id);
    const QByteArray text = QByteArray::number(helpId);
    if (host.UpdatePageNodes) host.UpdatePageNodes([&text](TDBVTData& d) { d.HelpID = text; });
    fldPPHelpID->setText(QString::number(helpId));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("fldPPHelpIDButtonClick exception: ") + QString::fromUtf8(e.what()));
    ShowCommandFailure(e);
  }
}

// Follows the same course as the HelpID change, but a context string is also used by links and
// keywords, so their datasets may need a fresh read as well.
void TfrmMainProps::fldPPCSButtonClick() {
  zdb::TDataSet* row = PageRow();
  if (!row) return;
  try {
    // IsTopic is tested first, so PageType is not read from a popup's row.
    if (IsTopic() && row->FieldByName(QStringLiteral("PageType")).AsString() == QLatin1String("I")) {
      ShowMessage(QStringLiteral("Merge entries do not have Context Strings"));
      return;
    }
    const QString oldValue = row->FieldByName(QStringLiteral("ContextString")).AsString();
    const int id = row->FieldByName(QStringLiteral("ID")).AsInteger();
    TfrmChangeCS dialog(*dm.db, host.owner);
    dialog.fldOldCS->setText(oldValue);
    dialog.fldNewCS->setText(oldValue);
    dialog.fldNewCS->selectAll();
    if (ExecModal(dialog, QStringLiteral("TfrmChangeCS")) != mrOk) return;
    const QString newValue = dialog.fldNewCS->text();
    const TRenamedContextString renamed = RenameContextString(*dm.db, !IsTopic(), id, oldValue, newValue);
    row->Requery();
    if (!IsTopic()) row->Locate(QStringLiteral("ID"), id);
    // The counts returned by the rename decide what is read again. With LinksTo 2, LinksFrom 0 and
    // Keywords 0, the links are requeried and the keywords left alone; closed datasets are
    // skipped.
    if (renamed.LinksTo + renamed.LinksFrom > 0 && dm.dsLinks && dm.dsLinks->Active()) dm.dsLinks->Requery();
    if (renamed.Keywords > 0 && dm.dsKT && dm.dsKT->Active()) dm.dsKT->Requery();
    const QByteArray bytes = newValue.toUtf8();
    if (host.UpdatePageNodes) host.UpdatePageNodes([&bytes](TDBVTData& d) { d.ContextString = bytes; });
    fldPPCS->setText(newValue);
    // A Keywords tab on display would still show what it loaded before the rename. The reload
    // comes after the keyword requery so that it sees the new string.
    if (pcProperties->currentWidget() == tsKeywords) LoadKeywords();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("fldPPCSButtonClick exception: ") + QString::fromUtf8(e.what()));
    ShowCommandFailure(e);
  }
}

}  // namespace zeruzi
