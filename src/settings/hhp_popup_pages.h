// hhp_popup_pages.h
//
// The Popups tab's description of each popup style: one page per style with
// an example of how such a popup looks, its advantages and its drawbacks,
// and, on the flyover page, the preview of the current flyover theme (its
// arrow revealed to the theme's height, the box in the theme's colours, the
// shadow, and a sample text). The HTML Help options dialog shows the page of
// the style chosen.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

class QStackedWidget;

namespace zeruzi {

// How a popup of one style looks, drawn with a sample text.
class TPopupExample : public QWidget {
 public:
  enum class TKind { Html, WinHelp, Text };
  TPopupExample(TKind kind, QWidget* parent);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TKind kind_;
};

// The flyover preview: what UpdateFlyoverPreview read from the theme file.
class TFlyoverPreview : public QWidget {
 public:
  explicit TFlyoverPreview(QWidget* parent);
  QSize sizeHint() const override;

  QImage Arrow;             // the theme's arrow picture; a drawn arrow when empty
  bool ShowArrow = true;
  int ArrowHeight = 11;     // how much of the arrow shows above the box
  QColor Background = Qt::white, Border = Qt::white;
  bool ShowShadow = true;
  QString Title, Text;

  // Where the parts were drawn last, for the tests of what a person sees.
  QRect ArrowRect() const;
  QRect BoxRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The four pages, named tsHtmlPopups, tsWinHelpPopups, tsTextPopups and
// tsFlyoverPopups, in that order; preview receives the flyover page's preview.
QStackedWidget* BuildPopupStylePages(QWidget* parent, TFlyoverPreview*& preview);

}  // namespace zeruzi
