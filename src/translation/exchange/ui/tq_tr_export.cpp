// tq_tr_export.cpp
#include "translation/exchange/ui/tq_tr_export.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/open_document.h"
#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "platform/db/dataset.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/shell.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"
#include "translation/exchange/tr_export_package.h"
#include "translation/exchange/tr_xml_rows.h"
#include "translation/exchange/tr_xml_set.h"
#include "translation/exchange/ui/tq_tr_progress.h"

namespace zeruzi {

namespace {

// A caption without its accelerator mark.
QString Plain(const QString& key) { return GetUIText(key).remove(u'&'); }

// Section of the ini file that holds the last method and the zip choice. FormShow reads both from
// it and btnOKClick writes them back, so the two must name the same section.
const QString kLastUsed = QStringLiteral("LastUsed");
const QString kXmlPreferences = QStringLiteral("XML Preferences");

// Both default folders are worked out at each call, not kept, because they hang on the current
// translation's data path. xbxTQTMClick compares the folder field with them to tell a default from
// a folder the user chose.
QString PackageFolder() { return JoinPath(plIni.CurrentTrProjectDataPath, QStringLiteral("Export")); }
// The folder's name is a caption of the interface language, so the default differs from one
// interface language to another. A folder stored under one of them is then no longer recognised as
// the default under another and stays as it is.
QString XmlFolder() { return JoinPath(plIni.CurrentTrProjectDataPath, Plain(QStringLiteral("IDS_XML_EXPORT"))); }


// Whether the language has rows in table (the Variables and Strings boxes).
bool HasRows(Tdm& dm, const QString& table, const QString& language) {
  // The table name goes into the SQL text because a table cannot be a bound parameter; FormShow
  // passes two fixed names. The language is bound, so quotes in its name do no harm. A query that
  // fails counts as no rows: FormShow then greys the box out and the dialog still opens.
  try {
    TTrRows rows(dm);
    return rows.Language().Integer(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE TrLanguage=?").arg(table), {language}) > 0;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmTrExport.FormShow exception: ") + QString::fromUtf8(e.what()));
    return false;
  }
}

}  // namespace

