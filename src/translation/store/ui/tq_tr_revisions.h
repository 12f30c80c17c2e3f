// tq_tr_revisions.h
//
// The revisions dialog (TfrmTrRevisions): the revisions of the open
// translation language with their dates, the log each cascade wrote and the
// notes the author keeps on them. It reads dsTrR as loading the language left
// it and writes only the Notes of the revision shown. Print previews the log
// or the notes, whichever tab shows, through the window that opened it.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <functional>
#include <memory>

#include "platform/richview/richviewedit.h"
#include "platform/richview/rvstyle.h"
#include "platform/richview/view/rvwidget.h"

namespace zeruzi {

class Tdm;

class TfrmTrRevisions : public QDialog {
 public:
  explicit TfrmTrRevisions(Tdm& dm, QWidget* parent = nullptr);
  ~TfrmTrRevisions() override;

  // A revision to show first ("" the first one); set before showing.
  QString PresetRevision;

  QListWidget* vtR;
  QLineEdit *fldLanguage, *fldAdded, *fldModified;
  QTabWidget* pc;
  QWidget *tsLog, *tsNotes;
  rv::TRVStyle rvsGeneric;
  rv::TRichViewEdit rvR, rvNotes;
  rv::TRichViewEditWidget *rvRView, *rvNotesView;
  QPushButton *btnOK, *btnCancel, *btnPrint;
  // The print preview of a document; Print is hidden while it is unset.
  std::function<void(rv::TCustomRichViewEdit& document)> OnPrint;
  void btnPrintClick();

  void FormShow();
  void LoadVRTree();
  void ShowRevision(const QString& revision);
  // Stores the notes editor on the shown revision's row.
  void SaveNotes();
  void btnOKClick();
  QString ShownRevision() const { return FShown; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool LocateRevision(const QString& revision);

  Tdm& FDm;
  QString FShown;
  bool FReady = false;
  bool FShownOnce = false;
};

}  // namespace zeruzi
