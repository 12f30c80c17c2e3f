// tq_TagEditor.h
//
// TfrmTagEditor: the dialog in which the author sets up one HTML Help
// control of a page. One page per kind (the caller chooses it; the tabs are
// hidden); for an existing control the caller gives its lines, which are read
// into the page's fields. OK checks the page, builds the lines (Lines()) and
// closes. Browse commands copy chosen pictures into the HTML Help folder; the
// related-topics list is kept through TfrmEditRelatedTopic.
#pragma once

#include <QDialog>

#include <functional>
#include <optional>

#include "editing/html_help_tags.h"
#include "editing/ui/tq_EditRelatedTopics.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;

namespace zeruzi {

struct TTagEditorHost {
  // The one-line prompt (caption, label, preset); nullopt on Cancel.
  std::function<std::optional<QString>(const QString&, const QString&, const QString&)> GetResponse;
  QStringList WindowNames;     // the project's window names, for the WinHelp window list
  QString DirHtmlHelp;         // the HTML Help output folder; chosen pictures are copied there
  TTagSettings Settings;
  QList<TTopicChoice> Topics;  // the pages a related topic can be picked from
  // A related-topics picture copied into the Images subfolder joins the HTML
  // Help project's file list ("Images\" + name); nothing when unset.
  std::function<void(const QString& entry)> RegisterHtmlHelpFile;
};

// The display and button fields of one page.
struct TTagButtonFields {
  QRadioButton *Hidden = nullptr, *AsButton = nullptr, *Caption = nullptr, *Bitmap = nullptr, *Icon = nullptr;
  QLineEdit* Edit = nullptr;
  QToolButton* Browse = nullptr;
  QLabel* Label = nullptr;
};

class TfrmTagEditor : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmTagEditor(TTagEditorHost host, QWidget* parent = nullptr);

  // Shows the kind's page; with lines, reads them into its fields and sets the
  // caption (throws TTagReadError when they do not fit the kind).
  void OpenKind(const QString& kind);
  void LoadTag(const QString& kind, const QStringList& lines);
  QString Kind() const { return FKind; }
  // The lines OK built (the free text as typed for a TAG).
  QStringList Lines() const;

  QStackedWidget* pc;
  QWidget *tsTAG, *tsKeywordSearch, *tsShortCut, *tsRelatedTopics, *tsCloseWindow, *tsALink, *tsSplash, *tsWinHelp,
      *tsTCard, *tsIndex;
  QPlainTextEdit* mHTML;
  TTagButtonFields KS, SC, RT, CW, AL, WT, TC;
  QCheckBox *xboxKSMenu, *xboxKSForceMenu, *xboxMenu, *xboxForceMenu, *xboxALMenu, *xboxALForceMenu;
  QListWidget *listKS, *listALinks, *listRT;
  QPushButton *btnKSAdd, *btnKSEdit, *btnKSDelete, *btnALAdd, *btnALEdit, *btnALDelete, *btnRTAdd, *btnRTEdit,
      *btnRTDelete;
  QLineEdit *editKSChmFile, *editALinkChmFile;
  QTabWidget* pcSC;
  QLineEdit *editSCProgram, *editSCParameters, *editSCClass, *editSCWparam, *editSCLparam, *editSCErrorFile;
  QToolButton* btnSCProgram;
  QComboBox* cbxSCMessage;
  QLineEdit* editSplash;
  QToolButton* btnSplash;
  QComboBox* cboxDelay;
  QRadioButton *rbtnWTPopup, *rbtnWTInWindow;
  QComboBox* editWWindow;
  QLineEdit *editWTHelpFile, *editWTHelpID;
  QToolButton* btnWTHelpFile;
  QPushButton* btnTestWinHelp;
  QLineEdit *editTCwparam, *editTClparam;
  QLineEdit *editIndexPath, *editIndexWidth, *editIndexHeight;
  QToolButton* btnIndexPath;
  QCheckBox* cbxIndexDimensionsPercentage;
  QPushButton *btnOK, *btnCancel;
  // Related topics, one entry per row of listRT.
  QList<TRelatedTopicEntry> RelatedTopics;

  void btnOKClick();
  void btnTestWinHelpClick();
  void ListAdd(QListWidget* list);
  void ListEdit(QListWidget* list);
  void ListDelete(QListWidget* list);
  void BrowseButtonPicture(TTagButtonFields& fields);
  void BrowseSplash();

 private:
  QWidget* Page(const char* name);
  TTagButtonFields ButtonFields(QWidget* page, const char* prefix, const char* editName, QLayout* into);
  QWidget* SearchPage(const char* name, const char* prefix, TTagButtonFields& fields, QCheckBox*& menu,
                      QCheckBox*& force, QListWidget*& list, const char* listName, QPushButton*& add,
                      QPushButton*& edit, QPushButton*& del, QLineEdit** chm, const char* chmName);
  TTagButtonFields* FieldsOf(QWidget* page);
  TTagValues Values() const;
  void Show(const TTagValues& values);
  bool PictureChecked(TTagButtonFields& fields);
  void Warn(const char* key, const QString& text);
  // The picture file chosen: copied into the HTML Help folder (or its Images
  // subfolder for related topics) unless one of that name is there; the name
  // the field is to show.
  QString BringPicture(const QString& chosen, bool relatedTopics);

  TTagEditorHost FHost;
  QString FKind = TagKind::RelatedTopics;
  QStringList FLines;
};

}  // namespace zeruzi
