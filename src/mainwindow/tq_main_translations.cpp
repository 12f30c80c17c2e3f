// tq_main_translations.cpp
//
// The main window's part of the translation store: it installs the loader of
// translation languages on the data module (what the window shows of a
// language follows through TWindowTrViews) and connects the language manager.
// The store routines and the dialog live in translation/store.
#include <QAction>
#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QTabWidget>

#include <optional>

#include "app/diagnostic_log.h"
#include "app/tq_smallforms.h"
#include "app/ui_texts.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_main_translation_pages.h"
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

namespace zeruzi {

namespace {

// With no language loaded there is nothing the translation tabs could keep:
// what was typed there would vanish with the next load or at the end of the
// run. So the tabs take no input then, and the line above them says why and
// how to add a language; its button opens the Language Manager.
void ShowTranslationLanguageState(TfrmMain& window) {
  const bool loaded = dm && !dm->mw.fldTrLanguage.isEmpty() && dm->mw.pcTranslationsEnabled;
  window.pcTranslations->setEnabled(loaded);
  window.pnlvtTrC->setEnabled(loaded);
  // Nothing of a language the previous project had may stay in view.
  if (!loaded && window.TrPages) window.TrPages->ClearAll();
  if (auto* notice = window.tsTranslations->findChild<QWidget*>(QStringLiteral("pnlTrNoLanguage")))
    notice->setVisible(!loaded);
}

void AddNoLanguageNotice(TfrmMain& window) {
  auto* notice = new QFrame(window.tsTranslations);
  notice->setObjectName(QStringLiteral("pnlTrNoLanguage"));
  notice->setFrameShape(QFrame::StyledPanel);
  notice->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  // The line must not raise the smallest size of the whole window; in a
  // window that small it gives way to the tabs instead.
  notice->setMinimumSize(1, 1);
  auto* row = new QHBoxLayout(notice);
  auto* text = new QLabel(notice);
  text->setObjectName(QStringLiteral("labTrNoLanguage"));
  text->setTextFormat(Qt::RichText);
  // One line, as wide as the window lets it be (wrapped words would make the
  // line as tall as a narrow column of text).
  text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  text->setText(QStringLiteral(
      "<b>No translation language is loaded.</b> To add a Translation Language, select the "
      "<b>\"Translations\"</b> menu, then <b>\"Language Manager\"</b> then click the <b>\"[Add]\"</b> button."));
  auto* button = new QPushButton(GetUIText(QStringLiteral("IDS_LANGUAGE_MANAGER")) + QStringLiteral("..."), notice);
  button->setObjectName(QStringLiteral("btnTrNoLanguageManager"));
  if (QAction* manager = window.Action(QStringLiteral("mnuLanguageManager")))
    QObject::connect(button, &QPushButton::clicked, manager, &QAction::trigger);
  row->addWidget(text, 1);
  row->addWidget(button);
  if (auto* layout = qobject_cast<QBoxLayout*>(window.tsTranslations->layout())) layout->insertWidget(0, notice);
  else window.tsTranslations->layout()->addWidget(notice);
}

// The window's side of a load: the language field, and the translation
// pages on only while a language is open.
class TWindowTrViews : public TTrLanguageViews {
 public:
  TWindowTrViews(QTabWidget* pages, std::function<void(bool)> setLoaded, std::function<void()> showState,
                 TTrPageViews* trPages)
      : FPages(pages), FSetLoaded(std::move(setLoaded)), FShowState(std::move(showState)), FTrPages(trPages) {}
  void BeginLoading(const QString&) override {
    FSetLoaded(false);
    if (FTrPages) FTrPages->BeginLoading();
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
  QTabWidget* FPages;
  std::function<void(bool)> FSetLoaded;
  std::function<void()> FShowState;
  std::unique_ptr<TfrmProgress> FProgress;
  QPointer<TTrPageViews> FTrPages;
};

}  // namespace

void TfrmMain::CreateTranslationStore() {
  if (!dm) return;
  if (!TrPages) TrPages = new TTrPageViews(*this);
  AddNoLanguageNotice(*this);
  InstallTranslationStore(*dm, std::make_shared<TWindowTrViews>(
                                   pcTranslations, [this](bool loaded) { BO_TR_LOADED = loaded; },
                                   [this] { ShowTranslationLanguageState(*this); }, TrPages));
  // A project without any language never runs the loader: the project's
  // fields decide then (and again after the Language Manager).
  const auto showFields = dm->Hooks.ShowProjectFields;
  dm->Hooks.ShowProjectFields = [this, showFields] {
    if (showFields) showFields();
    ShowTranslationLanguageState(*this);
  };
  ShowTranslationLanguageState(*this);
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
    // The reload after the cascade returns to the tree and page the user had,
    // which now shows the revision the cascade gave it.
    const std::optional<TTrPageViews::TPlace> place = TrPages ? std::optional(TrPages->Place()) : std::nullopt;
    const QString revision = RunCascadeChanges(*dm, language, this);
    if (revision.isEmpty()) return;
    if (dm->Hooks.LoadTranslationLanguage) dm->Hooks.LoadTranslationLanguage(language);
    if (TrPages && place) TrPages->ReturnTo(*place);
    TfrmTrRevisions revisionsForm(*dm, this);
    revisionsForm.PresetRevision = revision;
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
    ExecModal(revisions, QStringLiteral("TfrmTrRevisions"));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuRevisionsClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmMain::mnuLanguageManagerClick() {
  if (!dm || !dm->db->Connected()) return;
  try {
    if (Project) Project->btnSaveProjectClick(TSaveSender::Other);
    BO_TR_LOADED = false;
    TfrmLanguageManager manager(*dm, dm->mw.fldTrLanguage, this);
    const bool ok = ExecModal(manager, QStringLiteral("TfrmLanguageManager")) == QDialog::Accepted;
    QString language = dm->mw.fldTrLanguage;
    if (manager.CurrentLanguageDeleted()) language.clear();
    if (ok && !manager.SelectedLanguage().isEmpty()) language = manager.SelectedLanguage();
    dm->mw.fldTrLanguage = language;
    dm->SetProjectProperty(63, language);
    if (dm->Hooks.LoadTranslationLanguage) dm->Hooks.LoadTranslationLanguage(language);
    if (dm->Hooks.ShowProjectFields) dm->Hooks.ShowProjectFields();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuLanguageManagerClick exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zeruzi
