// tq_main_road.h
//
// The page editors of the main window and what connects them: the
// non-scrolling editor rvNonscroll and the body editor rvScroll with their
// widgets in pnlPopupContainer and pnlRvScrollContainer, the page core that
// loads and saves the page selected in the navigation trees, and the hooks of
// the trees and of Save All that reach it. TfrmMain creates one as a child and
// reaches it through TfrmMain::PageEditors.
#pragma once

#include <QObject>

#include <memory>

#include "pages/master_styles.h"
#include "pages/page_editor_core.h"
#include "platform/richview/richviewedit.h"

namespace zeruzi {

namespace rv {
class TRichViewEditWidget;
}

class TfrmMain;

class TPageEditors : public QObject {
 public:
  explicit TPageEditors(TfrmMain& window);
  ~TPageEditors() override;

  rv::TRichViewEdit rvNonscroll, rvScroll;
  rv::TRichViewEditWidget* rvNonscrollView = nullptr;  // a child of pnlPopupContainer
  rv::TRichViewEditWidget* rvScrollView = nullptr;     // a child of pnlRvScrollContainer
  TPageWindow Window;
  std::unique_ptr<TPageEditorCore> Core;
  // The project's master styles; rebuilt when a project opens.
  TMasterStyleSet MasterStyles;

  // The page in the editors holds a change not yet saved.
  bool Modified() const;
  // The page or popup on screen is left: saved, or its change dropped, as the
  // user answers; false when the user chose Cancel or the save failed.
  // The tree asks twice while its focus moves (the selection cleared, then
  // set): a change dropped with No is not asked about again.
  bool SaveBeforeLeaving();
  // Empties both editors (the window closes; nothing is saved).
  void ClearAll();
  // A contents page was renamed: the first occurrence of the old title in its
  // non-scrolling region (any case) becomes the new title, in the editor
  // shown and in the stored page. A page that cannot be edited keeps its region.
  void ReplaceNonscrollTitle(int pageId, const QString& oldTitle, const QString& newTitle);

 private:
  void FillPageWindow();
  void ConnectNavigation();
  void ConnectProjectCommands();
  void ConnectDataModule();

  TfrmMain& FWindow;
};

}  // namespace zeruzi
