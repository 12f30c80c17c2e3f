// tq_database_problem.h
//
// TfrmDatabaseProblem: the dialog shown when neither the chosen project nor
// the previous one opens. It offers opening another project, creating a new
// one, opening the demo project when the program has one, or cancelling
// (which ends the program). RunDatabaseProblemDialog is
// what the project commands' RunDatabaseProblemDialog hook calls.
#pragma once

#include <QDialog>

#include "store/tq_project.h"

class QLabel;
class QPushButton;

namespace zeruzi {

class TfrmDatabaseProblem : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmDatabaseProblem(QWidget* parent = nullptr);

  QLabel* labWhat;
  QPushButton* btnOpen;
  QPushButton* btnNew;
  QPushButton* btnDemo;  // shown only when a demo project is offered
  QPushButton* btnCancel;
  QPushButton* btnHelp;
  bool NewProjectChosen = false;
  bool DemoChosen = false;

  void FormCreate();
  void FormShow();
  void btnOpenClick();
  void btnNewClick();
  void btnDemoClick();

 protected:
  void showEvent(QShowEvent* event) override;
};

// Shows the dialog modally through the modal seam; offerDemo shows the demo button.
TDatabaseProblemChoice RunDatabaseProblemDialog(QWidget* owner = nullptr, bool offerDemo = false);

}  // namespace zeruzi
