// tq_main_machine_translation.cpp
//
// The machine-translation commands of the translation mode, all through the
// translation service of the program settings: the Translate menu button of
// the Help Text tab (the Translate dialog for the page title, and the page's
// help text item by item), the Translate and Check buttons of the strings
// list, and the Translations menu's Automated Translation submenu (the
// Translate panel, and Translate All Strings). A request keeps the window
// painting behind an application-modal progress window whose Cancel stops it;
// nothing else can change the page or string being translated meanwhile.
// When the service gives no translation, the text, its status and the
// counters stay as they were.
#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <atomic>
#include <exception>
#include <optional>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "app/tq_smallforms.h"
#include "app/ui_texts.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_main_translation_pages.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/ui/modal.h"
#include "platform/vt/vt_tree.h"
#include "store/tq_dm.h"
#include "translation/lists/tr_list_core.h"
#include "translation/lists/ui/tq_tr_list_view.h"
#include "translation/workspace/tr_machine_translation.h"
#include "translation/workspace/tr_translate_languages.h"
#include "translation/workspace/ui/tq_translate.h"
#include "translation/workspace/ui/tq_translate_panel.h"

namespace zeruzi {
namespace {

// Sends page titles, help text and list strings to the configured translation service and writes
// the answers back into the editing fields. The handlers that send a request themselves first
// check that something is open, then obtain the service and the language pair, run the request
// under TRequestProgress, and drop the reply if it was cancelled or failed. The single-item
// handlers also compare the shown page or string with the one they started from before writing.
// The title command and the Check button leave the request to the Translate dialog and the
// Translate panel instead.
QString Text(const char* key, const char* english) {
  return GetUITextOrDefault(QLatin1String(key), QString::fromUtf8(english));
}

void Inform(QWidget* owner, const QString& text) {
  ShowMessageBox(Text("IDS_INFORMATION", "Information"), text, MB_OK | MB_ICONINFORMATION, owner);
}

// A request the service could not answer is a failure, not a piece of news.
void WarnFailure(QWidget* owner, const QString& text) {
  ShowMessageBox(Text("IDS_WARNING", "Warning"), text, MB_OK | MB_ICONWARNING, owner);
}

// The configured service, or nullptr after saying that none is configured.
std::unique_ptr<ITranslationService> ConfiguredService(QWidget* owner) {
  // The caller owns the returned service and keeps it for the whole request. On nullptr the user
  // has already been told, so callers simply return without a second message.
  std::unique_ptr<ITranslationService> service = TranslationService(plIni.IniFile);
  if (service->Configured()) return service;
  Inform(owner, NoTranslationServiceText());
  return nullptr;
}

// An application-modal progress window for one request; its Cancel stops it.
class TRequestProgress {
 public:
  // The click handler captures this, so the object has to stay where it was built. Events are
  // processed once at the end so that the window can appear before the request begins.
  TRequestProgress(QWidget* owner, const QString& status) : FProgress(owner) {
    FProgress.setWindowModality(Qt::ApplicationModal);
    FProgress.setWindowTitle(Text("IDS_TRANSLATE", "Translate"));
    FProgress.SetTitle(Text("IDS_TRANSLATING", "Translating"));
    FProgress.labStatus->setText(status);
    QObject::connect(FProgress.btnCancelCompile, &QPushButton::clicked, [this] { Cancel = true; });
    FProgress.show();
    QCoreApplication::processEvents();
  }
  ~TRequestProgress() { FProgress.hide(); }
  void SetStatus(const QString& status) { FProgress.labStatus->setText(status); }
  // Set by the Cancel button and passed by address to the service, so it must outlive the request.
  // It is declared before FProgress and is therefore destroyed after the window whose button
  // writes to it.
  std::atomic_bool Cancel = false;

