// tq_main_translations.cpp
//
// The main window's part of the translation store: it installs the loader of
// translation languages on the data module (what the window shows of a
// language follows through TWindowTrViews) and connects the language manager.
// The store routines and the dialog live in translation/store.
#include <QAction>
#include <QCoreApplication>
#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>

#include <optional>

#include "app/diagnostic_log.h"
#include "app/tq_smallforms.h"
#include "app/ui_texts.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_main_styles.h"
#include "mainwindow/tq_main_translation_pages.h"
#include "mainwindow/tq_main_road.h"
#include "pages/editor_utils.h"
#include "translation/workspace/tr_page_core.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "store/property_indexes.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"
#include "store/tq_project.h"
#include "translation/store/tr_language_load.h"
#include "translation/store/ui/tq_language_manager.h"
#include "translation/store/ui/tq_tr_cascade.h"
#include "translation/store/ui/tq_tr_revisions.h"
#include "translation/store/tr_cascade.h"
#include "platform/db/dataset.h"
#include "platform/vt/vt_tree.h"

namespace zeruzi {

namespace {

// With no language loaded there is nothing the translation tabs could keep:
// what was typed there would vanish with the next load or at the end of the
// run. So the tabs and the formatting bar take no input then, every tab
// shows the red picture, and the help tip says how to add a language.
void ShowTranslationLanguageState(TfrmMain& window) {
  const bool loaded = dm && !dm->mw.fldTrLanguage.isEmpty() && dm->mw.pcTranslationsEnabled;
  window.pcTranslations->setEnabled(loaded);
  window.pnlvtTrC->setEnabled(loaded);
  if (auto* field = window.tsTranslations->findChild<QLineEdit*>(QStringLiteral("fldTrLanguage")))
    field->setText(loaded ? dm->mw.fldTrLanguage : QString());
  // Nothing of a language the previous project had may stay in view.
  if (!loaded && window.TrPages) window.TrPages->ShowNoLanguage();
  if (auto* notice = window.tsTranslations->findChild<QWidget*>(QStringLiteral("pnlTrNoLanguage")))
    notice->setVisible(!loaded);
  // The formatting bar acts on the translation editors while this tab shows.
  if (window.StyleCommands && window.StyleCommands->barFormat)
    window.StyleCommands->barFormat->setEnabled(loaded || window.pcMain->currentWidget() != window.tsTranslations);
}

// The quoted words of the tip are the menu and button captions: bold, like
// the captions a person looks for.
QString BoldQuotedWords(const QString& text) {
  QString html = text.toHtmlEscaped();
  // The quotation marks of the languages: "…", «…», „…", "…", 「…」.
  static const QRegularExpression quoted(
      QStringLiteral("(&quot;|\u00AB|\u201E|\u201C|\u300C)([^&\u00BB\u201C\u201D\u300D]*)(&quot;|\u00BB|\u201C|\u201D|\u300D)"));
  html.replace(quoted, QStringLiteral("<b>\\1\\2\\3</b>"));
  return html;
}

// The top panel names the language loaded; its button opens the Language
// Manager. Below it, while no language is loaded, the help tip; its link
// opens the Language Manager too.
void AddLanguagePanels(TfrmMain& window) {
  auto* layout = qobject_cast<QBoxLayout*>(window.tsTranslations->layout());
  auto* top = new QWidget(window.tsTranslations);
  top->setObjectName(QStringLiteral("pnlTrLanguage"));
  top->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  auto* topRow = new QHBoxLayout(top);
  topRow->setContentsMargins(4, 2, 4, 2);
  auto* caption = new QLabel(top);
  caption->setObjectName(QStringLiteral("labTrLanguage"));
  auto* field = new QLineEdit(top);
  field->setObjectName(QStringLiteral("fldTrLanguage"));
  field->setReadOnly(true);
  field->setMinimumWidth(180);
  auto* button = new QToolButton(top);
  button->setObjectName(QStringLiteral("btnTrLanguage"));
  button->setText(QStringLiteral("..."));
  caption->setBuddy(field);
  topRow->addWidget(caption);
  topRow->addWidget(field);
  topRow->addWidget(button);
  topRow->addStretch(1);
  const auto openManager = [&window] {
    if (QAction* manager = window.Action(QStringLiteral("mnuLanguageManager"))) manager->trigger();
  };
  QObject::connect(button, &QToolButton::clicked, &window, openManager);

  auto* notice = new QFrame(window.tsTranslations);
  notice->setObjectName(QStringLiteral("pnlTrNoLanguage"));
  notice->setFrameShape(QFrame::StyledPanel);
  notice->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  // The tip must not raise the smallest size of the whole window; in a
  // window that small it gives way to the tabs instead.
  notice->setMinimumSize(1, 1);
  auto* row = new QHBoxLayout(notice);
  auto* picture = new QLabel(notice);
  picture->setPixmap(window.style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  auto* words = new QVBoxLayout;
  auto* text = new QLabel(notice);
  text->setObjectName(QStringLiteral("labTrNoLanguage"));
  text->setTextFormat(Qt::RichText);
  // As wide as the window lets it be (wrapped words would make the tip as
  // tall as a narrow column of text).
  text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // The link stands in a label of its own, as wide as its words, between the
  // words of the sentence before and after it.
  auto* linkRow = new QHBoxLayout;
  linkRow->setSpacing(0);
  auto* before = new QLabel(notice);
  before->setObjectName(QStringLiteral("labTrAddBefore"));
  auto* link = new QLabel(notice);
  link->setObjectName(QStringLiteral("labTrAddNow"));
  link->setTextFormat(Qt::RichText);
  link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  link->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  auto* after = new QLabel(notice);
  after->setObjectName(QStringLiteral("labTrAddAfter"));
  QObject::connect(link, &QLabel::linkActivated, &window, [openManager](const QString& anchor) {
    if (anchor == QLatin1String("addnow")) openManager();
  });
  linkRow->addWidget(before);
  linkRow->addWidget(link);
  linkRow->addWidget(after);
  linkRow->addStretch(1);
  words->addWidget(text);
  words->addLayout(linkRow);
  row->addWidget(picture, 0, Qt::AlignTop);
  row->addLayout(words, 1);
  if (layout) {
    layout->insertWidget(0, notice);
    layout->insertWidget(0, top);
  } else {
    window.tsTranslations->layout()->addWidget(top);
    window.tsTranslations->layout()->addWidget(notice);
  }
  window.LoadLanguagePanelCaptions();
}

// The window's side of a load: the language field, and the translation
// pages on only while a language is open.
class TWindowTrViews : public TTrLanguageViews {
 public:
  TWindowTrViews(TfrmMain& window, std::function<void(bool)> setLoaded, std::function<void()> showState, TTrPageViews* trPages)
      : FWindow(&window),
        FPages(window.pcTranslations),
        FSetLoaded(std::move(setLoaded)),
        FShowState(std::move(showState)),
        FTrPages(trPages) {}
  void BeginLoading(const QString&) override {
    FSetLoaded(false);
    if (FTrPages) FTrPages->BeginLoading();
    // Only the tab in front says so: elsewhere the load is no business of the view.
    FNotice = FWindow && FWindow->pcMain->currentWidget() == FWindow->tsTranslations;
    if (FNotice) FWindow->ShowMessagesPanel(GetUIText(QStringLiteral("IDS_LOADING_TRANSLATION_LANGUAGE")));
  }
  void ShowCaption(const QString& caption) override {
    if (FWindow) FWindow->setWindowTitle(caption);
  }
  void EndLoading(bool completed) override {
    if (!FNotice || !FWindow) return;
    FNotice = false;
    if (completed) {
      FWindow->HideMessagesPanel();
    } else if (FWindow->pnlMessages) {
      FWindow->pnlMessages->hide();
    }
  }
  void ShowNoLanguage() override {
    if (dm) dm->mw.pcTranslationsEnabled = false;
    FShowState();
  }
  void ShowLanguage(const QString& language) override {
    if (dm) {
      dm->mw.fldTrLanguage = language;
      dm->mw.pcTranslationsEnabled = true;
    }
    FShowState();
    if (FTrPages) FTrPages->ShowLanguage();
    FSetLoaded(true);
  }
  bool ShowProgress(const QString& title, const QString& status) override {
    if (!FProgress) {
      FProgress = std::make_unique<TfrmProgress>(FPages ? FPages->window() : nullptr);
      FProgress->SetTitle(title);
      FProgress->show();
    }
    FProgress->labStatus->setText(status);
    FProgress->repaint();
    return FProgress->CancelRequested;
  }
  void EndProgress() override { FProgress.reset(); }

 private:
  QPointer<TfrmMain> FWindow;
  QTabWidget* FPages;
  bool FNotice = false;
  std::function<void(bool)> FSetLoaded;
  std::function<void()> FShowState;
  std::unique_ptr<TfrmProgress> FProgress;
  QPointer<TTrPageViews> FTrPages;
};

}  // namespace

void TfrmMain::LoadLanguagePanelCaptions() {
  const auto find = [this](const char* name) { return tsTranslations->findChild<QLabel*>(QLatin1String(name)); };
  if (QLabel* caption = find("labTrLanguage")) caption->setText(AsFieldLabel(GetUIText(QStringLiteral("IDS_LANGUAGE"))));
  if (auto* button = tsTranslations->findChild<QToolButton*>(QStringLiteral("btnTrLanguage")))
    button->setToolTip(WithoutAcceleratorMark(GetUIText(QStringLiteral("IDS_LANGUAGE_MANAGER"))));
  if (QLabel* text = find("labTrNoLanguage"))
    text->setText(QStringLiteral("<b>") + GetUIText(QStringLiteral("IDS_HELP_TIP")).toHtmlEscaped() + QStringLiteral("</b><br>") +
                  BoldQuotedWords(GetUIText(QStringLiteral("IDS_TR_ADD_LANGUAGE_TIP"))));
  const QString sentence = GetUIText(QStringLiteral("IDS_TR_ADD_LANGUAGE_CLICK"));
  const qsizetype at = sentence.indexOf(QLatin1String("%s"));
  if (QLabel* before = find("labTrAddBefore")) before->setText(at < 0 ? sentence : sentence.left(at));
  if (QLabel* link = find("labTrAddNow"))
    link->setText(QStringLiteral("<a href=\"addnow\">") + GetUIText(QStringLiteral("IDS_TR_ADD_LANGUAGE_LINK")).toHtmlEscaped() +
                  QStringLiteral("</a>"));
  if (QLabel* after = find("labTrAddAfter")) after->setText(at < 0 ? QString() : sentence.mid(at + 2));
}

void TfrmMain::ShowMessagesPanel(const QString& caption) {
  if (!pnlMessages) {
    pnlMessages = new QLabel(this);
    pnlMessages->setObjectName(QStringLiteral("pnlMessages"));
    pnlMessages->setAlignment(Qt::AlignCenter);
    pnlMessages->setStyleSheet(QStringLiteral("QLabel#pnlMessages { border: 1px solid #3c6eb4; color: black; "
                                              "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 white, stop:1 #6699ff); }"));
  }
  const int margin = 24;
  pnlMessages->setText(caption);
  pnlMessages->setContentsMargins(margin, 0, margin, 0);
  const QSize size(pnlMessages->fontMetrics().horizontalAdvance(caption) + 2 * margin, pnlMessages->fontMetrics().height() * 3);
  const QRect area(pcMain->mapTo(this, QPoint(0, 0)), pcMain->size());
  pnlMessages->setGeometry(QRect(QPoint(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2), size));
  pnlMessages->show();
  pnlMessages->raise();
  pnlMessages->repaint();
}

void TfrmMain::HideMessagesPanel() {
  if (!pnlMessages || !pnlMessages->isVisible()) return;
  const QString completed = GetUIText(QStringLiteral("IDS_COMPLETED"));
  pnlMessages->setText(completed);
  pnlMessages->repaint();
  // The window stays usable while the word shows; a panel shown again meanwhile stays.
  QTimer::singleShot(500, pnlMessages, [panel = pnlMessages, completed] {
    if (panel->text() == completed) panel->hide();
  });
}

void TfrmMain::CreateTranslationStore() {
  if (!dm) return;
  if (!TrPages) {
    TrPages = new TTrPageViews(*this);
    // The splitter takes its place once the tab shows: the tab captions get their room then.
    connect(pcMain, &QTabWidget::currentChanged, TrPages, [this] {
      if (pcMain->currentWidget() == tsTranslations && TrPages) TrPages->WidenLeftPaneForTabs();
    });
    // Undo, Cut, Copy and the formatting buttons follow the translation
    // editors as they follow the page editors.
    for (rv::TRichViewEditWidget* view : {TrPages->rvTrScrollView, TrPages->rvTrNonscrollView, TrPages->rvTrOriginalView,
                                          TrPages->rvTrOriginalNonscrollView}) {
      if (!view) continue;
      connect(view, &rv::TRichViewEditWidget::caretMoved, this, [this] { UpdateEditingCommands(); });
      connect(view, &rv::TRichViewEditWidget::documentChanged, this, [this] { UpdateEditingCommands(); });
    }
  }
  AddLanguagePanels(*this);
  InstallTranslationStore(*dm, std::make_shared<TWindowTrViews>(
                                   *this,
                                   [this](bool loaded) {
                                     BO_TR_LOADED = loaded;
                                     pcMainTabClick();
                                   },
                                   [this] { ShowTranslationLanguageState(*this); }, TrPages));
  // A project without any language never runs the loader: the project's
  // fields decide then (and again after the Language Manager).
  const auto showFields = dm->Hooks.ShowProjectFields;
  dm->Hooks.ShowProjectFields = [this, showFields] {
    if (showFields) showFields();
    ShowTranslationLanguageState(*this);
  };
  ShowTranslationLanguageState(*this);
  connect(pcMain, &QTabWidget::currentChanged, this, [this] {
    ShowTranslationLanguageState(*this);
    // The Unicode indicator speaks of the page of the tab in front: the
    // translated page and the original do not share their styles.
    if (pcMain->currentWidget() == tsContentsTopics && PageEditors)
      statusUnicode->setVisible(PageUsesUnicodeStyle(PageEditors->rvScroll));
    else if (pcMain->currentWidget() == tsTranslations && TrPages)
      statusUnicode->setVisible(PageUsesUnicodeStyle(TrPages->rvTrScroll));
    pcMainTabClick();
  });
  // Find, Replace, Copy and Paste follow the tab shown (and whether a language is loaded).
  connect(pcTranslations, &QTabWidget::currentChanged, this, [this] { pcMainTabClick(); });
  ConnectTranslationPageCommands();
  // A second instance asked for a translated page (Edit the Original in the
  // project that references it): the language is loaded and the page focused.
  const auto openRequested = Hooks.OpenRequestedPage;
  Hooks.OpenRequestedPage = [this, openRequested](const TInstanceArguments& args) {
    const bool popup = args.kind == TInstanceArguments::Kind::TrPopup;
    if (!popup && args.kind != TInstanceArguments::Kind::TrTopic) {
      if (openRequested) openRequested(args);
      return;
    }
    if (!dm || !TrPages || args.language.isEmpty()) return;
    if (dm->mw.fldTrLanguage != args.language) {
      dm->mw.fldTrLanguage = args.language;
      dm->SetProjectProperty(63, args.language);
      if (dm->Hooks.LoadTranslationLanguage) dm->Hooks.LoadTranslationLanguage(args.language);
    }
    pcMain->setCurrentWidget(tsTranslations);
    pcTranslations->setCurrentWidget(tsZeDaziText);
    if (!TrPages->FocusPage(popup, args.id))
      MainLog().LogWarning(QStringLiteral("The requested translated page was not found: ") + QString::number(args.id));
  };
  if (QAction* action = Action(QStringLiteral("mnuLanguageManager")))
    connect(action, &QAction::triggered, this, [this] { mnuLanguageManagerClick(); });
  if (QAction* action = Action(QStringLiteral("mnuRevisions")))
    connect(action, &QAction::triggered, this, [this] { mnuRevisionsClick(); });
  if (QAction* action = Action(QStringLiteral("mnuCascadeChanges")))
    connect(action, &QAction::triggered, this, [this] { mnuTrCascadeChangesClick(); });
}

void TfrmMain::mnuTrCascadeChangesClick() {
  if (!dm || !dm->db->Connected()) return;
  try {
    const QString language = dm->mw.fldTrLanguage;
    if (language.isEmpty()) {
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_SELECT_LANG"), {}, MB_OK | MB_ICONWARNING);
      return;
    }
    if (Project) Project->btnSaveProjectClick(TSaveSender::Other);
    if (TrPages && TrPages->Core->Modified()) return;  // Cancel at the save question: stay on the page
    // The reload after the cascade returns to the tree and page the user had,
    // which now shows the revision the cascade gave it.
    const std::optional<TTrPageViews::TPlace> place = TrPages ? std::optional(TrPages->Place()) : std::nullopt;
    TCascadeMessages messages;
    messages.ShowMessage = [this](const QString& caption) { ShowMessagesPanel(caption); };
    messages.EndMessage = [this](bool completed) {
      if (completed) HideMessagesPanel();
      else if (pnlMessages) pnlMessages->hide();
    };
    const QString revision = RunCascadeChanges(*dm, language, this, messages);
    if (revision.isEmpty()) return;
    // The views were saved before the cascade; what they still show is the
    // language as it was, and saving it on the reload would undo what the
    // cascade brought into red items.
    BO_TR_LOADED = false;
    if (dm->Hooks.LoadTranslationLanguage) dm->Hooks.LoadTranslationLanguage(language);
    if (TrPages && place) TrPages->ReturnTo(*place);
    TfrmTrRevisions revisionsForm(*dm, this);
    revisionsForm.PresetRevision = revision;
    revisionsForm.OnPrint = [this](rv::TCustomRichViewEdit& document) { PreviewEditorDocument(document); };
    ExecModal(revisionsForm, QStringLiteral("TfrmTrRevisions"));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuTrCascadeChangesClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmMain::mnuRevisionsClick() {
  if (!dm || !dm->db->Connected()) return;
  try {
    if (Project) Project->btnSaveProjectClick(TSaveSender::Other);
    TfrmTrRevisions revisions(*dm, this);
    revisions.OnPrint = [this](rv::TCustomRichViewEdit& document) { PreviewEditorDocument(document); };
    ExecModal(revisions, QStringLiteral("TfrmTrRevisions"));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuRevisionsClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmMain::mnuLanguageManagerClick() {
  // A run that reads or writes the translation (Deal with Duplicated Text)
  // handles pending clicks: the manager may not switch the language under it.
  if (Busy || !dm || !dm->db->Connected()) return;
  try {
    if (Project) Project->btnSaveProjectClick(TSaveSender::Other);
    // Cancel at the question about the translated page keeps the translator
    // on it: the manager would reload the language and drop the edits.
    if (TrPages && TrPages->Core->Modified()) {
      MainLog().LogMessage(QStringLiteral("mnuLanguageManagerClick: the translated page was not saved, staying on it"));
      return;
    }
    const bool wasLoaded = BO_TR_LOADED;
    BO_TR_LOADED = false;
    TfrmLanguageManager manager(*dm, dm->mw.fldTrLanguage, this);
    const bool ok = ExecModal(manager, QStringLiteral("TfrmLanguageManager")) == QDialog::Accepted;
    // Cancel leaves the language shown as it was; only deleting it there
    // takes it out of the window.
    if (!ok && !manager.CurrentLanguageDeleted()) {
      BO_TR_LOADED = wasLoaded;
      return;
    }
    QString language = dm->mw.fldTrLanguage;
    if (manager.CurrentLanguageDeleted()) language.clear();
    if (ok && !manager.SelectedLanguage().isEmpty()) language = manager.SelectedLanguage();
    dm->mw.fldTrLanguage = language;
    dm->SetProjectProperty(63, language);
    // The language chosen is the one to work on: its tab comes to the front
    // before it loads, so the load is seen.
    if (ok) pcMain->setCurrentWidget(tsTranslations);
    if (dm->Hooks.LoadTranslationLanguage) dm->Hooks.LoadTranslationLanguage(language);
    if (dm->Hooks.ShowProjectFields) dm->Hooks.ShowProjectFields();
    if (ok) {
      QCoreApplication::processEvents();
      if (TrPages && TrPages->vtTrT && !TrPages->vtTrT->FocusedNode()) {
        if (TVNode* first = TrPages->vtTrT->Model().GetFirst()) {
          TrPages->vtTrT->ClearSelection();
          TrPages->vtTrT->SetSelected(first, true);
          TrPages->vtTrT->SetFocusedNode(first);
          TrPages->vtTrT->setFocus();
        }
      }
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuLanguageManagerClick exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zeruzi
