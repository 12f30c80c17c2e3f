// tq_translate.cpp
//
// While a translation is under way the dialog stays live: its Cancel button
// stops the request instead of closing, and the status line says what is
// happening. A failed request leaves the translation empty and says why.
#include "translation/workspace/ui/tq_translate.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "platform/ui/modal.h"
#include "translation/workspace/tr_machine_translation.h"
#include "translation/workspace/tr_translate_languages.h"

namespace zeruzi {
namespace {

// The key is read as Latin-1 and the English fallback as UTF-8, so accented characters belong only
// in the fallback. Both pointers need to stay valid just for the length of the call.
QString Text(const char* key, const char* english) {
  return GetUITextOrDefault(QLatin1String(key), QString::fromUtf8(english));
}

// Qt makes every push button in a dialog an auto-default one, which Enter presses while it has the
// focus. Turning that off here leaves the choice to the constructor, which marks btnOK alone as
// the default. The object name lets the button be found by name.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  button->setAutoDefault(false);
  return button;
}

}  // namespace

// Builds the widgets, lays them out, connects them and only then fills in the languages. The
// service is held by reference and must outlive the dialog. FBusy and FCancel tie the handlers
// together: btnTranslateClick sets FBusy around the request, and reject turns a close into FCancel
// during that time.
TfrmTranslate::TfrmTranslate(ITranslationService& service, const QString& lid, QWidget* parent)
    : QDialog(parent), FService(service), FLid(lid) {
  setObjectName(QStringLiteral("frmTranslate"));
  setWindowTitle(Text("IDS_TRANSLATE", "Translate"));
  cmbFromLang = new QComboBox(this);
  cmbFromLang->setObjectName(QStringLiteral("cmbFromLang"));
  cmbToLang = new QComboBox(this);
  cmbToLang->setObjectName(QStringLiteral("cmbToLang"));
  for (QComboBox* box : {cmbFromLang, cmbToLang}) {
    box->setMaxVisibleItems(40);
    box->setMinimumWidth(220);
  }
  fldOriginal = new QPlainTextEdit(QStringLiteral("Goodbye darling."), this);
  fldOriginal->setObjectName(QStringLiteral("fldOriginal"));
  fldTranslated = new QPlainTextEdit(this);
  fldTranslated->setObjectName(QStringLiteral("fldTranslated"));
  btnTranslate = Button(this, "btnTranslate", QStringLiteral("&Translate"));
  btnAssignPair = Button(this, "btnAssignPair",
                         QStringLiteral("&Assign this Language Pair to the current Translation Language"));
  cmbRecent = new QComboBox(this);
  cmbRecent->setObjectName(QStringLiteral("cmbRecent"));
  // The names are English whatever the UI language is, and " -> " is the exact separator
  // RecentPairChosen splits on. An entry in another form would be ignored there.
  cmbRecent->addItems({QStringLiteral("English -> French"), QStringLiteral("English -> Japanese")});
  btnOK = Button(this, "btnOK", QStringLiteral("&OK"));
  btnOK->setDefault(true);
  btnCancel = Button(this, "btnCancel", QStringLiteral("&Cancel"));
  labStatus = new QLabel(this);
  labStatus->setObjectName(QStringLiteral("labStatus"));
  labStatus->setWordWrap(true);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Translate From:"), this), 0, 0);
  grid->addWidget(cmbFromLang, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Translate Into:"), this), 0, 2);
  grid->addWidget(cmbToLang, 0, 3);
  grid->addWidget(new QLabel(QStringLiteral("Text to Translate:"), this), 1, 0, 1, 4);
  grid->addWidget(fldOriginal, 2, 0, 1, 4);
  grid->addWidget(new QLabel(QStringLiteral("Translation:"), this), 3, 0, 1, 4);
  grid->addWidget(fldTranslated, 4, 0, 1, 4);
  auto* pairRow = new QHBoxLayout;
  pairRow->addWidget(btnTranslate);
  pairRow->addStretch();
  pairRow->addWidget(btnAssignPair);
  auto* recentRow = new QHBoxLayout;
  recentRow->addWidget(new QLabel(QStringLiteral("Recently Used Language Pairs:"), this));
  recentRow->addWidget(cmbRecent, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(labStatus, 1);
  bottom->addWidget(btnOK);
  bottom->addWidget(btnCancel);
  auto* btnHelp = NewHelpButton(this);
  bottom->addWidget(btnHelp);
  InstallWindowHelp(this, {0, QStringLiteral("TfrmTranslate")}, btnHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(pairRow);
  layout->addLayout(recentRow);
  layout->addLayout(bottom);
  resize(720, 460);

  connect(btnTranslate, &QPushButton::clicked, this, &TfrmTranslate::btnTranslateClick);
  connect(btnAssignPair, &QPushButton::clicked, this, &TfrmTranslate::btnAssignPairClick);
  connect(btnOK, &QPushButton::clicked, this, &TfrmTranslate::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &TfrmTranslate::btnCancelClick);
  // The activated signal comes only from a choice by the user, also when the same entry is chosen
  // again. Setting the index in code does not trigger it, so building the list changes no
  // language.
  connect(cmbRecent, qOverload<int>(&QComboBox::activated), this, &TfrmTranslate::RecentPairChosen);

  // The lists must be filled first, because the default pair is checked against their counts and
  // looked up in their items.
  FillLanguageLists();
  SelectDefaultLanguagePair();
  // The service is asked only here, so one that becomes configured while the dialog is open does
  // not enable the button by itself.
  btnTranslate->setEnabled(FService.Configured());
  labStatus->setText(FService.Configured() ? QStringLiteral("Status: Ready")
                                           : Text("IDS_STATUS", "Status") + QStringLiteral(": ") +
                                                 NoTranslationServiceText());
}

void TfrmTranslate::FillLanguageLists() {
  const QStringList names = SortedTranslateLanguageNames();
  cmbFromLang->addItems(names);
  cmbToLang->addItems(names);
  // A combo box selects its first item when items are added to an empty list. Going back to -1
  // keeps "nothing chosen" distinct from the first language, which the later index checks depend
  // on.
  cmbFromLang->setCurrentIndex(-1);
  cmbToLang->setCurrentIndex(-1);
}

// A stored pair is a pair of positions in the sorted lists, so it is compared with their counts
// before use; with 100 languages, a stored first position of 100 is refused. Without a usable
// pair, only the source falls back to English and the target stays unselected.
void TfrmTranslate::SelectDefaultLanguagePair() {
  const QPair<int, int> stored = StoredLanguagePair(FLid);
  if (stored.first >= 0 && stored.first < cmbFromLang->count() && stored.second < cmbToLang->count()) {
    cmbFromLang->setCurrentIndex(stored.first);
    cmbToLang->setCurrentIndex(stored.second);
  }
  if (cmbFromLang->currentIndex() < 0) cmbFromLang->setCurrentIndex(cmbFromLang->findText(Text("IDS_ENGLISH", "English")));
}

// The English names are turned into UI text keys to find the items as the lists show them:
// "English -> French" gives IDS_ENGLISH and IDS_FRENCH, and the texts of those keys are searched
// for. If a key has no text, the English name itself is searched.
void TfrmTranslate::RecentPairChosen(int index) {
  const QStringList names = cmbRecent->itemText(index).split(QStringLiteral(" -> "));
  if (names.size() != 2) return;
  const int from = cmbFromLang->findText(Text(("IDS_" + names[0].toUpper().toLatin1()).constData(), names[0].toUtf8().constData()));
  const int to = cmbToLang->findText(Text(("IDS_" + names[1].toUpper().toLatin1()).constData(), names[1].toUtf8().constData()));
  // Each side is set on its own, so a language that is not in the list leaves that box as it was
  // and the other still changes.
  if (from >= 0) cmbFromLang->setCurrentIndex(from);
  if (to >= 0) cmbToLang->setCurrentIndex(to);
}

// Runs one request from start to end. The service gets the address of FCancel, which reject can
// set while the call is still under way.
void TfrmTranslate::btnTranslateClick() {
  // The button is disabled during a run, but this method is public and a direct call would get
  // past that, so the flag is checked too.
  if (FBusy) return;
  // Clearing comes before the language check, so an old translation never remains beside a request
  // that was refused or failed, and OK cannot hand it back.
  fldTranslated->clear();
  const QString from = LanguageCodeOf(cmbFromLang->currentText());
  const QString to = LanguageCodeOf(cmbToLang->currentText());
  if (from.isEmpty() || to.isEmpty()) {
    TranslatedMessageBoxWithDefault(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MSG_SELECT_A_LANGUAGE_FIRST"),
                                    QStringLiteral("Please choose a language first"), {}, MB_OK | MB_ICONINFORMATION, this);
    return;
  }
  FBusy = true;
  // A cancel from an earlier run would still be set and would stop this one at once.
  FCancel = false;
  btnTranslate->setEnabled(false);
  btnOK->setEnabled(false);
  labStatus->setText(QStringLiteral("Status: Translating..."));
  TMachineTranslation result;
  try {
    result = FService.Translate(fldOriginal->toPlainText(), from, to, &FCancel);
  } catch (const std::exception& e) {
    // The exception text takes the place of the service's own error, so the message box at the end
    // can show it.
    result.error = QString::fromUtf8(e.what());
    MainLog().LogError(QStringLiteral("TfrmTranslate.btnTranslateClick exception: ") + result.error);
  }
  // The flag is read once, so the status line and the decision about the message box agree.
  const bool cancelled = FCancel.load();
  FBusy = false;
  btnTranslate->setEnabled(true);
  btnOK->setEnabled(true);
  // Success is tested before cancellation: if the request finished in spite of a late Cancel, its
  // text is still shown.
  if (result.ok) {
    fldTranslated->setPlainText(result.text);
    labStatus->setText(QStringLiteral("Status: Connected"));
    return;
  }
  labStatus->setText(cancelled ? QStringLiteral("Status: Cancelled")
                               : QStringLiteral("Status: Not translated"));
  // A user who cancelled knows why there is no translation, so only other failures open a message
  // box.
  if (!cancelled) ShowMessageBox(Text("IDS_INFORMATION", "Information"), result.error, MB_OK | MB_ICONINFORMATION, this);
}

void TfrmTranslate::btnAssignPairClick() {
  // The pair is stored under the language id, so without an open translation there is nothing to
  // store it for.
  if (FLid.isEmpty()) {
    ShowMessageBox(Text("IDS_INFORMATION", "Information"), QStringLiteral("Please open a translation language first."),
                   MB_OK | MB_ICONINFORMATION, this);
    return;
  }
  if (cmbFromLang->currentIndex() < 0 || cmbToLang->currentIndex() < 0) {
    TranslatedMessageBoxWithDefault(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MSG_SELECT_A_LANGUAGE_FIRST"),
                                    QStringLiteral("Please choose a language first"), {}, MB_OK | MB_ICONINFORMATION, this);
    return;
  }
  // The positions stored here are what SelectDefaultLanguagePair reads back, so they keep their
  // meaning only while the sorted list keeps its order.
  StoreLanguagePair(FLid, cmbFromLang->currentIndex(), cmbToLang->currentIndex());
  labStatus->setText(cmbFromLang->currentText() + QStringLiteral(" -> ") + cmbToLang->currentText());
}

// The dialog is accepted only with some text in fldTranslated, so a caller never gets an empty
// result after OK. The box is editable, and text typed by hand counts as well.
void TfrmTranslate::btnOKClick() {
  if (FBusy) return;
  if (fldTranslated->toPlainText().isEmpty()) {
    TranslatedMessageBoxWithDefault(
        QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_TRANSLATE_OR_CANCEL"),
        QStringLiteral("The text has not been translated. Please click on the Translate button or Cancel."), {},
        MB_OK | MB_ICONINFORMATION, this);
    return;
  }
  accept();
}

void TfrmTranslate::btnCancelClick() { reject(); }

// Escape and the window's close button also arrive here through QDialog, so overriding this one
// method covers them along with Cancel. During a run the dialog stays open; once the request has
// returned and FBusy is false, the next attempt closes it.
void TfrmTranslate::reject() {
  if (FBusy) {
    FCancel = true;
    return;
  }
  QDialog::reject();
}

}  // namespace zeruzi