// Builds the widgets and their connections and reads no stored setting; FormShow must run after it
// to fill the fields. FDm is kept as a reference, so the data module has to outlive the dialog.
TfrmTrExport::TfrmTrExport(Tdm& dm, QWidget* parent) : QDialog(parent), FDm(dm) {
  setObjectName(QStringLiteral("frmTrExport"));
  setWindowTitle(Plain(QStringLiteral("IDS_EXPORT_TR_LANG")));
  // Gives back a plain QWidget*, so its result cannot be assigned to the typed fields; each widget
  // is therefore created first and named in a statement of its own.
  const auto named = [](QWidget* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
  };
  fldLanguage = new QLineEdit(this);
  named(fldLanguage, "fldLanguage");
  fldLanguage->setReadOnly(true);
  fldRevision = new QComboBox(this);
  named(fldRevision, "fldRevision");
  fldRevision->setMaxVisibleItems(20);

  grpMethod = new QGroupBox(GetUIText(QStringLiteral("IDS_EXPORT_METHOD")), this);
  named(grpMethod, "grpMethod");
  // The two radio buttons share grpMethod as parent, which makes Qt treat them as exclusive:
  // checking one unchecks the other. Moving one to another parent would allow both to be on.
  xbxTQTM = new QRadioButton(GetUIText(QStringLiteral("IDS_EXPORT_TO_TM")), grpMethod);
  named(xbxTQTM, "xbxTQTM");
  xbxXML = new QRadioButton(GetUIText(QStringLiteral("IDS_EXPORT_TO_XML")), grpMethod);
  named(xbxXML, "xbxXML");
  xbxZip = new QCheckBox(GetUIText(QStringLiteral("IDS_ZIP_XML_FILES")), grpMethod);
  named(xbxZip, "xbxZip");
  fldZip = new QLineEdit(grpMethod);
  named(fldZip, "fldZip");
  // Both buttons lead to one handler that looks at xbxXML alone. clicked is not emitted by
  // setChecked, which is why FormShow calls the handler itself after it has set the method.
  connect(xbxTQTM, &QRadioButton::clicked, this, [this] { xbxTQTMClick(); });
  connect(xbxXML, &QRadioButton::clicked, this, [this] { xbxTQTMClick(); });
  // toggled, unlike clicked, also fires when code changes the state, but not when setChecked
  // leaves the state as it was.
  connect(xbxZip, &QCheckBox::toggled, this, [this] { xbxZipClick(); });
  auto* methodLayout = new QGridLayout(grpMethod);
  methodLayout->addWidget(xbxTQTM, 0, 0, 1, 2);
  methodLayout->addWidget(xbxXML, 1, 0, 1, 2);
  methodLayout->addWidget(xbxZip, 2, 0);
  methodLayout->addWidget(fldZip, 2, 1);
  methodLayout->setColumnStretch(1, 1);

  xbxOptions = new QGroupBox(GetUIText(QStringLiteral("IDS_XML_EXPORT_OPTIONS")), this);
  named(xbxOptions, "xbxOptions");
  // The boxes are children of xbxOptions, so enabling or disabling that group in xbxTQTMClick
  // covers all of them at once.
  const auto section = [this](const char* name, const char* key) {
    auto* box = new QCheckBox(GetUIText(QString::fromLatin1(key)), xbxOptions);
    box->setObjectName(QString::fromLatin1(name));
    // clicked comes from the user only: what FormShow sets is never stored.
    connect(box, &QCheckBox::clicked, this, [this, box] { SectionClicked(box); });
    return box;
  };
  xbxTopics = section("xbxTopics", "IDS_TOPICS");
  xbxPopups = section("xbxPopups", "IDS_POPUPS");
  xbxContents = section("xbxContents", "IDS_CONTENTS");
  xbxIndex = section("xbxIndex", "IDS_INDEX");
  xbxVariables = section("xbxVariables", "IDS_VARIABLES");
  xbxDocumentation = section("xbxDocumentation", "IDS_DOCUMENTATION");
  xbxStrings = section("xbxStrings", "IDS_STRINGS");
  xbxWebsite = section("xbxWebsite", "IDS_WEBSITE");
  auto* options = new QGridLayout(xbxOptions);
  const QList<QCheckBox*> boxes = {xbxTopics, xbxPopups, xbxContents, xbxIndex, xbxVariables, xbxDocumentation, xbxStrings, xbxWebsite};
  // Four boxes to a row in list order: index 5, xbxDocumentation, lands in row 1, column 1.
  // Reordering the list moves the boxes and changes nothing else, as SectionBoxes pairs them with
  // their parts.
  for (int i = 0; i < boxes.size(); ++i) options->addWidget(boxes[i], i / 4, i % 4);

  fldProjectDir = new QLineEdit(this);
  named(fldProjectDir, "fldProjectDir");
  connect(fldProjectDir, &QLineEdit::textChanged, this, [this](const QString& text) { fldProjectDir->setToolTip(text); });
  btnFolder = new QPushButton(QStringLiteral("..."), this);
  named(btnFolder, "btnFolder");
  connect(btnFolder, &QPushButton::clicked, this, [this] { fldProjectDirButtonClick(); });
  xbxDisplayFolder = new QCheckBox(GetUIText(QStringLiteral("IDS_WHEN_FINISHED_OPEN_FOLDER_IN_EXPLORER")), this);
  named(xbxDisplayFolder, "xbxDisplayFolder");
  labNote = new QLabel(GetUIText(QStringLiteral("IDS_EXPORT_XML_WARNING")), this);
  named(labNote, "labNote");
  labNote->setWordWrap(true);
  // The note shows for the XML method only; its room is kept for the other
  // so that nothing above the buttons moves when the method changes.
  QSizePolicy notePolicy = labNote->sizePolicy();
  notePolicy.setRetainSizeWhenHidden(true);
  // sizePolicy() handed out a copy, so the changed policy takes effect once it is set back.
  labNote->setSizePolicy(notePolicy);
  btnOK = new QPushButton(GetUIText(QStringLiteral("IDS_OK")), this);
  named(btnOK, "btnOK");
  btnOK->setDefault(true);
  btnCancel = new QPushButton(GetUIText(QStringLiteral("IDS_CANCEL")), this);
  named(btnCancel, "btnCancel");
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  // Cancel does not take back the section boxes clicked meanwhile: SectionClicked stored each of
  // them at the click.
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* form = new QFormLayout;
  form->addRow(GetUIText(QStringLiteral("IDS_CURRENT_LANGUAGE")), fldLanguage);
  QString revisionLabel = GetUIText(QStringLiteral("IDS_TR_SELECT_REVISION"));
  // The translated text may or may not end in a colon; this leaves exactly one at the end of a
  // text without one and adds none to a text that has it.
  if (!revisionLabel.endsWith(u':')) revisionLabel += u':';
  form->addRow(revisionLabel, fldRevision);
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(fldProjectDir, 1);
  folderRow->addWidget(btnFolder);
  auto* folderForm = new QFormLayout;
  folderForm->addRow(GetUIText(QStringLiteral("IDS_FOLDER")), folderRow);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto* btnHelp = NewHelpButton(this);
  buttons->addWidget(btnHelp);
  InstallWindowHelp(this, {10356, QStringLiteral("TfrmTrExport")}, btnHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(grpMethod);
  layout->addWidget(xbxOptions);
  layout->addLayout(folderForm);
  layout->addWidget(xbxDisplayFolder);
  layout->addWidget(labNote);
  layout->addLayout(buttons);
  resize(560, sizeHint().height());
}

// Empty when there is no dataset or it is closed. The name serves as the ini section of the
// remembered folder and as part of the proposed zip name, so the reading and the writing of the
// folder both go through here.
QString TfrmTrExport::ProjectName() const {
  return FDm.ds && FDm.ds->Active() ? FDm.ds->FieldByName(QStringLiteral("Project")).AsString() : QString();
}

// The order matters: the method is set before the folder because the folder's default depends on
// it, and xbxTQTMClick runs once method, folder and zip box are in place. The list is cleared
// first, so a second call does not double the revisions.
void TfrmTrExport::FormShow(const QString& language, const QStringList& revisions) {
  fldLanguage->setText(language);
  fldRevision->clear();
  // "All" has to stay at index 0. Both exports go by the index and not by the text, so index 0 (or
  // -1, no selection) gives an empty revision, and a revision that happens to be called like the
  // caption is still told apart.
  fldRevision->addItem(Plain(QStringLiteral("IDS_ALL")));
  fldRevision->addItems(revisions);
  fldRevision->setCurrentIndex(0);
  xbxDisplayFolder->setChecked(HelpSettingsReadInteger(kXmlPreferences, QStringLiteral("AfterExportDisplayFolder"), 1) == 1);
  const QString folderKey = language + QStringLiteral(" ExportToTranslatorFolder");
  const bool xml = IniReadInteger(plIni.IniFile, kLastUsed, QStringLiteral("ExportToTranslatorXML"), 0) != 0;
  (xml ? xbxXML : xbxTQTM)->setChecked(true);
  // The folder is kept per project and language, under a key such as "German
  // ExportToTranslatorFolder". ExportXml is what writes it, yet it is read for either method;
  // where it equals the other method's default, xbxTQTMClick below swaps it.
  fldProjectDir->setText(IniReadString(plIni.IniFile, ProjectName(), folderKey, xml ? XmlFolder() : PackageFolder()));
  xbxZip->setChecked(IniReadInteger(plIni.IniFile, kLastUsed, QStringLiteral("ExportToTranslatorXMLZipped"), 1) != 0);
  // Called directly because toggled stays silent when the stored choice equals the box's current
  // state, and fldZip would then keep a wrong enabled state.
  xbxZipClick();
  // Proposes "[Project] Language date.zip". A short date may be written d/m/y, and a slash would
  // read as a folder separator, so it becomes d-m-y; a slash in the project or language name is
  // replaced as well.
  QString zipName = u'[' + ProjectName() + QStringLiteral("] ") + language + u' ' + ShortDateText(QDate::currentDate()) + QStringLiteral(".zip");
  fldZip->setText(zipName.replace(u'/', u'-'));
  xbxTQTMClick();
  const TTrXmlSections stored = StoredTrXmlSections(FDm);
  // The member pointer picks the field of the stored struct that belongs to the box, so one loop
  // serves all parts.
  for (const auto& [box, section] : SectionBoxes()) box->setChecked(stored.*section);
  // A part without rows for this language is shown off and greyed out, but the stored choice is
  // not touched, so it comes back once the language has rows. A box disabled here stays disabled
  // when xbxOptions is enabled for XML, since Qt keeps a child's own disabled state.
  for (const auto& [box, table] : {std::pair{xbxVariables, QStringLiteral("TranslatedVariables")},
                                   std::pair{xbxStrings, QStringLiteral("TranslatedStrings")}}) {
    const bool has = HasRows(FDm, table, language);
    box->setEnabled(has);
    if (!has) box->setChecked(false);
  }
  // Stored choices may disagree, and documentation decides: stored as documentation "No" and
  // website "Yes", both boxes show off.
  if (!xbxDocumentation->isChecked()) xbxWebsite->setChecked(false);
  if (xbxWebsite->isChecked()) xbxDocumentation->setChecked(true);
}

// Enables what belongs to the chosen method and moves the folder along with it, but only if the
// field still holds the other method's default. A folder the user picked survives any number of
// switches.
void TfrmTrExport::xbxTQTMClick() {
  const bool xml = xbxXML->isChecked();
  xbxOptions->setEnabled(xml);
  xbxZip->setEnabled(xml);
  fldZip->setEnabled(xml && xbxZip->isChecked());
  labNote->setVisible(xml);
  // Cleaning both sides lets different spellings of one folder match: "X/Export/" and "X/./Export"
  // both compare equal to "X/Export".
  const QString folder = QDir::cleanPath(fldProjectDir->text().trimmed());
  if (xml && folder == QDir::cleanPath(PackageFolder())) fldProjectDir->setText(XmlFolder());
  if (!xml && folder == QDir::cleanPath(XmlFolder())) fldProjectDir->setText(PackageFolder());
}

// The same two conditions as in xbxTQTMClick; a change to one place needs the other too, or the
// field's state would depend on which control was clicked last.
void TfrmTrExport::xbxZipClick() { fldZip->setEnabled(xbxXML->isChecked() && xbxZip->isChecked()); }

// The one table that ties boxes to parts; FormShow, SectionClicked and ExportXml all loop over it.
// A new part needs its row here, otherwise its box is neither loaded nor stored, and the export
// falls back on the struct's default, which is true.
QList<std::pair<QCheckBox*, bool TTrXmlSections::*>> TfrmTrExport::SectionBoxes() const {
  return {{xbxTopics, &TTrXmlSections::topics},       {xbxPopups, &TTrXmlSections::popups},
          {xbxContents, &TTrXmlSections::contents},   {xbxIndex, &TTrXmlSections::index},
          {xbxVariables, &TTrXmlSections::variables}, {xbxDocumentation, &TTrXmlSections::documentation},
          {xbxStrings, &TTrXmlSections::strings},     {xbxWebsite, &TTrXmlSections::website}};
}

// The box already has its new state when clicked arrives. Ticking website ticks documentation and
// unticking documentation unticks website; the other two directions leave the partner alone, so
// documentation can be written without the website.
void TfrmTrExport::SectionClicked(QCheckBox* box) {
  // Website needs the documentation; the two follow each other.
  if (box == xbxWebsite && xbxWebsite->isChecked()) xbxDocumentation->setChecked(true);
  if (box == xbxDocumentation && !xbxDocumentation->isChecked()) xbxWebsite->setChecked(false);
  // setChecked on the partner emits no clicked, so its new state would be lost if it were not
  // stored here with the clicked box. Other boxes are skipped, which keeps a box FormShow turned
  // off for lack of rows from overwriting its stored choice.
  for (const auto& [b, section] : SectionBoxes())
    if (b == box || (box == xbxWebsite && b == xbxDocumentation) || (box == xbxDocumentation && b == xbxWebsite))
      StoreTrXmlSection(FDm, section, b->isChecked());
}

void TfrmTrExport::fldProjectDirButtonClick() {
  TDialogRequest request;
  request.kind = TDialogKind::PickFolder;
  request.formName = QStringLiteral("fldProjectDir");
  const QString current = fldProjectDir->text();
  // A folder that does not exist yet cannot be opened in the picker, so it then starts at the
  // package default, whichever method is on.
  request.initialPath = QFileInfo(current).isDir() ? current : PackageFolder();
  request.owner = this;
  const TDialogAnswer answer = RunDialog(request);
  // A cancelled dialog or an empty answer leaves the field as it was.
  if (answer.result == mrOk && !answer.text.isEmpty()) fldProjectDir->setText(answer.text);
}

// The choices are stored before the run and so are remembered even if the export is refused,
// cancelled or fails. The zip choice is written for the XML method alone, so a package export
// keeps the earlier one.
void TfrmTrExport::btnOKClick() {
  HelpSettingsWriteInteger(kXmlPreferences, QStringLiteral("AfterExportDisplayFolder"), xbxDisplayFolder->isChecked() ? 1 : 0);
  if (xbxXML->isChecked()) {
    IniWriteInteger(plIni.IniFile, kLastUsed, QStringLiteral("ExportToTranslatorXML"), 1);
    IniWriteInteger(plIni.IniFile, kLastUsed, QStringLiteral("ExportToTranslatorXMLZipped"), xbxZip->isChecked() ? 1 : 0);
    ExportXml();
  } else {
    IniWriteInteger(plIni.IniFile, kLastUsed, QStringLiteral("ExportToTranslatorXML"), 0);
    ExportPackage();
  }
}

// Does what both exports need before they start; on false the user has already been told and the
// caller just returns. Folders are checked first, so a refused folder stops the run before
// anything is saved.
bool TfrmTrExport::StartRun(const QString& folder, TfrmProgress& progress, bool importFolder) {
  // The result of mkpath is not needed: the isDir test below decides, and it also catches a path
  // that names an existing file.
  QDir().mkpath(folder);
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
    ShowMessage(QStringLiteral("This folder does not exist."));
    return false;
  }
  // The translator's return package is imported from there. Without a
  // translation folder there is nothing to make it under: the run stops
  // later with the request to reload the language.
  if (importFolder && !plIni.CurrentTrProjectDataPath.isEmpty()) {
    const QString import = JoinPath(plIni.CurrentTrProjectDataPath, QStringLiteral("Import"));
    QDir().mkpath(import);
    if (!QFileInfo(import).isDir()) {
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_TR_EXPORT_FOLDER_FAILED"), Plain(QStringLiteral("IDS_IMPORT")),
                           MB_OK | MB_ICONWARNING, this);
      return false;
    }
  }
  StartTrProgress(progress, GetUIText(QStringLiteral("IDS_EXPORTING_STATUS")), GetUIText(QStringLiteral("IDS_SAVING_CHANGES")));
  // The callback may be unset, and calling an empty std::function throws. It runs here, before
  // either export reads the database, so what it saves is part of the export.
  if (SaveAll) SaveAll();
  return true;
}