 private:
  TfrmProgress FProgress;
};

// The source and target codes for the open language, or nothing after saying
// how to choose them.
std::optional<QPair<QString, QString>> CodesFor(Tdm& dm, QWidget* owner) {
  // Both codes are needed: a pair with a source but an empty target counts as unknown and leads to
  // the message. As with the service, an empty result means that the user has been informed.
  const QPair<QString, QString> codes = TranslationCodesFor(dm);
  if (!codes.first.isEmpty() && !codes.second.isEmpty()) return codes;
  Inform(owner, QStringLiteral("The languages to translate between are not known for this translation. Choose them in "
                               "the Translate dialog (Translate, Title) and assign the pair to this language."));
  return std::nullopt;
}

}  // namespace

TfrmMainTrList* TfrmMain::StringsTrList() const {
  // The strings list is recognised by its Translate button: the first child list that has one is
  // returned. Callers must expect nullptr, both before the lists exist and when no list has the
  // button.
  if (!TrLists) return nullptr;
  for (TfrmMainTrList* list : findChildren<TfrmMainTrList*>())
    if (list->btnTranslateString) return list;
  return nullptr;
}

// Call this once, after the menus, translation pages and lists exist. A second call would add the
// menu entries and the button again and wrap the relabelling hook once more. A part whose host
// widget is absent is passed over, and the others are still set up.
void TfrmMain::CreateMachineTranslation() {
  if (!dm) return;
  // Translations menu: Automated Translation.
  if (auto* translations = findChild<QMenu*>(QStringLiteral("mnuTranslations"))) {
    translations->addSeparator();
    QMenu* automated = AddMenu(translations, "mnuTranslate", "Automated Translation", nullptr);
    AddItem(automated, "mnuTranslationSettings", "Translation Settings", nullptr, nullptr);
    automated->addSeparator();
    AddItem(automated, "mnuTranslateAllStrings", "Translate All Strings", nullptr, nullptr);
    // The state is worked out each time the submenu opens, because a translation may be opened or
    // closed and the list filled or emptied in between.
    connect(automated, &QMenu::aboutToShow, this, [this] {
      TfrmMainTrList* strings = StringsTrList();
      Action(QStringLiteral("mnuTranslateAllStrings"))
          ->setEnabled(BO_TR_LOADED && strings && strings->vtTr->Model().GetFirst());
    });
    connect(Action(QStringLiteral("mnuTranslationSettings")), &QAction::triggered, this,
            &TfrmMain::mnuTranslationSettingsClick);
    connect(Action(QStringLiteral("mnuTranslateAllStrings")), &QAction::triggered, this,
            &TfrmMain::mnuTranslateAllStringsClick);
  }
  // Help Text tab: the Translate menu button beside the status buttons.
  if (TrPages && TrPages->btnTrStatusGreen && TrPages->btnTrStatusGreen->parentWidget()->layout()) {
    // The button joins the layout that already holds the status buttons, which is why the
    // condition above asks for that layout as well as for the button.
    QWidget* row = TrPages->btnTrStatusGreen->parentWidget();
    // A push button with a menu keeps room for its arrow beside the text
    // (a tool button draws it over the text's last letter).
    auto* button = new QPushButton(row);
    button->setObjectName(QStringLiteral("btnOnlineTranslation"));
    button->setText(Text("IDS_TRANSLATE", "Translate"));
    auto* menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("popTranslate"));
    AddItem(menu, "mnuPopTranslateTitle", "Title", nullptr, nullptr);
    AddItem(menu, "mnuPopTranslateHelpText", "Help Text", nullptr, nullptr);
    button->setMenu(menu);
    row->layout()->addWidget(button);
    connect(Action(QStringLiteral("mnuPopTranslateTitle")), &QAction::triggered, this,
            &TfrmMain::mnuPopTranslateTitleClick);
    connect(Action(QStringLiteral("mnuPopTranslateHelpText")), &QAction::triggered, this,
            &TfrmMain::mnuPopTranslateHelpTextClick);
    // Relabelled when the UI language changes.
    const auto reload = Hooks.ReLoadOtherFormsInternationalStrings;
    Hooks.ReLoadOtherFormsInternationalStrings = [reload, button] {
      if (reload) reload();
      button->setText(Text("IDS_TRANSLATE", "Translate"));
    };
  }
  // Strings list: Translate and Check.
  if (TfrmMainTrList* strings = StringsTrList()) {
    // The handlers are set before the buttons are made visible, so a button the user can see
    // already has its action.
    strings->OnTranslateString = [this] { btnTranslateStringClick(); };
    strings->OnCheckTranslation = [this] { btnCheckTranslationClick(); };
    strings->btnTranslateString->setVisible(true);
    strings->btnCheckTranslation->setVisible(true);
  }
}

