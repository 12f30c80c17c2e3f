// tq_tr_export.cpp
#include "translation/exchange/ui/tq_tr_export.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/open_document.h"
#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "platform/sys/paths.h"
#include "platform/sys/shell.h"
#include "platform/ui/modal.h"
#include "translation/exchange/tr_export_package.h"

namespace zeruzi {

namespace {

// A caption without its accelerator mark.
QString Plain(const QString& key) { return GetUIText(key).remove(u'&'); }

}  // namespace

TfrmTrExport::TfrmTrExport(Tdm& dm, QWidget* parent) : QDialog(parent), FDm(dm) {
  setObjectName(QStringLiteral("frmTrExport"));
  setWindowTitle(Plain(QStringLiteral("IDS_EXPORT_TR_LANG")));
  fldLanguage = new QLineEdit(this);
  fldLanguage->setObjectName(QStringLiteral("fldLanguage"));
  fldLanguage->setReadOnly(true);
  fldRevision = new QComboBox(this);
  fldRevision->setObjectName(QStringLiteral("fldRevision"));
  fldRevision->setMaxVisibleItems(20);
  fldProjectDir = new QLineEdit(this);
  fldProjectDir->setObjectName(QStringLiteral("fldProjectDir"));
  connect(fldProjectDir, &QLineEdit::textChanged, this, [this](const QString& text) { fldProjectDir->setToolTip(text); });
  btnFolder = new QPushButton(QStringLiteral("..."), this);
  btnFolder->setObjectName(QStringLiteral("btnFolder"));
  connect(btnFolder, &QPushButton::clicked, this, [this] { fldProjectDirButtonClick(); });
  xbxDisplayFolder = new QCheckBox(GetUIText(QStringLiteral("IDS_WHEN_FINISHED_OPEN_FOLDER_IN_EXPLORER")), this);
  xbxDisplayFolder->setObjectName(QStringLiteral("xbxDisplayFolder"));
  btnOK = new QPushButton(GetUIText(QStringLiteral("IDS_OK")), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(GetUIText(QStringLiteral("IDS_CANCEL")), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* form = new QFormLayout;
  form->addRow(GetUIText(QStringLiteral("IDS_CURRENT_LANGUAGE")), fldLanguage);
  QString revisionLabel = GetUIText(QStringLiteral("IDS_TR_SELECT_REVISION"));
  if (!revisionLabel.endsWith(u':')) revisionLabel += u':';
  form->addRow(revisionLabel, fldRevision);
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(fldProjectDir, 1);
  folderRow->addWidget(btnFolder);
  form->addRow(GetUIText(QStringLiteral("IDS_FOLDER")), folderRow);
  auto* method = new QLabel(GetUIText(QStringLiteral("IDS_EXPORT_TO_TM")), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(method);
  layout->addLayout(form);
  layout->addWidget(xbxDisplayFolder);
  layout->addLayout(buttons);
  resize(520, sizeHint().height());
}

void TfrmTrExport::FormShow(const QString& language, const QStringList& revisions) {
  fldLanguage->setText(language);
  fldRevision->clear();
  fldRevision->addItem(Plain(QStringLiteral("IDS_ALL")));
  fldRevision->addItems(revisions);
  fldRevision->setCurrentIndex(0);
  if (fldProjectDir->text().isEmpty()) fldProjectDir->setText(JoinPath(plIni.CurrentTrProjectDataPath, QStringLiteral("Export")));
  xbxDisplayFolder->setChecked(true);
}

void TfrmTrExport::fldProjectDirButtonClick() {
  TDialogRequest request;
  request.kind = TDialogKind::PickFolder;
  request.formName = QStringLiteral("fldProjectDir");
  const QString current = fldProjectDir->text();
  request.initialPath = QFileInfo(current).isDir() ? current : JoinPath(plIni.CurrentTrProjectDataPath, QStringLiteral("Export"));
  request.owner = this;
  const TDialogAnswer answer = RunDialog(request);
  if (answer.result == mrOk && !answer.text.isEmpty()) fldProjectDir->setText(answer.text);
}

void TfrmTrExport::btnOKClick() {
  MainLog().LogMessage(QStringLiteral("frmTrExport.btnOKClick"));
  TTrExportRequest request;
  request.language = fldLanguage->text();
  request.revision = fldRevision->currentIndex() <= 0 ? QString() : fldRevision->currentText();
  request.folder = fldProjectDir->text().trimmed();
  QDir().mkpath(request.folder);
  if (request.folder.isEmpty() || !QFileInfo(request.folder).isDir()) {
    ShowMessage(QStringLiteral("This folder does not exist."));
    return;
  }
  if (SaveAll) SaveAll();
  const TTrExportResult result = ExportTranslatorPackage(FDm, request);
  using Outcome = TTrExportResult::Outcome;
  switch (result.outcome) {
    case Outcome::NoFolder:
      ShowMessage(QStringLiteral("This folder does not exist."));
      return;
    case Outcome::NoTemplate:
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_MSG_MASTER_DB_NOT_FOUND"), {}, MB_OK | MB_ICONWARNING);
      return;
    case Outcome::NoLanguage:
    case Outcome::Cancelled:
      return;
    case Outcome::Failed:
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_TR_EXPORT_FAILED"), result.message, MB_OK | MB_ICONWARNING);
      return;
    case Outcome::Exported:
      break;
  }
  PackagePath = result.packagePath;
  TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"),
                       request.revision.isEmpty() ? QStringLiteral("IDS_TR_EXPORT_ALL_COMPLETE") : QStringLiteral("IDS_TR_EXPORT_REVISION_COMPLETE"),
                       QDir::toNativeSeparators(result.packagePath), MB_OK | MB_ICONINFORMATION);
  if (xbxDisplayFolder->isChecked() && QFileInfo(request.folder).isDir()) OpenFolderOrSay(request.folder, this);
  accept();
}

}  // namespace zeruzi
