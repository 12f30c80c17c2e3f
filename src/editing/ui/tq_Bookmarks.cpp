// tq_Bookmarks.cpp
//
// The Insert Anchor dialog's layout and its checks.
#include "editing/ui/tq_Bookmarks.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "editing/anchors.h"
#include "platform/ui/modal.h"

namespace zeruzi {
namespace {

QString T(const char* key, const char* english) {
  return GetUITextOrDefault(QString::fromLatin1(key), QString::fromUtf8(english));
}

}  // namespace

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
  btnGetHelpID = new QPushButton(T("IDS_GET_HELPID", "&Get HelpID"));
  btnGetHelpID->setObjectName(QStringLiteral("btnGetHelpID"));
  row->addWidget(btnGetHelpID, 0, 3);
  row->setColumnStretch(0, 1);
  root->addLayout(row);
  root->addWidget(new QLabel(T("IDS_EXISTING_BOOKMARKS", "Existing Anchors in this Topic:")));
  vt = new QTreeWidget;
  vt->setObjectName(QStringLiteral("vt"));
  vt->setRootIsDecorated(false);
  vt->setHeaderLabels({T("IDS_BOOKMARK", "Anchor").remove(u'&'), QStringLiteral("HelpID")});
  vt->header()->resizeSection(0, 361);
  QStringList sorted = FExisting;
  std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  for (const QString& text : sorted) {
    const TAnchorText parsed = ParseAnchorText(text);
    auto* item = new QTreeWidgetItem(vt, {parsed.Name, parsed.HelpID});
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  }
  root->addWidget(vt, 1);
  auto* buttons = new QDialogButtonBox;
  btnOK = buttons->addButton(T("IDS_INSERT", "&Insert"), QDialogButtonBox::AcceptRole);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnCancel = buttons->addButton(T("IDS_CANCEL", "&Cancel"), QDialogButtonBox::RejectRole);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  auto* btnHelp = NewHelpButton(this);
  buttons->addButton(btnHelp, QDialogButtonBox::HelpRole);
  InstallWindowHelp(this, {10164, QStringLiteral("TfrmBookmarks")}, btnHelp);
  root->addWidget(buttons);
  // Only a button already inside the dialog can be its default; made default
  // before, the dialog would hand Enter to Get HelpID when it first shows.
  btnOK->setDefault(true);
  connect(btnOK, &QPushButton::clicked, this, &TfrmBookmarks::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnGetHelpID, &QPushButton::clicked, this, &TfrmBookmarks::btnGetHelpIDClick);
  resize(506, 458);
}

QString TfrmBookmarks::NewAnchorText() const { return AnchorText(fldBookmark->text().trimmed(), fldHelpID->text().trimmed()); }

void TfrmBookmarks::btnGetHelpIDClick() {
  if (fldHelpID->text().isEmpty() && FNextHelpId) fldHelpID->setText(QString::number(FNextHelpId()));
}

void TfrmBookmarks::btnOKClick() {
  try {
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
