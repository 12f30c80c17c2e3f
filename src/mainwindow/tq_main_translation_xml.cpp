// tq_main_translation_xml.cpp
//
// The XML exchange commands of the translation mode: "Export to XML" and
// "Import from XML" of the translated page editors' shortcut menu (one
// translated page per file), of the contents trees, of the index, strings
// and help-windows lists (the list files: titles, keywords, strings, general
// texts) and of the documentation and variables panes (their documents); and
// the strings tab's export and import of strings text files. Each command
// asks for its file through the dialog seam, remembers the folder per
// project and language, and tells the user how it went. The files are read
// and written by the translation exchange core; an import first stores what
// the views hold, then reloads the language so every view shows the rows.
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QMenu>
#include <QSaveFile>
#include <QToolButton>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/tntpxedit.h"
#include "app/tq_smallforms.h"
#include "app/ui_texts.h"
#include "app/questions.h"
#include "editing/page_forms.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_main_translation_pages.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/richview/xml/rvxmlbase.h"
#include "platform/sys/paths.h"
#include "platform/ui/modal.h"
#include "platform/vt/vt_tree.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"
#include "store/tq_project.h"
#include "translation/exchange/tr_strings_files.h"
#include "translation/exchange/tr_xml_documents.h"
#include "translation/exchange/tr_xml_lists.h"
#include "translation/lists/tr_project_strings.h"
#include "translation/lists/ui/tq_project_strings_pane.h"
#include "translation/lists/ui/tq_tr_list_view.h"

namespace zeruzi {

namespace {

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The returned text may carry the "&" of a menu shortcut, because the same keys serve menu entries
// and captions; callers that use it as a dialog caption, file name or tool tip remove it.
QString Text(const char* key, const char* english) {
  return GetUITextOrDefault(QString::fromLatin1(key), QString::fromUtf8(english));
}

// The argument belongs to the %s of the English text; messages without a %s leave it empty.
void Warn(QWidget* owner, const char* key, const char* english, const QString& argument = {}) {
  TranslatedMessageBoxWithDefault(QStringLiteral("IDS_WARNING"), QString::fromLatin1(key), QString::fromUtf8(english),
                                  argument, MB_OK | MB_ICONWARNING, owner);
}

void Inform(QWidget* owner, const char* key, const char* english, const QString& argument = {}) {
  TranslatedMessageBoxWithDefault(QStringLiteral("IDS_INFORMATION"), QString::fromLatin1(key), QString::fromUtf8(english),
                                  argument, MB_OK | MB_ICONINFORMATION, owner);
}

void ReportNotWritten(QWidget* owner, const QString& file) {
  Warn(owner, "IDS_FILE_COULD_NOT_BE_SAVED", "The %s file could not be saved.", file);
}

// A chosen name without any "." gets ".xml".
QString WithXmlExtension(QString file) {
  file = file.trimmed();
  // Only the file name is tested for a dot, not its folder: "/a.b/page" becomes "/a.b/page.xml",
  // while "page.txt" is kept as typed. An empty name stays empty, so a cancelled or blank answer
  // never turns into ".xml".
  if (!file.isEmpty() && !QFileInfo(file).fileName().contains(u'.')) file += QStringLiteral(".xml");
  return file;
}

// A proposed file name may not carry folder separators.
QString Bare(QString name) { return name.replace(u'/', u'_').replace(u'\\', u'_'); }

// The folders of the XML files of a language: per project, with the language
// name and " ExportTranslationToXML" or " ImportTranslationFromXML" as key;
// the language's "XML Export" or "XML Import" folder when none is stored.
class TTrXmlFolders {
 public:
  // Holds a reference to the data module and works out the key at each call, so it must not
  // outlive the module and follows the translation language current at that moment.
  TTrXmlFolders(Tdm& dm, bool exporting) : FDm(dm), FExporting(exporting) {}
  QString Key() const {
    // The space before the word is part of the key, so language "German" gives "German
    // ExportTranslationToXML". Changing the spelling would lose the folders already stored.
    return FDm.mw.fldTrLanguage + (FExporting ? QStringLiteral(" ExportTranslationToXML") : QStringLiteral(" ImportTranslationFromXML"));
  }
  QString Folder() const {
    const QString stored = IniReadString(plIni.IniFile, FDm.mw.fldProject, Key(), QString());
    // A stored folder that has since been deleted or moved is passed over, and the default below
    // is used instead.
    if (!stored.isEmpty() && QFileInfo(stored).isDir()) return stored;
    // Without a data path for the translation, the default folder goes beside the project file.
    QString base = plIni.CurrentTrProjectDataPath;
    if (base.isEmpty()) base = QFileInfo(FDm.ProjectFile()).absolutePath();
    const QString folder = JoinPath(base, FExporting ? Text("IDS_XML_EXPORT", "XML Export") : Text("IDS_XML_IMPORT", "XML Import"));
    // Makes missing parent folders too and does nothing when the folder exists, so the dialog has
    // a real folder to start in.
    QDir().mkpath(folder);
    return folder;
  }
  // Keeps the folder only, with a closing slash, and not the file name. The commands call it after
  // the export or import has succeeded, so a cancelled or failed attempt leaves the earlier folder
  // in place.
  void Remember(const QString& file) const {
    IniWriteString(plIni.IniFile, FDm.mw.fldProject, Key(), QFileInfo(file).absolutePath() + u'/');
  }

