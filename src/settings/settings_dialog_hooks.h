// settings_dialog_hooks.h
//
// What the settings dialogs ask of forms other parts of the program own: the
// link dialog used as a topic picker, the flyover theme editor, and the page
// editors' background colours. The main window's wiring fills them; an empty
// hook leaves the field or the preview as it was.
#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace zeruzi {

struct TSettingsDialogHooks {
  // TfrmEditLink as a topic picker; caption empty keeps its own. The link target on OK.
  std::function<std::optional<QString>(const QString& caption, QWidget* owner)> PickTopic;
  // TfrmFlyoverPopups, shown modally.
  std::function<void(QWidget* owner)> ShowFlyoverThemes;
  // SetEditorBackgroundColors: the page editors take items 28 and 29.
  std::function<void()> ApplyEditorBackgroundColours;
};

}  // namespace zeruzi
