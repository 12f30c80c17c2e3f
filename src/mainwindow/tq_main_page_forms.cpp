// tq_main_page_forms.cpp
//
// Saving the page in the editors to a file of its own, and loading it back
// from its XML form. File > Save Page As and the editors' menu Save As offer
// HTML and RTF (the editor worked in last, through the topic writers), a page
// template (the body as name.tqt, a non-empty non-scrolling region beside it
// as nameNonscroll.tqt), RVF (the body) and XML (both editors). Each kind
// starts in the folder it was saved to last ("LastUsed" in the program
// settings; a missing or stale folder gives the kind's output folder or the
// documents folder). A file that cannot be written is reported. Load Page
// From > XML reads a page XML; a file that is not one, or that declares a DTD
// or entities, is refused before anything changes, and a loaded page is
// saved as after any edit. The XML tab beside the editors is
// tq_main_xml_view.cpp.
#include "mainwindow/tq_main.h"

#include "pages/document_checks.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSaveFile>
#include <QTabWidget>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "editing/page_forms.h"
#include "mainwindow/tq_main_road.h"
#include "platform/db/dataset.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/sys/paths.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

QString Text(const char* key, const char* english) {
  return GetUITextOrDefault(QString::fromLatin1(key), QString::fromUtf8(english));
}

const QString kLastUsed = QStringLiteral("LastUsed");

// A filter of the settings texts whose patterns lack the star gets it.
QString FilterWithStars(const QString& filter) {
  QStringList parts = filter.split(u'|');
  for (int i = 1; i < parts.size(); i += 2)
    if (parts[i].startsWith(u'.')) parts[i].prepend(u'*');
  return parts.join(u'|');
}

QString ExistingFolderOr(const QString& folder, const QString& fallback) {
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
  if (!fallback.isEmpty() && QFileInfo(fallback).isDir()) return fallback;
  return GetMyDocumentsFolder();
}

void ReportNotWritten(QWidget* owner, const QString& file) {
  ShowMessageBox(Text("IDS_WARNING", "Warning"),
                 Text("IDS_FILE_COULD_NOT_BE_SAVED", "The %s file could not be saved.").replace(QStringLiteral("%s"), file),
                 MB_OK | MB_ICONWARNING, owner, QStringLiteral("IDS_FILE_COULD_NOT_BE_SAVED"));
}

bool WriteWhole(const QString& file, const QByteArray& bytes) {
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly)) return false;
  out.write(bytes);
  return out.commit();
}

}  // namespace

QString TfrmMain::PageTitleForExport() const {
  const QString cs = CurrentPageContextString();
  if (!dm || cs.isEmpty()) return {};
  for (const char* table : {"Topics", "Popups"}) {
    zdb::TADOQuery q(nullptr, QStringLiteral("qPageTitle"));
    q.SetConnection(dm->db);
    q.SetCommandText(QStringLiteral("select Title from %1 where ContextString=:A").arg(QString::fromLatin1(table)));
    q.Parameters().ParamByName(QStringLiteral("A")).SetValue(cs);
    q.Open();
    if (!q.IsEmpty()) return q.Fields(0).AsString();
  }
  return {};
}

void TfrmMain::ConnectPageFormCommands() {
  const auto item = [this](QAction* action, std::function<void()> handler) {
    connect(action, &QAction::triggered, this, std::move(handler));
  };
  item(Action(QStringLiteral("mnuSavePageAsHtml")), [this] { mnuPopSaveAsClick(QStringLiteral("HTML")); });
  item(Action(QStringLiteral("mnuSavePageAsRTF")), [this] { mnuPopSaveAsClick(QStringLiteral("RTF")); });
  item(Action(QStringLiteral("mnuSavePageAsTemplate")), [this] { mnuPopSaveAsClick(QStringLiteral("TQT")); });
  item(Action(QStringLiteral("mnuSavePageAsXML")), [this] { mnuPopSaveXMLClick(); });
  item(Action(QStringLiteral("mnuLoadPageFromXML")), [this] { mnuLoadXMLClick(); });

  // The editors' menu: Save As and Load Page From.
  if (popRV) {
    popRV->addSeparator();
    QMenu* saveAs = popRV->addMenu(Text("IDS_SAVE_PAGE_AS", "Save Pa&ge As"));
    saveAs->setObjectName(QStringLiteral("mnuPopSaveAsMenu"));
    saveAs->menuAction()->setObjectName(QStringLiteral("mnuPopSaveAs"));
    const auto add = [this](QMenu* menu, const char* name, const QString& caption, std::function<void()> handler) {
      QAction* action = menu->addAction(caption);
      action->setObjectName(QString::fromLatin1(name));
      connect(action, &QAction::triggered, this, std::move(handler));
    };
    add(saveAs, "mnuSaveAsHtml", Text("IDS_HTML", "&Html"), [this] { mnuPopSaveAsClick(QStringLiteral("HTML")); });
    add(saveAs, "mnuSaveAsRtf", Text("IDS_RTF_DOCUMENT", "&RTF Document"), [this] { mnuPopSaveAsClick(QStringLiteral("RTF")); });
    add(saveAs, "mnuSaveAsTQT", Text("IDS_TQ_TEMPLATE", "Zeruzi &Template"), [this] { mnuPopSaveAsClick(QStringLiteral("TQT")); });
    add(saveAs, "mnuSaveAsRVF", QStringLiteral("RVF"), [this] { mnuPopSaveAsClick(QStringLiteral("RVF")); });
    add(saveAs, "mnuPopSaveXML", QStringLiteral("XML"), [this] { mnuPopSaveXMLClick(); });
    QMenu* loadFrom = popRV->addMenu(Text("IDS_LOAD_PAGE_FROM", "&Load Page From"));
    loadFrom->setObjectName(QStringLiteral("mnuPopLoadPageFromMenu"));
    loadFrom->menuAction()->setObjectName(QStringLiteral("mnuPopLoadPageFrom"));
    add(loadFrom, "mnuPopXML", QStringLiteral("XML"), [this] { mnuLoadXMLClick(); });
  }

  BuildXmlView();
}

