// tq_save.h
//
// TfrmSave: the question shown when the user leaves a changed page: save it
// (Yes), drop the changes (No) or stay on the page (Cancel), with a box to
// save every later change without asking. ShowSavePrompt is what the main
// window puts into TPageWindow::AskSave.
#pragma once

#include "pages/page_editor_core.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace zeruzi {

class TfrmSave : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSave(QWidget* parent = nullptr);
  QLabel* labPrompt;
  QPushButton *btnYes, *btnNo, *btnCancel;
  QCheckBox* xbxAutoSave;
  void FormShow();

 protected:
  void showEvent(QShowEvent* event) override;
};

TSaveAnswer ShowSavePrompt(const QString& prompt, bool& saveWithoutAsking, QWidget* owner = nullptr);

// Puts the page forms the core asks for into the window's hooks (the save
// prompt, owned by owner).
void UsePagePrompts(TPageWindow& window, QWidget* owner);

}  // namespace zeruzi
