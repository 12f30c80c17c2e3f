// wizard_frame.h
//
// The frame every import wizard shares: a large bold heading with the step
// text under it above the steps, and Previous, Next (the default button) and
// Cancel (which rejects the dialog) at the bottom right.
#pragma once

#include <QString>

class QDialog;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace zeruzi {

// Adds the heading and the (empty) step text to layout; returns the heading.
QLabel* AddWizardHeading(QDialog* dialog, QVBoxLayout* layout, const QString& heading, QLabel*& subTitle);
// Adds the three buttons, with their UI texts and object names, to layout.
void AddWizardButtons(QDialog* dialog, QVBoxLayout* layout, QPushButton*& previous, QPushButton*& next,
                      QPushButton*& cancel);

}  // namespace zeruzi
