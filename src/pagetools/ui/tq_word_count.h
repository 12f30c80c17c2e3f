// tq_word_count.h
//
// TfrmWordCount: the Word Count dialog. It shows the figures kept with the
// project at once; Refresh counts again (with progress and a Cancel button
// in the status line), writes the RTF report, keeps the new figures and
// opens the report; View Details opens the last report. The counting and the
// report are pagetools/word_count*.
#pragma once

#include <QDialog>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zeruzi {

class Tdm;

class TfrmWordCount : public QDialog {
  Q_OBJECT
 public:
  TfrmWordCount(Tdm& dm, QWidget* parent = nullptr);

  // Run before counting: Save All of the main window.
  std::function<void()> SaveAll;
  // Opens a report file with the desktop's program for it (the shell seam).
  std::function<void(const QString& path)> OpenDocument;

  QGroupBox* grp;
  QLineEdit *fldStatsTopicsBase, *fldStatsPopupsBase, *fldStatsIndexBase, *fldStatsVariablesBase,
      *fldStatsGeneralBase, *fldStatsDocBase, *fldStatsWebBase, *fldStatsStringsBase, *fldStatsTotalBase;
  QLabel* labLastUpdated;
  QLabel* labProgress;
  QPushButton *btnRefresh, *btnDetails, *btnHelp, *btnCancel;
  QString ReportPath;
  // The translation language counted (set before LoadStoredFigures); empty
  // for the project's own language.
  QString TranslationLanguage;

  // Shows the stored figures (mnuWordCountClick does this before showing).
  void LoadStoredFigures();
  // Counts at once when the project was never counted, so the dialog never
  // opens on zeros; the report is written but not opened. True when it counted.
  bool CountIfNeverCounted();
  void btnRefreshClick();
  void btnDetailsClick();

 private:
  QList<QLineEdit*> Fields() const;
  Tdm& dm;
  bool FCounting = false;
  bool FCancelled = false;
};

}  // namespace zeruzi
