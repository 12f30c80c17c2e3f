// memo_find_dialog.h
//
// The find and the find-and-replace dialog of a plain-text memo (the XML
// tab's view of the page): what to find, match case, whole words and the
// direction, Find Next from the caret round to where it started, Replace of
// the found text and Replace All as one step the memo's Undo takes back. The
// dialog works on the memo behind it while it is open; what was looked for
// last is offered again the next time.
#pragma once

#include <QDialog>
#include <QTextDocument>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace zeruzi {

class TMemoFindDialog : public QDialog {
 public:
  enum class TMode { Find, Replace };
  // Named "AdvMemoFindDialog1" or "AdvMemoFindReplaceDialog1".
  TMemoFindDialog(QPlainTextEdit& memo, TMode mode, QWidget* parent = nullptr);

  // Selects the next match in the memo; false, after telling the user, when
  // there is none.
  bool FindNext();
  // The selection, when it is a match, becomes the replacement; then the next
  // match is found.
  bool ReplaceCurrent();
  // Every match, as one undo step; returns how many and tells the user.
  int ReplaceAll();

  QLineEdit* edFind = nullptr;
  QLineEdit* edReplace = nullptr;  // null in the find dialog
  QCheckBox* cbMatchCase = nullptr;
  QCheckBox* cbWholeWord = nullptr;
  QRadioButton* rbUp = nullptr;
  QRadioButton* rbDown = nullptr;
  QPushButton* btnFindNext = nullptr;
  QPushButton* btnReplace = nullptr;     // null in the find dialog
  QPushButton* btnReplaceAll = nullptr;  // null in the find dialog
  QPushButton* btnClose = nullptr;

 private:
  QTextDocument::FindFlags Flags(bool backward) const;
  bool SelectionMatches() const;
  void Remember() const;
  void ReportNotFound();

  QPlainTextEdit& FMemo;
};

}  // namespace zeruzi
