// status_images.h
//
// The main window's side of page status images: setting a page's or popup's
// status from the trees' context menus, the "Show Status Images" switch and its
// caption. The six status pictures themselves are drawn by tree_nodes.
#pragma once

#include <QIcon>
#include <QList>
#include <QString>

#include <functional>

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
  // the window's own six pictures.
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

  // The number at the end of a menu item's name (1 to 20), 0 when none.
  static int StatusNumberFromName(const QString& componentName);

 private:
  Tdm& dm_;
  TContentsTreePane& contents_;
  TNavigationListPane& navigation_;
  TPopupsPane& popups_;
  QList<QIcon> listImages_;  // the pictures of the list in use, one per row
};

}  // namespace zeruzi
