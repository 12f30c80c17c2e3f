// orv_controls.h
//
// The two control classes of the program's own that page documents hold: the
// macro button TorvButton (a caption and the WinHelp macro it runs) and the
// HTML Help control panel TorvButtonPanel (the kind of control, its command
// and button values and its HTML lines). Both are document controls drawn by
// the editor, not widgets. RegisterOrvControlClasses adds them to the rich-text
// layer's one class registry, so stored pages naming them load.
#pragma once

#include <QStringList>

#include "platform/richview/rvcontrol.h"

namespace zeruzi {

class TorvButton : public rv::TRVControl {
 public:
  QString ClassName() const override { return QStringLiteral("TorvButton"); }
  QString Macro;
  void WriteProperties(rv::TStoredProperties& out) const override;
  void ReadProperty(const QString& name, const rv::TStoredValue& value) override;
  void Paint(QPainter& p, const QRect& r) const override;
};

class TorvButtonPanel : public rv::TRVControl {
 public:
  QString ClassName() const override { return QStringLiteral("TorvButtonPanel"); }
  QString Macro, HHType, CommandValue, ButtonValue;
  QStringList Lines;
  rv::TColor FontColor = rv::clBlack;  // the caption's colour
  void WriteProperties(rv::TStoredProperties& out) const override;
  void ReadProperty(const QString& name, const rv::TStoredValue& value) override;
  void Paint(QPainter& p, const QRect& r) const override;
};

// Registers TorvButton and TorvButtonPanel; registering twice changes nothing.
void RegisterOrvControlClasses();

}  // namespace zeruzi
