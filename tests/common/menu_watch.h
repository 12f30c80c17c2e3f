// menu_watch.h
//
// What a right-click opens, as a person sees it: every menu that shows while
// a watch lives is noted with the items it offers, and closed again once the
// event loop runs, so a menu run modally returns as well. RightClick sends
// the click the way the window system delivers it (the context-menu request
// to the widget under the pointer) and reports the menus it opened.
#pragma once

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QTest>

namespace zeruzi::test {

struct TShownMenu {
  QString name;
  QStringList items;  // the object names of the visible items
};

class TMenuWatch : public QObject {
 public:
  TMenuWatch() { qApp->installEventFilter(this); }
  ~TMenuWatch() override {
    qApp->removeEventFilter(this);
    for (const QPointer<QMenu>& menu : FOpen)
      if (menu) menu->close();
  }
  const QList<TShownMenu>& Shown() const { return FShown; }
  void Clear() { FShown.clear(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu) return false;
    TShownMenu shown{menu->objectName(), {}};
    for (QAction* action : menu->actions())
      if (action->isVisible() && !action->isSeparator()) shown.items << action->objectName();
    FShown << shown;
    FOpen << menu;
    QTimer::singleShot(0, menu, [menu] { menu->close(); });
    return false;
  }

 private:
  QList<TShownMenu> FShown;
  QList<QPointer<QMenu>> FOpen;
};

// The next menu that shows while a pick lives: the captions of its items
// (without "&" and shortcut) are noted, and the item captioned wanted is
// clicked with the mouse as soon as the menu is up (the menu is closed when
// it has no such item).
class TMenuPick : public QObject {
 public:
  explicit TMenuPick(QString wanted) : FWanted(std::move(wanted)) { qApp->installEventFilter(this); }
  ~TMenuPick() override { qApp->removeEventFilter(this); }
  QStringList offered;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* menu = event->type() == QEvent::Show ? qobject_cast<QMenu*>(watched) : nullptr;
    if (!menu || FDone) return false;
    FDone = true;
    QAction* pick = nullptr;
    for (QAction* action : menu->actions()) {
      if (!action->isVisible() || action->isSeparator()) continue;
      offered << action->text().section(u'\t', 0, 0).remove(u'&');
      if (offered.last() == FWanted) pick = action;
    }
    QPointer<QMenu> shown = menu;
    QTimer::singleShot(0, menu, [shown, pick] {
      if (!shown) return;
      if (pick) QTest::mouseClick(shown, Qt::LeftButton, {}, shown->actionGeometry(pick).center());
      else shown->close();
    });
    return false;
  }

 private:
  QString FWanted;
  bool FDone = false;
};

// Right-clicks at (in the viewport's coordinates of a scroll area, else the
// widget's own) and returns every menu that opened.
inline QList<TShownMenu> RightClick(QWidget* widget, QPoint at) {
  TMenuWatch watch;
  auto* area = qobject_cast<QAbstractScrollArea*>(widget);
  QWidget* target = area ? area->viewport() : widget;
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
  QApplication::sendEvent(target, &event);
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  return watch.Shown();
}

}  // namespace zeruzi::test
