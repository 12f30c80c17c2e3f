// rv_widgets.h
//
// Small builders the formatting dialogs make their controls with: each
// control gets the object name the dialog's logic and tests find it by;
// check boxes that can be grayed and radio groups that can have no choice
// (both mean "undetermined").
#pragma once

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include <initializer_list>

#include "formatdialogs/ui/rv_base_form.h"

namespace zeruzi::fmt {

template <class T, class... Args>
T* Named(QWidget* parent, const char* name, Args&&... args) {
  auto* w = new T(std::forward<Args>(args)..., parent);
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

inline TRVSpinEdit* NamedSpin(QWidget* parent, const char* name, double minimum, double maximum,
                              bool fractions = false) {
  auto* w = new TRVSpinEdit(minimum, maximum, fractions, parent);
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// A caption whose "&" marks the accelerator that moves to buddy.
inline QLabel* BuddyLabel(const QString& caption, QWidget* buddy) {
  auto* label = new QLabel(caption);
  label->setBuddy(buddy);
  return label;
}

// Four spin edits seTop, seBottom, seLeft and seRight in box, top and bottom
// in the left column, left and right in the right one, and below them the
// check box under (which box owns); captions are the message numbers. The
// rows start at firstRow of the box's grid, leaving room for headings above.
struct TSideEdits {
  TRVSpinEdit *Top, *Bottom, *Left, *Right;
};
inline TSideEdits SideEdits(QWidget* box, double minimum, double maximum, int top, int bottom, int left, int right,
                            QWidget* under, int firstRow = 0) {
  TSideEdits e{NamedSpin(box, "seTop", minimum, maximum), NamedSpin(box, "seBottom", minimum, maximum),
               NamedSpin(box, "seLeft", minimum, maximum), NamedSpin(box, "seRight", minimum, maximum)};
  auto* grid = new QGridLayout(box);
  const struct {
    TRVSpinEdit* edit;
    int caption, row, column;
  } places[] = {{e.Top, top, 0, 0}, {e.Bottom, bottom, 1, 0}, {e.Left, left, 0, 2}, {e.Right, right, 1, 2}};
  for (const auto& p : places) {
    grid->addWidget(BuddyLabel(Msg(p.caption), p.edit), firstRow + p.row, p.column);
    grid->addWidget(p.edit, firstRow + p.row, p.column + 1);
  }
  grid->addWidget(under, firstRow + 2, 0, 1, 4);
  return e;
}

// A value edit with its unit list ("percent", "pixels") beside it.
inline QWidget* WidthRow(TRVSpinEdit* edit, QComboBox* unit) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(edit);
  layout->addWidget(unit);
  unit->addItems({Msg(216), Msg(217)});
  return row;
}

inline QCheckBox* Tristate(QWidget* parent, const char* name, const QString& caption) {
  auto* box = Named<QCheckBox>(parent, name, caption);
  box->setTristate(true);
  box->setCheckState(Qt::PartiallyChecked);
  // A click moves between checked and unchecked; grayed is only shown.
  QObject::connect(box, &QCheckBox::clicked, box, [box] {
    if (box->checkState() == Qt::PartiallyChecked) box->setCheckState(Qt::Checked);
  });
  return box;
}

inline void SetTristate(QCheckBox* box, bool valid, bool on) {
  box->setCheckState(!valid ? Qt::PartiallyChecked : on ? Qt::Checked : Qt::Unchecked);
}

inline QButtonGroup* Group(QObject* owner, std::initializer_list<QAbstractButton*> buttons) {
  auto* group = new QButtonGroup(owner);
  int id = 0;
  for (QAbstractButton* b : buttons) group->addButton(b, id++);
  return group;
}

// No button of the group checked.
inline void ClearGroup(QButtonGroup* group) {
  group->setExclusive(false);
  for (QAbstractButton* b : group->buttons()) b->setChecked(false);
  group->setExclusive(true);
}

}  // namespace zeruzi::fmt
