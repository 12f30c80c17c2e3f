// tq_templates.h
//
// TfrmTemplates: the template editor. It lists the templates of a folder,
// shows the chosen pair in two editors (the non-scrolling region above the
// body) and saves, adds, renames and deletes pairs. "Insert [Title]" puts the
// placeholder a new page's title replaces. Leaving a changed template asks
// whether to save it. Changing the folder is the caller's to store (the
// project and the settings keep it): the editor reports it through
// OnFolderChanged and offers to copy the old folder's files.
//
// Its formatting bar and context menu (tq_templates_tools.cpp) work as the
// page editors' do: the project's styles, lists, colours, pictures with their
// hotspots, variables, Unicode and spelling. What needs the project or the
// main window comes in TTemplateEditorServices.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

#include <QStringList>

#include "platform/richview/richviewedit.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;

namespace zeruzi {

namespace rv {
class TRichViewEditWidget;
class TRVAControlPanel;
}

// One entry of the style box: Kind 0 text style, 1 paragraph style, 2 the
// default text style, 3 the default paragraph style.
struct TTemplateStyleEntry {
  QString Caption;
  int Kind = 0;
  int Indent = 0;
};

struct TTemplateEditorServices {
  // The project's styles, and the lines "page style name=shown name".
  std::vector<TTemplateStyleEntry> StyleBox;
  QStringList StyleNames;
  QString DefaultStyleName;
  // Spelling: whether a word is accepted, up to ten suggestions, and
  // accepting a word for good (toDictionary) or until the program ends.
  std::function<bool(const QString& word)> IsWordAcceptable;
  std::function<QStringList(const QString& word)> Suggest;
  std::function<void(const QString& word, bool toDictionary)> AcceptWord;
  // The insert-image dialog; the picture, copied into the shared images
  // folder, goes in at the caret of the editor given.
  std::function<void(rv::TRichViewEditWidget* editor)> InsertImage;
  // The variable chooser; the chosen variable goes in at the caret. True when inserted.
  std::function<bool(rv::TCustomRichViewEdit& editor)> InsertVariable;
  // The formatting commands' dialogs (colours, tables), shared with the page editors.
  rv::TRVAControlPanel* FormatPanel = nullptr;
  // Every text item, cells included, into Unicode text; every text style Unicode.
  std::function<void(rv::TCustomRichViewEdit& editor)> ConvertToUnicode;
  // Pictures reloaded from the shared images folder, markers rebuilt, after a template was read.
  std::function<void(rv::TCustomRichView& editor)> FixUpControls;
};

class TfrmTemplates : public QDialog {
  Q_OBJECT
 public:
  TfrmTemplates(const QString& folder, QWidget* parent = nullptr, TTemplateEditorServices services = {});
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
  QComboBox* cmbS = nullptr;
  QToolButton *btnNumbering = nullptr, *btnBullets = nullptr, *btnTextColor = nullptr, *btnTextBackColor = nullptr,
              *btnImage = nullptr, *btnInsertVariable = nullptr, *btnConvertUnicode = nullptr;
  // The context menu of both editors.
  QMenu* popRV = nullptr;
  QMenu* mnuPopTable = nullptr;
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
  void cmbSSelect();
  void btnImageClick();
  void mnuPopInsertVariableClick();
  void ConverttoUnicode1Click();
  // Before the context menu opens: the spelling items and the table submenu.
  void popRVPopup();
  rv::TRichViewEditWidget* CurrentView() const { return FCurrent ? FCurrent : rvScrollView; }
  bool Modified() const { return rvNonscroll.Modified || rvScroll.Modified; }

 protected:
  void reject() override;

 private:
  QString Folder() const;
  void WarnNotSaved();
  TTemplateEditorServices FServices;
  // The style box, the list, colour and insert buttons and the context menu.
  void BuildFormatTools(QHBoxLayout* bar, QWidget* parent);
  void BuildContextMenu();
  void FillStyleBox();
  void StartSpelling();
  // Reads a template file into editor and fixes up its pictures and markers.
  void LoadTemplate(rv::TRichViewEdit& editor, const QString& path);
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
                       QWidget* owner, TTemplateEditorServices services = {});

}  // namespace zeruzi
