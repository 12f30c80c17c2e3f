// tq_report_images.h
//
// TfrmReportImages: the images report. A summary of the image files of the
// shared images folder and of the images the pages use, by kind; every image
// in use once with the pages that show it; the images of each topic and of
// each popup; the missing images. A double click on a page goes to it in the
// main window, Refresh rebuilds the Images table page by page. The queries
// are pagetools/images_report; the window is reached through TImagesReportHost.
#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace zdb {
class TADOConnection;
}

namespace zeruzi {

struct TImagesReportHost {
  zdb::TADOConnection* Db = nullptr;
  QString ImagesFolder;  // DirSharedImages
  // Goes to the page in the main window (the dialog stays open).
  std::function<void(bool topic, int id)> GoToPage;
  // Loads every topic and popup and rewrites its Images rows.
  std::function<void()> RebuildImagesTable;
};

class TfrmReportImages : public QDialog {
  Q_OBJECT
 public:
  TfrmReportImages(TImagesReportHost host, QWidget* parent = nullptr);

  QTabWidget* pc;
  QWidget *tsSummary, *tsAllImages, *tsTopics, *tsPopups, *tsMissing;
  QTreeWidget *vtNames, *vtTP, *vtC, *vtCI, *vtP, *vtPI, *vtMissingNames, *vtMissingTP;
  QLabel *imgPreview, *imgCPreview, *imgPPreview;
  QLabel *labTotalImagesInUseNumber, *labTotalMissingNumber, *labAvailableNumber;
  QLabel* labSummary;
  QPushButton *btnRefreshReport, *btnCancel;

  void LoadImageNames();
  void btnRefreshReportClick();

 private:
  void ListPagesOf(const QString& image, QTreeWidget* pages);
  void ListImagesOf(const QString& pageKey, QTreeWidget* images, QLabel* preview);
  void ShowPreview(QLabel* preview, const QString& name);
  void FillPages();
  TImagesReportHost Host;
};

}  // namespace zeruzi
