// tq_translate_panel.cpp
//
// The panel is a tool window of its owner: it floats above the main window,
// can be moved, and is hidden rather than closed.
#include "translation/workspace/ui/tq_translate_panel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/ui_texts.h"
#include "translation/workspace/tr_machine_translation.h"
#include "translation/workspace/tr_translate_languages.h"

namespace zeruzi {
namespace {

QString Text(const char* key, const char* english) {
  return GetUITextOrDefault(QLatin1String(key), QString::fromUtf8(english));
}

// Searches the language table by exact code and gives the name in the UI language. A code that is
// not in the table is returned unchanged, so captions still show something.
QString NameOfCode(const QString& code) {
  for (const TTranslateLanguage& row : TranslateLanguages())
    if (QLatin1String(row.code) == code) return GetUITextOrDefault(QLatin1String(row.key), QString::fromUtf8(row.english));
  return code;
}

}  // namespace

// Takes a factory instead of a service: TranslateWith calls it for each request, so no service is
// kept between requests. The loop below builds the three memos with their buttons, and
// SetLanguagePair comes last because it writes to widgets made before it.
TfrmTranslatePanel::TfrmTranslatePanel(TServiceFactory service, QWidget* parent)
    : QWidget(parent, Qt::Tool), FService(std::move(service)) {
  setObjectName(QStringLiteral("pnlTranslate"));
  setWindowTitle(QStringLiteral(" ") + Text("IDS_TRANSLATE", "Translate"));
  auto* layout = new QVBoxLayout(this);
  // memo, label, then its copy / select-all / paste buttons
  const struct {
    // The address of the member is stored, not its value, because the memo does not exist yet; the
    // loop creates it and writes it back through this pointer. The order of the rows is the order
    // on screen.
    QPlainTextEdit** memo;
    const char* memoName;
    const char* label;
    const char* copy;
    const char* selectAll;
    const char* paste;
  } memos[] = {
      {&mTextToTranslate, "mTextToTranslate", "Text to Translate", "btnCopyTranslationString", "btnSelectAll",
       "btnPasteTranslation"},
      {&mTranslation, "mTranslation", "Translation", "RzToolButton3", "RzToolButton5", "RzToolButton4"},
      {&mReversedTranslation, "mReversedTranslation", "Translated back into English", "RzToolButton7", "RzToolButton10",
       "RzToolButton8"},
  };
  for (const auto& m : memos) {
    auto* memo = new QPlainTextEdit(this);
    memo->setObjectName(QLatin1String(m.memoName));
    *m.memo = memo;
    // Rows are told apart by the member they fill. The check box is added before the row's label,
    // so it stands directly above the back-translation it controls.
    if (m.memo == &mReversedTranslation) {
      xbxReverseTranslation = new QCheckBox(
          QStringLiteral("Show how the Translation appears when translated back into English"), this);
      xbxReverseTranslation->setObjectName(QStringLiteral("xbxReverseTranslation"));
      xbxReverseTranslation->setChecked(true);
      layout->addWidget(xbxReverseTranslation);
    }
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QString::fromUtf8(m.label), this), 1);
    // Each action captures its own memo pointer by value, so it still works after the loop
    // variable is gone. Copy selects everything first and so takes the whole text, whatever was
    // selected. Paste replaces only the current selection, so Select All followed by Paste
    // replaces the whole text.
    const struct {
      const char* name;
      const char* caption;
      std::function<void()> act;
    } buttons[] = {
        {m.copy, "Copy", [memo] { memo->setFocus(); memo->selectAll(); memo->copy(); }},
        {m.selectAll, "Select All", [memo] { memo->setFocus(); memo->selectAll(); }},
        {m.paste, "Paste", [memo] { memo->setFocus(); memo->paste(); }},
    };
    for (const auto& b : buttons) {
      auto* button = new QToolButton(this);
      button->setObjectName(QLatin1String(b.name));
      button->setText(QString::fromUtf8(b.caption));
      connect(button, &QToolButton::clicked, this, b.act);
      row->addWidget(button);
    }
    if (m.memo == &mTextToTranslate) {
      btnTranslateString = new QToolButton(this);
      btnTranslateString->setObjectName(QStringLiteral("btnTranslateString"));
      btnTranslateString->setText(Text("IDS_TRANSLATE", "Translate"));
      connect(btnTranslateString, &QToolButton::clicked, this, &TfrmTranslatePanel::btnTranslateStringClick);
      row->addWidget(btnTranslateString);
    }
    layout->addLayout(row);
    layout->addWidget(memo);
  }
  labStatus = new QLabel(this);
  labStatus->setObjectName(QStringLiteral("labStatus"));
  labStatus->setWordWrap(true);
  btnUseTranslation = new QPushButton(QStringLiteral("Use the Translation"), this);
  btnUseTranslation->setObjectName(QStringLiteral("btnUseTranslation"));
  btnCancel = new QPushButton(Text("IDS_CANCEL", "Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  connect(btnUseTranslation, &QPushButton::clicked, this, [this] {
    // An empty translation is not handed on, and the callback may be unset. The panel is hidden in
    // either case.
    if (OnUseTranslation && !mTranslation->toPlainText().isEmpty()) OnUseTranslation(mTranslation->toPlainText());
    hide();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QWidget::hide);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(labStatus, 1);
  bottom->addWidget(btnUseTranslation);
  bottom->addWidget(btnCancel);
  layout->addLayout(bottom);
  resize(520, 520);
  SetLanguagePair(QStringLiteral("en"), QStringLiteral("fr"));
}

