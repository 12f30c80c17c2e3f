// tq_tr_variables_view.h
//
// The docked variables view: the variables of the loaded language with their
// status, name and revision; the focused variable's translated value (a
// rich-text document) beside its read-only original; the status buttons and
// the revision box. The variable being left is saved before the next one
// loads, so an edit never lands on the next variable.
#pragma once

#include <QWidget>

#include "translation/views/tr_variables_store.h"

class QComboBox;
class QLabel;

namespace zeruzi {

class TVTree;
class TVNode;
class TTrDocPair;
class TTrStatusGroup;

class TfrmMainTrV : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmMainTrV(Tdm& dm, QWidget* parent = nullptr);
  ~TfrmMainTrV() override;

  void ClearFields();
  // Refills the list (LoadVTrVTree) and the revision box, then loads the first variable.
  void Fill(const QStringList& revisions);
  // Writes the shown variable's translation and revision when they changed.
  void SaveChanges();
  void SetStatus(int status);
  bool Step(bool forward);
  void SetRightToLeft(bool rightToLeft);
  void LoadInternationalStrings();
  int ShownID() const { return FShownID; }

  TVTree* vtTrV = nullptr;
  TTrStatusGroup* Status = nullptr;
  QComboBox* fldRevisionV = nullptr;
  QLabel* labRevision = nullptr;
  TTrDocPair* Pair = nullptr;
  QLabel* labCounters = nullptr;
  // Called after each status change, so the status tab follows.
  std::function<void()> OnStatusChanged;

 private:
  void Load(TVNode* node);
  void SaveShown();
  void ShowCounters();

  TTrVariableStore FStore;
  bool FReady = false;
  int FShownID = -1;
  bool FRevisionChosen = false;
};

}  // namespace zeruzi
