// colour_button.h
//
// The colour edits of the settings dialogs: a button that shows a colour
// number (red in the low byte, blue in the high byte, as the project stores
// colours) and picks another through the colour dialog of the modal seam.
// Picked() fires only for a colour the user chose, not for SetColour.
#pragma once

#include <QColor>
#include <QPushButton>

namespace zeruzi {

QColor ColourFromNumber(int number);
int NumberFromColour(const QColor& colour);

class TColourButton : public QPushButton {
  Q_OBJECT
 public:
  explicit TColourButton(const char* name, QWidget* parent = nullptr);
  int Colour() const { return FColour; }
  bool HasColour() const { return FHasColour; }
  void SetColour(int number);
  void ClearColour();
  // Opens the colour dialog; true when a colour was chosen.
  bool Pick();

 signals:
  void Picked(int number);

 private:
  int FColour = 0;
  bool FHasColour = false;
};

}  // namespace zeruzi