// With "en" and "fr" in an English UI the title reads "English -> French" and the check box ends
// in "back into English", since the reverse translation runs from FTo to FFrom. Texts already in
// the memos are left alone.
void TfrmTranslatePanel::SetLanguagePair(const QString& from, const QString& to) {
  FFrom = from;
  FTo = to;
  setWindowTitle(QStringLiteral(" ") + NameOfCode(from) + QStringLiteral(" -> ") + NameOfCode(to));
  xbxReverseTranslation->setText(
      QStringLiteral("Show how the Translation appears when translated back into") + u' ' +
      NameOfCode(from));
}

// Returns an empty string on failure and puts the reason in labStatus, so callers only test for
// empty. The status is cleared first so that an old error does not stand beside a new result. The
// service made here lives only until the method returns.
QString TfrmTranslatePanel::TranslateWith(const QString& text, const QString& from, const QString& to) {
  labStatus->clear();
  std::unique_ptr<ITranslationService> service = FService ? FService() : nullptr;
  if (!service || !service->Configured()) {
    labStatus->setText(NoTranslationServiceText());
    return {};
  }
  const TMachineTranslation result = service->Translate(text, from, to);
  if (!result.ok) labStatus->setText(result.error);
  return result.ok ? result.text : QString();
}

// The panel is shown before the back-translation is requested, so the texts are in place while the
// request runs. The old back-translation is cleared first, as it belongs to another text.
void TfrmTranslatePanel::Check(const QString& original, const QString& translation) {
  mTextToTranslate->setPlainText(original);
  mReversedTranslation->clear();
  show();
  raise();
  // A translation equal to its original counts as not translated yet: the memo is left empty and
  // no request is made.
  if (original == translation) {
    mTranslation->clear();
    return;
  }
  mTranslation->setPlainText(translation);
  // The direction is reversed here. If the request fails, the memo is set to empty and labStatus
  // holds the reason.
  if (xbxReverseTranslation->isChecked()) mReversedTranslation->setPlainText(TranslateWith(translation, FTo, FFrom));
}

void TfrmTranslatePanel::btnTranslateStringClick() {
  const QString text = TranslateWith(mTextToTranslate->toPlainText(), FFrom, FTo);
  // After a failure the previous translation stays in the memo, including anything the translator
  // typed there.
  if (!text.isEmpty()) mTranslation->setPlainText(text);
}

}  // namespace zeruzi
