// tq_import_html_help_decompile.h
//
// TfrmImportHtmlHelpDecompile, the "HH File Viewer": what a compiled help
// file holds, for an author whose import went wrong. The tree shows its
// folders and members with their sizes, nested as in the file; Traverse
// Tree writes every page and picture into a work folder of its own (kept
// while the viewer is open) and lists the files written; the Hex Dump page
// shows the bytes of the member chosen in the tree and the Formatted page
// shows a chosen page as a browser would. The HTML Help import wizard opens
// it from its Diagnostic View button on the file named there.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <memory>

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTableView;
class QTemporaryDir;
class QTextBrowser;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zeruzi {

class TChmArchive;
class THexDumpModel;

// Row `row` of the hex dump of data, as the three columns show it: the offset
// in six hexadecimal digits; the row's 16 bytes as two hexadecimal digits and
// a space each, one more space after the 4th, 8th and 12th; the bytes as
// characters, each below 30 (and above 126) shown as ".".
QString HexDumpOffset(int row);
QString HexDumpBytes(const QByteArray& data, int row);
QString HexDumpText(const QByteArray& data, int row);
// One row per 16 bytes, one more for a partial last row.
int HexDumpRows(const QByteArray& data);

class TfrmImportHtmlHelpDecompile : public QDialog {
 public:
  explicit TfrmImportHtmlHelpDecompile(QWidget* parent = nullptr);
  ~TfrmImportHtmlHelpDecompile() override;

  QTreeWidget* TreeView1;
  QPlainTextEdit* Memo1;
  QLineEdit* fldChmFile;
  QPushButton *btnLoadChm, *btnTraverseTree;
  QToolButton *ToolButton1, *FormattedToolButton, *HexDumpToolButton;
  QAction *mmOpen, *mmExit, *mnuFormatted, *mnuHexDump;
  QTabWidget* PageControl;
  QWidget *FormattedTabSheet, *HexDumpTabSheet;
  QTextBrowser* WebBrowser1;
  QTableView* ListView1;
  QStatusBar* StatusBar1;

  // Opens the file named in fldChmFile and fills the tree; an unreadable file
  // leaves the tree empty and says so in the status bar.
  void btnLoadChmClick();
  // Writes the file's pages and pictures into the viewer's work folder and
  // lists the files written in Memo1.
  void btnTraverseTreeClick();
  // Opens a file the author picks.
  void mmOpenClick();
  // The bytes the hex dump shows.
  const QByteArray& DataBuffer() const { return data_; }

 private:
  void ShowMember(QTreeWidgetItem* item);
  void ShowPage(QWidget* page, bool show);
  void SyncToggles();

  std::unique_ptr<TChmArchive> archive_;
  std::unique_ptr<QTemporaryDir> work_;
  THexDumpModel* hex_;
  QByteArray data_;
  QString caption_;
};

}  // namespace zeruzi
