// import_target_page.h
//
// The last step the HTML files and Office document wizards share: import
// into the open project, or into a new one whose name, title and folder the
// author gives (the title follows the name and the folder follows the name
// until typed into). CheckNewProject refuses missing details, an unsafe
// name and the open project's own file, and asks before an existing project
// is replaced.
#pragma once

#include <QWidget>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace zeruzi {

class TImportTargetPage : public QWidget {
 public:
  explicit TImportTargetPage(QWidget* parent = nullptr);

  QRadioButton *rbtnCurrenProject, *rbtnCreateProject;
  QGroupBox* grpNewProject;
  QLineEdit *fldProjectName, *fldTitle, *fldProjectDir;
  QPushButton* btnProjectDir;
  QVBoxLayout* Layout;  // a wizard adds its options below

  bool NewProject() const;
  QString ProjectName() const;
  QString Title() const;
  QString ProjectDir() const;
  QString DatabasePath() const;
  // True when the import may go on; a message was shown otherwise.
  bool CheckNewProject(const QString& openProjectFile);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UpdateGroup();
  bool titleTyped_ = false;
  bool folderTyped_ = false;
};

}  // namespace zeruzi
