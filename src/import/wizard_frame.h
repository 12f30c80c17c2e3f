// wizard_frame.h
//
// The frame every import wizard shares: a large bold heading with the step
// text under it above the steps, and Previous, Next (the default button) and
// Cancel (which rejects the dialog) at the bottom right. A wizard whose
// steps differ in size stays on the screen as it grows: its buttons never
// end up below the screen's edge.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

#include "app/program_help.h"

class QDialog;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace zeruzi {

// Adds the heading and the (empty) step text to layout; returns the heading.
QLabel* AddWizardHeading(QDialog* dialog, QVBoxLayout* layout, const QString& heading, QLabel*& subTitle);
// Adds the three buttons, with their UI texts and object names, to layout.
// The Help button goes first and opens the program's help at the wizard's page.
void AddWizardButtons(QDialog* dialog, QVBoxLayout* layout, QPushButton*& previous, QPushButton*& next,
                      QPushButton*& cancel, const THelpTopic& help);

// Where a wizard at current (its inner geometry) goes for a step that wants
// the size wanted, on a screen whose free area is available, with frame the
// window's frame around it: the size kept within the free area, the place
// kept where it is unless the frame would leave the free area, then moved
// back just inside it.
QRect WizardStepGeometry(const QRect& current, QSize wanted, const QRect& available, const QMargins& frame);
// Resizes dialog for a step as WizardStepGeometry says, on the screen it is on.
void ResizeWizardStep(QDialog* dialog, QSize wanted);

}  // namespace zeruzi
