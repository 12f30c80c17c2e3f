// tq_conditions.h
//
// The conditions manager TfrmConditions (add, delete, switch on and off,
// colour and annotate the project's conditions; apply one to or remove one
// from every page) and the chooser TfrmInsertCondition of the Condition
// Begin IF command. Both work on the Conditions table directly; the
// commands over all pages are the panel's, passed in through the host.
#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;

namespace zdb {
class TADOConnection;
}

namespace zeruzi {

namespace rv {
class TRichViewEdit;
class TRichViewEditWidget;
}  // namespace rv

// One row a condition, in table order: its name on its colours, checked when
// switched on, its ID as the item's user data.
void FillConditionList(QListWidget* list, zdb::TADOConnection& db);

struct TConditionsDialogHost {
  // The one-line prompt (caption, label, preset); nullopt on Cancel.
  std::function<std::optional<QString>(const QString&, const QString&, const QString&)> GetResponse;
  // The panel's Refresh All Pages, Add to All Pages and Remove from All Pages (they confirm themselves).
  std::function<void()> RefreshAllPages;
  std::function<void(const QString& name)> AddToAll;
  std::function<void(const QString& name)> RemoveFromAll;
};

class TfrmConditions : public QDialog {
  Q_OBJECT
 public:
  TfrmConditions(zdb::TADOConnection& db, TConditionsDialogHost host, QWidget* parent = nullptr);
  ~TfrmConditions() override;

  QListWidget* vtCon;
  QToolButton *btnAdd1, *btnDelete1, *btnRefresh1, *btnGloballyAdd, *btnGloballyRemove, *btnBackColor, *btnFontColor;
  QLabel *labConditions, *labNotes, *labEffects, *labInclude, *labExclude;
  QPushButton *btnOK, *btnCancel;
  rv::TRichViewEdit* rvNotesDocument;
  rv::TRichViewEditWidget* rvNotes;

  void LoadVConditionsTree();
  void btnAddClick();
  void btnDeleteClick();
  void ChooseColour(bool font);
  void btnOKClick();
  // The id of the focused condition, 0 when none.
  int FocusedId() const;

 private:
  void FocusChanged(QListWidgetItem* current, QListWidgetItem* previous);
  bool SaveNotes(int id);
  void Failed(const char* handler, const std::exception& e);

  zdb::TADOConnection& FDb;
  TConditionsDialogHost FHost;
  bool FLoaded = false;
  int FLastFocusedId = -1;
};

class TfrmInsertCondition : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmInsertCondition(zdb::TADOConnection& db, QWidget* parent = nullptr);
  QListWidget* vtCon;
  QPushButton *btnOK, *btnCancel;
  int ChosenId = 0;
  void btnOKClick();
};

// The conditions manager, modal. The caller reloads the panel's condition
// list and the page on screen afterwards (names and colours of markers).
int ShowConditionsDialog(zdb::TADOConnection& db, TConditionsDialogHost host, QWidget* owner);
// The condition chosen for a begin marker; nullopt on Cancel.
std::optional<int> ChooseConditionToInsert(zdb::TADOConnection& db, QWidget* owner);

}  // namespace zeruzi
