// tq_tr_status_group.h
//
// The red, amber and green buttons of one translated part: exactly one is
// down, the others drawn flat. A click reports the status chosen; showing a
// stored value outside 0..2 leaves the group as it was.
#pragma once

#include <QIcon>
#include <QWidget>

#include <functional>

class QToolButton;

namespace zeruzi {

// The picture of a status: a red, amber or green dot (grey otherwise).
QIcon TrStatusIcon(int status);
// The status word of the UI language.
QString TrStatusWord(int status);

class TTrStatusGroup : public QWidget {
  Q_OBJECT
 public:
  // The buttons are named prefix + "Red", "Amber", "Green".
  TTrStatusGroup(const QString& prefix, QWidget* parent = nullptr);
  void Show(int status);
  int Shown() const { return FShown; }
  void LoadInternationalStrings();
  std::function<void(int status)> OnClick;
  QToolButton* btnRed = nullptr;
  QToolButton* btnAmber = nullptr;
  QToolButton* btnGreen = nullptr;

 private:
  int FShown = 0;
};

}  // namespace zeruzi
