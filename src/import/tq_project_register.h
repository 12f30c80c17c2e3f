// tq_project_register.h
//
// TfrmProjectRegister, the "Multi-Project Register" dialog: lists the
// registered projects (a problem project in red), shows the focused one's
// details, and runs the register commands of project_register.h; it also holds
// the three preferences of referenced pages. What the main window must do
// after a removal or a refresh (reload its trees, load the focused page) it
// hears through the two events.
#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace zeruzi {

class Tdm;
class Tdm2;

class TfrmProjectRegister : public QDialog {
 public:
  // store: the open project's data module; referenced: the instance holding
  // the referenced slots (dm2).
  TfrmProjectRegister(Tdm& store, Tdm2& referenced, QWidget* parent = nullptr);

  QTreeWidget* vtV;
  QLabel *labSelectedProjectField, *labDateAddedField, *labFolderPathField, *labAvailableTopicsField,
      *labUsedTopicsField, *labAvailablePopupsField, *labUsedPopupsField;
  // Shown instead of a blank list while no project is registered: how to register one.
  QLabel* labNoProjects = nullptr;
  QPushButton *btnAdd, *btnRemove, *btnEditPath, *btnRefresh, *btnPreferences, *btnClose, *btnHelp;
  QGroupBox* grpPreferences;
  QCheckBox *xbxRefreshWhenOpening, *xbxRefreshTranslatedOnLoad, *xbxUseLocal;

  bool RegisterChanged = false;
  int LastShownID = -1;

  // Pages referencing a removed project were deleted: reload the contents
  // tree and the popups list.
  std::function<void()> OnPagesRemoved;
  // The referenced pages were refreshed and the editors' page ids are -1:
  // reload the trees and focus again the page the contents tree had focused
  // (the dialog does not touch the main window's trees).
  std::function<void()> OnPagesRefreshed;

  void FormShow();
  void LoadVTree();
  void vtVFocusChanged();
  void btnAddVariableClick();
  void btnDeleteVariableClick();
  void btnEditPathClick();
  void btnRefreshClick();
  void btnPreferencesClick();
  void btnCloseClick();
  // Every way of closing stores the two project preferences and reopens the
  // referenced projects when the register changed.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // False when the file dialog was cancelled; path is the choice, maybe empty.
  bool ChooseDatabase(QString& path);
  void ClearDetails();
  int FocusedID() const;

  Tdm& FStore;
  Tdm2& FReferenced;
  bool FTreeLoaded = false;
};

}  // namespace zeruzi
