// tq_get_tr_response.h
//
// The link-text prompt of the translated page editors: the current text
// (grey, skipped by Tab) above the translation being typed, and "Convert
// Unicode to Ansi", remembered in the settings, which returns the translation
// as the 8-bit code page holds it. OK with no translation warns and stays.
#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zeruzi {

class TfrmGetTrResponse : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmGetTrResponse(QWidget* parent = nullptr);
  // Shows the dialog for text; the translation after OK, nothing after Cancel.
  std::optional<QString> Ask(const QString& caption, const QString& text);
  QString AnsiText;

  QLabel* labTitle = nullptr;
  QLineEdit* fldText = nullptr;
  QLabel* labTr = nullptr;
  QLineEdit* fldTr = nullptr;
  QCheckBox* xbxAnsi = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

 private:
  void btnOKClick();
};

// The prompt for a link's text, shown over owner (nothing on Cancel).
std::optional<QString> AskTrLinkText(QWidget* owner, const QString& text);

}  // namespace zeruzi