void TfrmMain::mnuPopSaveAsClick(const QString& kindName) {
  try {
    if (Busy || !PageEditors || !dm) return;
    const TSaveAsKind* kind = SaveAsKind(kindName);
    if (!kind) return;
    QString fallback;
    if (kind->Kind == u"HTML") fallback = plIni.DirHtmlHelp;
    else if (kind->Kind == u"RTF") fallback = plIni.DirDoc;
    else if (kind->Kind == u"TQT") fallback = plIni.DirTemplates;
    const QString start =
        ExistingFolderOr(IniReadString(plIni.IniFile, kLastUsed, kind->LastUsedKey, QString()), fallback);
    TDialogRequest request;
    request.kind = TDialogKind::SaveFile;
    request.formName = QStringLiteral("SaveDialog1");
    request.caption = Text("IDS_SAVE_PAGE_AS", "Save Page As").remove(u'&');
    request.filter = FilterWithStars(kind->FilterKey.isEmpty() ? kind->Filter
                                                                : GetUITextOrDefault(kind->FilterKey, kind->Filter));
    request.initialPath = start;
    request.owner = this;
    QApplication::processEvents();
    const TDialogAnswer answer = RunDialog(request);
    if (answer.result != mrOk || answer.text.trimmed().isEmpty()) return;
    const QString file = WithSaveAsExtension(*kind, answer.text.trimmed());
    if (QFileInfo(file).fileName().size() <= 4) return;  // "x.rv": too short to be a file of this kind
    // The editor worked in last: the HTML and RTF hold only its document.
    rv::TRichViewEditWidget* view = EditingTarget();
    rv::TCustomRichViewEdit& current = view ? view->Editor() : PageEditors->rvScroll;
    bool written = false;
    QString failed = file;
    if (kind->Kind == u"HTML") {
      // Pictures go into an Images folder beside the page, named after it, as
      // compiled pages keep theirs.
      const QFileInfo page(file);
      QDir().mkpath(page.absoluteDir().filePath(QStringLiteral("Images")));
      written = current.SaveHTML(file, PageTitleForExport(), QStringLiteral("Images/") + page.completeBaseName(), {});
    } else if (kind->Kind == u"RTF") {
      written = current.SaveRTF(file);
    } else if (kind->Kind == u"TQT") {
      written = PageEditors->rvScroll.SaveRVF(file);
      if (written && !IsRVDocumentEmpty(PageEditors->rvNonscroll)) {
        failed = NonscrollTemplateName(file);
        written = PageEditors->rvNonscroll.SaveRVF(failed);
      }
    } else {
      written = PageEditors->rvScroll.SaveRVF(file);
    }
    if (!written) {
      MainLog().LogError(QStringLiteral("mnuPopSaveAsClick exception: cannot write ") + failed);
      ReportNotWritten(this, failed);
      return;
    }
    IniWriteString(plIni.IniFile, kLastUsed, kind->LastUsedKey, QFileInfo(file).absolutePath() + u'/');
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuPopSaveAsClick exception: ") + What(e));
  }
}

