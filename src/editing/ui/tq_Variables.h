// tq_Variables.h
//
// The variables manager TfrmVariables (Tools > Variables: add, delete and
// edit the project's variables, their text formatted from the editor's bar
// and holding pictures; the text of the one shown is kept when the
// author moves to another, the one shown is kept on OK and dropped on
// Cancel) and the insert-variable dialog TfrmInsertVariable (a project
// variable or one of the reserved markers). Both work on the Variables
// table directly.
#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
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

class TFormatBar;

class TfrmVariables : public QDialog {
  Q_OBJECT
 public:
  // getResponse: the one-line prompt (caption, label, preset), nullopt on Cancel.
  TfrmVariables(zdb::TADOConnection& db,
                std::function<std::optional<QString>(const QString&, const QString&, const QString&)> getResponse,
                QWidget* parent = nullptr);
  ~TfrmVariables() override;

  QListWidget* vtV;
  rv::TRichViewEdit* rvVDocument;
  rv::TRichViewEditWidget* rvV;
  QLineEdit* fldDescription;
  QCheckBox* xbxPlainText;
  QComboBox *cmbFont, *cmbSizes;
  QToolButton *btnBold, *btnItalic, *btnUnderline, *btnImage;
  QPushButton *btnAdd, *btnDelete, *btnOK, *btnCancel;

  void LoadVTree();
  void btnAddVariableClick();
  void btnDeleteVariableClick();
  void btnOKClick();
  // Insert Image into the variable's text; the window gives how (its insert
  // command on this editor) and the folder the pictures' files are in.
  // Without it the button stays disabled.
  void SetImageInserter(const QString& imagesFolder, std::function<void(rv::TRichViewEditWidget& editor)> insert);
  void btnImageClick();
  // The ID of the variable shown, 0 when none.
  int ShownId() const { return FShownId; }

 private:
  void FocusChanged(QListWidgetItem* current, QListWidgetItem* previous);
  void ShowVariable(int id);
  // Saves the variable shown when anything of it changed; false when the save failed.
  bool SaveShown();
  void ShowCaretFont();
  void ShowPictures();

  zdb::TADOConnection& FDb;
  std::function<std::optional<QString>(const QString&, const QString&, const QString&)> FGetResponse;
  int FShownId = 0;
  QString FShownDescription;
  bool FShownPlainText = false;
  bool FLoading = false;
  TFormatBar* FBar = nullptr;
  QString FImagesFolder;
  std::function<void(rv::TRichViewEditWidget& editor)> FInsertImage;
};

class TfrmInsertVariable : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmInsertVariable(zdb::TADOConnection& db, QWidget* parent = nullptr);
  QListWidget *vtV, *vtRV;
  QPushButton *btnOK, *btnCancel;
  // The marker chosen; empty when none.
  QString Chosen;
  void btnOKClick();
};

}  // namespace zeruzi
