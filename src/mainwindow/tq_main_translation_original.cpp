// tq_main_translation_original.cpp
//
// The shortcut menus of the original editors beside a translated page:
// popTrOrig (the original body) and popTrOrigNS (its non-scrolling region).
// Copy is always there. While the page's original is locked against cascades
// (the padlock at the original title), the original is editable and the
// menus also offer Cut and Paste, which act on that editor with its own
// clipboard formats, as Ctrl+X and Ctrl+V do there; the save of the
// translated page then stores the edited original.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_main_translation_pages.h"
#include "platform/richview/view/rvwidget.h"

namespace zeruzi {

namespace {

struct TOriginalItem {
  const char* name;  // the body's item; the non-scrolling region's adds "NS"
  const char* key;
  const char* english;
  const char* hintKey;
  QKeySequence::StandardKey shortcut;
};

const TOriginalItem kOriginalItems[] = {
    {"popTrOrigCut", "IDS_CUT", "Cu&t", "IDS_CUT_HINT", QKeySequence::Cut},
    {"popTrOrigCopy", "IDS_COPY", "&Copy", "IDS_COPY_HINT", QKeySequence::Copy},
    {"popTrOrigPaste", "IDS_PASTE", "Paste", "IDS_PASTE_HINT", QKeySequence::Paste},
};

// "Caption|Long hint": the part after the bar is what the status bar shows.
QString LongHint(const QString& hint) {
  const qsizetype bar = hint.indexOf(u'|');
  return bar < 0 ? hint : hint.mid(bar + 1);
}

}  // namespace

void TTrPageViews::BuildOriginalMenus() {
  const struct {
    QMenu** menu;
    const char* name;
    rv::TRichViewEditWidget* view;
    const char* suffix;
  } menus[] = {{&popTrOrig, "popTrOrig", rvTrOriginalView, ""}, {&popTrOrigNS, "popTrOrigNS", rvTrOriginalNonscrollView, "NS"}};
  for (const auto& m : menus) {
    auto* menu = new QMenu(&FWindow);
    menu->setObjectName(QString::fromLatin1(m.name));
    rv::TRichViewEditWidget* view = m.view;
    const bool body = view == rvTrOriginalView;
    for (const TOriginalItem& entry : kOriginalItems) {
      // The key is only shown (after the tab): in the editor the window's
      // Edit commands own Ctrl+X, Ctrl+C and Ctrl+V and act there too.
      QAction* action =
          menu->addAction(GetUITextOrDefault(QString::fromLatin1(entry.key), QString::fromUtf8(entry.english)) +
                          u'\t' + QKeySequence(entry.shortcut).toString(QKeySequence::NativeText));
      const QString name = QString::fromLatin1(entry.name) + QString::fromLatin1(m.suffix);
      action->setObjectName(name);
      action->setStatusTip(LongHint(GetUITextOrDefault(QString::fromLatin1(entry.hintKey), QString())));
      const QString handler = name + QStringLiteral("Click");
      connect(action, &QAction::triggered, this, [this, view, body, handler, entry] {
        try {
          const QString item = QString::fromLatin1(entry.name);
          if (item == u"popTrOrigCopy") {
            if (view->Editor().SelectionExists()) view->Copy();
          } else if (!view->Editor().ReadOnly && Core->OriginalLocked) {
            const bool changed = item == u"popTrOrigPaste" ? view->Paste()
                                                           : view->Editor().SelectionExists() && view->CutDef();
            if (changed) view->Editor().Modified = true;
          }
          view->SyncCaretFromModel();
          view->viewport()->update();
        } catch (const std::exception& e) {
          // The non-scrolling region's items keep their errors to themselves.
          if (body) MainLog().LogError(handler + QStringLiteral(" exception: ") + QString::fromUtf8(e.what()));
        }
      });
    }
    *m.menu = menu;
    view->PopupMenu = menu;
    view->OnContextPopup = [this, menu](rv::TRichViewEditWidget* sender, QPoint, bool& handled) {
      popTrOrigPopup(sender, menu);
      handled = false;  // the widget shows the menu
    };
  }
}

void TTrPageViews::popTrOrigPopup(rv::TRichViewEditWidget* view, QMenu* menu) {
  try {
    const bool editable = !view->Editor().ReadOnly && Core->OriginalLocked;
    const bool selected = view->Editor().SelectionExists();
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    const bool pasteable = clipboard && !clipboard->formats().isEmpty();
    for (QAction* action : menu->actions()) {
      const QString name = action->objectName();
      if (name.startsWith(u"popTrOrigCopy")) {
        action->setEnabled(selected);
      } else if (name.startsWith(u"popTrOrigCut")) {
        action->setVisible(editable);
        action->setEnabled(editable && selected);
      } else if (name.startsWith(u"popTrOrigPaste")) {
        action->setVisible(editable);
        action->setEnabled(editable && pasteable);
      }
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("popTrRvPopup exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zeruzi
