// tq_EditKeyword.h
//
// TfrmEditKeyword, the Edit Keyword dialog: the new text of a keyword. A text
// equal to a keyword of the index (same letters, same case, the unchanged
// text included) is refused, so changing only the case is allowed; so is a
// text longer than 100 characters.
#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zeruzi {

class TfrmEditKeyword : public QDialog {
  Q_OBJECT
 public:
  // keywords: every keyword of the index, walked on OK.
  TfrmEditKeyword(const QString& current, std::function<QStringList()> keywords, QWidget* parent = nullptr);

  QLabel *labCK, *labCurrent, *labUK, *labNote;
  QLineEdit* fldKeyword;
  QPushButton *btnOK, *btnCancel;

  void btnOKClick();

 private:
  std::function<QStringList()> FKeywords;
};

}  // namespace zeruzi
