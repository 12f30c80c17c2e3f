// tq_tr_doc_view.h
//
// The Documentation tab of the translation mode: the titles and fonts of the
// printed and PDF documents, the header and footer, the front cover,
// foreword, appendix and back cover (each a translated document beside its
// original), and the PDF title, subject and keywords. Each page has its own
// status, stored at once by its buttons; the texts are written by Save All.
#pragma once

#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>

#include "translation/views/tr_section_store.h"

class QTabWidget;

namespace zeruzi {

class TTrDocPair;
class TTrSectionForm;
class TTrStatusGroup;

class TfrmMainTrDoc : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmMainTrDoc(Tdm& dm, QWidget* parent = nullptr);

  void LoadFields();
  void SaveChanges();
  void ClearFields();
  // Tab pictures from the stored statuses; gives the Documentation tab's picture.
  int UpdateStatus();
  // The pictures of its tabs as the last UpdateStatus gave them: "DocMisc",
  // "DocHF", "DocFrontCover", "DocForeword", "DocAppendix", "DocBackCover",
  // "DocPDF".
  QHash<QString, int> PartStatuses;
  void SetRightToLeft(bool rightToLeft);
  void LoadInternationalStrings();

  struct TDocPage {
    const char* tab;
    const char* captionKey;
    const char* caption;
    const char* name;
    const char* statusField;
    const char* translated;
    const char* original;
    const char* copyName;
    bool rightToLeft;  // follows the translation's direction
    TTrDocPair* pair = nullptr;
    QWidget* page = nullptr;
  };
  QTabWidget* pcTrDoc = nullptr;
  QWidget* tsDocMisc = nullptr;
  QWidget* tsDocHF = nullptr;
  QWidget* tsDocPDF = nullptr;
  TTrStatusGroup* MiscStatus = nullptr;
  TTrStatusGroup* PdfStatus = nullptr;
  TTrSectionForm* Titles = nullptr;
  TTrSectionForm* Pdf = nullptr;
  TTrDocPair* Header = nullptr;
  TTrDocPair* Footer = nullptr;
  // Front cover, foreword, appendix, back cover.
  QList<TDocPage> DocPages;
  std::function<void()> OnStatusChanged;
  // What the page editors' Translate would act on: the document pane with
  // the keyboard focus, or nullptr.
  TTrDocPair* FocusedPair() const;
  // The pane of the tab shown that Find, Copy and Paste act on: the one
  // with the keyboard focus, else the header or the cover text shown;
  // nullptr on the titles and PDF tabs, which hold no document.
  TTrDocPair* ShownPair() const;

 private:
  void StatusClicked(TTrStatusGroup* group, const char* field, int status);
  Tdm& FDm;
  TTrSectionStore FTitles;
  TTrSectionStore FPdf;
};

}  // namespace zeruzi
