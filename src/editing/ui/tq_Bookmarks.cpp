// tq_Bookmarks.cpp
//
// The Insert Anchor dialog's layout and its checks, the renaming of the
// page's anchors in its list, and the switch between its compact and
// advanced layouts.
#include "editing/ui/tq_Bookmarks.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "app/diagnostic_log.h"
#include "app/edit_field_menu.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "editing/anchors.h"
#include "editing/ui/tq_EditAnchor.h"
#include "platform/ui/modal.h"

namespace zeruzi {
namespace {

// Builds the dialog and keeps three parallel lists in step: the sorted FExisting, the rows of vt,
// and FChanged, where index i stands for the same anchor in all three. An edited row goes through
// TfrmEditAnchor and is written back into vt; FChanged is then rebuilt from the rows, while
// FExisting keeps the texts the page had. Insert passes the typed fields to RefuseAnchor and
// closes the dialog when that returns an empty key. The compact or advanced layout rests on one
// ini value, which the Edit Anchor dialog reads and writes too.
QString T(const char* key, const char* english) {
  return GetUITextOrDefault(QString::fromLatin1(key), QString::fromUtf8(english));
}

// The anchor text a list row gives: the name, with its HelpID only when it has one.
QString RowText(const QTreeWidgetItem& row) {
  const QString helpId = row.text(1);
  return AnchorText(row.text(0), helpId == u"0" ? QString() : helpId);
}

}  // namespace

// The order matters here: the sort must precede both the filling of the rows and the copy into
// FChanged, and ShowAdvanced must come last because it uses the widgets and the layout made above
// it.
TfrmBookmarks::TfrmBookmarks(const QStringList& existingTexts, std::function<int()> nextHelpId, QWidget* parent)
    : QDialog(parent), FExisting(existingTexts), FNextHelpId(std::move(nextHelpId)) {
  setObjectName(QStringLiteral("TfrmBookmarks"));
  setWindowTitle(T("IDS_INSERT_BOOKMARK", "Insert Anchor"));
  auto* root = new QVBoxLayout(this);
  root->addWidget(new QLabel(T("IDS_NEW_BOOKMARK", "Type in your new Anchor and click the Insert button:")));
  auto* row = new QGridLayout;
  fldBookmark = new QLineEdit;
  fldBookmark->setObjectName(QStringLiteral("fldBookmark"));
  row->addWidget(fldBookmark, 0, 0);
  row->addWidget(new QLabel(QStringLiteral("HelpID:")), 0, 1);
  fldHelpID = new QLineEdit;
  fldHelpID->setObjectName(QStringLiteral("fldHelpID"));
  fldHelpID->setMaximumWidth(90);
  row->addWidget(fldHelpID, 0, 2);
  for (QLineEdit* field : {fldBookmark, fldHelpID}) UseEditFieldMenu(field);
  btnGetHelpID = new QPushButton(T("IDS_GET_HELPID", "&Get HelpID"));
  btnGetHelpID->setObjectName(QStringLiteral("btnGetHelpID"));
  row->addWidget(btnGetHelpID, 0, 3);
  row->setColumnStretch(0, 1);
  root->addLayout(row);
  pnlDivider = new QFrame;
  pnlDivider->setObjectName(QStringLiteral("pnlDivider"));
  pnlDivider->setFrameShape(QFrame::HLine);
  pnlDivider->setFrameShadow(QFrame::Sunken);
  root->addWidget(pnlDivider);
  FListLabel = new QLabel(T("IDS_EXISTING_BOOKMARKS", "Existing Anchors in this Topic:"));
  root->addWidget(FListLabel);
  vt = new QTreeWidget;
  vt->setObjectName(QStringLiteral("vt"));
  vt->setRootIsDecorated(false);
  // A column header has no shortcut key, so an & in the translated text would be shown as a plain
  // character.
  vt->setHeaderLabels({T("IDS_BOOKMARK", "Anchor").remove(u'&'), QStringLiteral("HelpID")});
  vt->header()->resizeSection(0, 361);
  // Sorted once: row i stands for FExisting[i], which renaming relies on.
  std::sort(FExisting.begin(), FExisting.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  for (const QString& text : FExisting) {
    const TAnchorText parsed = ParseAnchorText(text);
    auto* item = new QTreeWidgetItem(vt, {parsed.Name, parsed.HelpID});
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  }
  root->addWidget(vt, 1);
  auto* buttons = new QDialogButtonBox;
  btnAdvanced = new QPushButton;
  btnAdvanced->setObjectName(QStringLiteral("btnAdvanced"));
  btnEditAnchor = new QPushButton(T("IDS_EDIT_ANCHOR", "&Edit Anchor"));
  btnEditAnchor->setObjectName(QStringLiteral("btnEditAnchor"));
  buttons->addButton(btnEditAnchor, QDialogButtonBox::ActionRole);
  btnOK = buttons->addButton(T("IDS_INSERT", "&Insert"), QDialogButtonBox::AcceptRole);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnCancel = buttons->addButton(T("IDS_CANCEL", "&Cancel"), QDialogButtonBox::RejectRole);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  auto* btnHelp = NewHelpButton(this);
  buttons->addButton(btnHelp, QDialogButtonBox::HelpRole);
  InstallWindowHelp(this, {10164, QStringLiteral("TfrmBookmarks")}, btnHelp);
  // The layout switch on the left, apart from the dialog's own buttons.
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(btnAdvanced);
  bottom->addStretch(1);
  bottom->addWidget(buttons);
  root->addLayout(bottom);
  // Only a button already inside the dialog can be its default; made default
  // before, the dialog would hand Enter to Get HelpID when it first shows.
  btnOK->setDefault(true);
  connect(btnOK, &QPushButton::clicked, this, &TfrmBookmarks::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnGetHelpID, &QPushButton::clicked, this, &TfrmBookmarks::btnGetHelpIDClick);
  connect(btnEditAnchor, &QPushButton::clicked, this, &TfrmBookmarks::btnEditAnchorClick);
  connect(vt, &QTreeWidget::itemDoubleClicked, this, [this] { btnEditAnchorClick(); });
  connect(btnAdvanced, &QPushButton::clicked, this, &TfrmBookmarks::btnAdvancedClick);
  // Copied after the sort, so until a row is edited the two lists are equal index by index and a
  // caller comparing them finds nothing to rename.
  for (const QString& text : FExisting) FChanged << text;
  ShowAdvanced(IniReadInteger(plIni.IniFile, QStringLiteral("IDE"), QStringLiteral("AnchorsShowAdvancedOptions"), 0) == 1);
}

// The casts give the braced list a single element type. Visibility is set before the sizes,
// because the compact height comes from minimumSizeHint(), which leaves hidden widgets out.
void TfrmBookmarks::ShowAdvanced(bool advanced) {
  FAdvanced = advanced;
  for (QWidget* part : {static_cast<QWidget*>(pnlDivider), static_cast<QWidget*>(FListLabel),
                        static_cast<QWidget*>(vt), static_cast<QWidget*>(btnEditAnchor)})
    part->setVisible(advanced);
  btnAdvanced->setText(advanced ? T("IDS_HIDE_ADVANCED_OPTIONS", "&Hide Advanced Options")
                                : T("IDS_SHOW_ADVANCED_OPTIONS", "&Show Advanced Options"));
  // Wide enough for its longer caption in every language.
  btnAdvanced->setMinimumWidth(btnAdvanced->sizeHint().width());
  if (advanced) {
    resize(506, 458);
  } else {
    // The fields alone: as low as the layout lets it be.
    adjustSize();
    resize(409, minimumSizeHint().height());
  }
}

// ShowAdvanced stores nothing itself, so opening the dialog leaves the ini value alone and a click
// on the button writes it. The constructor takes 1 as advanced and any other number as compact.
void TfrmBookmarks::btnAdvancedClick() {
  ShowAdvanced(!FAdvanced);
  IniWriteInteger(plIni.IniFile, QStringLiteral("IDE"), QStringLiteral("AnchorsShowAdvancedOptions"), FAdvanced ? 1 : 0);
}

// Works on the current row and does nothing when the list is empty. The row, FAnchorsChanged and
// FChanged change after the Edit Anchor dialog was accepted; a cancelled edit returns before them.
void TfrmBookmarks::btnEditAnchorClick() {
  try {
    if (vt->topLevelItemCount() == 0) return;
    QTreeWidgetItem* row = vt->currentItem();
    if (!row) {
      ShowMessage(QStringLiteral("Please select an Anchor to edit."));
      return;
    }
    TfrmEditAnchor dialog(row->text(0), row->text(1), FNextHelpId, this);
    dialog.TakenTexts = FExisting;
    if (ExecModal(dialog, QStringLiteral("TfrmEditAnchor")) != QDialog::Accepted) return;
    const QString helpId = dialog.fldHelpID->text().trimmed();
    row->setText(0, dialog.fldBookmark->text().trimmed());
    // The HelpID column shows "0" for an anchor without one. If the field is emptied the cell gets
    // "0", and RowText turns that back into a text without a HelpID.
    row->setText(1, helpId.isEmpty() ? QStringLiteral("0") : helpId);
    FAnchorsChanged = true;
    btnCancel->setText(T("IDS_CLOSE", "&Close"));
    // All rows are read again in list order rather than patching one entry, which keeps index i of
    // FChanged on row i and so on FExisting[i].
    FChanged.clear();
    for (int i = 0; i < vt->topLevelItemCount(); ++i) FChanged << RowText(*vt->topLevelItem(i));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("EditAnchorError: ") + QString::fromUtf8(e.what()));
  }
}

// Trims both fields just as btnOKClick does before its check, so the text handed out is made from
// the values that were checked.
QString TfrmBookmarks::NewAnchorText() const { return AnchorText(fldBookmark->text().trimmed(), fldHelpID->text().trimmed()); }

// A HelpID already typed is kept. The second test matters because calling an empty std::function
// throws.
void TfrmBookmarks::btnGetHelpIDClick() {
  if (fldHelpID->text().isEmpty() && FNextHelpId) fldHelpID->setText(QString::number(FNextHelpId()));
}

void TfrmBookmarks::btnOKClick() {
  try {
    // RefuseAnchor answers with the key of a message, or an empty string when the anchor may be
    // inserted. The key chooses the message and also the field that gets the focus afterwards: the
    // HelpID for IDS_HELPID_GREATER_ZERO, the name for the rest.
    const QString refused = RefuseAnchor(fldBookmark->text().trimmed(), fldHelpID->text().trimmed(), FExisting);
    if (refused.isEmpty()) {
      accept();
      return;
    }
    ShowMessageBox(T("IDS_WARNING", "Warning"), GetUIText(refused), MB_OK | MB_ICONWARNING, this, refused);
    (refused == u"IDS_HELPID_GREATER_ZERO" ? fldHelpID : fldBookmark)->setFocus();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnOKClick exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zeruzi
