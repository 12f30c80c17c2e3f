// stored_control_classes.h
//
// Every control class a stored page may name must be known before the first
// document is read. The rich-text layer's class registry is the one registry:
// this adds the page storage's classes (pictures with hotspots, condition and
// expandable-paragraph markers, the generic labels, edits and buttons) and the
// main window's macro button and control panel to it. Start-up calls it once.
#pragma once

#include <QStringList>

namespace zeruzi {

void RegisterStoredControlClasses();

// The class names a page document may hold, in the order the registration
// lists them (TorvButton appears twice there and once here).
QStringList StoredControlClassNames();

}  // namespace zeruzi
