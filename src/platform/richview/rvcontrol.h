// rvcontrol.h
//
// Embedded controls: the base class every control a document can hold derives
// from, the registry that turns a stored class name and property bag back into
// a control, the placeholder kept for classes nobody registered (so that a
// save never drops them), and the generic classes the program registers under
// its own names. Controls are not widgets: the view draws them inline.
#pragma once

#include "platform/richview/rvprops.h"
#include "platform/richview/rvtypes.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>
#include <memory>

class QPainter;

namespace zeruzi::rv {

class TRVControl : public QObject {
 public:
  ~TRVControl() override;
  virtual QString ClassName() const = 0;

  int Left = 0, Top = 0, Width = 0, Height = 0;
  QString Hint, Caption;
  TColor Color = clBtnFace;
  int HelpContext = 0;
  bool Visible = true;
  Qt::CursorShape Cursor = Qt::ArrowCursor;
  // Stored properties the class does not know, kept in stream order.
  TStoredProperties Extra;

  std::function<void(TRVControl*)> OnClick, OnDblClick;
  std::function<void(TRVControl*, QObject* target, int x, int y)> OnEndDock;

  // Only values differing from the defaults, in the class's order.
  virtual void WriteProperties(TStoredProperties& out) const;
  // Called in stream order; names the class does not know go to Extra.
  virtual void ReadProperty(const QString& name, const TStoredValue& value);
  virtual void Paint(QPainter& p, const QRect& r) const;
  virtual QImage PrintImage() const;
  virtual Qt::CursorShape CursorAt(QPoint) const { return Cursor; }
  // A control that shows one picture the author places and sizes like a
  // picture (a page's picture) says so here and gives that picture. Its Width
  // and Height are the size it is shown at; the picture's own size and the
  // alternate text web pages give it come with it.
  virtual bool ShowsPicture() const { return false; }
  virtual QImage ShownPicture() const { return {}; }
  virtual QSize ShownPictureSize() const { return {}; }
  virtual QString AlternateText() const { return {}; }
  virtual void SetAlternateText(const QString&) {}
  // A copy made through the stored properties; event handlers are not copied
  // (the editors attach them again, as after a load).
  std::unique_ptr<TRVControl> Clone() const;

 protected:
  // Hands what a class builds after a load rather than stores (a label, an
  // arrow, a picture) to a copy made by Clone, so an undo or a paste shows
  // the control as it was.
  virtual void CopyBuiltLookTo(TRVControl& copy) const { (void)copy; }
  void WriteBaseProperties(TStoredProperties& out) const;
};

void ApplyStoredProperties(TRVControl& control, const TStoredProperties& bag);
TStoredProperties StoredPropertiesOf(const TRVControl& control);

// A control of a class nobody registered: its bag is written back unchanged.
class TRVUnknownControl : public TRVControl {
 public:
  explicit TRVUnknownControl(QString className) : FClassName(std::move(className)) {}
  QString ClassName() const override { return FClassName; }
  void WriteProperties(TStoredProperties& out) const override { out = Extra; }
  void ReadProperty(const QString& name, const TStoredValue& value) override;
  void Paint(QPainter& p, const QRect& r) const override;

 private:
  QString FClassName;
};

// The colour of the anchor picture tool buttons show.
inline const QColor kAnchorPictureColour{0x1F, 0x3A, 0x93};

// Generic control classes registered under the program's names (labels,
// edits, tool buttons, OLE placeholders). They know the common properties and
// keep everything else in Extra, in order.
class TRVGenericControl : public TRVControl {
 public:
  explicit TRVGenericControl(QString className) : FClassName(std::move(className)) {}
  QString ClassName() const override { return FClassName; }
  int ImageIndex = -1;
  bool Flat = true, Transparent = false, ShowHint = false;
  void WriteProperties(TStoredProperties& out) const override;
  void ReadProperty(const QString& name, const TStoredValue& value) override;
  void Paint(QPainter& p, const QRect& r) const override;

 private:
  QString FClassName;
};

using TStoredControlFactory = std::function<std::unique_ptr<TRVControl>(const TStoredProperties&)>;
void RegisterStoredClass(const QString& name, TStoredControlFactory factory);
bool IsStoredClassRegistered(const QString& name);
// Unregistered names give a TRVUnknownControl holding the bag.
std::unique_ptr<TRVControl> CreateStoredControl(const QString& name, const TStoredProperties& props);
// Registers TLabel, TElLabel, TEdit, TRzToolButton, TOleContainer as generic
// classes and TElGraphicButton as a reader that yields a TRzToolButton.
void RegisterGenericControlClasses();

QString CursorToIdent(Qt::CursorShape cursor);
Qt::CursorShape IdentToCursor(const QString& ident);

enum TRVControlAction {
  rvcaAfterRVFLoad, rvcaBeforeRVFSave, rvcaAfterRVFSave, rvcaDestroy, rvcaMoveToUndoList,
  rvcaMoveFromUndoList, rvcaDestroyInUndoList
};

}  // namespace zeruzi::rv