// Checks the folders and saves through StartRun, runs the package export and turns its outcome
// into a message. Every outcome but Exported returns early, which leaves the dialog open for
// another try and PackagePath unchanged.
void TfrmTrExport::ExportPackage() {
  MainLog().LogMessage(QStringLiteral("frmTrExport.btnOKClick"));
  TTrExportRequest request;
  request.language = fldLanguage->text();
  request.revision = fldRevision->currentIndex() <= 0 ? QString() : fldRevision->currentText();
  request.folder = fldProjectDir->text().trimmed();
  // The status callback is made from this window, so the window must live until the export has
  // returned.
  TfrmProgress progress(this);
  if (!StartRun(request.folder, progress, true)) return;
  MainLog().LogMessage(QStringLiteral("Created Export and Import Directories"));
  request.progress = TrProgressStatus(progress);
  const TTrExportResult result = ExportTranslatorPackage(FDm, request);
  // Hidden before the outcome is looked at, so no message below appears while the progress window
  // is still up.
  progress.hide();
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
    case Outcome::NoTranslationFolder:
      TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_RELOAD_TR_LANGUAGE_BEFORE_EXPORT"), {},
                           MB_OK | MB_ICONINFORMATION, this);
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
  // The folder is tested again because it may have gone since the run began. The package method
  // does not store it; ExportXml does.
  if (xbxDisplayFolder->isChecked() && QFileInfo(request.folder).isDir()) OpenFolderOrSay(request.folder, this);
  accept();
}

