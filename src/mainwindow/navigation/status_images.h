// status_images.h
//
// The main window's side of page status images: setting a page's or popup's
// status from the trees' context menus, the "Show Status Images" switch and its
// caption. The six status pictures themselves are drawn by tree_nodes.
#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QMenu;
class QWidget;

namespace zeruzi {

class Tdm;
class TContentsTreePane;
class TNavigationListPane;
class TPopupsPane;

class TStatusImageCommands {
 public:
  TStatusImageCommands(Tdm& dm, TContentsTreePane& contents, TNavigationListPane& navigation, TPopupsPane& popups);

  // Opens the status image lists dialog (the page-properties subsystem's form).
  std::function<void()> ShowStatusImagesDialog;

  // Brings the list in use (project properties 210 and 212) into the three
  // trees: status N shows row N's picture. Without a list file the trees keep
  // the window's own six pictures; with status images switched off they draw none.
  void LoadStatusImages();
  void mnuStatusImagesClick();
  // componentName: "popStatusImage01" … "popStatusImage20".
  void popStatusImage01Click(const QString& componentName);
  // componentName: "popPStatusImage01" … "popPStatusImage20".
  void popPStatusImage01Click(const QString& componentName);
  void mnuShowStatusImagesClick();
  // The caption of "Show Status Images" when the menu opens; current when the
  // language has no text for it.
  QString ShowStatusImagesCaption(const QString& current) const;

  // The "Set Status Image to..." submenu of the contents tree's menu
  // (popSetStatusImageTo, items popStatusImage01 … 20) or of the popups list's
  // (popPSetStatusImageTo, items popPStatusImage01 … 20), made as a child of
  // parent. Each item shows its status's picture and caption; a status the
  // list in use has no picture for is not offered.
  QMenu* MakeStatusMenu(QWidget* parent, bool popups);
  // Brings a submenu's items up to date with the list in use.
  void UpdateStatusMenu(QMenu* menu) const;
  // The caption of status n: the list's caption, or "Status n" when the list
  // gives none.
  QString StatusCaption(int n) const;
  bool StatusOffered(int n) const;

  // The number at the end of a menu item's name (1 to 20), 0 when none.
  static int StatusNumberFromName(const QString& componentName);

 private:
  Tdm& dm_;
  TContentsTreePane& contents_;
  TNavigationListPane& navigation_;
  TPopupsPane& popups_;
  QList<QIcon> listImages_;  // the pictures of the list in use, one per row
  QStringList listCaptions_;  // its captions, one per row
  bool listed_ = false;       // a list file is in use
};

}  // namespace zeruzi
