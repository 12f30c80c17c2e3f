// tq_LinkAnalyzer.h
//
// TfrmLinkAnalyzer, the link analyzer's options dialog: what the run checks,
// "Only report on Broken Links" (kept in the program settings the moment the
// user changes it, whatever button closes the dialog), and a link to the last
// report when there is one. The analysis itself is editing/link_analyzer.h.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace zeruzi {

class TfrmLinkAnalyzer : public QDialog {
  Q_OBJECT
 public:
  // iniFile: the program settings file; reportFile: the project's last report.
  TfrmLinkAnalyzer(const QString& iniFile, const QString& reportFile, QWidget* parent = nullptr);

  QLabel *labThis, *labUrls, *labDisplayOnscreen, *labReportsFolder, *labClickLoadReport;
  QCheckBox* xbxBrokenOnly;
  QPushButton *btnOK, *btnCancel;

  // The dialog speaks of the translation, whose links the run checks.
  void ForTranslation();
  bool BrokenOnly() const;
  void xbxBrokenOnlyClick();
  void labClickLoadReportClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QString FIniFile, FReportFile;
};

}  // namespace zeruzi
