// format_bar.cpp
#include "formatdialogs/ui/format_bar.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QSignalBlocker>
#include <QToolButton>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "platform/richview/actions/rvactions.h"
#include "platform/richview/actions/rvattributes.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvstyle.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/ui/format_bar_icons.h"
#include "platform/ui/modal.h"

#include <exception>

namespace zeruzi {

namespace {

// The short form of a hint ("Bold|Makes the selected text bold"), without its accelerator mark.
QString Tip(const char* key, const char* fallback) {
  // A text without a bar comes back whole, because section 0 is then the entire string;
  // "&Bold|Makes the text bold" gives "Bold".
  return GetUITextOrDefault(QLatin1String(key), QLatin1String(fallback)).section(u'|', 0, 0).remove(u'&');
}

}  // namespace

// The edit and the view are kept by reference, so both must outlive the bar. The buttons are made
// before the handlers are hooked up, because Refresh walks the commands and writes into both font
// boxes.
TFormatBar::TFormatBar(rv::TRichViewEdit& edit, rv::TRichViewEditWidget& view, QWidget* parent)
    : QToolBar(parent), FEdit(edit), FView(view) {
  setObjectName(QStringLiteral("RzToolbar1"));
  setIconSize(QSize(16, 16));
  cmbFont = new QComboBox(this);
  cmbFont->setObjectName(QStringLiteral("cmbFont"));
  cmbFont->setEditable(true);
  cmbFont->setInsertPolicy(QComboBox::NoInsert);  // the list holds the installed fonts only
  cmbFont->addItems(QFontDatabase::families());
  cmbFont->setMinimumContentsLength(16);
  cmbFont->setToolTip(Tip("IDS_FONT", "Font"));
  addWidget(cmbFont);
  cmbSizes = new QComboBox(this);
  cmbSizes->setObjectName(QStringLiteral("cmbSizes"));
  cmbSizes->setEditable(true);
  cmbSizes->setInsertPolicy(QComboBox::NoInsert);
  for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}) cmbSizes->addItem(QString::number(size));
  cmbSizes->setMinimumContentsLength(3);
  addWidget(cmbSizes);
  addSeparator();

  btnBold = Button(new rv::TrvActionFontBold(this), "btnBold", Tip("IDS_BOLD", "Bold"));
  btnItalic = Button(new rv::TrvActionFontItalic(this), "btnItalic", Tip("IDS_ITALIC", "Italic"));
  btnUnderline = Button(new rv::TrvActionFontUnderline(this), "btnUnderline", Tip("IDS_UNDERLINE", "Underline"));
  // The letters show what they do: a bold B, an italic I, an underlined U.
  const std::pair<QToolButton*, std::pair<QString, void (QFont::*)(bool)>> letters[] = {
      {btnBold, {QStringLiteral("B"), &QFont::setBold}},
      {btnItalic, {QStringLiteral("I"), &QFont::setItalic}},
      {btnUnderline, {QStringLiteral("U"), &QFont::setUnderline}}};
  // Each button's font is copied, changed through the setter paired with it, and set back, since a
  // change to the copy alone would not reach the button.
  for (const auto& [button, look] : letters) {
    button->setText(look.first);
    QFont face = button->font();
    (face.*look.second)(true);
    button->setFont(face);
  }
  addSeparator();
  btnAlignLeft = Button(new rv::TrvActionAlignLeft(this), "btnAlignLeft", Tip("IDS_ALIGN_LEFT_HINT", "Align Left"));
  btnAlignCenter = Button(new rv::TrvActionAlignCenter(this), "btnAlignCenter", Tip("IDS_ALIGN_CENTER_HINT", "Center"));
  btnAlignRight = Button(new rv::TrvActionAlignRight(this), "btnAlignRight", Tip("IDS_ALIGN_RIGHT_HINT", "Align Right"));
  btnAlignLeft->setIcon(FormatBarIcon(TFormatBarIcon::AlignLeft));
  btnAlignCenter->setIcon(FormatBarIcon(TFormatBarIcon::AlignCenter));
  btnAlignRight->setIcon(FormatBarIcon(TFormatBarIcon::AlignRight));
  addSeparator();
  btnNumbering = Button(new rv::TrvActionParaNumbering(this), "btnNumbering", Tip("IDS_NUMBERING_HINT", "Numbering"));
  btnBullets = Button(new rv::TrvActionParaBullets(this), "btnBullets", Tip("IDS_BULLETS_HINT", "Bullets"));
  btnNumbering->setIcon(FormatBarIcon(TFormatBarIcon::Numbering));
  btnBullets->setIcon(FormatBarIcon(TFormatBarIcon::Bullets));
  addSeparator();
  // The two colour buttons pass no command, so they get no command index and never become
  // checkable; Refresh leaves them alone and their clicks go to ChooseColor.
  btnBackColor = Button(nullptr, "btnBackColor", Tip("IDS_TEXT_BACK_COLOR_HINT", "Text Background Color"));
  btnTextColor = Button(nullptr, "btnTextColor", Tip("IDS_TEXT_COLOR_HINT", "Text Color"));
  btnBackColor->setIcon(FormatBarIcon(TFormatBarIcon::TextBackColor));
  btnTextColor->setIcon(FormatBarIcon(TFormatBarIcon::TextColor));
  connect(btnBackColor, &QToolButton::clicked, this, [this] { ChooseColor(true); });
  connect(btnTextColor, &QToolButton::clicked, this, [this] { ChooseColor(false); });

  // The activated signal comes from the user's choice only, not from the text that Refresh puts
  // into the box, so showing the caret's font never applies it again.
  connect(cmbFont, &QComboBox::activated, this, [this](int) {
    const QString family = cmbFont->currentText().trimmed();
    // MatchFixedString compares the whole name without regard to case, so a typed "arial" matches
    // an installed "Arial".
    if (cmbFont->findText(family, Qt::MatchFixedString) < 0) {
      QApplication::beep();
      // Puts the caret's font name back in place of the refused one.
      Refresh();
      return;
    }
    ApplyFont(family, 0);
  });
  connect(cmbSizes, &QComboBox::activated, this, [this](int) {
    bool ok = false;
    const int size = cmbSizes->currentText().trimmed().toInt(&ok);
    // Typed sizes need not be in the list: 13 is accepted, while 0, 1639, "10.5" and "big" end in
    // the beep below.
    if (ok && size >= 1 && size <= 1638) {
      // The empty family tells ApplyFont that the size is what changes.
      ApplyFont(QString(), size);
      return;
    }
    QApplication::beep();
    Refresh();
  });
  // The caret's formatting, shown as it moves.
  for (auto* handler : {&edit.OnCurTextStyleChanged, &edit.OnCurParaStyleChanged}) {
    *handler = [this, before = *handler](rv::TCustomRichViewEdit* e) {
      // A handler that was set before the bar came keeps working and runs first.
      if (before) before(e);
      Refresh();
    };
  }
  Refresh();
}

