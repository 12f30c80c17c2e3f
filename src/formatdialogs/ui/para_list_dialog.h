// para_list_dialog.h
//
// The customize-list dialog: edits one list style level by level. Per level
// the list type picks a page: six bullet characters kept for the run (another
// one chosen with the symbol dialog), a number format whose counters show as
// <L1>, <L2>, ... with the start value, or a picture bullet; the bullet and
// number pages each have a Font... button for the marker's face, size and
// style. The marker's indent and alignment and the text indents follow, and a preview draws
// the listed levels, the chosen one in bold and the others as links to them.
#pragma once

#include "formatdialogs/ui/rv_base_form.h"
#include "platform/richview/rvstyle.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTextBrowser;

namespace zeruzi::fmt {

class TfrmRVParaList : public TfrmRVBase {
  Q_OBJECT
 public:
  explicit TfrmRVParaList(QWidget* parent = nullptr);
  void SetList(const rv::TRVListInfo& list);
  rv::TRVListInfo List() const;
  // The pages below the list type: bullet, number, image, other.
  enum { pgBullet, pgNumber, pgImage, pgOther };

  TRVSpinEdit* seCount = nullptr;
  QListWidget* lstLevels = nullptr;
  QComboBox* cmbListType = nullptr;
  QStackedWidget* nb = nullptr;
  QRadioButton* rbBullet[6] = {};
  QPushButton* btnBullet = nullptr;
  QLineEdit* txtFormat = nullptr;
  QComboBox* cmbLevel = nullptr;
  QPushButton* btnInsert = nullptr;
  QLabel* lblStart = nullptr;
  TRVSpinEdit* seStart = nullptr;
  QLabel* imgPicture = nullptr;
  QPushButton* btnImage = nullptr;
  QPushButton* btnBulletFont = nullptr;  // "&Font..." of the bullet page
  QPushButton* btnNumberFont = nullptr;  // and of the number page
  QGroupBox* gbPosition = nullptr;
  TRVSpinEdit *seMarkerIndent = nullptr, *seLeftIndent = nullptr, *seFirstIndent = nullptr;
  QComboBox* cmbAlignment = nullptr;
  QTextBrowser* rvPreview = nullptr;
  QCheckBox* cbOneLevel = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  rv::TRVListLevel* Level();
  int ListedCount() const;
  void ShowLevel();
  void LevelChosen();
  void CountChanged();
  void TypeChanged();
  void BulletChosen(int entry);
  void EditBullet();
  void ChooseBulletFont();
  void ChooseNumberFont();
  bool ChooseMarkerFont(rv::TRVMarkerFont& font);
  void FormatEdited();
  void InsertNumber();
  void ChooseImage();
  void PositionChanged();
  void Preview();
  void RedrawBullets();

  rv::TRVListInfo FList;
  int FShown = -1;
  bool FUpdating = false;
  // What a level had before its type changed, to come back to.
  QChar FBulletChar;
  QString FBulletFont;
  int FBulletCharset = 0;
  int FBulletEntry = 5;
  bool FBulletUnicode = false;
  QString FNumberFormat = QStringLiteral("%0:s.");
  QString FNumberFont = QStringLiteral("Arial");
  int FNumberCharset = 0;
};

}  // namespace zeruzi::fmt
