// tq_tr_web_view.h
//
// The Website tab of the translation mode: the web site's titles and fonts
// (contents title, contents entries, copyright, index, search) and its top
// section, a translated document beside its original on the site's
// background colour. Each tab has its own status, stored at once by its
// buttons; the texts and the top section are written by Save All.
#pragma once

#include <QHash>
#include <QWidget>

#include <functional>

#include "translation/views/tr_section_store.h"

class QTabWidget;

namespace zeruzi {

class TTrDocPair;
class TTrSectionForm;
class TTrStatusGroup;

class TfrmMainTrWeb : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmMainTrWeb(Tdm& dm, QWidget* parent = nullptr);

  void LoadFields();
  void SaveChanges();
  void ClearFields();
  int UpdateStatus();
  // The pictures of its two tabs as the last UpdateStatus gave them:
  // "WebMisc" and "WebTop".
  QHash<QString, int> PartStatuses;
  void SetRightToLeft(bool rightToLeft);
  void LoadInternationalStrings();
  TTrDocPair* FocusedPair() const;

  QTabWidget* pcTrWeb = nullptr;
  QWidget* tsTrWebMisc = nullptr;
  QWidget* tsTrWebTop = nullptr;
  TTrStatusGroup* MiscStatus = nullptr;
  TTrSectionForm* Misc = nullptr;
  TTrDocPair* Top = nullptr;
  std::function<void()> OnStatusChanged;

 private:
  void StatusClicked(TTrStatusGroup* group, const char* field, int status);
  Tdm& FDm;
  TTrSectionStore FRow;
};

}  // namespace zeruzi
