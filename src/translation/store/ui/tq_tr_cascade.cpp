// tq_tr_cascade.cpp
#include "translation/store/ui/tq_tr_cascade.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/ui_texts.h"
#include "platform/ui/modal.h"

namespace zeruzi {

namespace {

QString Text(const char* key, const char* fallback) {
  const QString text = GetUIText(QString::fromLatin1(key));
  return text.isEmpty() || text == QString::fromLatin1(key) ? QString::fromLatin1(fallback) : text;
}

}  // namespace

TfrmTrCascade::TfrmTrCascade(const QString& language, const QStringList& revisions, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTrCascade"));
  setWindowTitle(Text("IDS_CASCADE_CHANGES", "Cascade Changes").remove(u'&'));
  fldLanguage = new QLineEdit(language, this);
  fldLanguage->setObjectName(QStringLiteral("fldLanguage"));
  fldLanguage->setReadOnly(true);
  xbxUpdateIcons = new QCheckBox(Text("IDS_TR_UPDATE_STATUS_ICONS", "Update Status Icons"), this);
  xbxUpdateIcons->setObjectName(QStringLiteral("xbxUpdateIcons"));
  xbxUpdateIcons->setChecked(true);
  auto* grpMisc = new QGroupBox(QStringLiteral("Revision Details"), this);
  fldRevision = new QComboBox(grpMisc);
  fldRevision->setObjectName(QStringLiteral("fldRevision"));
  fldRevision->addItems(revisions);
  fldRevision->setCurrentIndex(revisions.isEmpty() ? -1 : int(revisions.size()) - 1);
  fldNewRevision = new QLineEdit(grpMisc);
  fldNewRevision->setObjectName(QStringLiteral("fldNewRevision"));
  fldNewRevision->setMaxLength(5);
  auto* misc = new QFormLayout(grpMisc);
  misc->addRow(Text("IDS_TR_SELECT_REVISION", "Please select an existing Revision:"), fldRevision);
  misc->addRow(Text("IDS_TR_NEW_REVISION", "OR type in a New Revision:"), fldNewRevision);
  // What this command carries today, so nobody expects more of it.
  auto* scope = new QLabel(QStringLiteral("Carries the changes of the pages and popups into the translation."), this);
  scope->setWordWrap(true);
  btnOK = new QPushButton(QStringLiteral("&OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));

  auto* form = new QFormLayout;
  form->addRow(Text("IDS_CURRENT_LANGUAGE", "Current Translation Language:"), fldLanguage);
  form->addRow(xbxUpdateIcons);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(grpMisc);
  layout->addWidget(scope);
  layout->addLayout(buttons);
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfrmTrCascade::Revision() const {
  const QString typed = fldNewRevision->text().trimmed();
  return typed.isEmpty() ? fldRevision->currentText() : typed;
}

void TfrmTrCascade::btnOKClick() {
  if (Revision().isEmpty()) {
    ShowMessageBox(Text("IDS_WARNING", "Warning"), QStringLiteral("Please select a revision or type in a new one."),
                   MB_OK | MB_ICONWARNING, this);
    fldNewRevision->setFocus();
    return;
  }
  accept();
}

}  // namespace zeruzi
