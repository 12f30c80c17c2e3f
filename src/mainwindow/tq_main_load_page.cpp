// tq_main_load_page.cpp
//
// File > Load Page From > RTF Document and Html: the body of the page on
// screen is replaced by the document of the file the author chooses, as one
// editing step, and the page is saved at once as Load Page From XML does.
// Pictures become page images of the project's images folder; web and mail
// links of an HTML file become links of the page.
#include <QAction>
#include <QApplication>
#include <QFileInfo>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "import/office/office_import.h"
#include "import/office/office_metafiles.h"
#include "import/pagefile/page_file_load.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_main_road.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Loads the page body from a file and saves the page, with one click handler serving both menu
// items and a flag choosing RTF or HTML. The handler checks that a page can be edited, asks for a
// file, fills a load request from the settings and the current page, and hands it to
// LoadPageBodyFromFile together with the body editor. Marking the change, saving and remembering
// the folder follow only after a successful load, in that order. Exceptions thrown on the way are
// caught in the handler and logged.
QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

void TfrmMain::ConnectLoadPageFromFile() {
  if (QAction* action = Action(QStringLiteral("mnuLoadPageFromRTF"))) {
    action->setVisible(true);
    connect(action, &QAction::triggered, this, [this] { mnuLoadPageFromFileClick(true); });
  }
  if (QAction* action = Action(QStringLiteral("mnuLoadPageFromHtml"))) {
    action->setVisible(true);
    connect(action, &QAction::triggered, this, [this] { mnuLoadPageFromFileClick(false); });
  }
}

void TfrmMain::mnuLoadPageFromFileClick(bool rtf) {
  // The handler name serves the log lines alone, so that a refusal or exception shows which of the
  // two menu items was used.
  const QString handler = rtf ? QStringLiteral("mnuLoadPageFromRTFClick") : QStringLiteral("mnuLoadPageFromHtmlClick");
  try {
    if (Busy || !PageEditors || !dm || !PageEditors->Core) return;
    if (PageEditors->Core->IsReadOnly()) {
      RequestFadeNotice();
      return;
    }
    const QString lastKey = rtf ? QStringLiteral("LoadPageFromRTF") : QStringLiteral("LoadPageFromHtml");
    TDialogRequest request;
    request.kind = TDialogKind::OpenFile;
    request.formName = QStringLiteral("od");
    // The caption is a menu text, so its accelerator mark is taken out before it becomes a dialog
    // title.
    request.caption = GetUITextOrDefault(QStringLiteral("IDS_LOAD_PAGE_FROM"), QStringLiteral("Load Page From")).remove(u'&');
    request.filter = rtf ? QStringLiteral("RTF Documents|*.rtf|All files|*.*")
                         : QStringLiteral("Html files|*.htm;*.html|All files|*.*");
    request.initialPath = IniReadString(plIni.IniFile, QStringLiteral("LastUsed"), lastKey, QString());
    request.owner = this;
    QApplication::processEvents();
    const TDialogAnswer answer = RunDialog(request);
    if (answer.result != mrOk || answer.text.trimmed().isEmpty()) return;
    const QString file = answer.text.trimmed();
    // isFile() is false for a folder as well as for a missing path, so both end in the same
    // message.
    if (!QFileInfo(file).isFile()) {
      TranslatedMessageBoxWithDefault(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_FILE_DOES_NOT_EXIST"),
                                      QStringLiteral("The following file does not exist. Please select an existing file: %s"),
                                      file, MB_OK | MB_ICONWARNING, this);
      return;
    }
    TPageFileLoad load;
    load.file = file;
    load.kind = rtf ? TPageFileKind::Rtf : TPageFileKind::Html;
    load.imagesFolder = plIni.DirSharedImages;
    const QString from = CurrentPageContextString();
    load.contextString = from;
    // The link callback captures the page's context string by reference, so the request must not
    // outlive this method. A positive id is returned as text, 12 as "12"; any other result gives
    // an empty string, meaning that no link was made.
    load.linkTag = [this, &from](const QString& target) {
      const int id = dm->GetNewLinkID(from, target, QStringLiteral("I"), {}, {}, {}, {}, QStringLiteral("0"));
      return id > 0 ? QString::number(id) : QString();
    };
    if (rtf) load.converter = OfficeConverterProgram(plIni.IniFile);
    QString why;
    QStringList unrendered;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool loaded = LoadPageBodyFromFile(load, PageEditors->rvScroll, why, &unrendered);
    QApplication::restoreOverrideCursor();
    if (!loaded) {
      MainLog().LogError(handler + QStringLiteral(": ") + file + QStringLiteral(" refused: ") + why);
      ShowMessageBox(GetUIText(QStringLiteral("IDS_WARNING")), why, MB_OK | MB_ICONWARNING, this);
      return;
    }
    if (PageEditors->rvScrollView) PageEditors->rvScrollView->RefreshView();
    // The editor is marked and the change reported before the save below. PopupInEditors then
    // decides whether the popup or the topic is written, since both are edited in the same
    // editors.
    PageEditors->rvScroll.Modified = true;
    PageEditors->Core->rvScrollChange();
    // The author asked for this page: it is saved without a question.
    if (PageEditors->Core->PopupInEditors) PageEditors->Core->SavePopupHelpText(true);
    else PageEditors->Core->SaveTopicHelpText(true);
    // The folder is stored only after a load that worked, under a key of its own for RTF and for
    // HTML. The file /docs/a/page.rtf leaves "/docs/a/", and the closing slash marks it as a
    // folder for the next dialog.
    IniWriteString(plIni.IniFile, QStringLiteral("LastUsed"), lastKey, QFileInfo(file).absolutePath() + u'/');
    // Metafiles that could not be rendered do not undo the load: the page is already saved here,
    // and the author is only told about them.
    if (!unrendered.isEmpty()) {
      MainLog().LogWarning(handler + QStringLiteral(": metafiles kept: ") + unrendered.join(QStringLiteral("; ")));
      ShowMessageBox(GetUIText(QStringLiteral("IDS_WARNING")), UnrenderedMetafilesText(unrendered),
                     MB_OK | MB_ICONWARNING, this);
    }
  } catch (const std::exception& e) {
    MainLog().LogError(handler + QStringLiteral(" exception: ") + What(e));
  }
}

}  // namespace zeruzi
