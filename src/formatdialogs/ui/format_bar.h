// format_bar.h
//
// The formatting bar of a rich-text editor inside a dialog (the Office
// import's markers step, the variables manager): the font and its size, bold,
// italic and underline, left, centred and right alignment, numbering and
// bullets, and the text's background and text colours. Each button runs the
// rich-text layer's own command on the document, so each change is one
// undoable step there; the buttons show the caret's formatting. A font that
// is not installed is refused with a beep.
#pragma once

#include <QToolBar>

#include <vector>

class QComboBox;
class QToolButton;

namespace zeruzi {

namespace rv {
class TRichViewEdit;
class TRichViewEditWidget;
class TrvAction;
}  // namespace rv

class TFormatBar : public QToolBar {
 public:
  TFormatBar(rv::TRichViewEdit& edit, rv::TRichViewEditWidget& view, QWidget* parent);

  QComboBox *cmbFont, *cmbSizes;
  QToolButton *btnBold, *btnItalic, *btnUnderline, *btnAlignLeft, *btnAlignCenter, *btnAlignRight, *btnNumbering,
      *btnBullets, *btnBackColor, *btnTextColor;

  // The buttons' checked states and the font boxes from the caret's formatting.
  void Refresh();

 private:
  QToolButton* Button(rv::TrvAction* command, const char* name, const QString& tip);
  void Run(rv::TrvAction* command);
  void ApplyFont(const QString& family, int size);
  void ChooseColor(bool background);

  rv::TRichViewEdit& FEdit;
  rv::TRichViewEditWidget& FView;
  std::vector<rv::TrvAction*> FCommands;
};

}  // namespace zeruzi