// Same course as ExportPackage, with the scope and the chosen sections added to the request.
void TfrmTrExport::ExportXml() {
  TTrXmlExportRequest request;
  request.scope = TrXmlScope(FDm, fldLanguage->text());
  // The scope is built from the language alone, so the revision is filled in afterwards; empty
  // stands for all revisions.
  request.scope.revision = fldRevision->currentIndex() <= 0 ? QString() : fldRevision->currentText();
  request.folder = fldProjectDir->text().trimmed();
  // A greyed-out Variables or Strings box is unchecked too, so its part is left out here without a
  // special case.
  for (const auto& [box, section] : SectionBoxes()) request.sections.*section = box->isChecked();
  request.zip = xbxZip->isChecked();
  request.zipName = fldZip->text();
  TfrmProgress progress(this);
  // No Import folder is asked for: that one is made for the translator package.
  if (!StartRun(request.folder, progress, false)) return;
  request.progress = TrProgressStatus(progress);
  const TTrXmlExportResult result = ExportTranslationToXml(FDm, request);
  progress.hide();
  using Outcome = TTrXmlExportResult::Outcome;
  switch (result.outcome) {
    case Outcome::NoFolder:
      ShowMessage(QStringLiteral("This folder does not exist."));
      return;
    case Outcome::BadName:
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_TR_EXPORT_FAILED"),
                           QStringLiteral("the project or language name cannot name a file: ") + result.message, MB_OK | MB_ICONWARNING);
      return;
    case Outcome::Cancelled:
      return;
    case Outcome::Failed:
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_TR_EXPORT_FAILED"), result.message, MB_OK | MB_ICONWARNING);
      return;
    case Outcome::Exported:
      break;
  }
  PackagePath = result.zipPath;
  TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_XML_TRANSLATION_EXPORTED"), {}, MB_OK | MB_ICONINFORMATION);
  // Written after success alone, so a folder that failed is not proposed next time. Section and
  // key must stay the same as those FormShow reads, or the folder is never found again.
  IniWriteString(plIni.IniFile, ProjectName(), fldLanguage->text() + QStringLiteral(" ExportToTranslatorFolder"), request.folder);
  if (xbxDisplayFolder->isChecked() && QFileInfo(request.folder).isDir()) ShellOpenFolder(request.folder);
  accept();
}

}  // namespace zeruzi
