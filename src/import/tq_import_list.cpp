// tq_import_list.cpp
#include "import/tq_import_list.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/open_document.h"
#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "import/map_file_import.h"
#include "platform/sys/shell.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"

namespace zeruzi {

// Lets the author choose a .hm map file and runs the import on the open project's database. The
// constructor builds the widgets without captions and connects them, then FormShow fills in the
// texts. The file button only fills the path field and remembers the choice; OK checks that path,
// imports, writes and opens the report, calls OnImported when something changed and closes the
// dialog. A missing path or file keeps the dialog open.
TfrmImportList::TfrmImportList(Tdm& store, QWidget* parent) : QDialog(parent), FStore(store) {
  setObjectName(QStringLiteral("frmImportList"));
  auto* layout = new QVBoxLayout(this);
  labFile = new QLabel(this);
  labFile->setObjectName(QStringLiteral("labFile"));
  fldFile = new QLineEdit(this);
  fldFile->setObjectName(QStringLiteral("fldFile"));
  fldFile->setMinimumWidth(420);
  fldFileButton = new QToolButton(this);
  fldFileButton->setObjectName(QStringLiteral("fldFileButton"));
  fldFileButton->setText(QStringLiteral("..."));
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(fldFile, 1);
  fileRow->addWidget(fldFileButton);
  // The buddy lets a shortcut letter in the label's text move the focus to the path field.
  labFile->setBuddy(fldFile);
  layout->addWidget(labFile);
  layout->addLayout(fileRow);
  // Word wrap lets the long explanations break inside the dialog's width instead of forcing it
  // wider.
  const auto explanation = [this, layout](const char* name, bool bold) {
    auto* label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    if (bold) {
      QFont font = label->font();
      font.setBold(true);
      label->setFont(font);
    }
    layout->addWidget(label);
    return label;
  };
  labHint = explanation("labHint", false);
  labH = explanation("labH", true);
  lab1 = explanation("lab1", false);
  lab2 = explanation("lab2", false);
  layout->addStretch(1);
  auto* buttons = new QHBoxLayout;
  btnHelp = new QPushButton(this);
  btnHelp->setObjectName(QStringLiteral("btnHelp"));
  btnOK = new QPushButton(this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  buttons->addWidget(btnHelp);
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  resize(520, 300);

  connect(fldFileButton, &QToolButton::clicked, this, [this] { fldFileButtonClick(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { btnNextClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  InstallWindowHelp(this, {10401, QStringLiteral("TfrmImportList")}, btnHelp);
  // Has to come last, because it sets the text of labels and buttons that must all exist by then.
  FormShow();
}

// Each caption is looked up by its key and comes with an English default. It touches captions
// only, so calling it again leaves the path field as it is.
void TfrmImportList::FormShow() {
  setWindowTitle(GetUITextOrDefault(QStringLiteral("IDS_HM_IMPORT"), QStringLiteral(".HM Import")));
  labFile->setText(GetUITextOrDefault(QStringLiteral("IDS_HM_FILENAME"), QStringLiteral(".HM File Name:")));
  labHint->setText(GetUITextOrDefault(QStringLiteral("IDS_HM_STRUCTURE"),
                                      QStringLiteral(".HM files have the following structure: #define ContextString HelpID")));
  labH->setText(GetUITextOrDefault(QStringLiteral("IDS_HM_FILE_PROCESS_HEADING"),
                                   QStringLiteral("This file will be processed as follows")));
  lab1->setText(GetUITextOrDefault(QStringLiteral("IDS_HM_FILE_PROCESS_ONE"),
                                   QStringLiteral("If the ContextString exists then the imported HelpID will replace "
                                                  "the existing HelpID.")));
  lab2->setText(GetUITextOrDefault(QStringLiteral("IDS_HM_FILE_PROCESS_TWO"),
                                   QStringLiteral("If the ContextString is NOT found, then the HelpID is searched for. "
                                                  "If it is found then the existing ContextString is replaced with the "
                                                  "imported ContextString.")));
  btnOK->setText(GetUITextOrDefault(QStringLiteral("IDS_OK"), QStringLiteral("&OK")));
  btnCancel->setText(GetUITextOrDefault(QStringLiteral("IDS_CANCEL"), QStringLiteral("&Cancel")));
  btnHelp->setText(GetUITextOrDefault(QStringLiteral("IDS_HELP"), QStringLiteral("&Help")));
}

void TfrmImportList::fldFileButtonClick() {
  // The path picked last time is where the dialog starts; the default is an empty string when none
  // has been stored.
  const QString last = IniReadString(plIni.IniFile, QStringLiteral("LastUsed"), QStringLiteral("LastImportedHMFile"), {});
  TDialogRequest request;
  request.kind = TDialogKind::OpenFile;
  request.formName = QStringLiteral("od");
  request.caption = GetUITextOrDefault(QStringLiteral("IDS_SELECT_HM_FILE"), QStringLiteral("Select a .HM File"));
  request.filter = QStringLiteral("HM Files|*.hm");
  request.initialPath = last;
  request.owner = this;
  const TDialogAnswer answer = RunDialog(request);
  if (answer.result != mrOk || answer.text.isEmpty()) return;
  fldFile->setText(answer.text);
  // Only a path picked in the dialog is remembered; one typed into the field is not.
  IniWriteString(plIni.IniFile, QStringLiteral("LastUsed"), QStringLiteral("LastImportedHMFile"), answer.text);
}

void TfrmImportList::btnNextClick() {
  const QString path = fldFile->text().trimmed();
  if (path.isEmpty()) {
    ShowMessage(QStringLiteral("Please choose a .hm file."));
    return;
  }
  // isFile is false for a folder as well as for a missing path, so both get this message and the
  // dialog stays open for a correction.
  if (!QFileInfo(path).isFile()) {
    ShowMessage(QStringLiteral("The .hm file you entered, could not be found."));
    return;
  }
  const TMapImportResult result = ImportMapFile(*FStore.db, path);
  QStringList report = result.Report;
  // An import that stopped still yields a report: the lines gathered so far, with the reason as
  // the last one.
  if (!result.Error.isEmpty()) report << QStringLiteral("STOPPED: ") + result.Error;
  // Kept in the public member so that the caller can read it after the dialog has closed. It is
  // set before writing, so it names the intended path even when the write fails.
  ReportFile = MapImportReportPath(plIni.CurrentProjectDataPath);
  if (WriteMapImportReport(ReportFile, report)) OpenDocumentOrOfferFolder(ReportFile, this);
  else ShowMessage(QStringLiteral("The report could not be written: ") + ReportFile);
  // Depends on the count alone, so changes made before an error are announced too. The second test
  // is needed because calling an empty std::function throws.
  if (result.Changed > 0 && OnImported) OnImported();
  // Reached after an error or an unwritten report as well: once the import has run, the dialog
  // closes.
  accept();
}

}  // namespace zeruzi
