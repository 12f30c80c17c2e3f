// edit_field_menu.cpp
#include "app/edit_field_menu.h"

#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace zeruzi {

namespace {

QPointer<QMenu>& SharedMenu() {
  static QPointer<QMenu> menu;
  return menu;
}

// Qt's own menu of the field, for a field used before the shared one exists.
QMenu* StandardMenu(QWidget* field) {
  if (auto* line = qobject_cast<QLineEdit*>(field)) return line->createStandardContextMenu();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) return plain->createStandardContextMenu();
  if (auto* text = qobject_cast<QTextEdit*>(field)) return text->createStandardContextMenu();
  return nullptr;
}

QPointer<QWidget>& Target() {
  static QPointer<QWidget> target;
  return target;
}

}  // namespace

void SetEditFieldMenu(QMenu* menu) { SharedMenu() = menu; }

QWidget* EditFieldMenuTarget() { return Target().data(); }

bool ShowEditFieldMenu(QWidget* field, const QPoint& globalPos) {
  QMenu* shared = EditFieldMenu();
  if (!shared || !field) return false;
  field->setFocus(Qt::PopupFocusReason);
  // The command chosen runs before exec returns; it acts on this field,
  // whichever window the system takes to be the active one meanwhile.
  const QPointer<QWidget> before = Target();
  Target() = field;
  shared->exec(globalPos);
  Target() = before;
  return true;
}

QMenu* EditFieldMenu() { return SharedMenu().data(); }

void UseEditFieldMenu(QWidget* field) {
  if (!field) return;
  field->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(field, &QWidget::customContextMenuRequested, field, [field](const QPoint& at) {
    if (ShowEditFieldMenu(field, field->mapToGlobal(at))) return;
    field->setFocus(Qt::PopupFocusReason);
    if (QMenu* standard = StandardMenu(field)) {
      standard->exec(field->mapToGlobal(at));
      delete standard;
    }
  });
}

}  // namespace zeruzi
