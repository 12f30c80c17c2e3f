// tq_spell_check.h
//
// TfrmSpellCheck, the spelling dialog: shows the misspelled word the session
// has selected in the page, its suggestions and the replacement, and answers
// with Ignore, Ignore All, Change, Change All, Add to Dictionary or Cancel.
// Each answer goes on to the next misspelled word; the dialog closes with OK
// at the end of the page and with Cancel when the author stops.
#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace zeruzi {

class TSpellSession;

class TfrmSpellCheck : public QDialog {
  Q_OBJECT
 public:
  // The session has found its first word already.
  explicit TfrmSpellCheck(TSpellSession& session, QWidget* parent = nullptr);

  QLabel *labNotInDictionary, *labWord;
  QLineEdit* fldChangeTo;
  QListWidget* lstSuggestions;
  QPushButton *btnIgnore, *btnIgnoreAll, *btnChange, *btnChangeAll, *btnAdd, *btnCancel;
  // After each change of the page (the caller refreshes its view).
  std::function<void()> OnPageChanged;

 private:
  void ShowWord();
  void Next();
  TSpellSession& FSession;
};

}  // namespace zeruzi
