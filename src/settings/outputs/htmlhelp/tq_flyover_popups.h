// tq_flyover_popups.h
//
// TfrmFlyoverPopups: the flyover theme editor. Lists the themes of the
// themes folder, writes each change of a theme's property into its file at
// once, adds and deletes themes, and on OK makes the chosen theme the
// project's (project property 204) and keeps a changed themes folder.
#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QWidget;

namespace zeruzi {

class Tdm;

struct TFlyoverThemesHooks {
  // Asks for a line of text (caption, label, preset); nullopt on Cancel.
  std::function<std::optional<QString>(const QString&, const QString&, const QString&)> GetResponse;
  // Saves the project after the themes folder changed.
  std::function<void()> SaveAll;
};

class TfrmFlyoverPopups : public QDialog {
 public:
  TfrmFlyoverPopups(Tdm& module, TFlyoverThemesHooks hooks, QWidget* parent = nullptr);

  void FillThemesList();
  void LoadTheme(const QString& name);
  void btnAddClick();
  void btnDeleteClick();
  void btnOKClick();
  QString ThemeFile() const { return FThemeFile; }

  QLineEdit* fldThemes;
  QListWidget* vt;
  QCheckBox* grpShowArrow;
  QLineEdit *fldUpImage, *fldDownImage;
  QSpinBox *fldArrowHeight, *fldDistanceFromLink, *fldPadding, *fldBorderWidth;
  QLineEdit *cobBackground, *fldBorberColor;
  QComboBox* fldBorderStyle;
  QCheckBox* xbxShadow;
  QWidget* pnlPreview;
  QLabel *imgArrow, *labPreviewText;

 private:
  void WriteKey(const char* key, const QString& value);
  void ChooseImage(bool up);
  void UpdatePreview();
  QString Folder() const;

  Tdm& dm;
  TFlyoverThemesHooks Hooks;
  QString FThemeFile;
  bool FLoading = false;
};

// Shows the editor modally; true when it closed with OK.
bool ShowFlyoverThemes(Tdm& module, const TFlyoverThemesHooks& hooks, QWidget* parent);

}  // namespace zeruzi
