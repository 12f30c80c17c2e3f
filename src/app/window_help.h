// window_help.h
//
// How a window reaches its page of the program's help: F1 anywhere in the
// window and its Help button (when it has one) open the help at the window's
// page, the same page for both. Every window installs this once when it is
// built, naming its page by its form class name and, where it has one, its help
// id; a window whose page depends on what it shows (the tab in front) gives a
// function that answers at the moment of the request.
#pragma once

#include <QString>

#include <functional>

#include "app/program_help.h"

class QAbstractButton;
class QPushButton;
class QWidget;

namespace zeruzi {

using THelpTopicSource = std::function<THelpTopic()>;

// Connects F1 in window (and in every control of it) and helpButton's click to
// the program's help at the window's page. The button may be nullptr. When part
// gives a topic (the page of the tab in front, say), that page is opened, and
// the window's page where the help has none for it. A request the help cannot
// serve is reported as any help request the user makes is.
void InstallWindowHelp(QWidget* window, const THelpTopic& topic, QAbstractButton* helpButton = nullptr,
                       THelpTopicSource part = {});

// A Help button as the dialogs show it: the translated "&Help" (IDS_HELP),
// object name "btnHelp", never the default button.
QPushButton* NewHelpButton(QWidget* parent);

}  // namespace zeruzi
