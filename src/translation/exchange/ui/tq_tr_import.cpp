// tq_tr_import.cpp
#include "translation/exchange/ui/tq_tr_import.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "platform/sys/paths.h"
#include "platform/ui/modal.h"
#include "translation/exchange/tr_import_package.h"

namespace zeruzi {

TfrmTrImport::TfrmTrImport(Tdm& dm, const QString& language, QWidget* parent) : QDialog(parent), FDm(dm), FLanguage(language) {
  setObjectName(QStringLiteral("frmTrImport"));
  setWindowTitle(GetUIText(QStringLiteral("IDS_IMPORT_CAPTION")));
  auto* method = new QLabel(GetUIText(QStringLiteral("IDS_IMPORT_FROM_TM")), this);
  auto* select = new QLabel(GetUIText(QStringLiteral("IDS_IMPORT_SELECT_FILE")), this);
  fldFilename = new QLineEdit(this);
  fldFilename->setObjectName(QStringLiteral("fldFilename"));
  btnFilename = new QPushButton(QStringLiteral("..."), this);
  btnFilename->setObjectName(QStringLiteral("btnFilename"));
  connect(btnFilename, &QPushButton::clicked, this, [this] { fldFilenameButtonClick(); });
  btnOK = new QPushButton(GetUIText(QStringLiteral("IDS_OK")), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(GetUIText(QStringLiteral("IDS_CANCEL")), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(fldFilename, 1);
  fileRow->addWidget(btnFilename);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(method);
  layout->addWidget(select);
  layout->addLayout(fileRow);
  layout->addLayout(buttons);
  resize(520, sizeHint().height());
}

void TfrmTrImport::fldFilenameButtonClick() {
  TDialogRequest request;
  request.kind = TDialogKind::OpenFile;
  request.formName = QStringLiteral("od");
  request.caption = GetUIText(QStringLiteral("IDS_IMPORT_TR_ZIP_FILE"));
  request.filter = QStringLiteral("Zip Files|*.zip");
  request.initialPath = JoinPath(plIni.CurrentTrProjectDataPath, QStringLiteral("Import"));
  request.owner = this;
  const TDialogAnswer answer = RunDialog(request);
  if (answer.result == mrOk && !answer.text.isEmpty()) fldFilename->setText(answer.text);
}

void TfrmTrImport::btnOKClick() {
  const auto warn = [this](const QString& key, const QString& argument = {}) {
    TranslatedMessageBox(QStringLiteral("IDS_WARNING"), key, argument, MB_OK | MB_ICONWARNING);
  };
  const QString file = fldFilename->text().trimmed();
  if (file.isEmpty()) {
    warn(QStringLiteral("IDS_SELECT_ZIP_FROM_TRANSLATOR"));
    fldFilename->setFocus();
    return;
  }
  if (SaveAll) SaveAll();
  TTrImportRequest request{file, FLanguage, {}};
  const TTrImportResult result = ImportTranslatorPackage(FDm, request);
  using Outcome = TTrImportResult::Outcome;
  switch (result.outcome) {
    case Outcome::NoFile:
      warn(QStringLiteral("IDS_SELECT_ZIP_FROM_TRANSLATOR2"));
      fldFilename->setFocus();
      return;
    case Outcome::NotFromTranslator:
      warn(QStringLiteral("IDS_IMPORT_FILE_NOT_CREATED_WITH_TM"));
      fldFilename->setFocus();
      return;
    case Outcome::NotFound:
      warn(QStringLiteral("IDS_IMPORT_FILE_NOT_FOUND2"));
      return;
    case Outcome::NotOpened:
      warn(QStringLiteral("The Import file could not be opened as a database: %s"), result.argument);
      return;
    case Outcome::OtherProject:
      warn(QStringLiteral("IDS_IMPORT_NOT_FOR_THIS_PROJECT"), result.argument);
      return;
    case Outcome::OtherLanguage:
      warn(QStringLiteral("IDS_IMPORT_NOT_FOR_THIS_LANGUAGE"), result.argument);
      return;
    case Outcome::Cancelled:
      return;
    case Outcome::Failed:
      warn(QStringLiteral("IDS_IMPORT_FAILED"), result.argument);
      return;
    case Outcome::Imported:
      break;
  }
  for (const QString& line : result.missing) warn(line.section(u'\t', 0, 0), line.section(u'\t', 1));
  if (Reload) Reload();
  warn(QStringLiteral("IDS_IMPORT_SUCCESSFUL"));
  accept();
}

}  // namespace zeruzi