// Makes one button and, when a command is given, ties the two together. The commands have the bar
// as their QObject parent, which deletes them, so FCommands only points to them.
QToolButton* TFormatBar::Button(rv::TrvAction* command, const char* name, const QString& tip) {
  auto* button = new QToolButton(this);
  button->setObjectName(QString::fromLatin1(name));
  button->setToolTip(tip);
  button->setAutoRaise(true);
  addWidget(button);
  if (command) {
    command->Control = &FEdit;
    FCommands.push_back(command);
    // Commands with an on and off state get a checkable button: those that say so themselves, and
    // the font style, alignment and list kinds by their type.
    button->setCheckable(command->isCheckable() || dynamic_cast<rv::TrvActionFontStyle*>(command) ||
                         dynamic_cast<rv::TrvActionAlign*>(command) ||
                         dynamic_cast<rv::TrvActionParaListKind*>(command));
    connect(button, &QToolButton::clicked, this, [this, command] { Run(command); });
    // The command's place in FCommands, by which Refresh finds it again; the first one added,
    // bold, gets 0. Entries must therefore not be removed or reordered.
    button->setProperty("commandIndex", int(FCommands.size()) - 1);
  }
  return button;
}

void TFormatBar::Run(rv::TrvAction* command) {
  try {
    if (FEdit.ReadOnly) return;
    command->Execute();
    FView.SyncCaretFromModel();
    FView.viewport()->update();
  } catch (const std::exception& e) {
    // The error is logged here and goes no further, so it does not leave the slot that called Run,
    // and the refresh below still takes place.
    MainLog().LogError(objectName() + QStringLiteral(" exception: ") + QString::fromUtf8(e.what()));
  }
  // A click has already flipped a checkable button, so its state is read again from the document,
  // also after a command that failed.
  Refresh();
  // Hands the keyboard back to the text, so typing goes on there after a click or a choice in the
  // boxes.
  FView.setFocus();
}