 private:
  Tdm& FDm;
  bool FExporting;
};

// Asks for the file of an XML command; "" when the user cancelled. An import
// name that does not exist is reported and gives "".
QString AskXmlFile(TfrmMain& window, Tdm& dm, bool exporting, const QString& proposed) {
  // The one way the XML commands get a file name. Callers need to test only for an empty result: a
  // cancelled dialog, a blank answer and a missing import file all end that way, and the missing
  // file has already been reported to the user here.
  const TTrXmlFolders folders(dm, exporting);
  TDialogRequest request;
  request.kind = exporting ? TDialogKind::SaveFile : TDialogKind::OpenFile;
  request.formName = exporting ? QStringLiteral("SaveDialog1") : QStringLiteral("od");
  request.caption = exporting ? Text("IDS_EXPORT_TO_XML", "Export to XML").remove(u'&') : Text("IDS_IMPORT_FROM_XML", "Import from XML").remove(u'&');
  request.filter = QStringLiteral("XML|*.xml");
  // The proposed name may hold a project name or context string with slashes; without Bare, a name
  // such as "a/b.xml" would point into a subfolder "a" of the chosen folder.
  request.initialPath = JoinPath(folders.Folder(), Bare(proposed));
  request.owner = &window;
  // Lets pending events, such as the closing and repainting of the menu that started the command,
  // finish before the dialog runs.
  QApplication::processEvents();
  const TDialogAnswer answer = RunDialog(request);
  if (answer.result != mrOk || answer.text.trimmed().isEmpty()) return {};
  // The extension is added before the existence test, so typing "page" for an import looks for
  // "page.xml".
  const QString file = WithXmlExtension(answer.text);
  if (!exporting && !QFileInfo(file).isFile()) {
    Warn(&window, "IDS_FILE_DOES_NOT_EXIST", "The following file does not exist. Please select an existing file: %s", file);
    return {};
  }
  return file;
}

// The files of the list and document commands.
enum class TTrXmlKind { Contents, Index, Strings, General, Documentation, Variables };

// One row for each kind: the caption completes the proposed file name, and the handler name marks
// the log entries.
struct TTrXmlKindInfo {
  TTrXmlKind kind;
  const char* captionKey;
  const char* caption;
  // Written in its export form; ImportTranslationXml derives the import name from it, so it has to
  // keep the "Export...ToXML" pattern.
  const char* handler;
};

const TTrXmlKindInfo& Info(TTrXmlKind kind) {
  static const TTrXmlKindInfo infos[] = {
      {TTrXmlKind::Contents, "IDS_CONTENTS", "Contents", "ExportContentsToXML"},
      {TTrXmlKind::Index, "IDS_INDEX", "Index", "ExportIndexToXML"},
      {TTrXmlKind::Strings, "IDS_STRINGS", "Strings", "ExportStringsToXML"},
      {TTrXmlKind::General, "IDS_GENERAL", "General", "ExportGeneralSettingsToXML"},
      {TTrXmlKind::Documentation, "IDS_DOCUMENTATION", "Documentation", "ExportTrDocToXML"},
      {TTrXmlKind::Variables, "IDS_VARIABLES", "Variables", "ExportTrVariablesToXML"},
  };
  // The enum value is the index, so the rows above must stand in the order of TTrXmlKind. A kind
  // added to the enum needs its row at the same position, or commands would show the caption and
  // log name of another kind.
  return infos[static_cast<int>(kind)];
}

// Sends the command to the exchange function of its kind. They share one signature, and a false
// result leaves the reason in error for the log.
bool ExportKind(TTrXmlKind kind, Tdm& dm, const TTrXmlScope& scope, const QString& file, QString* error) {
  switch (kind) {
    case TTrXmlKind::Contents: return ExportContentsToXml(dm, scope, file, error);
    case TTrXmlKind::Index: return ExportIndexToXml(dm, scope, file, error);
    case TTrXmlKind::Strings: return ExportStringsToXml(dm, scope, file, error);
    case TTrXmlKind::General: return ExportGeneralSettingsToXml(dm, scope, file, error);
    case TTrXmlKind::Documentation: return ExportTrDocToXml(dm, scope, file, error);
    case TTrXmlKind::Variables: return ExportTrVariablesToXml(dm, scope, file, error);
  }
  // Reached only with a number that is no TTrXmlKind, which is possible because the kind travels
  // as an int through the window's methods.
  return false;
}

// Translates the result of a document import into the form the list imports return, so that
// ImportTranslationXml can judge all six kinds with the same tests.
TTrXmlImport FromDocResult(TTrXmlDocResult result, const QString& error) {
  TTrXmlImport import;
  import.ok = result == TTrXmlDocResult::Imported;
  // Only a foreign file sets the check. Other failures leave it at its default and are told by ok
  // being false, together with the error text.
  if (result == TTrXmlDocResult::NotOurXml) import.check = TTrXmlList::Check::NotOurXml;
  import.error = result == TTrXmlDocResult::Missing ? QStringLiteral("the file does not exist") : error;
  return import;
}

// The four list imports return a TTrXmlImport themselves; the two document imports return a result
// code and an error text, which FromDocResult joins.
TTrXmlImport ImportKind(TTrXmlKind kind, Tdm& dm, const TTrXmlScope& scope, const QString& file) {
  QString error;
  switch (kind) {
    case TTrXmlKind::Contents: return ImportContentsFromXml(dm, scope, file);
    case TTrXmlKind::Index: return ImportIndexFromXml(dm, scope, file);
    case TTrXmlKind::Strings: return ImportStringsFromXml(dm, scope, file);
    case TTrXmlKind::General: return ImportGeneralSettingsFromXml(dm, scope, file);
    case TTrXmlKind::Documentation: {
      const TTrXmlDocResult result = ImportTrDocFromXml(dm, scope, file, &error);
      return FromDocResult(result, error);
    }
    case TTrXmlKind::Variables: {
      const TTrXmlDocResult result = ImportTrVariablesFromXml(dm, scope, file, &error);
      return FromDocResult(result, error);
    }
  }
  return {};
}

// The "&" in the text is kept here, because in a menu it marks the shortcut letter.
QAction* AddXmlAction(QMenu* menu, const QString& name, bool exporting) {
  QAction* action = menu->addAction(exporting ? Text("IDS_EXPORT_TO_XML", "E&xport to XML") : Text("IDS_IMPORT_FROM_XML", "&Import from XML"));
  action->setObjectName(name);
  return action;
}

}  // namespace

// Brings the store up to date before an exchange. The exchange functions get the data module and
// not the views, so an edit still sitting in an editor would be missing from an export, and would
// be lost when an import reloads the views. False means there is no loaded language or the shown
// page could not be saved; the commands then stop before asking for a file.
bool TfrmMain::StoreTranslationViews() {
  if (!dm || dm->mw.fldTrLanguage.isEmpty() || !BO_TR_LOADED) return false;
  // The page comes first, and its refusal ends the command before the rest of the translation is
  // saved.
  if (TrPages && !TrPages->SaveShown(true)) return false;
  if (Project && Project->Hooks.SaveTranslation) Project->Hooks.SaveTranslation(false);
  return true;
}

// Expects a data module, which callers have made sure of by a successful StoreTranslationViews.
void TfrmMain::ReloadTranslationViews() {
  const QString language = dm->mw.fldTrLanguage;
  // The place is taken before the load and given back after it; read afterwards, it would be that
  // of the freshly loaded views and the user would lose the page he was on.
  const TTrPageViews::TPlace place = TrPages ? TrPages->Place() : TTrPageViews::TPlace{};
  if (dm->Hooks.LoadTranslationLanguage) dm->Hooks.LoadTranslationLanguage(language);
  if (TrPages) TrPages->ReturnTo(place);
}

// The kind comes as an int because TTrXmlKind is local to this source file and the class
// declaration cannot name it. The order matters: store the views, ask for the file, write it, and
// remember the folder only once the file is written.
void TfrmMain::ExportTranslationXml(int which) {
  const TTrXmlKind kind = static_cast<TTrXmlKind>(which);
  const TTrXmlKindInfo& info = Info(kind);
  try {
    if (!StoreTranslationViews()) return;
    const QString language = dm->mw.fldTrLanguage;
    // Project "Manual", language "German" and the index give "[Manual] German Index.xml". The
    // import proposes the same name, so it finds the file an export wrote if both use one folder.
    const QString proposed = u'[' + dm->mw.fldProject + QStringLiteral("] ") + language + u' ' +
                             Text(info.captionKey, info.caption).remove(u'&') + QStringLiteral(".xml");
    const QString file = AskXmlFile(*this, *dm, true, proposed);
    if (file.isEmpty()) return;
    QString error;
    if (!ExportKind(kind, *dm, TrXmlScope(*dm, language), file, &error)) {
      // The detailed reason goes to the log, while the user is told only which file could not be
      // saved.
      MainLog().LogError(QString::fromLatin1(info.handler) + QStringLiteral(" exception: ") + error);
      ReportNotWritten(this, file);
      return;
    }
    TTrXmlFolders(*dm, true).Remember(file);
    Inform(this, "IDS_XML_EXPORTED_OK", "Your XML file has been successfully exported.");
  } catch (const std::exception& e) {
    // The exception ends here because the command runs from a menu action, and Qt does not support
    // exceptions that leave a slot.
    MainLog().LogError(QString::fromLatin1(info.handler) + QStringLiteral(" exception: ") + What(e));
  }
}

// Mirrors the export, with one more step at the end: the import changes the store, so the views
// must be loaded again before they are used.
void TfrmMain::ImportTranslationXml(int which) {
  const TTrXmlKind kind = static_cast<TTrXmlKind>(which);
  // Turns "ExportIndexToXML" into "ImportIndexFromXML" for the log.
  const QString handler = QString::fromLatin1(Info(kind).handler).replace(QStringLiteral("Export"), QStringLiteral("Import")).replace(QStringLiteral("ToXML"), QStringLiteral("FromXML"));
  try {
    // Edits not yet stored have to go into the store before the import, since the reload after it
    // fills the views from the store.
    if (!StoreTranslationViews()) return;
    const QString language = dm->mw.fldTrLanguage;
    const QString proposed = u'[' + dm->mw.fldProject + QStringLiteral("] ") + language + u' ' +
                             Text(Info(kind).captionKey, Info(kind).caption).remove(u'&') + QStringLiteral(".xml");
    const QString file = AskXmlFile(*this, *dm, false, proposed);
    if (file.isEmpty()) return;
    const TTrXmlImport result = ImportKind(kind, *dm, TrXmlScope(*dm, language), file);
    // The check is looked at before ok, because a refused document import also has ok false;
    // tested the other way round, a foreign file would get the general failure message instead of
    // this one.
    if (result.check == TTrXmlList::Check::NotOurXml) {
      Warn(this, "IDS_THIS_FILE_IS_NOT_OUR_XML",
           "This XML file was not created by Zeruzi. Zeruzi can only import XML files that were created by Zeruzi.");
      return;
    }
    if (result.check == TTrXmlList::Check::OtherLanguage) {
      Warn(this, "IDS_XML_FILE_NOT_FOR_THIS_LANGUAGE",
           "Although this XML file was created with Zeruzi, it does not belong to this Project or Translation Language.");
      return;
    }
    if (!result.ok) {
      MainLog().LogError(handler + QStringLiteral(" exception: ") + result.error);
      Warn(this, "IDS_IMPORT_FAILED", "The import failed.");
      return;
    }
    TTrXmlFolders(*dm, false).Remember(file);
    // The views are reloaded before the message appears, so the user already sees the imported
    // texts behind it. A refused or failed import returns earlier and reloads nothing.
    ReloadTranslationViews();
    Inform(this, "IDS_XML_IMPORTED_OK", "Your XML file has been successfully imported.");
  } catch (const std::exception& e) {
    MainLog().LogError(handler + QStringLiteral(" exception: ") + What(e));
  }
}

// --- one translated page ---

namespace {

// The node of the page shown: in the popups list, else in the topic tree shown.
TVNode* ShownPageNode(TTrPageViews& pages) {
  // Finds the tree node that belongs to the page in the editors, by the table ID the page core
  // keeps separately for popups and topics. The node belongs to its tree, so the pointer is good
  // only until that tree is filled again. Null means that no page is shown or no tree holds it.
  if (!pages.Core) return nullptr;
  const bool popup = pages.Core->Shown == TTrPageKind::Popup;
  const int id = popup ? pages.Core->I_CURRENTLY_LOADED_TR_POPUP_ID : pages.Core->I_CURRENTLY_LOADED_TR_TOPIC_ID;
  // A negative ID stands for no page loaded.
  if (id < 0) return nullptr;
  if (popup) return pages.vtTrP ? pages.vtTrP->Model().FindNodeByTableID(id) : nullptr;
  // The visible tree is searched first, so its node wins when several trees hold the page. It may
  // be searched a second time as one of the other two, which costs time but does not change the
  // result. Trees not yet created are skipped.
  for (TVTree* tree : {pages.VisibleTopicsTree(), pages.vtTrT, pages.vtTrC})
    if (tree)
      if (TVNode* node = tree->Model().FindNodeByTableID(id)) return node;
  return nullptr;
}

}  // namespace

// Writes the page straight from the two editors and not from the store, so the file also holds
// edits that have not been saved. That is why this command does without StoreTranslationViews.
void TfrmMain::mnuPopTrExportToXMLClick() {
  try {
    if (!dm || !TrPages || !TrPages->Core || !TrPages->Core->BO_TR_DOCS_LOADED) return;
    TVNode* node = ShownPageNode(*TrPages);
    if (!node) return;  // no page shown: nothing to write
    const bool popup = TrPages->Core->Shown == TTrPageKind::Popup;
    const QString context = QString::fromUtf8(node->Data.ContextString);
    // The import asks the same function for its name, so both commands propose the same file for
    // the same page. When it has no name to offer, the context string serves, with slashes
    // replaced.
    QString proposed = TrPageFileName(popup ? TTrXmlPageKind::Popup : TTrXmlPageKind::Topic, context);
    if (proposed.isEmpty()) proposed = Bare(context) + QStringLiteral(".xml");
    const QString file = AskXmlFile(*this, *dm, true, proposed);
    if (file.isEmpty()) return;
    rv::TXMLTree tree(QStringLiteral("UTF-8"));
    // The root carries the project, the language and both titles as attributes; the two page
    // regions follow as child tags.
    rv::TXMLTag* root = tree.Items.AddTag(QStringLiteral("topic"), &tree, &tree);
    root->Attr.AddAttr(QStringLiteral("project"), dm->mw.fldProject);
    root->Attr.AddAttr(QStringLiteral("language"), dm->mw.fldTrLanguage);
    root->Attr.AddAttr(QStringLiteral("originaltitle"), node->Data.OriginalTitle);
    root->Attr.AddAttr(QStringLiteral("translatedtitle"), node->Data.Title);
    // The tag is added for a popup too but stays empty there, so topic and popup files have the
    // same structure.
    rv::TXMLTag* top = root->Items.AddTag(QStringLiteral("helptextnonscroll"), root, &tree);
    if (!popup) WritePageDocumentToTag(TrPages->rvTrNonscroll, top);
    WritePageDocumentToTag(TrPages->rvTrScroll, root->Items.AddTag(QStringLiteral("helptextscroll"), root, &tree));
    // QSaveFile writes to a temporary file and puts it in place of the target only at commit, so a
    // failed export does not damage an existing file of that name.
    QSaveFile out(file);
    // The tests run from left to right and stop at the first failure: nothing is written to a file
    // that did not open, and nothing is committed after a failed write.
    if (!out.open(QIODevice::WriteOnly) || out.write(tree.SaveToBytes(false)) < 0 || !out.commit()) {
      MainLog().LogError(QStringLiteral("mnuPopTrExportToXMLClick exception: cannot write ") + file);
      ReportNotWritten(this, file);
      return;
    }
    TTrXmlFolders(*dm, true).Remember(file);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuPopTrExportToXMLClick exception: ") + What(e));
  }
}

// Loads the file into the editors, marks the page as changed and stores it through the page core.
// Unlike the list imports it does not reload the language, since only the page shown is affected.
void TfrmMain::mnuPopTrImportFromXMLClick() {
  try {
    if (!dm || !TrPages || !TrPages->Core || !TrPages->Core->BO_TR_DOCS_LOADED) return;
    TTrPageCore& core = *TrPages->Core;
    // The menu entry is already disabled for a read-only page; this test also covers a direct
    // call.
    if (core.ReadOnly) return;
    TVNode* node = ShownPageNode(*TrPages);
    if (!node) return;
    const bool popup = core.Shown == TTrPageKind::Popup;
    const QString context = QString::fromUtf8(node->Data.ContextString);
    QString proposed = TrPageFileName(popup ? TTrXmlPageKind::Popup : TTrXmlPageKind::Topic, context);
    if (proposed.isEmpty()) proposed = Bare(context) + QStringLiteral(".xml");
    const QString file = AskXmlFile(*this, *dm, false, proposed);
    // Four characters are just ".xml", a name with nothing in front of the extension, so that is
    // refused and "a.xml" with five is accepted.
    if (file.isEmpty() || QFileInfo(file).fileName().size() <= 4) return;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
      Warn(this, "IDS_FILE_DOES_NOT_EXIST", "The following file does not exist. Please select an existing file: %s", file);
      return;
    }
    // A popup has no non-scrolling region: whatever the file holds for one is read and dropped.
    rv::TRichViewEdit unused;
    QString why;
    const TPageXmlResult result =
        LoadPageXml(in.readAll(), popup ? unused : TrPages->rvTrNonscroll, TrPages->rvTrScroll, &why);
    if (result != TPageXmlResult::Loaded) {
      // The precise reason is kept for the log; the user gets the same message as for a foreign
      // list file. Returning here also skips the marks and the saving below.
      MainLog().LogError(QStringLiteral("mnuPopTrImportFromXMLClick: ") + file + QStringLiteral(" refused: ") + why);
      Warn(this, "IDS_THIS_FILE_IS_NOT_OUR_XML",
           "This XML file was not created by Zeruzi. Zeruzi can only import XML files that were created by Zeruzi.");
      return;
    }
    RepairBullets(*TrPages->rvTrNonscroll.Style());
    // The widgets on screen are separate from the documents the load has filled, so they are told
    // to show the new content. Either may be missing.
    for (rv::TRichViewEditWidget* view : {TrPages->rvTrNonscrollView, TrPages->rvTrScrollView})
      if (view) view->RefreshView();
    // These marks must come before the save: set after it, they would leave a page that has just
    // been stored looking changed.
    TrPages->rvTrScroll.Modified = true;
    core.EditorChanged();
    core.BO_TR_RV_MODIFIED = true;
    // The user asked for this page: it is stored without a question.
    core.SaveShown(true);
    TTrXmlFolders(*dm, false).Remember(file);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuPopTrImportFromXMLClick exception: ") + What(e));
  }
}

