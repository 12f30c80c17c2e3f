// list_gallery_dialog.h
//
// The bullets-and-numbering gallery: seven bulleted and seven numbered list
// styles, each tab with "None" first, the numbering choice (continue, reset
// to, or a new list from a start value), Customize and Reset; and the
// text of a level's first marker, which the customize dialog's preview shows too.
#pragma once

#include "formatdialogs/ui/rv_base_form.h"
#include "platform/richview/actions/rvactions.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace zeruzi::fmt {

// The marker a level shows for its first item, or, given the level's number,
// for its item-th item (0 to 2; the counters of the levels above it stay at
// their first value).
QString ListMarkerText(const rv::TRVListLevel& level, int levelNo = -1, int item = 0);

class TfrmRVListGallery : public TfrmRVBase {
  Q_OBJECT
 public:
  // bulleted, numbered: the working lists (seven each); templates for Reset.
  TfrmRVListGallery(QVector<rv::TRVListInfo> bulleted, QVector<rv::TRVListInfo> numbered, QWidget* parent = nullptr);

  // Places the list of the caret's paragraph and chooses it.
  void FillFromEditor(rv::TCustomRichViewEdit& edit);
  rv::TRVListGalleryResult Result() const;
  const QVector<rv::TRVListInfo>& Bulleted() const { return FLists[0]; }
  const QVector<rv::TRVListInfo>& Numbered() const { return FLists[1]; }
  // Opens the customize dialog on a list; false on Cancel.
  std::function<bool(rv::TRVListInfo&)> Customize;
  // The tab (0 bulleted, 1 numbered) and entry (0 "None", 1 to 7) chosen.
  void Choose(int tab, int entry);

  QTabWidget* pc = nullptr;
  QListWidget* lv[2] = {nullptr, nullptr};
  QPushButton* btnCustomize[2] = {nullptr, nullptr};
  // How a chosen numbered list counts; shown only while a list is chosen.
  QLabel* lblNumbering = nullptr;
  QComboBox* cmbNumbering = nullptr;
  TRVSpinEdit* seStart = nullptr;
  QPushButton* btnReset = nullptr;

 private:
  void Redraw(int tab, int entry);
  void EntryChosen(int tab);
  void NumberingChosen();
  void CustomizeClicked(int tab);
  void ResetClicked();
  int Entry(int tab) const;

  QVector<rv::TRVListInfo> FLists[2];
  QVector<rv::TRVListInfo> FTemplates[2];
  int FPlaced[2][7];
  int FStart[7];
};

}  // namespace zeruzi::fmt
