// edit_field_menu.h
//
// The shared menu of the program's edit fields: Cut, Copy, Paste, Paste as
// Plain Text and Select All, acting on the control that has the focus. The
// main window makes it once and hands it over here; the fields of the main
// window and of the dialogs that use it ask for it here, so a dialog needs
// nothing of the main window. A field asked for before the menu exists (or
// after it is gone) keeps the menu Qt gives it.
#pragma once

class QMenu;
class QPoint;
class QWidget;

namespace zeruzi {

void SetEditFieldMenu(QMenu* menu);
QMenu* EditFieldMenu();
// A right-click in field puts the focus there and opens the shared menu.
void UseEditFieldMenu(QWidget* field);
// Opens the shared menu for field at a global position (a field that handles
// its own right-click calls this); false when there is no shared menu.
bool ShowEditFieldMenu(QWidget* field, const QPoint& globalPos);
// The field the shared menu is open for (its commands act on it); nullptr
// while the menu is not open.
QWidget* EditFieldMenuTarget();

}  // namespace zeruzi
