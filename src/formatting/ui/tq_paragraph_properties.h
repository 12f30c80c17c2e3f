// tq_paragraph_properties.h
//
// TfrmParagraphProperties: the layout, border and background of the paragraph
// style at the caret, with a live sample and the paragraph's direction. OK
// gives the edited style, which the command adds to the editor's own style
// table and applies to the selected paragraphs; the project's named styles
// are not touched. Values outside a field's range show at the nearest end and
// are taken so. The Tabs tab is the paragraph dialog's own tab-stop page, so
// both paragraph commands edit tab stops alike.
#pragma once

#include <QDialog>

#include <memory>
#include <optional>

#include "platform/richview/rvstyle.h"

class QCheckBox;
class QPushButton;

namespace zeruzi {

class TParagraphControls;
class TParagraphSample;
namespace fmt {
class TfrmRVPara;
}

class TfrmParagraphProperties : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmParagraphProperties(QWidget* parent = nullptr);
  ~TfrmParagraphProperties() override;

  TParagraphControls* pcParagraph;
  QCheckBox* xbxR2L;
  TParagraphSample* rvSample;
  QWidget* tsTabs;  // the tab stops of the style
  QPushButton *btnOK, *btnCancel;

  void Load(const rv::TParaInfo& style);
  // The loaded style with the dialog's values written over it.
  rv::TParaInfo Result() const;

 private:
  rv::TParaInfo FStyle;
  // Owns the handlers of the Tabs tab; only its tab-stop page is shown.
  std::unique_ptr<fmt::TfrmRVPara> FTabStops;
};

// Shows the dialog on style; the edited style on OK, nullopt on Cancel.
std::optional<rv::TParaInfo> EditParagraphProperties(const rv::TParaInfo& style, QWidget* owner);

}  // namespace zeruzi
