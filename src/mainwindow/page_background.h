// page_background.h
//
// The window's background command on the page editors. The dialog changes
// the editor's background; on a page's body the colour chosen is also the
// page's own background colour, so it is kept in the page's properties (the
// colour Page Properties shows, the compiled page uses and the editor takes
// when the page loads again), not only on the editor until the page is left.
#pragma once

#include <functional>

#include "platform/richview/actions/rvactions.h"

namespace zeruzi {

class Tdm;

class TPageBackgroundCommand : public rv::TrvActionBackground {
 public:
  // chosen runs after the dialog changed the editor's colour (not on Cancel).
  TPageBackgroundCommand(QObject* parent, std::function<void(rv::TCustomRichViewEdit&)> chosen);
  bool ExecuteTarget(rv::TCustomRichViewEdit* edit) override;

 private:
  std::function<void(rv::TCustomRichViewEdit&)> FChosen;
};

// The body editor's background colour as the loaded page's background
// colour: an override of the project's colour, or none when the default
// background was chosen. False when nothing changed.
bool KeepPageBackColour(Tdm& dm, const rv::TCustomRichViewEdit& body);

}  // namespace zeruzi
