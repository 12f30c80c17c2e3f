// tq_add_topic.h
//
// TfrmAddTopic: the dialog that asks for a new topic or heading (kind, title,
// context string, place in the contents and page template), and the add-page
// command that fills it from the focused page, shows it and adds what it
// returns. Templates are the "*.tqt" files of the templates folder; the
// non-scrolling halves ("…Nonscroll.tqt") are not listed.
#pragma once

#include <memory>

#include <QDialog>

#include <functional>
#include <optional>

#include "mainwindow/structure/structure_commands.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QSplitter;
class QToolButton;

namespace zeruzi {

namespace rv {
class TRichViewEdit;
class TRichViewEditWidget;
}

class TfrmAddTopic : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmAddTopic(QWidget* parent = nullptr);
  ~TfrmAddTopic() override;

  void LoadInternationalStrings();
  // Before showing: empty fields and the page type, positions and
  // parent-is-heading flag of the presets.
  void Prepare(const TAddPagePresets& presets);
  // What OK leaves for the command.
  TAddPageRequest Request() const;

  void btnTopicClick();
  void fldTitleChange(const QString& text);
  void rbtnLeftClick();
  void rbtIndentClick();
  void rbtnCurrentLevelClick();
  void btnOKClick();
  // Lists the templates and preselects the chosen one (the only one when
  // there is just one).
  void FillTemplatesList();
  void vtFocusChanged(QListWidgetItem* item);
  void btnShowHideTemplatesClick();
  bool TemplatesShown() const;

  QGroupBox* grpPageType;
  QToolButton *btnHeading, *btnTopic;
  QLabel* lblTitle;
  QLineEdit* fldTitle;
  QLabel* lblCS;
  QLineEdit* fldCS;
  QGroupBox* grpHorizontal;
  QRadioButton *rbtnLeft, *rbtIndent, *rbtnCurrentLevel;
  QGroupBox* grpVertical;
  QRadioButton *rbtnTop, *rbtnAbove, *rbtnBelow, *rbtnBottom;
  QLabel* labTemplate;
  QListWidget* vt;
  // The chosen template's non-scrolling region above its body, read-only.
  QWidget* pnlTemplates;
  QSplitter* splitScrollNonscroll;
  std::unique_ptr<rv::TRichViewEdit> rvNonscrollX, rvScrollX;
  rv::TRichViewEditWidget *rvNonscrollXView = nullptr, *rvScrollXView = nullptr;
  QPushButton* btnShowHideTemplates;
  QPushButton *btnOK, *btnCancel;

  bool ParentIsHeading = false;
  // File name, without folder, of the chosen template's body ("Intro.tqt");
  // empty for none.
  QString ChosenTemplateFile;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FocusTitle();
  void ShowTemplates(bool on);
  bool FCutting = false;
  bool FListReady = false;
};

struct TNewPageAnswer {
  TAddPageRequest Request;
  QString TemplateFile;  // body file of the chosen template, "" for none
};

// The dialog's answer for the focused contents node (nullptr when none), or
// nothing when the user cancelled. The chosen template starts as the last
// used one ("LastUsedTemplates"/"0", "NavyTitle.tqt" the first time).
std::optional<TNewPageAnswer> AskForNewPage(TVNode* focused, QWidget* owner = nullptr);
// The page editors fill a new topic's documents from the template pair,
// putting its title in place of "[Title]".
using TFillFromTemplate = std::function<void(TVNode* node, const QString& templateFile)>;
// btnContentsAddClick: asks, then adds the page, remembers the template and
// has a new topic filled from it; the new node or nullptr.
TVNode* btnContentsAddClick(TStructureCommands& commands, TVNode* focused, QWidget* owner = nullptr,
                            const TFillFromTemplate& fillFromTemplate = {});

}  // namespace zeruzi
