// tq_restore_point.h
//
// TfrmRestorePoint: the restore points of a page listed by date and time,
// newest first; the one selected previewed beside the page as it is now
// (markers and pictures rebuilt as on a page load). Restore asks for
// confirmation and closes with OK; the caller restores the chosen point.
#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QSplitter;

namespace zeruzi {

namespace rv {
class TCustomRichView;
class TRichViewEdit;
class TRichViewEditWidget;
}  // namespace rv

struct TRestorePointViewer {
  QString Folder;               // the page's restore-point folder
  QStringList Points;           // its point files, newest first
  bool Popup = false;           // one body document, no non-scrolling region
  QString Title;                // the page's title, for the window's caption
  // The page as it is now (nullptr: left empty).
  rv::TCustomRichView* CurrentNonscroll = nullptr;
  rv::TCustomRichView* CurrentScroll = nullptr;
  // Rebuilds embedded controls (condition markers, pictures) after a load.
  std::function<void(rv::TCustomRichView&)> AfterLoad;
};

class TfrmRestorePoint : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmRestorePoint(TRestorePointViewer viewer, QWidget* parent = nullptr);
  ~TfrmRestorePoint() override;

  QLabel *labRP, *labPreview, *labCurrent;
  QListWidget* listRP;
  QSplitter *splitPreview, *splitCurrent;
  rv::TRichViewEdit *rvPreviewNonScrollDocument, *rvPreviewScrollDocument, *rvNonscrollDocument, *rvScrollDocument;
  rv::TRichViewEditWidget *rvPreviewNonScroll, *rvPreviewScroll, *rvNonscroll, *rvScroll;
  QPushButton *btnOK, *btnCancel;

  // Previews the selected point.
  void listRPClick();
  // Asks, then closes with OK unless the answer is No.
  void btnOKClick();

 private:
  TRestorePointViewer FViewer;
};

// What the page core's ChooseRestorePoint asks: the index of the point to
// restore (0 = newest), or -1.
int ChooseRestorePoint(TRestorePointViewer viewer, QWidget* owner);

}  // namespace zeruzi
