// tq_database_problem.cpp
#include "store/ui/tq_database_problem.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "platform/ui/modal.h"

namespace zeruzi {

// Builds the dialog, runs it modally and turns the pressed button into a TDatabaseProblemChoice.
// The constructor gives the widgets English captions, and FormCreate then replaces them with the
// texts of the user's language. Showing the dialog clears the two choice flags; a button handler
// sets them and closes with mrOk, and RunDatabaseProblemDialog reads them after the modal loop has
// ended. Opening an existing project has no flag of its own: it is mrOk with both flags false.
TfrmDatabaseProblem::TfrmDatabaseProblem(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmDatabaseProblem"));
  InstallWindowHelp(this, {0, QStringLiteral("TfrmDatabaseProblem")});
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("Select a Project"));
  labWhat = new QLabel(QStringLiteral("What would you like to do now?"), this);
  labWhat->setObjectName(QStringLiteral("labWhat"));
  btnOpen = new QPushButton(QStringLiteral("&Open an existing Project"), this);
  btnOpen->setObjectName(QStringLiteral("btnOpen"));
  btnNew = new QPushButton(QStringLiteral("Create a &New Project"), this);
  btnNew->setObjectName(QStringLiteral("btnNew"));
  btnDemo = new QPushButton(QStringLiteral("Open the &Demo Project"), this);
  btnDemo->setObjectName(QStringLiteral("btnDemo"));
  // Hidden until RunDatabaseProblemDialog decides, from offerDemo, whether the button is shown.
  btnDemo->setVisible(false);
  btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnHelp = new QPushButton(QStringLiteral("&Help"), this);
  btnHelp->setObjectName(QStringLiteral("btnHelp"));
  btnHelp->setVisible(false);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(labWhat);
  layout->addWidget(btnOpen);
  layout->addWidget(btnNew);
  layout->addWidget(btnDemo);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(btnHelp);
  row->addWidget(btnCancel);
  layout->addLayout(row);
  // The window follows the layout's size hint, so it fits translated captions of other lengths and
  // closes the gap of a hidden button.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(btnOpen, &QPushButton::clicked, this, &TfrmDatabaseProblem::btnOpenClick);
  connect(btnNew, &QPushButton::clicked, this, &TfrmDatabaseProblem::btnNewClick);
  connect(btnDemo, &QPushButton::clicked, this, &TfrmDatabaseProblem::btnDemoClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  FormCreate();
}

void TfrmDatabaseProblem::FormCreate() {
  // If a text lookup throws, the captions not yet replaced stay in English and the dialog remains
  // usable.
  try {
    QCoreApplication::processEvents();
    setWindowTitle(GetUIText(QStringLiteral("IDS_SELECT_PROJECT")));
    btnOpen->setText(GetUIText(QStringLiteral("IDS_3_OPEN_EXISTING_PROJECT")));
    btnNew->setText(GetUIText(QStringLiteral("IDS_3_CREATE_NEW_PROJECT")));
    btnDemo->setText(GetUIText(QStringLiteral("IDS_OPEN_DEMO_PROJECT")));
    btnCancel->setText(GetUIText(QStringLiteral("IDS_CANCEL")));
    btnHelp->setText(GetUIText(QStringLiteral("IDS_HELP")));
    labWhat->setText(GetUIText(QStringLiteral("IDS_WHAT_WOULD_YOU_LIKE_TO_DO_NOW")));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmDatabaseProblem.FormCreate exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmDatabaseProblem::FormShow() {
  NewProjectChosen = false;
  DemoChosen = false;
}

// The flags are cleared before the dialog appears, so a choice from an earlier showing cannot
// survive into this one.
void TfrmDatabaseProblem::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

void TfrmDatabaseProblem::btnOpenClick() {
  NewProjectChosen = false;
  DemoChosen = false;
  done(mrOk);
}

void TfrmDatabaseProblem::btnDemoClick() {
  NewProjectChosen = false;
  DemoChosen = true;
  done(mrOk);
}

// Leaves DemoChosen alone and relies on FormShow having cleared it, since the caller tests that
// flag first.
void TfrmDatabaseProblem::btnNewClick() {
  NewProjectChosen = true;
  done(mrOk);
}

TDatabaseProblemChoice RunDatabaseProblemDialog(QWidget* owner, bool offerDemo) {
  TfrmDatabaseProblem dialog(owner);
  dialog.btnDemo->setVisible(offerDemo);
  // Cancel and the window's close button both end in reject, so they arrive here as anything but
  // mrOk and give Cancel.
  if (ExecModal(dialog, QStringLiteral("TfrmDatabaseProblem")) != mrOk) return TDatabaseProblemChoice::Cancel;
  if (dialog.DemoChosen) return TDatabaseProblemChoice::DemoProject;
  return dialog.NewProjectChosen ? TDatabaseProblemChoice::NewProject : TDatabaseProblemChoice::OpenProject;
}

}  // namespace zeruzi
