// tq_tr_import.cpp
#include "translation/exchange/ui/tq_tr_import.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "platform/db/dataset.h"
#include "platform/sys/paths.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"
#include "translation/exchange/tr_import_package.h"
#include "translation/exchange/tr_xml_set.h"
#include "translation/exchange/ui/tq_tr_progress.h"

namespace zeruzi {

namespace {

// The import's settings live in two places: the backup and zip-or-folder choices in this section
// of the ini file, the XML-or-package choice in the help settings under kXmlPreferences. Each key
// has to be read from where it is written.
const QString kPreferences = QStringLiteral("Preferences");
const QString kXmlPreferences = QStringLiteral("XML Preferences");

QString Plain(const QString& key) { return GetUIText(key).remove(u'&'); }

// Named after a caption of the interface language and worked out at each call, so it follows both
// the open translation and the interface language.
QString DefaultXmlFolder() { return JoinPath(plIni.CurrentTrProjectDataPath, Plain(QStringLiteral("IDS_XML_IMPORT"))); }

// Takes a text key or, as for NotOpened in ImportPackage, a ready sentence with %s for the
// argument.
void Warn(const QString& key, const QString& argument = {}) {
  TranslatedMessageBox(QStringLiteral("IDS_WARNING"), key, argument, MB_OK | MB_ICONWARNING);
}

}  // namespace

// Ends by calling FormShow, so the dialog is filled as soon as it is constructed. That call must
// stay last: it sets widgets created further up and would otherwise use pointers not yet assigned.
TfrmTrImport::TfrmTrImport(Tdm& dm, const QString& language, QWidget* parent) : QDialog(parent), FDm(dm), FLanguage(language) {
  setObjectName(QStringLiteral("frmTrImport"));
  setWindowTitle(GetUIText(QStringLiteral("IDS_IMPORT_CAPTION")));
  // A generic lambda that returns the type it was given, so a widget can be created, named and
  // assigned to its typed field in one statement.
  const auto named = [](auto* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
  };
  xbxTMImport = named(new QCheckBox(GetUIText(QStringLiteral("IDS_IMPORT_FROM_TM")), this), "xbxTMImport");
  auto* select = new QLabel(GetUIText(QStringLiteral("IDS_IMPORT_SELECT_FILE")), this);
  select->setObjectName(QStringLiteral("labSelect"));
  fldFilename = named(new QLineEdit(this), "fldFilename");
  btnFilename = named(new QPushButton(QStringLiteral("..."), this), "btnFilename");
  // Package and XML are two check boxes, which Qt does not make exclusive; ShowKind keeps them
  // opposite. The zip and folder radio buttons share the dialog as parent and exclude each other
  // by themselves.
  xbxImportXml = named(new QCheckBox(GetUIText(QStringLiteral("IDS_IMPORT_AN_XML_TRANSLATION")), this), "xbxImportXml");
  xbxTQTM = named(new QRadioButton(GetUIText(QStringLiteral("IDS_IMPORT_XML_FROM_ZIP")), this), "xbxTQTM");
  fldXmlZipFile = named(new QLineEdit(this), "fldXmlZipFile");
  btnXmlZipFile = named(new QPushButton(QStringLiteral("..."), this), "btnXmlZipFile");
  xbxXML = named(new QRadioButton(GetUIText(QStringLiteral("IDS_IMPORT_XML_FROM_FOLDER")), this), "xbxXML");
  fldXmlFolder = named(new QLineEdit(this), "fldXmlFolder");
  btnXmlFolder = named(new QPushButton(QStringLiteral("..."), this), "btnXmlFolder");
  xbxBackup = named(new QCheckBox(QStringLiteral("Automatically Backup my current Translation first."), this), "xbxBackup");
  btnOK = named(new QPushButton(GetUIText(QStringLiteral("IDS_OK")), this), "btnOK");
  btnOK->setDefault(true);
  btnCancel = named(new QPushButton(GetUIText(QStringLiteral("IDS_CANCEL")), this), "btnCancel");

  // Only a click that ticks a box switches the kind; unticking leaves the other alone.
  connect(xbxTMImport, &QCheckBox::clicked, this, [this](bool checked) {
    if (checked) ShowKind(false);
  });
  connect(xbxImportXml, &QCheckBox::clicked, this, [this](bool checked) {
    if (checked) ShowKind(true);
  });
  connect(btnFilename, &QPushButton::clicked, this, [this] { fldFilenameButtonClick(); });
  connect(btnXmlZipFile, &QPushButton::clicked, this, [this] { fldXmlZipFileButtonClick(); });
  connect(btnXmlFolder, &QPushButton::clicked, this, [this] { fldXmlFolderButtonClick(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* grid = new QGridLayout;
  grid->addWidget(xbxTMImport, 0, 0, 1, 3);
  grid->addWidget(select, 1, 0, 1, 3);
  grid->addWidget(fldFilename, 2, 0, 1, 2);
  grid->addWidget(btnFilename, 2, 2);
  grid->setRowMinimumHeight(3, 12);
  grid->addWidget(xbxImportXml, 4, 0, 1, 3);
  grid->addWidget(xbxTQTM, 5, 0, 1, 3);
  grid->addWidget(fldXmlZipFile, 6, 0, 1, 2);
  grid->addWidget(btnXmlZipFile, 6, 2);
  grid->addWidget(xbxXML, 7, 0, 1, 3);
  grid->addWidget(fldXmlFolder, 8, 0, 1, 2);
  grid->addWidget(btnXmlFolder, 8, 2);
  // The path fields span columns 0 and 1, so the extra width goes to them and the browse buttons
  // in column 2 keep their size.
  grid->setColumnStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(xbxBackup);
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto* btnHelp = NewHelpButton(this);
  buttons->addWidget(btnHelp);
  InstallWindowHelp(this, {10357, QStringLiteral("TfrmTrImport")}, btnHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  resize(600, sizeHint().height());
  FormShow();
}

// Empty while no dataset is open. It is the ini section under which the last XML folder is kept.
QString TfrmTrImport::ProjectName() const {
  return FDm.ds && FDm.ds->Active() ? FDm.ds->FieldByName(QStringLiteral("Project")).AsString() : QString();
}

// One key per language, such as "German ImportTranslationFromXML", inside the project's section,
// so each language of a project remembers its own folder. ImportXml writes it and both XML pickers
// read it.
QString TfrmTrImport::XmlFolderKey() const { return FLanguage + QStringLiteral(" ImportTranslationFromXML"); }

// The two zip fields are left empty, so a zip has to be picked or typed each time the dialog
// opens. With nothing stored yet, the backup is on, the package is the kind and a zip is the XML
// source.
void TfrmTrImport::FormShow() {
  xbxBackup->setChecked(IniReadInteger(plIni.IniFile, kPreferences, QStringLiteral("ImportTrAutoBackup"), 1) == 1);
  fldXmlFolder->setText(HelpSettingsReadStringW(kXmlPreferences, QStringLiteral("ImportXMLFilesFromFolder"), DefaultXmlFolder()));
  const bool xml = HelpSettingsReadInteger(kXmlPreferences, QStringLiteral("ImportTrFromXML"), 0) == 1;
  (IniReadInteger(plIni.IniFile, kPreferences, QStringLiteral("ImportTrFromXMLSingleZip"), 1) == 1 ? xbxTQTM : xbxXML)->setChecked(true);
  // Comes last because it sets both kind boxes and the enabled state of everything that depends on
  // them.
  ShowKind(xml);
}

// The single place that sets the kind. setChecked emits no clicked, so the handlers that call this
// are not triggered again. With XML on, the zip and the folder controls are both enabled,
// whichever radio button is checked; ImportXml then reads the field of the checked one.
void TfrmTrImport::ShowKind(bool xml) {
  xbxTMImport->setChecked(!xml);
  xbxImportXml->setChecked(xml);
  fldFilename->setEnabled(!xml);
  btnFilename->setEnabled(!xml);
  // The type of the list is spelled out because the pointers are of different widget classes and
  // no common type could be deduced.
  for (QWidget* w : std::initializer_list<QWidget*>{xbxTQTM, xbxXML, fldXmlZipFile, btnXmlZipFile, fldXmlFolder, btnXmlFolder}) w->setEnabled(xml);
}

void TfrmTrImport::fldFilenameButtonClick() {
  TDialogRequest request;
  request.kind = TDialogKind::OpenFile;
  request.formName = QStringLiteral("od");
  request.caption = GetUIText(QStringLiteral("IDS_IMPORT_TR_ZIP_FILE"));
  request.filter = QStringLiteral("Zip Files|*.zip");
  // The same "Import" folder that the export dialog creates when it writes a translator package.
  request.initialPath = JoinPath(plIni.CurrentTrProjectDataPath, QStringLiteral("Import"));
  request.owner = this;
  const TDialogAnswer answer = RunDialog(request);
  if (answer.result == mrOk && !answer.text.isEmpty()) fldFilename->setText(answer.text);
}

void TfrmTrImport::fldXmlZipFileButtonClick() {
  TDialogRequest request;
  request.kind = TDialogKind::OpenFile;
  request.formName = QStringLiteral("od");
  request.caption = GetUIText(QStringLiteral("IDS_IMPORT_TR_ZIP_FILE"));
  request.filter = QStringLiteral("Zip Files|*.zip");
  // Starts where the last XML import of this language came from. The folder is created if need be,
  // so that the picker has an existing place to open in.
  const QString folder = IniReadString(plIni.IniFile, ProjectName(), XmlFolderKey(), DefaultXmlFolder());
  QDir().mkpath(folder);
  request.initialPath = folder;
  request.owner = this;
  const TDialogAnswer answer = RunDialog(request);
  // A cancelled dialog or an empty answer leaves the field alone. Picking a zip does not check the
  // zip radio button either.
  if (answer.result == mrOk && !answer.text.isEmpty()) fldXmlZipFile->setText(answer.text);
}

void TfrmTrImport::fldXmlFolderButtonClick() {
  TDialogRequest request;
  request.kind = TDialogKind::PickFolder;
  request.formName = QStringLiteral("fldXmlFolder");
  const QString current = fldXmlFolder->text().trimmed();
  // The start folder is the first of these that fits: the folder in the field if it exists, then
  // the remembered one if it exists, then the translation's import folder. Nothing is created
  // here, unlike in the zip picker.
  QString start = IniReadString(plIni.IniFile, ProjectName(), XmlFolderKey(), DefaultXmlFolder());
  if (!QFileInfo(start).isDir()) start = JoinPath(plIni.CurrentTrProjectDataPath, Plain(QStringLiteral("IDS_IMPORT")));
  request.initialPath = !current.isEmpty() && QFileInfo(current).isDir() ? current : start;
  request.owner = this;
  const TDialogAnswer answer = RunDialog(request);
  if (answer.result == mrOk && !answer.text.isEmpty()) fldXmlFolder->setText(answer.text);
}

// The choices are stored before the fields are checked, so they are kept even if the import is
// then refused or fails. The backup choice is stored in every case, the zip-or-folder choice for
// an XML import alone.
void TfrmTrImport::btnOKClick() {
  IniWriteInteger(plIni.IniFile, kPreferences, QStringLiteral("ImportTrAutoBackup"), xbxBackup->isChecked() ? 1 : 0);
  if (xbxTMImport->isChecked()) {
    HelpSettingsWriteInteger(kXmlPreferences, QStringLiteral("ImportTrFromXML"), 0);
    ImportPackage();
  } else if (xbxImportXml->isChecked()) {
    HelpSettingsWriteInteger(kXmlPreferences, QStringLiteral("ImportTrFromXML"), 1);
    IniWriteInteger(plIni.IniFile, kPreferences, QStringLiteral("ImportTrFromXMLSingleZip"), xbxTQTM->isChecked() ? 1 : 0);
    ImportXml();
  } else {
    ShowMessage(QStringLiteral("Please choose to either Import from the Transmere or from XML files. Thank you."));
  }
}

// The backup the user asked for; false (after saying why) when it failed,
// and the import must not start.
bool TfrmTrImport::BackupFirst() {
  // The dialog stays open after a failed import, so a path from an earlier try could still be
  // here; clearing it keeps BackupPath true to this run. True with an empty path means no backup
  // was asked for.
  BackupPath.clear();
  if (!xbxBackup->isChecked()) return true;
  try {
    // Reports failure by throwing, with the reason as the text; that reason goes both to the log
    // and to the user.
    BackupPath = BackupTranslationBeforeImport(FDm, FLanguage);
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("BackupTranslationBeforeImport exception: ") + QString::fromUtf8(e.what()));
    ShowMessage(QStringLiteral("The backup of the translation could not be made, so nothing was imported: ") + QString::fromUtf8(e.what()));
    return false;
  }
}

// Checks the file, saves, backs up, then imports, in that order. A wrong file name is turned down
// before anything is saved, and the focus goes to the field that needs correcting.
void TfrmTrImport::ImportPackage() {
  const QString file = fldFilename->text().trimmed();
  if (file.isEmpty()) {
    Warn(QStringLiteral("IDS_SELECT_ZIP_FROM_TRANSLATOR"));
    fldFilename->setFocus();
    return;
  }
  if (!QFileInfo(file).isFile()) {
    Warn(QStringLiteral("IDS_SELECT_ZIP_FROM_TRANSLATOR2"));
    fldFilename->setFocus();
    return;
  }
  // Saving comes before the backup, so that the backup also holds what had not been saved yet.
  if (SaveAll) SaveAll();
  if (!BackupFirst()) return;
  // Created after the backup, so a backup that fails shows its message without a progress window.
  // The callback in the request is made from it, so it has to live until the import returns.
  TfrmProgress progress(this);
  StartTrProgress(progress, GetUIText(QStringLiteral("IDS_IMPORTING")), GetUIText(QStringLiteral("IDS_SAVING_CHANGES")));
  // Filled by position: the file, the language, then the status callback. A change to the order of
  // the struct's fields must be followed here.
  TTrImportRequest request{file, FLanguage, TrProgressStatus(progress)};
  const TTrImportResult result = ImportTranslatorPackage(FDm, request);
  progress.hide();
  using Outcome = TTrImportResult::Outcome;
  // Every outcome but Imported returns, leaving the dialog open with its fields as they were.
  // Focus moves to the file field where another file is the remedy.
  switch (result.outcome) {
    case Outcome::NoFile:
      Warn(QStringLiteral("IDS_SELECT_ZIP_FROM_TRANSLATOR2"));
      fldFilename->setFocus();
      return;
    case Outcome::NotFromTranslator:
      Warn(QStringLiteral("IDS_IMPORT_FILE_NOT_CREATED_WITH_TM"));
      fldFilename->setFocus();
      return;
    case Outcome::NotFound:
      Warn(QStringLiteral("IDS_IMPORT_FILE_NOT_FOUND2"));
      return;
    case Outcome::NotOpened:
      Warn(QStringLiteral("The Import file could not be opened as a database: %s"), result.argument);
      return;
    case Outcome::OtherProject:
      Warn(QStringLiteral("IDS_IMPORT_NOT_FOR_THIS_PROJECT"), result.argument);
      return;
    case Outcome::OtherLanguage:
      Warn(QStringLiteral("IDS_IMPORT_NOT_FOR_THIS_LANGUAGE"), result.argument);
      return;
    case Outcome::Cancelled:
      return;
    case Outcome::Failed:
      Warn(QStringLiteral("IDS_IMPORT_FAILED"), result.argument);
      return;
    case Outcome::Imported:
      break;
  }
  // Each entry is a text key, a tab and the argument: "KEY<tab>name" warns with KEY and "name".
  // The second part runs to the end of the line, so further tabs stay in the argument, and an
  // entry without a tab gives an empty one.
  for (const QString& line : result.missing) Warn(line.section(u'\t', 0, 0), line.section(u'\t', 1));
  // Runs before the closing message, so the imported texts are already loaded when the user reads
  // it.
  if (Reload) Reload();
  Warn(QStringLiteral("IDS_IMPORT_SUCCESSFUL"));
  accept();
}

// Checks the source, remembers its folder, saves, backs up and imports. The import's own backup is
// switched off because BackupFirst has made it by then; turning it on as well would ask for a
// second one.
void TfrmTrImport::ImportXml() {
  TTrXmlImportRequest request;
  request.scope = TrXmlScope(FDm, FLanguage);
  request.fromZip = xbxTQTM->isChecked();
  // Just the field of the checked radio button counts; text left in the other one is ignored.
  request.source = (request.fromZip ? fldXmlZipFile : fldXmlFolder)->text().trimmed();
  request.backup = false;  // made here first, so a failure is shown before anything starts
  if (request.fromZip && request.source.isEmpty()) {
    Warn(QStringLiteral("IDS_SELECT_ZIP_FROM_TRANSLATOR"));
    fldXmlZipFile->setFocus();
    return;
  }
  if (request.fromZip && !QFileInfo(request.source).isFile()) {
    Warn(QStringLiteral("IDS_FILE_DOES_NOT_EXIST"), request.source);
    fldXmlZipFile->setFocus();
    return;
  }
  // For a folder, blank and missing share one message, while the zip checks above tell the two
  // apart.
  if (!request.fromZip && (request.source.isEmpty() || !QFileInfo(request.source).isDir())) {
    ShowMessage(QStringLiteral("This folder does not exist. Please select the folder where the XML files are located."));
    fldXmlFolder->setFocus();
    return;
  }
  // What is kept is a folder in both cases: for a zip "In/set.zip" it is the absolute path of
  // "In", so either picker can start there. It is written before the import runs and is therefore
  // remembered even if that fails.
  IniWriteString(plIni.IniFile, ProjectName(), XmlFolderKey(),
                 request.fromZip ? QFileInfo(request.source).absolutePath() : request.source);
  if (SaveAll) SaveAll();
  // False means the user has already seen the reason, and nothing has been imported.
  if (!BackupFirst()) return;
  TfrmProgress progress(this);
  StartTrProgress(progress, GetUIText(QStringLiteral("IDS_IMPORTING")), GetUIText(QStringLiteral("IDS_SAVING_CHANGES")));
  request.progress = TrProgressStatus(progress);
  const TTrXmlImportResult result = ImportXmlTranslation(FDm, request);
  progress.hide();
  using Outcome = TTrXmlImportResult::Outcome;
  // A missing source is answered here too, although it was checked above: saving and the backup
  // run in between, and the file or folder may be gone by then.
  switch (result.outcome) {
    case Outcome::NoSource:
      Warn(QStringLiteral("IDS_SELECT_ZIP_FROM_TRANSLATOR"));
      return;
    case Outcome::SourceMissing:
      Warn(QStringLiteral("IDS_FILE_DOES_NOT_EXIST"), result.argument);
      return;
    case Outcome::NoSettingsFile:
      // The file the translator's set lacks, by the name the set gives it.
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"),
                           GetUIText(QStringLiteral("IDS_IMPORT_FILE_NOT_FOUND2")) + u' ' +
                               GetUIText(QStringLiteral("IDS_IMPORT_XML_SET_LACKS_SETTINGS")),
                           QFileInfo(result.argument).fileName(), MB_OK | MB_ICONWARNING);
      return;
    case Outcome::BackupFailed:
    case Outcome::Failed:
      Warn(QStringLiteral("IDS_IMPORT_FAILED"), result.argument);
      return;
    // A cancel comes after the import has begun, so the data is reloaded here as well. The dialog
    // stays open, and no log is written.
    case Outcome::Cancelled:
      if (Reload) Reload();
      return;
    case Outcome::Imported:
      break;
  }
  // Reloading comes first, so that the translations shown next are the imported ones.
  if (Reload) Reload();
  if (ShowTranslations) ShowTranslations();
  TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_IMPORT_XML_SUCCESSFUL"), {}, MB_OK | MB_ICONINFORMATION);
  // An empty path means the log could not be written. The import still counts as done: the log is
  // just not opened, and the dialog closes as after any success.
  LogPath = SaveTrXmlImportLog(result.log);
  if (!LogPath.isEmpty() && OpenDocument) OpenDocument(LogPath);
  accept();
}

}  // namespace zeruzi
