// tq_AutoLinkSettings.h
//
// TfrmAutoLinkSettings, the AutoLink settings dialog: the six switches and the
// four lists (Internet prefixes, e-mail endings, phrases to ignore, custom
// phrase=link pairs, one entry per line) over the project's AutoLink store
// (editing/autolink_defaults.h), and a link to the last compile's AutoLink log.
// OK stores everything; Cancel stores nothing.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace zeruzi {

class Tdm;

class TfrmAutoLinkSettings : public QDialog {
  Q_OBJECT
 public:
  // logFile: the AutoLink log of the last compile.
  TfrmAutoLinkSettings(Tdm& dm, const QString& logFile, QWidget* parent = nullptr);

  QTabWidget* pc;
  QWidget *tsRules, *tsURLS, *tsExceptions, *tsCustomLinks;
  QCheckBox *xbxSearchTitles, *xbxSearchKeywords, *xbxFirstOccurence, *xbxSearchUrls, *xbxSearchEmail, *xbxIgnoreNonscroll;
  QPlainTextEdit *rvNetPrefixes, *rvEmailExtensions, *rvIgnore, *rvCustom;
  QLabel *labInfo, *labClickLoadReport;
  QPushButton *btnOK, *btnCancel;

  // Stores the switches and the lists; false (logged) when the store refused.
  bool SaveChanges();
  void btnOKClick();
  void labClickLoadReportClick();

 private:
  Tdm& FDm;
  QString FLogFile;
};

}  // namespace zeruzi