// --- strings text files ---

namespace {

// The export or import pattern of the project (a short one replaced by the
// default and stored back); a pattern without a reserved word or without a
// delimiter is reported, and comes back not Usable.
TStringsPattern StringsPatternInForce(Tdm& dm, bool exporting, QWidget* owner) {
  // Export and import each have a pattern of their own in the project, so one can be usable while
  // the other is not.
  const int property = exporting ? ProjectProp::StringsExportPattern : ProjectProp::StringsImportPattern;
  const TStringsPattern pattern = ReadStringsPattern(dm.GetProjectProperty(property));
  if (pattern.replaced) dm.SetProjectProperty(property, pattern.pattern);
  // A missing reserved word is reported before the delimiter is looked at, so the user gets one
  // message at a time. The pattern is returned in any case, and callers must ask Usable() before
  // they take its delimiter.
  if (!pattern.missingWord.isEmpty()) {
    if (exporting)
      Warn(owner, "IDS_STRINGS_NEED_STRINGID",
           "The reserved word %s is expected in the Export format. Please modify the export options in Project Settings. Thank you",
           pattern.missingWord);
    else
      Warn(owner, "IDS_STRINGS_NEED_IMPORT",
           "The reserved word %s is expected in the Import format. Please modify the export options in Project Settings. Thank you",
           pattern.missingWord);
    return pattern;
  }
  MainLog().LogMessage(QStringLiteral("stDelimiter=") + pattern.delimiter);
  if (pattern.delimiter.isEmpty())
    Warn(owner, "IDS_STRINGS_NEED_DELIMITER",
         "The %s format needs a delimiter such as an equals sign or comma. Please modify the export options in Project Settings. Thank you.",
         exporting ? Text("IDS_EXPORT", "Export").remove(u'&') : Text("IDS_IMPORT", "Import").remove(u'&'));
  return pattern;
}

}  // namespace

