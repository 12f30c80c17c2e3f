// tq_styles_cascade_changes.cpp
#include "projecttools/ui/tq_styles_cascade_changes.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui_texts.h"
#include "app/window_help.h"
#include "projecttools/ui/dialog_text.h"
#include "platform/ui/modal.h"

namespace zeruzi {

// Asks whether changed styles should be cascaded into the whole project, and how cautiously. The
// constructor only builds the window: a bold heading, two wrapped notes, two check boxes and the
// button row. AskCascadeStyleChanges then puts the real change text into the heading, ticks the
// boxes from the caller's flags and runs the form modally. The flags are written back only when
// the answer is OK, and the cascading itself is left to the caller.
TfrmStylesCascadeChanges::TfrmStylesCascadeChanges(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmStylesCascadeChanges"));
  setWindowTitle(Text("IDS_CASCADE_STYLE_CHANGES", "Cascade Style Changes"));
  lblChanges = new QLabel(QStringLiteral("You have made changes to Styles."), this);
  lblChanges->setObjectName(QStringLiteral("lblChanges"));
  QFont bold = lblChanges->font();
  bold.setBold(true);
  lblChanges->setFont(bold);
  auto* note1 = new QLabel(Text("IDS_CASCADE_STYLES_NOTE1",
                                "Zeruzi can now cascade these changes to every page in your Project. Please note that "
                                "this may take some time, depending on the size of your Project."),
                           this);
  auto* note2 = new QLabel(Text("IDS_CASCADE_STYLES_NOTE2",
                                "Using the options below, Zeruzi can automatically make a backup of your Project prior "
                                "to these changes and create restore points for every page."),
                           this);
  for (QLabel* label : {note1, note2}) label->setWordWrap(true);
  xbxBackup = new QCheckBox(Text("IDS_AUTO_BACKUP_PROJECT_FIRST", "Automatically Backup my Project first."), this);
  xbxBackup->setObjectName(QStringLiteral("xbxBackup"));
  xbxRestorePoints =
      new QCheckBox(Text("IDS_AUTO_CREATE_RESTORE_POINTS", "Automatically create Restore Points for every Page."), this);
  xbxRestorePoints->setObjectName(QStringLiteral("xbxRestorePoints"));
  auto* buttons = new QDialogButtonBox(this);
  // The AcceptRole makes a click on this specially worded button raise the box's accepted signal,
  // which closes the dialog with OK.
  btnOK = buttons->addButton(Text("IDS_CASCADE_STYLE_CHANGES_TO_WHOLE_PROJECT", "C&ascade Style Changes to Whole Project"),
                             QDialogButtonBox::AcceptRole);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = buttons->addButton(Text("IDS_CANCEL", "&Cancel"), QDialogButtonBox::RejectRole);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  auto* help = buttons->addButton(QDialogButtonBox::Help);
  help->setObjectName(QStringLiteral("btnHelp"));
  // A Help button raises neither accepted nor rejected, so it is handed over separately here and
  // does not close the dialog through the two connections below.
  InstallWindowHelp(this, {10080, QStringLiteral("TfrmStylesCascadeChanges")}, help);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblChanges);
  layout->addWidget(note1);
  layout->addWidget(note2);
  layout->addWidget(xbxBackup);
  layout->addWidget(xbxRestorePoints);
  layout->addWidget(buttons);
  setMinimumWidth(480);
}

// The form lives on the stack, so its boxes have to be read before this function returns.
bool AskCascadeStyleChanges(const QString& changesText, bool& backupFirst, bool& restorePoints, QWidget* owner) {
  TfrmStylesCascadeChanges form(owner);
  form.lblChanges->setText(changesText);
  form.xbxBackup->setChecked(backupFirst);
  form.xbxRestorePoints->setChecked(restorePoints);
  // Leaving here keeps both flags as the caller passed them, even if the user changed the boxes
  // before cancelling.
  if (ExecModal(form, QStringLiteral("TfrmStylesCascadeChanges")) != mrOk) return false;
  backupFirst = form.xbxBackup->isChecked();
  restorePoints = form.xbxRestorePoints->isChecked();
  return true;
}

}  // namespace zeruzi