TfrmTranslatePanel* TfrmMain::TranslatePanel() {
  // The panel is built on first use and then kept, so every caller shares one. It receives a
  // function that makes a service rather than a service, so each call of that function reads the
  // settings as they are then.
  if (!pnlTranslate) {
    pnlTranslate = new TfrmTranslatePanel([] { return TranslationService(plIni.IniFile); }, this);
    // Runs when the panel hands over a text. The string is looked up at that moment, not when the
    // panel was opened, so the text goes to whichever string is shown now; a negative id means
    // that none is shown.
    pnlTranslate->OnUseTranslation = [this](const QString& text) {
      TfrmMainTrList* strings = StringsTrList();
      if (!strings || strings->ShownID() < 0) return;
      strings->fldTranslated[0]->setText(text);
      strings->SetStatus(2);
    };
  }
  return pnlTranslate;
}

void TfrmMain::mnuPopTranslateTitleClick() {
  try {
    std::unique_ptr<ITranslationService> service = ConfiguredService(this);
    if (!service) return;
    // The dialog works with a reference to the service. The service is declared first and so is
    // destroyed after the dialog.
    TfrmTranslate dialog(*service, OpenTranslationLid(*dm), this);
    // Popups and topics keep their loaded ids in separate fields, and the kind on screen selects
    // which one counts. Zero or less means that no page is loaded; the dialog still opens then,
    // but its result is not written anywhere.
    const bool pageShown = TrPages && BO_TR_LOADED && TrPages->Core &&
                           (TrPages->Core->Shown == TTrPageKind::Popup ? TrPages->Core->I_CURRENTLY_LOADED_TR_POPUP_ID
                                                                       : TrPages->Core->I_CURRENTLY_LOADED_TR_TOPIC_ID) > 0;
    if (pageShown && !TrPages->fldTrTitleOriginal->text().isEmpty())
      dialog.fldOriginal->setPlainText(TrPages->fldTrTitleOriginal->text());
    if (ExecModal(dialog, QStringLiteral("frmTranslate")) != QDialog::Accepted) return;
    // The translation becomes the page's translated title, as if typed.
    if (!pageShown || TrPages->fldTrTitle->isReadOnly()) return;
    // The dialog's field can hold several lines while a title is one line. simplified() turns each
    // run of white space into one blank, so "New", a line break and "page" become "New page". An
    // empty or unchanged title is not written.
    const QString title = dialog.fldTranslated->toPlainText().simplified();
    if (title.isEmpty() || title == TrPages->fldTrTitle->text()) return;
    TrPages->fldTrTitle->setText(title);
    // In Qt, setText() does not emit textEdited, which is meant for typing. It is emitted by hand
    // so that the code listening for typed titles also handles this one.
    emit TrPages->fldTrTitle->textEdited(title);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuPopTranslateTitleClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmMain::mnuPopTranslateHelpTextClick() {
  try {
    if (!TrPages || !TrPages->Core || !BO_TR_LOADED) return;
    TTrPageCore& core = *TrPages->Core;
    const TTrPageKind kind = core.Shown;
    const int id = kind == TTrPageKind::Popup ? core.I_CURRENTLY_LOADED_TR_POPUP_ID : core.I_CURRENTLY_LOADED_TR_TOPIC_ID;
    if (id <= 0 || core.ReadOnly) return;
    rv::TRichViewEdit& editor = TrPages->rvTrScroll;
    rv::TCustomRVData& data = *editor.RVData();
    // The list gets one entry for each editor item, with an empty string for items that are not
    // text (a negative style). Leaving those out would shift the indexes, and pieces would later
    // be written to the wrong items.
    QStringList items;
    bool anyText = false;
    for (int i = 0; i < data.ItemCount(); ++i) {
      const QString text = data.GetItemStyle(i) >= 0 ? data.GetItemText(i) : QString();
      anyText = anyText || !text.trimmed().isEmpty();
      items << text;
    }
    // A page without any text ends here, before the user is asked about a service or languages.
    if (!anyText) return;
    std::unique_ptr<ITranslationService> service = ConfiguredService(this);
    if (!service) return;
    const auto codes = CodesFor(*dm, this);
    if (!codes) return;
    TMachineTranslation reply;
    {
      TRequestProgress progress(this, Text("IDS_TRANSLATING", "Translating") + QStringLiteral(": ") +
                                          TrPages->fldTrTitle->text());
      // All items travel in one marked request, which SplitMarkedReply later takes apart again.
      // The surrounding block closes the progress window before any failure message is shown.
      reply = service->Translate(MarkedRequest(items), codes->first, codes->second, &progress.Cancel);
      // Cancel wins even when a complete reply has arrived: nothing from it is written.
      if (progress.Cancel) return;
    }
    if (!reply.ok) {
      WarnFailure(this, reply.error);
      return;
    }
    // The page must still be the one the request was made for.
    const int now = kind == TTrPageKind::Popup ? core.I_CURRENTLY_LOADED_TR_POPUP_ID : core.I_CURRENTLY_LOADED_TR_TOPIC_ID;
    // The item count is compared too, because the pieces are written back by index and a different
    // count would mean that the indexes no longer fit.
    if (core.Shown != kind || now != id || data.ItemCount() != items.size()) return;
    const QList<std::optional<QString>> pieces =
        SplitMarkedReply(reply.text, items, [](const QString& line) { MainLog().LogMessage(line); });
    int changed = 0;
    for (int i = 0; i < pieces.size(); ++i) {
      // Skips items without a returned piece, blank items and unchanged ones. For the items
      // "Hello", "" and "OK" with the pieces "Hallo", "" and "OK", only the first is written, and
      // changed becomes 1 if the editor accepts it.
      if (!pieces[i] || items[i].trimmed().isEmpty() || *pieces[i] == items[i]) continue;
      // Protected items (links, variables) refuse the change and keep their text.
      if (editor.SetItemTextEd(i, *pieces[i])) ++changed;
    }
    editor.Format();
    // The page counts as modified only if at least one item took a new text, so a reply equal to
    // the original causes no save.
    if (changed > 0) {
      // The page is saved with the next save or when it is left.
      core.EditorChanged();
      editor.Modified = true;
    }
    MainLog().LogMessage(QStringLiteral("Help text machine translation: %1 of %2 items translated").arg(changed).arg(items.size()));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuPopTranslateHelpTextClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmMain::btnTranslateStringClick() {
  try {
    TfrmMainTrList* strings = StringsTrList();
    if (!strings || !BO_TR_LOADED || strings->ShownID() < 0) return;
    const QString original = strings->fldOriginal[0]->text();
    if (original.trimmed().isEmpty()) return;
    std::unique_ptr<ITranslationService> service = ConfiguredService(this);
    if (!service) return;
    const auto codes = CodesFor(*dm, this);
    if (!codes) return;
    // The id is noted before the request because events are handled while the progress window is
    // up. The comparison further down keeps a reply from landing in another string.
    const int id = strings->ShownID();
    TMachineTranslation reply;
    {
      TRequestProgress progress(this, Text("IDS_TRANSLATING", "Translating") + QStringLiteral(": ") + original);
      reply = service->Translate(original, codes->first, codes->second, &progress.Cancel);
      if (progress.Cancel) return;
    }
    if (!reply.ok) {
      WarnFailure(this, reply.error);
      return;
    }
    if (strings->ShownID() != id) return;
    // The text is written before the status, and both go to the string now shown, which the check
    // above has matched with the request.
    strings->fldTranslated[0]->setText(reply.text);
    strings->SetStatus(2);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnTranslateStringClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmMain::btnCheckTranslationClick() {
  try {
    TfrmMainTrList* strings = StringsTrList();
    if (!strings || !BO_TR_LOADED || strings->ShownID() < 0) return;
    // This service object only answers whether one is configured and is dropped at once; the panel
    // makes its own through the function it was given.
    if (!TranslationService(plIni.IniFile)->Configured()) {
      Inform(this, NoTranslationServiceText());
      return;
    }
    const auto codes = CodesFor(*dm, this);
    if (!codes) return;
    TfrmTranslatePanel* panel = TranslatePanel();
    // The language pair is set before Check starts, so the check uses the codes of the open
    // translation and not a pair left in the panel from earlier.
    panel->SetLanguagePair(codes->first, codes->second);
    panel->Check(strings->fldOriginal[0]->text(), strings->fldTranslated[0]->text());
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnCheckTranslationClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmMain::mnuTranslationSettingsClick() {
  // The panel opens even without a translation. Codes are asked for directly and not through
  // CodesFor, so an unknown pair leaves the panel's languages as they are and shows no message.
  TfrmTranslatePanel* panel = TranslatePanel();
  if (BO_TR_LOADED) {
    const QPair<QString, QString> codes = TranslationCodesFor(*dm);
    if (!codes.first.isEmpty() && !codes.second.isEmpty()) panel->SetLanguagePair(codes.first, codes.second);
  }
  panel->show();
  panel->raise();
}

void TfrmMain::mnuTranslateAllStringsClick() {
  try {
    TfrmMainTrList* strings = StringsTrList();
    if (!strings || !BO_TR_LOADED || !strings->vtTr->Model().GetFirst()) return;
    std::unique_ptr<ITranslationService> service = ConfiguredService(this);
    if (!service) return;
    const auto codes = CodesFor(*dm, this);
    if (!codes) return;
    // Show the strings tab.
    pcMain->setCurrentWidget(tsTranslations);
    // The strings list may sit deeper inside a tab page, so the page is found by ancestry and not
    // by comparing widgets.
    for (int i = 0; i < pcTranslations->count(); ++i)
      if (pcTranslations->widget(i)->isAncestorOf(strings)) pcTranslations->setCurrentIndex(i);
    TVTree& tree = *strings->vtTr;
    // The ids are collected first and each node is looked up again in its turn. No node pointer is
    // held across the edits and event handling of the loop, and a row that has gone meanwhile is
    // skipped.
    QList<int> ids;
    for (TVNode* node = tree.Model().GetFirst(); node; node = tree.Model().GetNext(node)) ids << node->Data.TableID;
    int ignored = 0, translated = 0, failed = 0;
    QString firstError;
    bool cancelled = false;
    {
      TRequestProgress progress(this, Text("IDS_TRANSLATING", "Translating"));
      for (const int id : ids) {
        if (progress.Cancel) {
          cancelled = true;
          break;
        }
        TVNode* node = tree.Model().FindNodeByTableID(id);
        if (!node) continue;
        // The fields belong to the shown string, so each row is selected as a user would do it. If
        // the list then shows another id, the row is left alone and appears in none of the
        // counters.
        tree.ClearSelection();
        tree.SetFocusedNode(node);
        tree.SetSelected(node, true);
        tree.ScrollIntoView(node);
        if (strings->ShownID() != id) continue;
        const QString original = strings->fldOriginal[0]->text();
        progress.SetStatus(Text("IDS_TRANSLATING", "Translating") + QStringLiteral(": ") + original);
        // Only strings with status 0 are sent. Any other status counts as ignored, so running the
        // command again does not overwrite strings that were given status 2 here.
        if (strings->ShownStatus() != 0) {
          ++ignored;
          continue;
        }
        const TMachineTranslation reply = service->Translate(original, codes->first, codes->second, &progress.Cancel);
        // Tested again after the request: the string being translated when Cancel was pressed
        // stays unchanged, while strings finished before it keep their new text.
        if (progress.Cancel) {
          cancelled = true;
          break;
        }
        if (!reply.ok) {
          // No answer: the string stays red and is not counted as translated.
          ++failed;
          if (firstError.isEmpty()) firstError = reply.error;
          continue;
        }
        strings->fldTranslated[0]->setText(reply.text);
        strings->SetStatus(2);
        ++translated;
      }
    }
    // With ten strings, four of them not at status 0, five answered and one refused, the text
    // reads "results, ignored=4, translated=5, not translated=1", then a blank line and the first
    // error. Later errors are not shown, only counted.
    QString result = QStringLiteral("results, ignored=%1, translated=%2").arg(ignored).arg(translated);
    if (failed) result += QStringLiteral(", not translated=%1").arg(failed) + QStringLiteral("\n\n") + firstError;
    if (cancelled) result += QStringLiteral("\n\nCancelled.");
    MainLog().LogMessage(QStringLiteral("Translate All Strings: ") + result);
    Inform(this, result);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuTranslateAllStringsClick exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zeruzi
