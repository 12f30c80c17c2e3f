// page_background.cpp
#include "mainwindow/page_background.h"

#include "app/diagnostic_log.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_main_road.h"
#include "pageprops/ui/tq_main_props.h"
#include "pages/page_editor_core.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

#include <stdexcept>

namespace zeruzi {

TPageBackgroundCommand::TPageBackgroundCommand(QObject* parent, std::function<void(rv::TCustomRichViewEdit&)> chosen)
    : rv::TrvActionBackground(parent), FChosen(std::move(chosen)) {}

bool TPageBackgroundCommand::ExecuteTarget(rv::TCustomRichViewEdit* edit) {
  if (!edit) return false;
  const rv::TColor before = edit->Color;
  if (!rv::TrvActionBackground::ExecuteTarget(edit)) return false;
  // Only a colour chosen is the page's: margins or a picture alone leave its colour as it was.
  if (FChosen && edit->Color != before) FChosen(*edit);
  return true;
}

bool KeepPageBackColour(Tdm& dm, const rv::TCustomRichViewEdit& body) {
  // Stored colours keep red in the low byte, as the editor's own do; a system
  // colour or none (the default background) is no colour of the page's own.
  const rv::TColor colour = body.Color;
  const bool own = (colour & 0xFF000000u) == 0 && colour != rv::clNone;
  const QString override = own ? QStringLiteral("Yes") : QStringLiteral("No");
  const QString stored = own ? QString::number(colour) : dm.GetPageProperty(PageProp::BackColor);
  if (dm.GetPageProperty(PageProp::OverrideBackColor) == override && dm.GetPageProperty(PageProp::BackColor) == stored)
    return false;
  dm.SetPageProjectProperty(PageProp::OverrideBackColor, override);
  if (own) dm.SetPageProjectProperty(PageProp::BackColor, stored);
  return true;
}

void TfrmMain::PageBackColourChosen(rv::TCustomRichViewEdit& edit) {
  try {
    if (!dm || !PageEditors || &edit != &PageEditors->rvScroll || !PageEditors->Core) return;
    if (!KeepPageBackColour(*dm, edit)) return;
    PageEditors->Core->ForcePagePropertiesToBeSaved();
    if (frmMainProps) frmMainProps->ShowPageBackColour();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("PageBackColourChosen exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zeruzi
