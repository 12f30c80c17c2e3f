// tq_delete_project.h
//
// TfrmDeleteProject: the dialog of File > Delete Project. The author ticks
// which folders of the open project go (translations, outputs, images) and
// whether the database file goes too, and which project opens afterwards:
// one of the next four recent projects or a new one. The deleting itself is
// TProjectCommands::DeleteProject; AskDeleteProject is what its
// AskDeleteProject hook calls.
#pragma once

#include <QDialog>
#include <QStringList>

#include <optional>

#include "store/tq_project.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace zeruzi {

class TfrmDeleteProject : public QDialog {
  Q_OBJECT

 public:
  // recentNames: the second to fifth entries of the recent-projects list.
  explicit TfrmDeleteProject(const QStringList& recentNames, QWidget* parent = nullptr);

  QLabel *labWarning, *labCheck;
  QCheckBox *xbxDeleteTranslations, *xbxDeletePDF, *xbxWeb, *xbxDoc, *xbxHtmlHelp, *xbxWinHelp, *xbxImages,
      *xbxDeleteDatabase;
  QRadioButton *cbxNew, *cbx1, *cbx2, *cbx3, *cbx4;
  QPushButton *btnDelete, *btnCancel;

  // What the ticked boxes and the chosen project say.
  TDeleteProjectAnswer Answer() const;

 private:
  void LoadInternationalStrings();
};

// Shows the dialog through the modal seam; nullopt unless Delete was pressed.
std::optional<TDeleteProjectAnswer> AskDeleteProject(const QStringList& recentNames, QWidget* owner = nullptr);

}  // namespace zeruzi
