// tq_add_topic.h
//
// TfrmAddTopic: the dialog that asks for a new topic or heading (kind, title,
// context string and place in the contents), and the add-page command that
// fills it from the focused page, shows it and adds what it returns.
#pragma once

#include <QDialog>

#include <optional>

#include "mainwindow/structure/structure_commands.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace zeruzi {

class TfrmAddTopic : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmAddTopic(QWidget* parent = nullptr);

  void LoadInternationalStrings();
  // Before showing: empty fields and the page type, positions and
  // parent-is-heading flag of the presets.
  void Prepare(const TAddPagePresets& presets);
  // What OK leaves for the command.
  TAddPageRequest Request() const;

  void btnTopicClick();
  void fldTitleChange(const QString& text);
  void rbtnLeftClick();
  void rbtIndentClick();
  void rbtnCurrentLevelClick();
  void btnOKClick();

  QGroupBox* grpPageType;
  QToolButton *btnHeading, *btnTopic;
  QLabel* lblTitle;
  QLineEdit* fldTitle;
  QLabel* lblCS;
  QLineEdit* fldCS;
  QGroupBox* grpHorizontal;
  QRadioButton *rbtnLeft, *rbtIndent, *rbtnCurrentLevel;
  QGroupBox* grpVertical;
  QRadioButton *rbtnTop, *rbtnAbove, *rbtnBelow, *rbtnBottom;
  QPushButton *btnOK, *btnCancel;

  bool ParentIsHeading = false;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FocusTitle();
  bool FCutting = false;
};

// The dialog's answer for the focused contents node (nullptr when none), or
// nothing when the user cancelled.
std::optional<TAddPageRequest> AskForNewPage(TVNode* focused, QWidget* owner = nullptr);
// btnContentsAddClick: asks, then adds the page; the new node or nullptr.
TVNode* btnContentsAddClick(TStructureCommands& commands, TVNode* focused, QWidget* owner = nullptr);

}  // namespace zeruzi
