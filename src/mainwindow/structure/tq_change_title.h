// tq_change_title.h
//
// TfrmChangeTitle: the title dialog of a contents entry (a new title and
// whether the non-scrolling title and the index entry change with it), and
// EditContentsTitle, the command that shows it for the focused entry and
// renames the page.
#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zeruzi {

class TContentsTreeCommands;
class TVNode;

class TfrmChangeTitle : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmChangeTitle(QWidget* parent = nullptr);

  QLabel* lblTitle;
  QLineEdit* fldTitle;
  QCheckBox *xbxUpdateNonscroll, *xbxUpdateIndex;
  QPushButton *btnOK, *btnCancel;
};

// EditContentsTitle: character is the key the user typed (its lower case goes
// in front of the title, which is selected), or a null character from the
// menu. With typedAt 0 or more the key was typed into the title field of the
// page-properties panel with its caret there: the character goes in at that
// place and the dialog's caret follows it, nothing selected. saveAll runs
// before the dialog. True when the page was renamed.
bool EditContentsTitle(TContentsTreeCommands& commands, TVNode* focused, QChar character,
                       const std::function<void()>& saveAll = {}, QWidget* owner = nullptr, int typedAt = -1);

}  // namespace zeruzi