void TfrmMain::mnuPopSaveXMLClick() {
  try {
    if (TrPages && pcMain->currentWidget() == tsTranslations) return mnuPopTrExportToXMLClick();
    if (Busy || !PageEditors || !dm) return;
    const QString settings = dm->ProjectSettingsFile();
    const QString section = QStringLiteral("XML Preferences");
    QString folder = settings.isEmpty() ? QString() : IniReadString(settings, section, QStringLiteral("SaveXMLFolder"), QString());
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
      folder = JoinPath(QFileInfo(dm->ProjectFile()).absolutePath(), QStringLiteral("XML"));
      QDir().mkpath(folder);
    }
    const bool popup = PageEditors->Core && PageEditors->Core->PopupInEditors;
    QString name = CurrentPageContextString();
    const QString title = PageTitleForExport();
    if (!title.isEmpty())
      name = u'[' + (popup ? Text("IDS_POPUP", "Popup") : Text("IDS_TOPIC", "Topic")) + QStringLiteral("] ") + title;
    name = name.replace(u'/', u'_').replace(u'\\', u'_');
    TDialogRequest request;
    request.kind = TDialogKind::SaveFile;
    request.formName = QStringLiteral("SaveDialog1");
    request.caption = Text("IDS_SAVE_PAGE_AS", "Save Page As").remove(u'&');
    request.filter = QStringLiteral("XML|*.xml");
    request.initialPath = JoinPath(folder, name + QStringLiteral(".xml"));
    request.owner = this;
    const TDialogAnswer answer = RunDialog(request);
    if (answer.result != mrOk || answer.text.trimmed().isEmpty()) return;
    QString file = answer.text.trimmed();
    if (!QFileInfo(file).fileName().contains(u'.')) file += QStringLiteral(".xml");
    const QByteArray xml =
        PageToXml(popup ? nullptr : &PageEditors->rvNonscroll, PageEditors->rvScroll, dm->mw.fldProject);
    if (!WriteWhole(file, xml)) {
      MainLog().LogError(QStringLiteral("SaveMainRvToXML exception: cannot write ") + file);
      ReportNotWritten(this, file);
      return;
    }
    if (!settings.isEmpty())
      IniWriteString(settings, section, QStringLiteral("SaveXMLFolder"), QFileInfo(file).absolutePath() + u'/');
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("SaveMainRvToXML exception: ") + What(e));
  }
}

void TfrmMain::mnuLoadXMLClick() {
  try {
    if (TrPages && pcMain->currentWidget() == tsTranslations) return mnuPopTrImportFromXMLClick();
    if (Busy || !PageEditors || !dm || !PageEditors->Core) return;
    if (PageEditors->Core->IsReadOnly()) {
      RequestFadeNotice();
      return;
    }
    TDialogRequest request;
    request.kind = TDialogKind::OpenFile;
    request.formName = QStringLiteral("od");
    request.caption = Text("IDS_LOAD_PAGE_FROM", "Load Page From").remove(u'&');
    request.filter = QStringLiteral("XML|*.xml");
    request.initialPath = ExistingFolderOr(IniReadString(plIni.IniFile, kLastUsed, QStringLiteral("SaveAsXML"), QString()), {});
    request.owner = this;
    QApplication::processEvents();
    const TDialogAnswer answer = RunDialog(request);
    if (answer.result != mrOk || answer.text.trimmed().isEmpty()) return;
    QString file = answer.text.trimmed();
    if (!QFileInfo(file).fileName().contains(u'.')) file += QStringLiteral(".xml");
    if (QFileInfo(file).fileName().size() <= 4) return;
    QFile in(file);
    if (!QFileInfo(file).isFile() || !in.open(QIODevice::ReadOnly)) {
      TranslatedMessageBoxWithDefault(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_FILE_DOES_NOT_EXIST"),
                                      QStringLiteral("The following file does not exist. Please select an existing file: %s"),
                                      file, MB_OK | MB_ICONWARNING, this);
      return;
    }
    QString why;
    const TPageXmlResult result = LoadPageXml(in.readAll(), PageEditors->rvNonscroll, PageEditors->rvScroll, &why);
    if (result != TPageXmlResult::Loaded) {
      MainLog().LogError(QStringLiteral("mnuLoadXMLClick: ") + file + QStringLiteral(" refused: ") + why);
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_THIS_FILE_IS_NOT_OUR_XML"), {},
                           MB_OK | MB_ICONWARNING, this);
      return;
    }
    PageReadFromXml();
    IniWriteString(plIni.IniFile, kLastUsed, QStringLiteral("SaveAsXML"), QFileInfo(file).absolutePath() + u'/');
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuLoadXMLClick exception: ") + What(e));
  }
}

void TfrmMain::PageReadFromXml() {
  // Read as a page is loaded: its markers get their captions and colours back
  // and its controls their events.
  if (!PageEditors->Core->PopupInEditors) PageEditors->Core->AfterDocumentLoad(PageEditors->rvNonscroll);
  PageEditors->Core->AfterDocumentLoad(PageEditors->rvScroll);
  for (rv::TRichViewEditWidget* view : {PageEditors->rvNonscrollView, PageEditors->rvScrollView})
    if (view) view->RefreshView();
  PageEditors->rvScroll.Modified = true;
  PageEditors->Core->rvScrollChange();
  // The author asked for this page: it is saved without a question.
  if (PageEditors->Core->PopupInEditors) PageEditors->Core->SavePopupHelpText(true);
  else PageEditors->Core->SaveTopicHelpText(true);
}

}  // namespace zeruzi
