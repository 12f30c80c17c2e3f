// tq_tr_doc_pair.h
//
// A translated rich-text document beside its read-only original: the cover
// texts, foreword, appendix, header, footer, the web site's top section and a
// variable's value. A translation that cannot be read leaves the editor empty
// and marked unreadable: it is then never written back, so a failed read
// never becomes an empty write, until the user copies the original over it or
// the next load reads it. A stored translation above the reduction size is
// marked modified after loading, so the next save writes it without its
// unused styles.
#pragma once

#include <QByteArray>
#include <QWidget>

#include <functional>
#include <optional>

#include "platform/richview/richviewedit.h"
#include "platform/richview/rvstyle.h"
#include "platform/richview/view/rvwidget.h"

class QLabel;
class QToolButton;

namespace zeruzi {

class TTrStatusGroup;

class TTrDocPair : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    QString name;         // editors rvTr<name>, rvTr<name>Original
    QString statusName;   // prefix of the status buttons; empty: no status group
    QString copyName;     // object name of the copy button; empty: none
    QString caption;      // over the translation
    bool vertical = false;
  };
  TTrDocPair(const Options& options, QWidget* parent = nullptr);
  ~TTrDocPair() override;

  void Clear();
  // Loads both documents (empty bytes give empty documents).
  void Load(const QByteArray& translated, const QByteArray& original);
  // The translation to store: only when the editor was modified and its
  // document was read. The modified flag is cleared when asked.
  // With evenUnmodified the document is given whenever it was read.
  std::optional<QByteArray> Changes(bool clearModified, bool evenUnmodified = false);
  bool LoadFailed() const { return FLoadFailed; }
  // Asks, then copies the original over the translation (modified, not stored).
  void CopyOriginal();
  void SetRightToLeft(bool rightToLeft);
  void SetBackground(const QColor& color);
  void LoadInternationalStrings();
  // After a document is read into an editor (translation true for rvTr): the
  // window brings its pictures in.
  std::function<void(rv::TRichViewEdit& editor, bool translation)> AfterLoad;

  rv::TRVStyle rvsTr, rvsOriginal;
  rv::TRichViewEdit rvTr, rvOriginal;
  rv::TRichViewEditWidget* rvTrView = nullptr;
  rv::TRichViewEditWidget* rvOriginalView = nullptr;
  TTrStatusGroup* Status = nullptr;
  QToolButton* btnCopy = nullptr;
  QLabel* labTranslation = nullptr;
  QLabel* labOriginal = nullptr;

 private:
  QString FName;
  QString FCaption;
  bool FLoadFailed = false;
  // The language's reading direction, which a document read in keeps.
  bool FRightToLeft = false;
};

}  // namespace zeruzi