// Changes one property per call: the family when it is not blank, otherwise the size. Only that
// property is marked valid in the command.
void TFormatBar::ApplyFont(const QString& family, int size) {
  auto* command = new rv::TrvActionFontEx(this);
  command->Control = &FEdit;
  command->UserInterface = false;
  if (!family.trimmed().isEmpty()) {
    command->Font.FontName = family.trimmed();
    command->ValidProperties = rv::rvfiFontName;
  } else {
    command->Font.Size = size;
    command->ValidProperties = rv::rvfiSize;
  }
  Run(command);
  // The command serves this one call and is not in FCommands; it is deleted once control is back
  // in the event loop.
  command->deleteLater();
}

// The dialog starts at yellow for the background and red for the text, whatever colour the
// selection has. Cancel, or an answer that is no colour, changes nothing.
void TFormatBar::ChooseColor(bool background) {
  TDialogRequest request;
  request.kind = TDialogKind::Color;
  request.formName = QStringLiteral("ColorDialog");
  request.initialPath = background ? QStringLiteral("#ffff00") : QStringLiteral("#ff0000");
  request.owner = this;
  const TDialogAnswer answer = RunDialog(request);
  const QColor chosen(answer.text);
  if (answer.result != mrOk || !chosen.isValid()) return;
  auto* command = background ? new rv::TrvActionFontBackColor(this) : new rv::TrvActionFontColor(this);
  command->Control = &FEdit;
  command->UserInterface = false;
  command->Color = rv::QColorToTColor(chosen);
  Run(command);
  command->deleteLater();
}

void TFormatBar::Refresh() {
  // Every command is brought up to date first, because the loop below reads the checked states
  // from them.
  for (size_t i = 0; i < FCommands.size(); ++i) FCommands[i]->UpdateTarget(&FEdit);
  for (QToolButton* button : findChildren<QToolButton*>()) {
    // The search finds all tool buttons under the bar, also ones without a command; those have no
    // index and are passed over.
    const QVariant index = button->property("commandIndex");
    if (index.isValid() && button->isCheckable()) button->setChecked(FCommands[size_t(index.toInt())]->isChecked());
  }
  const rv::TRVTextAttributes current = rv::GetSelectionTextAttributes(FEdit);
  const QSignalBlocker fonts(cmbFont), sizes(cmbSizes);
  // A property that is not marked valid, as when the selection has no single font, leaves its box
  // empty. The signals of both boxes are blocked while the text is set.
  cmbFont->setEditText((current.ValidProperties & rv::rvfiFontName) ? current.Font.FontName : QString());
  cmbSizes->setEditText((current.ValidProperties & rv::rvfiSize) ? QString::number(current.Font.Size) : QString());
}

}  // namespace zeruzi
