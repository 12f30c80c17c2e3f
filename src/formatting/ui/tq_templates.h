// tq_templates.h
//
// TfrmTemplates: the template editor. It lists the templates of a folder,
// shows the chosen pair in two editors (the non-scrolling region above the
// body) and saves, adds, renames and deletes pairs. "Insert [Title]" puts the
// placeholder a new page's title replaces. Leaving a changed template asks
// whether to save it. Changing the folder is the caller's to store (the
// project and the settings keep it): the editor reports it through
// OnFolderChanged and offers to copy the old folder's files.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>

#include "platform/richview/richviewedit.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;

namespace zeruzi {

namespace rv {
class TRichViewEditWidget;
}

class TfrmTemplates : public QDialog {
  Q_OBJECT
 public:
  TfrmTemplates(const QString& folder, QWidget* parent = nullptr);
  ~TfrmTemplates() override;

  // The folder was changed to the argument (the caller stores it).
  std::function<void(const QString& folder)> OnFolderChanged;

  QLabel* labTemplates;
  QLineEdit* fldTemplates;
  QToolButton* btnTemplatesFolder;
  QListWidget* vt;
  QToolButton *btnSave, *btnAdd, *btnDeleteTemplate, *btnRename, *btnInsertTitle;
  // The formatting bar: font, size, bold, italic, underline and alignment of
  // the editor last worked in.
  QComboBox *cmbFont, *cmbSizes;
  QToolButton *btnBold, *btnItalic, *btnUnderline, *btnAlignLeft, *btnAlignCenter, *btnAlignRight;
  rv::TRichViewEdit rvNonscroll, rvScroll;
  rv::TRichViewEditWidget *rvNonscrollView = nullptr, *rvScrollView = nullptr;
  QLabel* labNote;
  QPushButton *btnHelp, *btnClose;
  QString CurrentTemplate;

  void FillTemplatesList();
  void vtFocusChanged(QListWidgetItem* item);
  // Saves the shown pair; asks first unless withoutAsking. False when a save failed.
  bool SaveTemplate(bool withoutAsking);
  void btnAddClick();
  void btnRenameClick();
  void btnDeleteTemplateClick();
  void btnCloseClick();
  void fldTemplatesButtonClick();
  void InsertTitleVariable1Click();
  // The boxes from the caret's text style (they apply nothing meanwhile).
  void rvScrollCurTextStyleChanged();
  void cmbFontSelect();
  void cmbSizesSelect();
  bool Modified() const { return rvNonscroll.Modified || rvScroll.Modified; }

 protected:
  void reject() override;

 private:
  QString Folder() const;
  void WarnNotSaved();
  rv::TRichViewEditWidget* FCurrent = nullptr;
  bool FListReady = false;
  bool FUpdating = false;
  // Runs a rich-text command on the current editor and gives it the focus back.
  void RunOnCurrent(const std::function<void(rv::TCustomRichViewEdit&)>& command);
  // The one font property (a rich-text font-info flag) of font, without the font dialog.
  void ApplyFont(quint32 property, const rv::TFontInfo& font);
};

// Tools > Templates: the editor on folder, modal. onFolderChanged stores a new folder.
void RunTemplateEditor(const QString& folder, const std::function<void(const QString&)>& onFolderChanged,
                       QWidget* owner);

}  // namespace zeruzi
