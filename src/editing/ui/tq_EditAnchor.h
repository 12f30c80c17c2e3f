// tq_EditAnchor.h
//
// TfrmEditAnchor, the Edit Anchor dialog: an anchor's name and HelpID, with
// the same checks as a new anchor (texts it must not equal may be given).
// Get HelpID belongs to its advanced layout, shown as the author left it.
#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QLineEdit;
class QPushButton;

namespace zeruzi {

class TfrmEditAnchor : public QDialog {
  Q_OBJECT
 public:
  TfrmEditAnchor(const QString& name, const QString& helpId, std::function<int()> nextHelpId,
                 QWidget* parent = nullptr);

  QLineEdit *fldBookmark, *fldHelpID;
  QPushButton *btnGetHelpID, *btnOK, *btnCancel, *btnAdvanced;
  QStringList TakenTexts;  // anchor texts the new text must not equal

  void btnOKClick();
  // The anchor text OK gives: the name, with " [HelpID]" when the HelpID is neither empty nor "0".
  QString AnchorTextResult() const;
  void btnAdvancedClick();

 private:
  void ShowAdvanced(bool advanced);
  bool FAdvanced = false;
  std::function<int()> FNextHelpId;
};

}  // namespace zeruzi