// Proposes a file name, checks the pattern and writes the strings of the current language. The
// views are stored first, because the export reads from the data module.
void TfrmMain::btnExportStringsClick() {
  try {
    if (!StoreTranslationViews()) return;
    const QString language = dm->mw.fldTrLanguage;
    TfrmGetResponse prompt(this);
    prompt.setWindowTitle(Text("IDS_EXPORT_TR_STRINGS", "Export Strings"));
    prompt.lblTitle->setText(Text("IDS_TYPE_IN_EXPORT_STRINGS_FILENAME", "Type in the file name to export to:"));
    prompt.btnHelp->hide();
    // The proposal is the file last used for this translation, then the one last used for the
    // project, and at last the language name with ".txt" in the translation's data folder, for
    // example "German.txt".
    QString proposed = dm->GetTrProjectProperty(TrProjectProp::LastStringsExportFile).trimmed();
    if (proposed.isEmpty()) {
      // Only leading spaces are removed from this value by the loop below; one made up of spaces
      // alone ends up empty and so falls through to the default name.
      proposed = dm->GetProjectProperty(ProjectProp::LastStringsExportFile);
      while (!proposed.isEmpty() && proposed.front().isSpace()) proposed.remove(0, 1);
    }
    if (proposed.isEmpty()) {
      QString folder = plIni.CurrentTrProjectDataPath;
      if (folder.isEmpty()) folder = QFileInfo(dm->ProjectFile()).absolutePath();
      proposed = JoinPath(folder, language + QStringLiteral(".txt"));
    }
    prompt.editText->setText(proposed);
    if (ExecModal(prompt, QStringLiteral("TfrmGetResponse")) != mrOk) return;
    const QString file = prompt.editText->text().trimmed();
    if (file.isEmpty()) return;
    // The name is kept before the pattern is checked, so a user sent to Project Settings by a
    // message finds it again at the next attempt.
    dm->SetTrProjectProperty(TrProjectProp::LastStringsExportFile, file);
    const TStringsPattern pattern = StringsPatternInForce(*dm, true, this);
    if (!pattern.Usable()) return;
    QString error;
    // The wait cursor covers the export alone and is taken back before a message box opens.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = ExportTranslatedStrings(*dm, language, file, pattern.delimiter, &error);
    QApplication::restoreOverrideCursor();
    if (!written) {
      Warn(this, "IDS_STRINGS_FILE_NOT_LOADED", "This file could not be loaded. Zeruzi expects a text based file.");
      return;
    }
    Inform(this, "IDS_STRINGS_EXPORTED_OK", "Strings were successfully exported to: %s", file);
  } catch (const std::exception& e) {
    // An exception may have skipped the normal restore and would leave the wait cursor on; without
    // an override cursor, Qt ignores this call.
    QApplication::restoreOverrideCursor();
    MainLog().LogError(QStringLiteral("btnExportStringsClick exception: ") + What(e));
  }
}

