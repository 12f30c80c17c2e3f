// tq_compile_ok.cpp
//
// The compile dialog's OK: the options of the visible output tab are stored
// with the project, then the output's compile routine runs through the
// session; only a compile that succeeds closes the dialog with the OK result.
// Also the progress panel's Cancel, the automatic OK of Compile Again and of
// a command-line run, and the handlers that store an option at once.
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QToolButton>

#include "app/diagnostic_log.h"
#include "app/questions.h"
#include "app/ui_texts.h"
#include "compile/compile_report.h"
#include "compile/compile_settings_keys.h"
#include "compile/compiled_output.h"
#include "compile/ui/tq_compile.h"
#include "platform/db/dataset.h"
#include "platform/ui/modal.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {

using namespace ProjectProp;

namespace {

// Turns a press of OK into stored options and one compile run. btnOKClick stores the visible tab's
// fields, checks that the session has an output for the tab's word, shows the progress panel,
// collects the control values and calls Session.Compile; a failure leaves the dialog open, a
// success ends it with mrOk. While FCompiling is set, reject turns closing into a cancel request
// passed on in Session.FCancelRequested. The page index of pcNav ties output words, tab names,
// tool buttons and tab letters together, so those lists must keep one order. Several click
// handlers store their option at once, so leaving the dialog without OK does not undo them.
QString YesNo(const QCheckBox* box) { return box->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No"); }
QString YN(const QCheckBox* box) { return box->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"); }

// Words of LastCompileChoice and of settings files, by tab index.
const char* const kOutputWords[] = {"winhelp", "htmlhelp", "website", "rtf", "pdf", "pocketpc", "wxwidgets"};

// A row of the project's single-row tables put into edit mode, unless it is
// being edited or inserted already.
bool EditRow(zdb::TDataSet* rows) {
  // A missing, closed or empty dataset gives false and the callers skip their writes; no row is
  // inserted here.
  if (!rows || !rows->Active() || rows->IsEmpty()) return false;
  if (rows->State() != zdb::DsState::Edit && rows->State() != zdb::DsState::Insert) rows->Edit();
  return true;
}

// The PDF file name must be a plain file name: an empty one, or one with a
// drive or folder in it, is refused with the field focused for correction.
bool PdfFileNameIsUsable(QLineEdit* field, QWidget* owner) {
  QString key;
  // Blanks alone count as empty, but the text is trimmed only for this test: btnOKClick stores it
  // as typed.
  if (field->text().trimmed().isEmpty()) {
    key = QStringLiteral("IDS_PDF_FILE_NAME_EMPTY");
  } else if (OutputFileNameIsAPath(field->text())) {
    key = QStringLiteral("IDS_PDF_FILE_NAME_IS_PATH");
  } else {
    return true;
  }
  MainLog().LogWarning(GetUIText(key));
  TranslatedMessageBox(QStringLiteral("IDS_WARNING"), key, QString(), MB_OK | MB_ICONWARNING, owner);
  field->setFocus();
  return false;
}

}  // namespace

// Takes a tab name or an output word, ignoring case and outer blanks: "PDF " becomes "pdf",
// matches the word at index 4 and opens that page. An unknown name leaves the current page as it
// is. TabNames must not grow longer than kOutputWords, which is read with the same index.
void TfrmCompile::SelectOutput(const QString& nameOrWord) {
  const QString key = nameOrWord.trimmed().toLower();
  int index = -1;
  const QStringList names = TabNames();
  for (int i = 0; i < names.size(); ++i) {
    if (names[i].toLower() == key || QLatin1String(kOutputWords[i]) == key) index = i;
  }
  // "doc" is an extra word for the page that "rtf" also opens; only "rtf" goes on to choose the
  // RTF kind below, while "doc" leaves the kind as it was.
  if (key == QLatin1String("doc")) index = 3;
  if (index < 0) return;
  pcNav->setCurrentIndex(index);
  const QList<QToolButton*> buttons = {btnWinHelp, btnHtmlHelp, btnWebsite, btnDoc, btnPDF, btnPocketPC, btnWx};
  // Checking a button from code emits no clicked signal, so the page is switched above and the
  // frames are refreshed below explicitly.
  buttons[index]->setChecked(true);
  if (key == QLatin1String("rtf")) cbxDocRtf->setChecked(true);
  UpdateOutputButtons();
}

// With no current page the index is -1, and value() then gives an empty name instead of reading
// out of range.
QString TfrmCompile::ActiveTabName() const { return TabNames().value(pcNav->currentIndex()); }

void TfrmCompile::UpdateOutputButtons() {
  // Without auto-raise the checked button keeps its frame; the others stay flat until the mouse is
  // over them.
  for (QToolButton* button : {btnWinHelp, btnHtmlHelp, btnWebsite, btnDoc, btnPDF, btnPocketPC, btnWx})
    button->setAutoRaise(!button->isChecked());
}

void TfrmCompile::OutputButtonClick(int index) {
  pcNav->setCurrentIndex(index);
  UpdateOutputButtons();
  // The document page needs a chosen kind and the right RTF boxes on show before the user sees it.
  if (index == 3) btnDocClick();
}

void TfrmCompile::btnDocClick() {
  if (!cbxDocPrintable->isChecked() && !cbxDocRtf->isChecked()) cbxDocPrintable->setChecked(true);
  // Called directly so that the RTF boxes are brought up to date even when the choice above did
  // not change.
  cbxDocRtfClick();
}

// Writes the boxes of one tab by walking the option table and keeping the rows with that tab's
// letter. A box is looked up by its object name, so renaming a widget without its table row makes
// the option drop out silently. The stored words come from the row, since properties differ in how
// they spell on and off.
void TfrmCompile::StoreCheckOptions(QWidget* tab) {
  const int index = pcNav->indexOf(tab);
  if (index < 0) return;
  for (const TCheckOption& option : CompileCheckOptions()) {
    if (option.tab != kCompileTabLetters[index]) continue;
    auto* box = findChild<QCheckBox*>(QString::fromLatin1(option.name));
    if (box) SetProp(option.property, QLatin1String(box->isChecked() ? option.on : option.off));
  }
}

// Compares exactly the last four characters, so the extension must be a dot and three letters.
// "Guide.hlp" with ".HLP" gives "Guide"; a name that is nothing but ".hlp" has only four
// characters and is kept, so stripping cannot leave an empty name.
QString TfrmCompile::StripOutputExtension(const QString& name, const QString& extension) const {
  if (name.size() > 4 && name.right(4).compare(extension, Qt::CaseInsensitive) == 0) return name.left(name.size() - 4);
  return name;
}

bool TfrmCompile::HomePageIsUnique() {
  const QString home = fldWebsiteHomePage->text();
  const qsizetype dot = home.indexOf(u'.');
  // Only a home page whose part before the first dot is "index" can clash: "Index.htm" goes on to
  // the query, "start.htm" is accepted without opening the table.
  if (dot < 0 || home.left(dot).toLower() != QLatin1String("index")) return true;
  auto rows = std::make_unique<zdb::TADODataSet>(nullptr, QStringLiteral("dsHomePage"));
  rows->SetConnection(dm.db);
  rows->SetCommandText(QStringLiteral("select ContextString from Topics"));
  rows->Open();
  for (rows->First(); !rows->Eof(); rows->Next()) {
    // Compared without case, so a topic "INDEX" is a clash too; the first one found is named in
    // the message.
    if (rows->Fields(0).AsString().compare(QLatin1String("index"), Qt::CaseInsensitive) == 0) {
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_HOME_PAGE_NOT_UNIQUE"), rows->Fields(0).AsString(),
                           MB_OK | MB_ICONWARNING, this);
      return false;
    }
  }
  return true;
}

void TfrmCompile::StoreDocumentation(const QString& field, bool value) {
  try {
    // With no documentation row to edit, the click changes the box on screen and stores nothing.
    if (!EditRow(dm.dsDoc)) return;
    dm.dsDoc->FieldByName(field).SetAsBoolean(value);
    dm.dsDoc->Post();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("StoreDocumentation exception: ") + QString::fromUtf8(e.what()));
    // Drops the unfinished edit, so that a failed write does not leave the row in edit state for
    // the next user of the dataset.
    if (dm.dsDoc && dm.dsDoc->State() == zdb::DsState::Edit) dm.dsDoc->Cancel();
  }
}

