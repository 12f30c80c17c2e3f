// tq_tr_duplicated_text.h
//
// The rules of Deal with Duplicated Text: where the translated text is taken
// from (titles, non-scrolling regions or index keywords, amber rows too or
// green only), which kinds of target receive it, and which targets count as
// untranslated. The target of the source's own kind cannot be chosen.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>

#include "translation/workspace/tr_duplicated_text.h"

namespace zeruzi {

class TfrmTrDuplicatedText : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmTrDuplicatedText(QWidget* parent = nullptr);

  void SetOptions(const TDupOptions& options);
  TDupOptions Options() const;
  // Enables the target box of every kind but the chosen source.
  void cbxSearchTitlesClick();

  QRadioButton *cbxSearchTitles, *cbxSearchNonscroll, *cbxSearchIndex;
  QCheckBox* xbxUsePartToo;
  QCheckBox *xbxApplyTitles, *xbxApplyNonscroll, *xbxApplyIndex, *xbxApplyHelpText, *xbxApplyStrings;
  QCheckBox *xbxApplyToTranslated, *xbxApplyToPartTranslated;
  QPushButton *btnOK, *btnCancel, *btnHelp;
};

}  // namespace zeruzi
