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

// EditContentsTitle: character is the key the user typed into the title
// button of the page-properties panel (its lower case goes in front of the
// title), or a null character from the menu. saveAll runs before the dialog.
// True when the page was renamed.
bool EditContentsTitle(TContentsTreeCommands& commands, TVNode* focused, QChar character,
                       const std::function<void()>& saveAll = {}, QWidget* owner = nullptr);

}  // namespace zeruzi
