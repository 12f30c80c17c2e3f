// page_controls.h
//
// The marker controls page documents carry besides page images: the condition
// marker (where conditional text begins or ends) and the expandable-paragraph
// marker, both a small panel with a fat arrow and a label; the arrow shape
// they draw; and the one registration of every control class a stored page
// may name. Markers store only their panel properties: their look is rebuilt
// from the project's tables after every load (RebuildConditionMarker).
#pragma once

#include "pages/jv_xshape.h"
#include "platform/richview/rvcontrol.h"

#include <QFont>
#include <QImage>

namespace zeruzi {

// Common body of both markers: panel properties, the arrow and the label.
class TMarkerPanel : public rv::TRVControl {
 public:
  TMarkerPanel();
  TjvXShape Arrow;
  QString LabelText = QStringLiteral("Test");
  int LabelLeft = 18, LabelTop = 2;
  rv::TColor LabelColor = rv::clBlack;
  QString BevelOuter = QStringLiteral("bvNone");

  void WriteProperties(rv::TStoredProperties& out) const override;
  void ReadProperty(const QString& name, const rv::TStoredValue& value) override;
  void Paint(QPainter& p, const QRect& r) const override;
  int LabelWidth() const;

 protected:
  void CopyBuiltLookTo(rv::TRVControl& copy) const override;
};

class TCondition : public TMarkerPanel {
 public:
  TCondition();
  QString ClassName() const override { return QStringLiteral("TCondition"); }
  // 13 x 13 at (3, 3): included or excluded; null on an end marker.
  QImage imgInclude;
  bool IsBegin() const { return Hint == QLatin1String("IF"); }
  void Paint(QPainter& p, const QRect& r) const override;

 protected:
  void CopyBuiltLookTo(rv::TRVControl& copy) const override;
};

class TExpandablePara : public TMarkerPanel {
 public:
  TExpandablePara();
  QString ClassName() const override { return QStringLiteral("TExpandablePara"); }
};

// What the rebuild of a condition marker needs of the Conditions row it names.
struct TConditionLook {
  bool Found = false;
  QString Name;
  rv::TColor Color = rv::clWhite, FontColor = rv::clBlack;
  bool Use = true;
};

// Rebuilds the label, arrow and include image of a loaded marker from its
// condition row; ifText and endIfText are the UI texts of the two words.
void RebuildConditionMarker(TCondition& marker, const TConditionLook& look, const QString& ifText,
                            const QString& endIfText, const QImage& includeImage, const QImage& excludeImage);

// Builds the label and arrow of an expandable-paragraph marker: caption is
// the UI text of the begin or end words, the Links row number is the
// marker's Caption.
void RebuildExpandableMarker(TExpandablePara& marker, bool begin, const QString& caption);

// Registers every control class a page document may name, once at start-up:
// page images, both markers, and the generic classes of the rich-text layer
// (labels, edits, tool buttons, converted graphic buttons, OLE placeholders).
// The macro button classes register themselves from the main window.
void RegisterPageControlClasses();

}  // namespace zeruzi
