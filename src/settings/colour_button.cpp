// colour_button.cpp
#include "settings/colour_button.h"

#include "platform/ui/modal.h"

namespace zeruzi {

// Converts between packed colour numbers and QColor, and keeps a button's caption and background
// in step with its number. Pick goes through SetColour before it emits, so a receiver already sees
// the new state.
QColor ColourFromNumber(int number) { return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF); }

int NumberFromColour(const QColor& colour) { return colour.red() | (colour.green() << 8) | (colour.blue() << 16); }

TColourButton::TColourButton(const char* name, QWidget* parent) : QPushButton(parent) {
  setObjectName(QLatin1String(name));
  setMinimumWidth(80);
  connect(this, &QPushButton::clicked, this, [this] { Pick(); });
}

void TColourButton::SetColour(int number) {
  FColour = number;
  FHasColour = true;
  const QColor c = ColourFromNumber(number);
  setText(c.name().toUpper());
  setStyleSheet(QStringLiteral("background-color: %1").arg(c.name()));
}

// FColour keeps its last number, so a later Pick starts from that colour; HasColour tells whether
// the number counts.
void TColourButton::ClearColour() {
  FHasColour = false;
  setText(QString());
  setStyleSheet(QString());
}

bool TColourButton::Pick() {
  TDialogRequest request;
  request.kind = TDialogKind::Color;
  request.formName = objectName();
  request.initialPath = ColourFromNumber(FColour).name();
  request.owner = this;
  const TDialogAnswer answer = RunDialog(request);
  const QColor chosen(answer.text);
  // A cancelled dialog or unreadable colour text changes nothing and emits nothing.
  if (answer.result != mrOk || !chosen.isValid()) return false;
  SetColour(NumberFromColour(chosen));
  emit Picked(FColour);
  return true;
}

}  // namespace zeruzi
