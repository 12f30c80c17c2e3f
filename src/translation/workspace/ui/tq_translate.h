// tq_translate.h
//
// The Translate dialog: one short text translated from one language into
// another through the translation service, with the languages chosen from
// two sorted lists, and the pair remembered for the open translation
// language. A caller that shows it modally finds the result in fldTranslated
// after OK.
#pragma once

#include <QDialog>

#include <atomic>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zeruzi {

class ITranslationService;

class TfrmTranslate : public QDialog {
  Q_OBJECT
 public:
  // lid: the language id of the open translation ("" when none is open).
  TfrmTranslate(ITranslationService& service, const QString& lid, QWidget* parent = nullptr);

  QComboBox *cmbFromLang = nullptr, *cmbToLang = nullptr, *cmbRecent = nullptr;
  QPlainTextEdit *fldOriginal = nullptr, *fldTranslated = nullptr;
  QPushButton *btnTranslate = nullptr, *btnAssignPair = nullptr, *btnOK = nullptr, *btnCancel = nullptr;
  QLabel* labStatus = nullptr;

  void btnTranslateClick();
  void btnAssignPairClick();
  void btnOKClick();
  void btnCancelClick();
  // While a translation runs, closing cancels it instead.
  void reject() override;

 private:
  void FillLanguageLists();
  void SelectDefaultLanguagePair();
  void RecentPairChosen(int index);
  ITranslationService& FService;
  QString FLid;
  bool FBusy = false;
  std::atomic_bool FCancel = false;
};

}  // namespace zeruzi
