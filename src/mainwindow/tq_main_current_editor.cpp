// tq_main_current_editor.cpp
//
// Which editor the author works in. rvCurrent is the page editor (the
// non-scrolling region or the body) that last received the focus; it starts
// as the body and is never cleared, so commands run from a menu or a toolbar
// box, which take the focus away from the page, still know where to act.
// rvTrCurrent is the same for the translation workspace, which sets it when
// one of its editors receives the focus. ActiveTabEditor picks between the
// two by the main tab, as the Format commands do.
#include "mainwindow/tq_main.h"

#include <QTabWidget>

#include "mainwindow/tq_main_road.h"
#include "mainwindow/tq_main_translation_pages.h"
#include "platform/richview/view/rvwidget.h"

namespace zeruzi {

rv::TRichViewEditWidget* TfrmMain::rvCurrent() const {
  if (!PageEditors) return nullptr;
  if (FLastPageEditor == PageEditors->rvNonscrollView) return PageEditors->rvNonscrollView;
  return PageEditors->rvScrollView;
}

void TfrmMain::SetRvCurrent(rv::TRichViewEditWidget* view) {
  if (!PageEditors || (view != PageEditors->rvScrollView && view != PageEditors->rvNonscrollView)) return;
  FLastPageEditor = view;
}

rv::TRichViewEditWidget* TfrmMain::rvTrCurrent() const { return qobject_cast<rv::TRichViewEditWidget*>(FTrCurrent.data()); }

void TfrmMain::SetRvTrCurrent(rv::TRichViewEditWidget* view) { FTrCurrent = view; }

rv::TRichViewEditWidget* TfrmMain::ActiveTabEditor() const {
  if (pcMain->currentWidget() == tsContentsTopics) return rvCurrent();
  if (pcMain->currentWidget() == tsTranslations) return rvTrCurrent();
  return nullptr;
}

rv::TRichViewEditWidget* TfrmMain::FormatBarEditor() const {
  if (pcMain->currentWidget() == tsTranslations && TrPages)
    return rvTrCurrent() ? rvTrCurrent() : TrPages->rvTrScrollView;
  return rvCurrent();
}

}  // namespace zeruzi
