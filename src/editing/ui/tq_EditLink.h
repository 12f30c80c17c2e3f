// tq_EditLink.h
//
// TfrmEditLink, the link dialog: the author picks the target of a link (a
// topic or popup of the project from copies of the navigation panes, an
// address or a macro) and its advanced settings (anchor, other help file,
// window, frame, popup width). The command that opens it fills it with
// SetValues and the page lists, and reads Values after OK; OK refuses what
// the link row cannot take and remembers the target among the recently used.
#pragma once

#include <QDialog>
#include <QList>
#include <QPoint>

#include <optional>

#include "editing/link_commands.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zeruzi {

class Tdm;

// One page of the contents tree or the popups list, in tree order.
struct TLinkPageEntry {
  int Id = 0;
  int Depth = 0;  // contents: 0 at the top level
  QString Title, ContextString, HelpID;
  int PageKind = 1;  // 0 heading, 1 topic, 2 other
};

class TfrmEditLink : public QDialog {
  Q_OBJECT
 public:
  TfrmEditLink(Tdm& dm, const QString& iniFile, const QStringList& windowNames, QWidget* parent = nullptr);

  void SetContents(const QList<TLinkPageEntry>& pages);
  void SetPopups(const QList<TLinkPageEntry>& popups);
  void SetValues(const TLinkDialogValues& values);
  TLinkDialogValues Values() const;

  // Controls named as the rest of the program (and the tests) know them.
  QComboBox *cbxType, *cmbRecent, *fldBookmark, *cbxWindow;
  QLineEdit *fldLinkTo, *fldFindTopic, *fldFindPopup, *fldHelpFile, *fldFrame, *fldHtmlPopupWidth;
  QCheckBox* xbxURLNewWindow;
  QTreeWidget *vtC, *vtP, *vtNav;
  QTabWidget *pcLink, *pcTopics;  // pcTopics: the Topics tab's Contents and Navigation views
  QLabel *labLinkTo, *labWindow, *labClickBelow;
  QPushButton *btnOK, *btnCancel;
  QToolButton* btnHelpFile;  // the help-file field's browse button

  void btnOKClick();
  void fldHelpFileButtonClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void PlaceOnScreen();
  // Fills the Navigation View from the contents the first time it is opened.
  void LoadNavigationView();
  // The tree of the Topics tab's visible view.
  QTreeWidget* TopicTree() const;
  void TypeChanged();
  void ShowTypeControls();
  void PickNode(QTreeWidgetItem* item, bool popup);
  void FindTopic(const QString& text);
  void FindPopup(const QString& text);
  void NothingFound(QTreeWidget* tree, QLineEdit* findField);
  void RefillAnchors(const QString& contextString);
  bool SelectNodeOf(QTreeWidget* tree, const QString& contextString);

  Tdm& FDm;
  QString FIniFile;
  QString FSelectedText, FOriginalTarget, FAnchorToSelect;
  bool FFilling = false;
  std::optional<QPoint> FSavedPlace;
  QList<TLinkPageEntry> FPages;
  bool FNavigationLoaded = false;
  // The page tabs hidden while the type is an address or a macro.
  QList<int> FPageTabsShown;
};

}  // namespace zeruzi
