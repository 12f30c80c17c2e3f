// tq_tr_general_view.h
//
// The General tab of the translation mode: the help windows list (placed by
// the main window), the titles (help title, WinHelp copyright and citation,
// with a status of their own) and the author's settings (right to left, the
// default direction of HTML pages, the HTML header), which a translator's
// package does not show. The titles and the header are written by Save All;
// a status click and the author's check boxes take effect at once.
#pragma once

#include <QHash>
#include <QWidget>

#include <functional>

#include "translation/views/tr_section_store.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QTabWidget;

namespace zeruzi {

class TTrSectionForm;
class TTrStatusGroup;

class TfrmMainTrGeneral : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmMainTrGeneral(Tdm& dm, QWidget* parent = nullptr);

  void LoadFields();
  void SaveChanges();
  void ClearFields();
  // Tab pictures: windows by their counters, titles by their status; the
  // result is the General tab's picture.
  int UpdateStatus();
  // The pictures of its parts as the last UpdateStatus gave them: "GTitles"
  // and "GWindows".
  QHash<QString, int> PartStatuses;
  void LoadInternationalStrings();
  // Shows the author's tab unless the open project is a translator's package.
  void ShowAuthorSettings(bool show);

  QTabWidget* pcTrGeneral = nullptr;
  QWidget* tsTrGWindows = nullptr;
  QWidget* tsTrGTitles = nullptr;
  QWidget* tsTrGSettings = nullptr;
  TTrStatusGroup* Status = nullptr;
  TTrSectionForm* Titles = nullptr;
  QPlainTextEdit* rvTrCitation = nullptr;
  QPlainTextEdit* rvTrCitationOriginal = nullptr;
  QCheckBox* xbxTrR2L = nullptr;
  QCheckBox* xbxHtmlDirection = nullptr;
  QPlainTextEdit* rvHead = nullptr;
  QLabel* labNote = nullptr;
  bool RightToLeft = false;
  // The user turned right to left on or off: every translation editor follows.
  std::function<void(bool rightToLeft)> OnRightToLeft;
  std::function<void()> OnStatusChanged;

 private:
  Tdm& FDm;
  TTrSectionStore FRow;
  TTrSectionStore FStatusRow;
  bool FCitationModified = false;
  bool FHeadModified = false;
  bool FLoading = false;
  QLabel* FCitationLabel = nullptr;
  QLabel* FCitationOriginalLabel = nullptr;
  QLabel* FHeadLabel = nullptr;
};

}  // namespace zeruzi