// Asks before overwriting, checks the pattern, then asks for the file. With the pattern checked
// first, nobody has to choose a file that could not be taken apart.
void TfrmMain::btnImportStringsClick() {
  try {
    if (!StoreTranslationViews()) return;
    const bool hasStrings = !ProjectStrings(*dm).isEmpty();
    // The question comes up only when the project already has strings, and only an answer of 0
    // lets the import go on. The last text is the key under which the "don't ask again" choice is
    // kept.
    if (hasStrings &&
        ConfirmWithDontAskAgain(Text("IDS_CONFIRM", "Please Confirm"),
                                QStringLiteral("The existing Strings may be overwritten by any new strings. Do you wish to continue?"),
                                QStringLiteral("ImportStringsOverwrite")) != 0)
      return;
    const TStringsPattern pattern = StringsPatternInForce(*dm, false, this);
    if (!pattern.Usable()) return;
    TDialogRequest request;
    request.kind = TDialogKind::OpenFile;
    request.formName = QStringLiteral("odStrings");
    request.caption = Text("IDS_IMPORT_TR_STRINGS", "Import Strings");
    request.filter = QStringLiteral("All Files|*.*");
    request.owner = this;
    const TDialogAnswer answer = RunDialog(request);
    if (answer.result != mrOk || answer.text.trimmed().isEmpty()) return;
    const QString file = answer.text.trimmed();
    if (!QFileInfo(file).isFile()) {
      Warn(this, "IDS_FILE_DOES_NOT_EXIST", "The following file does not exist. Please select an existing file: %s", file);
      return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Takes no language, unlike the export: the file is read into the strings of the project.
    const TStringsImportResult result = ImportProjectStringsFile(*dm, file, pattern.delimiter);
    QApplication::restoreOverrideCursor();
    // The order of the tests decides the message: a file that could not be read, then an error
    // during the import, then success with at least one string. A file that was read without error
    // but gave no string gets the hint about its encoding.
    if (!result.read) {
      Warn(this, "IDS_STRINGS_FILE_NOT_LOADED", "This file could not be loaded. Zeruzi expects a text based file.");
    } else if (!result.error.isEmpty()) {
      Warn(this, "IDS_STRINGS_IMPORT_FAILED", "The import of the strings failed with the following error: %s", result.error);
    } else if (result.count > 0) {
      Inform(this, "IDS_MSG_FILE_READ_IN_OK", "File Read in successfully");
    } else {
      ShowMessage(QStringLiteral("The text file needs to be in Unicode format. You can save it to Unicode from Notepad by "
                                 "selecting Unicode from the Encoding combo box."));
    }
    // Runs after failures too, so the pane shows whatever the import has left in the project. The
    // pane is null until CreateTranslationXmlCommands has been given one.
    if (TrStringsPane) TrStringsPane->Fill();
  } catch (const std::exception& e) {
    QApplication::restoreOverrideCursor();
    MainLog().LogError(QStringLiteral("btnImportStringsClick exception: ") + What(e));
  }
}

// --- wiring ---

QMenu* TfrmMain::TranslationListMenu(QWidget* list, const char* name) {
  // A menu the widget already has is reused whatever its name, so the XML commands join its other
  // entries; the name counts only for a new menu. Only direct children are searched, since a menu
  // further down belongs to an inner widget.
  if (auto* menu = list->findChild<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) return menu;
  auto* menu = new QMenu(list);
  menu->setObjectName(QLatin1String(name));
  // With this policy Qt emits customContextMenuRequested instead of handling the menu itself;
  // without it the connection below would never fire.
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  // A scroll area reports the position in its viewport's coordinates.
  auto* area = qobject_cast<QAbstractScrollArea*>(list);
  QWidget* origin = area ? area->viewport() : list;
  // The menu is the context of the connection, so the connection ends when the menu is destroyed.
  // The menu, being a child of the list, goes with the list.
  connect(list, &QWidget::customContextMenuRequested, menu, [origin, menu](const QPoint& at) {
    menu->popup(origin->mapToGlobal(at));
  });
  return menu;
}

// Meant to run once for a window: a second call would find the same menus and add every command
// again. Panes that do not exist may be passed as null and are left out.
void TfrmMain::CreateTranslationXmlCommands(TfrmMainTrList* windows, TfrmMainTrList* index, TfrmMainTrList* strings,
                                            TfrmProjectStrings* projectStrings, QWidget* documentation, QWidget* variables) {
  // Kept so that btnImportStringsClick can refill the pane.
  TrStringsPane = projectStrings;
  // The translated page editors' shortcut menu: the page's XML on top.
  if (TrPages && TrPages->popTrRv) {
    QMenu* menu = TrPages->popTrRv;
    // All three insertions name this same action, so they end up in the order export, import,
    // separator, and then the old entries. With an empty menu it is null, and Qt then appends.
    QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().first();
    auto* exportPage = new QAction(Text("IDS_EXPORT_TO_XML", "E&xport to XML"), menu);
    exportPage->setObjectName(QStringLiteral("mnuPopTrExportToXML"));
    auto* importPage = new QAction(Text("IDS_IMPORT_FROM_XML", "&Import from XML"), menu);
    importPage->setObjectName(QStringLiteral("mnuPopTrImportFromXML"));
    menu->insertAction(first, exportPage);
    menu->insertAction(first, importPage);
    menu->insertSeparator(first);
    connect(exportPage, &QAction::triggered, this, [this] { mnuPopTrExportToXMLClick(); });
    connect(importPage, &QAction::triggered, this, [this] {
      mnuPopTrImportFromXMLClick();
    });
    // Nothing changes a page referenced from another project.
    // With no page shown there is nothing to write or read.
    connect(menu, &QMenu::aboutToShow, this, [this, exportPage, importPage] {
      // Worked out each time the menu opens, since the page shown and its read-only state change
      // while the window lives.
      const bool shown = TrPages->Core && TrPages->Core->BO_TR_DOCS_LOADED && ShownPageNode(*TrPages);
      exportPage->setEnabled(shown);
      importPage->setEnabled(shown && !TrPages->Core->ReadOnly);
    });
  }
  // A shortcut menu with the two XML commands of one file kind on a widget.
  const auto attach = [this](QWidget* widget, const char* menuName, const char* exportName, const char* importName, TTrXmlKind kind) {
    // The null test here spares the calls for the documentation and variables panes a test of
    // their own.
    if (!widget) return;
    QMenu* menu = TranslationListMenu(widget, menuName);
    const int which = static_cast<int>(kind);
    QAction* exporting = AddXmlAction(menu, QLatin1String(exportName), true);
    QAction* importing = AddXmlAction(menu, QLatin1String(importName), false);
    connect(exporting, &QAction::triggered, this, [this, which] { ExportTranslationXml(which); });
    connect(importing, &QAction::triggered, this, [this, which] { ImportTranslationXml(which); });
    // Without a loaded language there is nothing to exchange.
    connect(menu, &QMenu::aboutToShow, this, [this, exporting, importing] {
      // These are the conditions StoreTranslationViews starts with, so an enabled command does not
      // end silently for want of a language.
      const bool loaded = dm && BO_TR_LOADED && !dm->mw.fldTrLanguage.isEmpty();
      exporting->setEnabled(loaded);
      importing->setEnabled(loaded);
    });
  };
  if (TrPages) {
    // Both topic trees offer the Contents commands, so the file is the same whichever tree the
    // user starts from.
    attach(TrPages->vtTrT, "popTrT", "mnuTrExportToXML", "mnuTrImportFromXML", TTrXmlKind::Contents);
    attach(TrPages->vtTrC, "popTrContents", "mnuTr2ExportToXML", "mnuTr2ImportFromXML", TTrXmlKind::Contents);
  }
  if (index) attach(index->vtTr, "popTrI", "mnuTrIExportToXML", "mnuTrIImportFromXML", TTrXmlKind::Index);
  if (strings) attach(strings->vtTr, "popTrS", "mnuTrSExportToXML", "mnuTrSImportFromXML", TTrXmlKind::Strings);
  // The help windows list exchanges the General file, so its commands propose a name with
  // "General" and not with the title of the list.
  if (windows) attach(windows->vtTr, "popTrW", "mnuTrWExportToXML", "mnuTrWImportFromXML", TTrXmlKind::General);
  attach(documentation, "popTrDoc", "mnuTrDocExportToXML", "mnuTrDocImportFromXML", TTrXmlKind::Documentation);
  attach(variables, "popTrV", "mnuTrVExportToXML", "mnuTrVImportFromXML", TTrXmlKind::Variables);

  // The strings tab: export and import of strings text files.
  if (projectStrings) {
    // The Delete String button is the anchor: the new buttons go into the box layout that holds
    // it.
    auto* bar = projectStrings->findChild<QToolButton*>(QStringLiteral("btnDeleteString"));
    // The loop below looks at the layouts nested directly in the parent's layout and takes the
    // first box that contains the anchor. If there is none, row stays null and the buttons are
    // created without being inserted.
    QBoxLayout* row = nullptr;
    if (bar && bar->parentWidget() && bar->parentWidget()->layout())
      for (int i = 0; i < bar->parentWidget()->layout()->count() && !row; ++i)
        if (auto* box = qobject_cast<QBoxLayout*>(bar->parentWidget()->layout()->itemAt(i)->layout());
            box && box->indexOf(bar) >= 0)
          row = box;
    // Creates a button as a child of the pane, which then owns it, and connects it to the given
    // method of the window.
    const auto button = [&](const char* name, const char* key, const char* english, void (TfrmMain::*handler)()) {
      auto* b = new QToolButton(projectStrings);
      b->setObjectName(QLatin1String(name));
      b->setText(Text(key, english).remove(u'&'));
      b->setToolTip(b->text());
      connect(b, &QToolButton::clicked, this, handler);
      // Each new button goes directly after the anchor and pushes earlier ones to the right:
      // Delete, Import becomes Delete, Export, Import.
      if (row) row->insertWidget(row->indexOf(bar) + 1, b);
      return b;
    };
    // Inserted after Delete String in reverse order, so Export comes first.
    QToolButton* import = button("btnImportStrings", "IDS_IMPORT_STRINGS", "&Import Strings", &TfrmMain::btnImportStringsClick);
    QToolButton* exporting = button("btnExportStrings", "IDS_EXPORT_STRINGS", "E&xport Strings", &TfrmMain::btnExportStringsClick);
    // Relabelled when the UI language changes.
    const auto reload = Hooks.ReLoadOtherFormsInternationalStrings;
    // The former hook is copied and called first, so whatever was relabelled before still is. The
    // copy is needed because a call through the Hooks member would now reach this function itself.
    // The button pointers are captured plainly, so the buttons must live as long as the hook can
    // be called.
    Hooks.ReLoadOtherFormsInternationalStrings = [reload, import, exporting] {
      if (reload) reload();
      for (const auto& [b, key] : {std::pair{import, "IDS_IMPORT_STRINGS"}, std::pair{exporting, "IDS_EXPORT_STRINGS"}}) {
        // The "&" is removed as at creation, so a change of language does not bring it into the
        // button text or the tool tip.
        b->setText(GetUIText(QLatin1String(key)).remove(u'&'));
        b->setToolTip(b->text());
      }
    };
  }
}

}  // namespace zeruzi
