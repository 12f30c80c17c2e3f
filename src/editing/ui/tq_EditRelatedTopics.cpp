// tq_EditRelatedTopics.cpp
#include "editing/ui/tq_EditRelatedTopics.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "platform/ui/modal.h"

namespace zeruzi {
namespace {

// Builds two dialogs that work together: one edits a single related-topic entry, the other offers
// the project's pages as an indented list. The browse button runs the picker modally over the
// editor's own topic list, and the row number that comes back indexes that same list to fill the
// topic and title fields. Both take their OK and Cancel buttons from one helper, which leaves OK
// unconnected so that each dialog sets its own condition for closing. The entry itself stays in
// the public fields, to be read after the dialog is accepted.
QString T(const char* key, const char* english) {
  return GetUITextOrDefault(QString::fromLatin1(key), QString::fromUtf8(english));
}

QLineEdit* Field(const char* name) {
  auto* field = new QLineEdit;
  field->setObjectName(QString::fromLatin1(name));
  return field;
}

// Cancel is wired to reject here, but OK only gets its role and default state. A caller that
// forgets to connect the returned OK button has a dialog it cannot accept, because the box's
// accepted signal is not connected either.
std::pair<QPushButton*, QPushButton*> OkCancel(QDialog* dialog, QVBoxLayout* root) {
  auto* buttons = new QDialogButtonBox;
  QPushButton* ok = buttons->addButton(T("IDS_OK", "OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("btnOK"));
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton(T("IDS_CANCEL", "Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  root->addWidget(buttons);
  return {ok, cancel};
}

}  // namespace

TfrmEditRelatedTopic::TfrmEditRelatedTopic(QList<TTopicChoice> topics, QWidget* parent)
    : QDialog(parent), FTopics(std::move(topics)) {
  setObjectName(QStringLiteral("TfrmEditRelatedTopic"));
  setWindowTitle(T("IDS_RELATED_TOPIC", "Related Topic"));
  auto* root = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  fldTopic = Field("fldTopic");
  btnTopic = new QToolButton;
  btnTopic->setObjectName(QStringLiteral("btnTopic"));
  btnTopic->setText(QStringLiteral("..."));
  btnTopic->setToolTip(T("IDS_PICK_TOPIC", "Pick Topic"));
  auto* topicRow = new QHBoxLayout;
  topicRow->addWidget(fldTopic, 1);
  topicRow->addWidget(btnTopic);
  form->addRow(T("IDS_TOPIC", "Topic") + QLatin1Char(':'), topicRow);
  fldTitle = Field("fldTitle");
  form->addRow(T("IDS_TITLE", "Title") + QLatin1Char(':'), fldTitle);
  fldAlt = Field("fldAlt");
  form->addRow(T("IDS_ALT_URL", "Alternative URL") + QLatin1Char(':'), fldAlt);
  root->addLayout(form);
  root->addStretch(1);
  std::tie(btnOK, btnCancel) = OkCancel(this, root);
  connect(btnOK, &QPushButton::clicked, this, &TfrmEditRelatedTopic::btnOKClick);
  auto* btnHelp = NewHelpButton(this);
  // The button box made in OkCancel is not returned, so it is reached as OK's parent; addButton
  // made it so.
  qobject_cast<QDialogButtonBox*>(btnOK->parentWidget())->addButton(btnHelp, QDialogButtonBox::HelpRole);
  InstallWindowHelp(this, {10232, QStringLiteral("TfrmEditRelatedTopic")}, btnHelp);
  connect(btnTopic, &QToolButton::clicked, this, &TfrmEditRelatedTopic::fldTopicButtonClick);
  // These calls need the fields to share a window already, which addLayout on the root layout has
  // seen to. Tab then goes from topic to title to alternative URL without stopping at the browse
  // button.
  setTabOrder(fldTopic, fldTitle);
  setTabOrder(fldTitle, fldAlt);
  resize(360, 203);
}

// Cancel, or acceptance with no current row, returns before either field is touched. The catch
// keeps a standard exception from leaving the slot into Qt's event loop and logs it instead.
void TfrmEditRelatedTopic::fldTopicButtonClick() {
  try {
    TfrmPickTopic picker(FTopics, this);
    if (ExecModal(picker, QStringLiteral("TfrmPickTopic")) != QDialog::Accepted) return;
    const int chosen = picker.Chosen();
    if (chosen < 0) return;
    fldTopic->setText(FTopics[chosen].ContextString);
    fldTitle->setText(FTopics[chosen].Title);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("fldDefaultTopicButtonClick exception: ") + QString::fromUtf8(e.what()));
  }
}

// Trimming serves the test only: a topic of blanks is refused, while an accepted one keeps its
// text as typed. After the warning the dialog stays open with the focus in the topic field.
void TfrmEditRelatedTopic::btnOKClick() {
  if (fldTopic->text().trimmed().isEmpty()) {
    ShowMessageBox(T("IDS_WARNING", "Warning"),
                   T("IDS_SELECT_TOPIC_LINK",
                     "Please select a Topic to link this %s too. You can click the ellipsis button to choose a Topic. "
                     "Thank you.")
                       .replace(QStringLiteral("%s"), T("IDS_RELATED_TOPIC", "Related Topic")),
                   MB_OK | MB_ICONWARNING, this, QStringLiteral("IDS_SELECT_TOPIC_LINK"));
    fldTopic->setFocus();
    return;
  }
  accept();
}

TfrmPickTopic::TfrmPickTopic(const QList<TTopicChoice>& topics, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TfrmPickTopic"));
  InstallWindowHelp(this, {0, QStringLiteral("TfrmPickTopic")});
  setWindowTitle(T("IDS_PICK_TOPIC", "Pick Topic"));
  auto* root = new QVBoxLayout(this);
  vtC = new QListWidget;
  vtC->setObjectName(QStringLiteral("vtC"));
  // One row per topic in the order given, so a row number is also an index into the caller's list;
  // sorting or filtering here would break that. Level 2, for example, indents the title by 8
  // spaces.
  for (const TTopicChoice& topic : topics)
    vtC->addItem(QString(topic.Level * 4, QLatin1Char(' ')) + topic.Title);
  root->addWidget(vtC, 1);
  std::tie(btnOK, btnCancel) = OkCancel(this, root);
  connect(btnOK, &QPushButton::clicked, this, [this] {
    if (Chosen() >= 0) accept();
  });
  // A double click always lands on an item, so unlike OK it accepts without asking Chosen first.
  connect(vtC, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
  resize(420, 480);
}

int TfrmPickTopic::Chosen() const { return vtC->currentRow(); }

}  // namespace zeruzi