// Each return before done() keeps the dialog open, and whatever was stored up to that point stays
// stored. The tab's options are written before Session.Compile, which therefore starts with the
// properties already up to date.
void TfrmCompile::btnOKClick() {
  // A second compile would re-enter the work editors and the writers' switches.
  if (Session.Compiling()) return;
  try {
    MainLog().LogMessage(QStringLiteral("Compile - OK clicked"));
    SetProp(CompileTranslation, YN(xbxCompileTr));
    MainLog().LogMessage(QStringLiteral("Saved Project Properties"));
    QWidget* tab = pcNav->currentWidget();
    // Uses the page index directly, so a page added to pcNav needs its word at the same place in
    // kOutputWords.
    const QString word = QLatin1String(kOutputWords[pcNav->currentIndex()]);
    // The base name is kept twice, as a project property and in dm.mw; setting both here keeps
    // them equal.
    auto storeBaseName = [this](const QString& name) {
      SetProp(OutputFileName, name);
      dm.mw.fldFilename = name;
    };
    // Called after StoreCheckOptions, so that the property read for it already holds what the
    // tab's boxes have just stored. The test is for the exact word "Yes".
    auto sortIndex = [this](const QString& sortValue) {
      if (sortValue != QLatin1String("Yes")) return;
      MainLog().LogMessage(QStringLiteral("Sorting Index"));
      if (Hooks.SortIndexAscending) Hooks.SortIndexAscending();
    };
    if (tab == tsWinHelp) {
      WriteCompileSetting(CompileKeys::ShowCopyWinHelp, btnShowWinHelp->isChecked() ? 1 : 0);
      storeBaseName(StripOutputExtension(fldHlpFileName->text(), QStringLiteral(".HLP")));
      SetProp(HelpTitle, fldHelpTitle->text());
      dm.mw.fldHelpTitle = fldHelpTitle->text();
      StoreCheckOptions(tab);
      sortIndex(Prop(HelpSortIndex));
    } else if (tab == tsHtmlHelp) {
      WriteCompileSetting(CompileKeys::ShowCopyHtml, btnShowHtml->isChecked() ? 1 : 0);
      storeBaseName(StripOutputExtension(fldChmFileName->text(), QStringLiteral(".CHM")));
      SetProp(HelpTitle, fldChmTitle->text());
      dm.mw.fldHelpTitle = fldChmTitle->text();
      StoreCheckOptions(tab);
      sortIndex(Prop(HelpSortIndex));
      MainLog().LogMessage(QStringLiteral("Ready to begin CHM compile"));
    } else if (tab == tsWebsite) {
      // Refused before any field of this tab is stored; only the translation option above has been
      // written by then.
      if (!HomePageIsUnique()) return;
      StoreCheckOptions(tab);
      // These three options have a second box without the Web suffix. The web tab's choice is
      // copied over so that both agree by the time CollectControls runs.
      xbxIncludeNonscroll->setChecked(xbxIncludeNonscrollWeb->isChecked());
      xbxAddBrowseButtons->setChecked(xbxAddBrowseButtonsWeb->isChecked());
      xbxQuickCompile->setChecked(xbxQuickCompileWeb->isChecked());
      SetProp(WebHomePage, fldWebsiteHomePage->text());
      if (EditRow(dm.dsWeb)) {
        dm.dsWeb->FieldByName(QStringLiteral("UseContentsImage")).SetAsBoolean(xbxWebContents->isChecked());
        dm.dsWeb->FieldByName(QStringLiteral("UseIndexImage")).SetAsBoolean(xbxWebIndex->isChecked());
        dm.dsWeb->FieldByName(QStringLiteral("UseSearchImage")).SetAsBoolean(xbxWebSearch->isChecked());
        dm.dsWeb->Post();
      }
    } else if (tab == tsDoc) {
      QString name = fldDocFileName->text();
      if (name.size() > 4 && name.contains(u'.')) {
        name = name.left(name.indexOf(u'.'));
        // The field is rewritten as well, because DocumentFile below is read from it: "Guide.rtf"
        // ends up as "Guide" in both properties.
        fldDocFileName->setText(name);
      }
      storeBaseName(name);
      if (!cbxDocPrintable->isChecked() && !cbxDocRtf->isChecked()) cbxDocPrintable->setChecked(true);
      SetProp(DocumentType, cbxDocRtf->isChecked() ? QStringLiteral("RTF") : QStringLiteral("Print"));
      SetProp(DocumentFile, fldDocFileName->text());
      StoreCheckOptions(tab);
    } else if (tab == tsPDF) {
      // Checked first, so a refused name reaches neither the project nor the documentation row.
      if (!PdfFileNameIsUsable(fldPDFFilename, this)) return;
      cbxDocPDF->setChecked(true);
      SetProp(PdfFile, fldPDFFilename->text());
      if (EditRow(dm.dsDoc)) {
        dm.dsDoc->FieldByName(QStringLiteral("PDFTitle")).SetAsString(fldPDFTitle->text());
        // Stored the other way round: a set flag means no compression.
        dm.dsDoc->FieldByName(QStringLiteral("PDFCompress")).SetAsBoolean(!xbxPDFCompress->isChecked());
      }
      StoreCheckOptions(tab);
      SetProp(WinHelpPngToJpg, YN(xbxConvertPngToJpg));
      SetProp(RtfSaveStyleNames, YN(xbxSaveStyleNames));
      SetProp(WinHelpImagesExternal, YN(xbxExternalImages));
      if (dm.dsDoc && dm.dsDoc->Modified()) dm.dsDoc->Post();
    } else if (tab == tsPocketPC) {
      SetProp(PocketPcFile, fldPocketPCFileName->text());
      SetProp(PocketPcVersion, rbtnPPCv20->isChecked() ? QStringLiteral("2.0") : QStringLiteral("2002"));
      SetProp(PocketPcContentsTopic, fldPPCContentsTopic->text());
      SetProp(PocketPcImagesFolder, fldPPCImagesFolder->text());
      StoreCheckOptions(tab);
    } else if (tab == tsWxWidgets) {
      WriteCompileSetting(CompileKeys::ShowCopyWx, btnShowWx->isChecked() ? 1 : 0);
      storeBaseName(StripOutputExtension(fldWxFileName->text(), QStringLiteral(".HTB")));
      StoreCheckOptions(tab);
      sortIndex(Prop(WxSortIndex));
      WriteCompileSetting(CompileKeys::ConvertToAnsi, xbxWxAnsi->isChecked() ? 1 : 0);
      xbxAutolink->setChecked(xbxWxAutolink->isChecked());
      MainLog().LogMessage(QStringLiteral("Ready to begin wxWidgets compile"));
    }

    Session.CompileTranslation = xbxCompileTr->isChecked();
    Session.TranslationLanguage = TranslationLanguage;
    // Tested after the options are stored, so they are kept even when this output cannot be
    // compiled.
    if (!Session.Outputs.Contains(word)) {
      MainLog().LogWarning(OutputNotAvailableText(word));
      TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_OUTPUT_NOT_AVAILABLE"), word,
                           MB_OK | MB_ICONINFORMATION, this);
      return;
    }
    // The progress panel covers the options, so OK is out of reach while a
    // compile runs.
    const bool panel = tab == tsWinHelp || tab == tsHtmlHelp || tab == tsWebsite || tab == tsPocketPC ||
                       tab == tsWxWidgets || tab == tsDoc || tab == tsPDF;
    if (panel) {
      labTitle->setText(GetUIText(tab == tsWebsite ? QStringLiteral("IDS_2_PREPARING_WEBSITE") : QStringLiteral("IDS_COMPILING")));
      btnCancelCompile->setText(GetUIText(QStringLiteral("IDS_CANCEL")));
      btnCancelCompile->show();
      ShowProgress(true);
    }
    // Hides the panel on every way out from here, the early returns and a thrown exception
    // included.
    const auto hideProgress = qScopeGuard([this] { ShowProgress(false); });
    // The same session serves each press of OK in this dialog, so the values of an earlier try are
    // cleared before the new ones are collected.
    Session.Controls = TCompileControls();
    CollectControls(Session.Controls);
    // From here until Session.Compile returns, reject asks for a cancel instead of closing the
    // dialog under the running compile.
    FCompiling = true;
    const auto compiled = qScopeGuard([this] { FCompiling = false; });
    const TCompileResult result = Session.Compile(word);
    // Cleared at once rather than at the end of the block, so the messages below are shown with
    // the dialog closable again; the guard above covers a compile that throws.
    FCompiling = false;
    // Tested before the document failure below, or a cancelled document compile would be reported
    // as not written. A cancel that comes too late to stop a successful compile is ignored, and
    // the dialog closes as usual.
    if (!result.ok && Session.FCancelRequested) {
      // Nothing failed: the author stopped it, and the dialog stays for another try.
      TranslatedMessageBoxWithDefault(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_COMPILE_CANCELLED"),
                                      QStringLiteral("The compile was cancelled."), QString(),
                                      MB_OK | MB_ICONINFORMATION, this);
      return;
    }
    if (!result.ok && (tab == tsDoc || tab == tsPDF)) {
      // The other outputs tell their own failures as they happen; a document
      // compile only returns its reason, and the dialog staying open is no
      // news to the author that no document was written.
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_DOCUMENT_NOT_WRITTEN"),
                           result.message.isEmpty() ? QStringLiteral("The compile stopped.") : result.message,
                           MB_OK | MB_ICONWARNING, this);
      return;
    }
    // Without a preview hook a printable document falls through to the next branch and is reported
    // like a file, provided the result names one.
    if (result.ok && tab == tsDoc && cbxDocPrintable->isChecked() && Hooks.PreviewPrintable) {
      Hooks.PreviewPrintable(result.outputFile);
    } else if (result.ok && !result.outputFile.isEmpty() && (tab == tsDoc || tab == tsPDF)) {
      // These compiles show no progress panel of their own at the end: the
      // author is told the file is written and sees it when the box asks so.
      // A run from a compile settings file has nobody to look at the PDF.
      ReportCompiledOutput(result.outputFile, {}, this, {},
                           tab == tsPDF && xbxPDFDisplayPDF->isChecked() && Session.FCommandLineFormat.isEmpty());
      // The word processor fills the contents' and index's page numbers in
      // only when its fields are updated; a run from a compile settings file
      // has nobody to tell, and a notice would hold it up.
      if (tab == tsDoc && cbxDocRtf->isChecked() && Session.FCommandLineFormat.isEmpty()) {
        ConfirmWithDontAskAgain(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_RTF_UPDATE_PAGE_NUMBERS"),
                                QStringLiteral("RtfUpdatePageNumbers"));
      }
    }
    // A failure of the other outputs arrives here with ok false and leaves the dialog open with
    // its options intact.
    if (result.ok) done(mrOk);
  } catch (const std::exception& e) {
    // The guards have already hidden the panel and cleared FCompiling by now, so the dialog is
    // usable again; the user gets no message, only the log has one.
    MainLog().LogError(QStringLiteral("btnOKClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmCompile::ShowProgress(bool on) {
  // Taken from the dialog's present size at each call, since the panel is placed by hand and would
  // not cover a dialog resized in between.
  pnlProgress->setGeometry(rect());
  pnlProgress->setVisible(on);
  if (on) pnlProgress->raise();
}

// Only asks for the stop: it sets the flag and returns to the compile that is still running. The
// events are processed so that the new button text can appear before that work goes on.
void TfrmCompile::btnCancelCompileClick() {
  Session.FCancelRequested = true;
  btnCancelCompile->setText(GetUIText(QStringLiteral("IDS_PLEASE_WAIT")));
  QCoreApplication::processEvents();
}

// Escape and the window's close button end up here. During a compile the first one becomes a
// cancel request and later ones do nothing; otherwise the dialog closes normally.
void TfrmCompile::reject() {
  if (FCompiling) {
    if (!Session.FCancelRequested) btnCancelCompileClick();
    return;
  }
  QDialog::reject();
}

void TfrmCompile::timerCheckCompileAgainTimer() {
  QCoreApplication::processEvents();
  // Stopped before OK is pressed, because a compile that processes events would otherwise let the
  // timer fire again in the middle of it.
  timerCheckCompileAgain.stop();
  // Read through the pointer to the caller's flag, so the value at the moment the timer fires
  // decides, not the one at construction.
  if (*FCompileAgain == 1) btnOKClick();
}

void TfrmCompile::ShowCopyClick(QToolButton* button, QWidget* group) {
  group->setFixedHeight(button->isChecked() ? kCopyGroupOpen : kCopyGroupClosed);
  button->setArrowType(button->isChecked() ? Qt::DownArrow : Qt::RightArrow);
}

// One handler for several boxes; the property number says which option is meant.
void TfrmCompile::xbxCopyFilesToClick(QCheckBox* box, int property) {
  try {
    SetProp(property, YesNo(box));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("xbxCopyFilesToClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmCompile::CopyFolderChange(QLineEdit* field, int property) {
  SetProp(property, field->text());
  // The tooltip shows the whole path when it is longer than the field.
  if (field == btnCopyHtmlFilesTo) field->setToolTip(field->text());
}

void TfrmCompile::CopyFolderButtonClick(QLineEdit* field, int property) {
  try {
    PickCopyFolder(field, property);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("CopyFolderButtonClick exception: ") + QString::fromUtf8(e.what()));
  }
}

// The hook, when set, replaces the built-in folder dialog. Either way an empty result means
// nothing was chosen, and the field and the property keep their old folder.
void TfrmCompile::PickCopyFolder(QLineEdit* field, int property) {
  QString folder;
  if (Hooks.PickFolder) {
    folder = Hooks.PickFolder(field->text());
  } else {
    TDialogRequest request;
    request.kind = TDialogKind::PickFolder;
    request.formName = QStringLiteral("JvBrowseFolder1");
    request.initialPath = field->text();
    request.owner = this;
    const TDialogAnswer answer = RunDialog(request);
    if (answer.result == mrOk) folder = answer.text;
  }
  if (!folder.isEmpty()) {
    field->setText(folder);
    SetProp(property, folder);
  }
  if (field == btnCopyHtmlFilesTo) field->setToolTip(field->text());
}

void TfrmCompile::xbxAutoBrowseClick() { SetProp(AutoBrowseSequence, YN(xbxAutoBrowse)); }

void TfrmCompile::xbxCompileTrClick() {
  // Stored at once, and again by btnOKClick, which also covers a box that was set without a click.
  SetProp(CompileTranslation, YN(xbxCompileTr));
  xbxCopyWinHelpFilesTo->setEnabled(!xbxCompileTr->isChecked());
  xbxCopyHtmlFilesTo->setEnabled(!xbxCompileTr->isChecked());
}

void TfrmCompile::xbxAnsiClick() { xbxUseIntCharset->setEnabled(xbxAnsi->isChecked()); }

void TfrmCompile::xbxWebSearchClick() { xbxWebFTS->setEnabled(xbxWebSearch->isChecked()); }

// Hiding these boxes does not clear them: the PDF branch of btnOKClick still reads three of them.
void TfrmCompile::cbxDocRtfClick() {
  const bool rtf = cbxDocRtf->isChecked();
  xbxExternalImages->setVisible(rtf);
  xbxConvertPngToJpg->setVisible(rtf);
  xbxSaveStyleNames->setVisible(rtf);
  xbxRtfLinks->setVisible(rtf);
}

// Stores "Yes" or "No", not "Y" or "N"; whoever reads the property must compare with the same
// spelling, as btnOptionsClick does.
void TfrmCompile::xbxAddPageBreakClick(QCheckBox* box, int property) { SetProp(property, YesNo(box)); }

void TfrmCompile::grpIncludePageNumbersClick() {
  StoreDocumentation(QStringLiteral("IncludePageNumbers"), grpIncludePageNumbers->isChecked());
}

void TfrmCompile::cbxPNHeaderClick() { StoreDocumentation(QStringLiteral("PNShowInHeader"), cbxPNHeader->isChecked()); }

// Swaps the extension to suit the version: "Guide.htm" becomes "Guide.htp" for 2.0 and changes
// back for the other. A name without a dot just gains the extension.
void TfrmCompile::rbtnPPCVersionClick(bool v20) {
  QString name = fldPocketPCFileName->text();
  const qsizetype dot = name.indexOf(u'.');
  if (dot >= 0) name = name.left(dot);
  fldPocketPCFileName->setText(name + (v20 ? QStringLiteral(".htp") : QStringLiteral(".htm")));
}

void TfrmCompile::btnOptionsClick() {
  MainLog().LogMessage(QStringLiteral("BEGIN TfrmCompile.btnOptionsClick"));
  try {
    const QString tab = ActiveTabName();
    TCompileControls stored;
    LoadCompileControls(dm, stored, TranslationLanguage, true);
    // wxWidgets help books have no options of their own (the button is disabled on that tab).
    if (tab == QLatin1String("wxWidgets")) {
    } else if (!Hooks.ShowOutputOptions) {
      SayNotAvailableYet(this);
    } else {
      Hooks.ShowOutputOptions(tab);
    }
    if (tab == QLatin1String("Website")) {
      // The web-site options dialog edits the same row the three tab boxes show.
      zdb::TDataSet* web = dm.dsWeb;
      // Without a web row the three boxes are cleared instead of keeping a state that nothing
      // stores.
      const bool row = web && web->Active() && !web->IsEmpty();
      const std::pair<QCheckBox*, const char*> boxes[] = {
          {xbxWebContents, "UseContentsImage"}, {xbxWebIndex, "UseIndexImage"}, {xbxWebSearch, "UseSearchImage"}};
      for (const auto& [box, field] : boxes)
        box->setChecked(row && web->FieldByName(QString::fromLatin1(field)).AsBoolean());
      xbxWebFTS->setEnabled(xbxWebSearch->isChecked());
    }
    // This property is stored as "Y", the two below as "Yes", so the comparisons are not
    // interchangeable.
    xbxFirstTopicAfterHeadingStartsNewPage->setChecked(Prop(DocFirstTopicNewPage) == QLatin1String("Y"));
    if (Prop(DocHeadingsNewPage) == QLatin1String("Yes")) xbxAddPageBreakAfterHeading->setChecked(true);
    if (Prop(DocTopicsNewPage) == QLatin1String("Yes")) xbxAddPageBreakAfterTopic->setChecked(true);
    LoadDocumentationRow(stored);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnOptionsClick exception: ") + QString::fromUtf8(e.what()));
  }
  MainLog().LogMessage(QStringLiteral("END TfrmCompile.btnOptionsClick"));
}

}  // namespace zeruzi
