// tq_hotspot_editor.cpp
//
// The paint box is a plain widget that paints the picture stretched to the
// zoomed size and the hotspot outlines scaled the same way; every mouse
// point is turned into picture pixels before the editing rules see it.
#include "editing/ui/tq_hotspot_editor.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStringListModel>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/edit_field_menu.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "editing/picture_hotspots.h"
#include "platform/ui/modal.h"

namespace zeruzi {

namespace {

// Both the key and the fallback are read as Latin-1, so fallbacks in this file must stay within
// that character set.
QString Text(const char* key, const char* fallback) {
  return GetUITextOrDefault(QString::fromLatin1(key), QString::fromLatin1(fallback));
}

// The first two are in picture pixels: the smallest side a newly drawn hotspot gets, and the reach
// of the resize zone at its bottom right corner. The zoom step is a number of pixels added to each
// side of the picture, not a percentage.
constexpr int kMinimumSide = 10, kCornerZone = 10, kDefaultPopupWidth = 250, kZoomStep = 10;

QLineEdit* ReadOnlyField(QWidget* parent, const char* name) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setReadOnly(true);
  return field;
}

}  // namespace

// The canvas holds no state of its own. It paints from the editor's picture, hotspots and mode,
// and passes mouse points on in canvas coordinates; the editor converts them, changes the state
// and asks for a repaint.
class THotSpotCanvas : public QWidget {
 public:
  explicit THotSpotCanvas(TfrmHotSpotEditor* editor) : QWidget(editor), FEditor(editor) {
    setObjectName(QStringLiteral("PB"));
    // Without tracking, Qt sends move events only while a button is down, and the cursor shape and
    // the X and Y labels would not follow a free mouse.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (!FEditor->FPicture.isNull()) p.drawImage(rect(), FEditor->FPicture);
    const QSize picture = FEditor->FPicture.size();
    // An empty picture has no hotspot area to draw, and the scale below would divide by zero.
    if (picture.isEmpty()) return;
    p.save();
    // From here the painter works in picture pixels, so hotspots draw themselves with their stored
    // coordinates at any zoom. The two factors are separate because zooming can change the
    // proportions.
    p.scale(double(width()) / picture.width(), double(height()) / picture.height());
    const THotSpots& spots = FEditor->FSpots;
    for (int i = 0; i < spots.Count(); ++i) {
      // The current hotspot is blue even when it is also under the resize handle, because that
      // test comes first; red marks a handle on another hotspot, black the rest.
      QPen pen(i == FEditor->FCurrent ? QColor(0, 0, 255) : i == FEditor->FHandle ? QColor(255, 0, 0) : Qt::black);
      // A cosmetic pen keeps its width in screen pixels, so outlines do not grow thicker or
      // thinner with the scale.
      pen.setCosmetic(true);
      pen.setWidth(i == FEditor->FCurrent ? 2 : 1);
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      spots.Items(i)->DrawShape(p);
    }
    // The scale ends here. The handles and the rubber band are placed through ToCanvas instead, so
    // their marks keep one size at every zoom.
    p.restore();
    // Handles of the current hotspot at its outline points.
    if (FEditor->FCurrent >= 0 && FEditor->FCurrent < spots.Count()) {
      const THotSpot& spot = *spots.Items(FEditor->FCurrent);
      const TPoints points = spot.GetPoints();
      // These two shapes get a mark at every third outline point, the others at each one. With 13
      // points the marks fall on indices 0, 3, 6, 9 and 12.
      const int step = spot.ShapeType() == stEllipse || spot.ShapeType() == stBox ? 3 : 1;
      p.setPen(Qt::black);
      p.setBrush(Qt::black);
      for (size_t i = 0; i < points.size(); i += size_t(step)) {
        const QPoint at = FEditor->ToCanvas(FloatPointToPoint(points[i]));
        p.drawRect(QRect(at - QPoint(2, 2), at + QPoint(2, 2)));
      }
    }
    if (FEditor->FMode == TfrmHotSpotEditor::TMode::Drawing) {
      QPen pen(Qt::black, 1, Qt::DotLine);
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      // FRubber is kept in picture pixels and converted here. It is built from its two corner
      // points, so bottomRight() gives back exactly the corner the mouse reached.
      p.drawRect(QRect(FEditor->ToCanvas(FEditor->FRubber.topLeft()), FEditor->ToCanvas(FEditor->FRubber.bottomRight())));
    }
  }
  void mousePressEvent(QMouseEvent* e) override { FEditor->CanvasPress(e->position().toPoint(), e->button()); }
  void mouseMoveEvent(QMouseEvent* e) override { FEditor->CanvasMove(e->position().toPoint()); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // Only the left button starts a drag, so the release of another button must not end one.
    if (e->button() == Qt::LeftButton) FEditor->CanvasRelease(e->position().toPoint());
  }

 private:
  TfrmHotSpotEditor* FEditor;
};

// The dialog works on its own hotspot list. The mouse goes through CanvasPress, CanvasMove and
// CanvasRelease, with FMode telling what a drag means, while the fields on the right belong to the
// hotspot at FCurrent. Those fields reach the hotspot only in CommitCurrent, which SelectHotSpot
// runs before the selection changes. FBoxChanged runs parallel to the hotspots and marks the boxes
// that btnOKClick has to rebuild.
TfrmHotSpotEditor::TfrmHotSpotEditor(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TfrmHotSpotEditor"));
  setWindowTitle(Text("IDS_IMAGE_PROPERTIES", "Image Properties"));

  const auto tool = [this](const char* name, const char* key, const char* fallback, const char* hintKey,
                           const char* hint, bool checkable) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(Text(key, fallback));
    // The zoom buttons pass no hint key, and the null test keeps that pointer from being turned
    // into text.
    if (hintKey) b->setToolTip(Text(hintKey, hint));
    b->setCheckable(checkable);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
  };
  btNormal = tool("btNormal", "IDS_SELECT", "Select", "IDS_CLICK_HOTSPOT", "Click on a HotSpot to select it", true);
  btRect = tool("btRect", "IDS_RECTANGLE", "Rectangle", "IDS_DRAW_SQUARE_HOTSPOT", "Draw a Rectangle HotSpot", true);
  btDelete = tool("btDelete", "IDS_DELETE", "Delete", "IDS_DELETE_HOTSPOT", "Delete the selected HotSpot", false);
  btZoomIn = tool("btZoomIn", "IDS_ZOOM_IN", "Zoom In", nullptr, nullptr, false);
  btZoomOut = tool("btZoomOut", "IDS_ZOOM_OUT", "Zoom Out", nullptr, nullptr, false);
  btNormal->setChecked(true);
  btDelete->setEnabled(false);
  // At most one tool down; a down tool can be clicked up again.
  connect(btNormal, &QToolButton::clicked, this, [this](bool down) {
    if (down) btRect->setChecked(false);
    // Changing the tool also drops a drag that has not been finished.
    FMode = TMode::Idle;
    PB->update();
  });
  connect(btRect, &QToolButton::clicked, this, [this](bool down) {
    if (down) btNormal->setChecked(false);
    FMode = TMode::Idle;
    // Drawing starts with nothing selected; the deselection also commits the fields of the hotspot
    // that was current.
    SelectHotSpot(-1);
  });
  connect(btDelete, &QToolButton::clicked, this, [this] { btDeleteClick(); });
  connect(btZoomIn, &QToolButton::clicked, this, [this] { btZoomInClick(); });
  connect(btZoomOut, &QToolButton::clicked, this, [this] { btZoomOutClick(); });

  PB = new THotSpotCanvas(this);
  sbPicture = new QScrollArea(this);
  // The scroll area does not resize its widget by default, so the size set in ApplyZoom stays in
  // force and scroll bars appear when it exceeds the view.
  sbPicture->setWidget(PB);
  sbPicture->setMinimumSize(360, 300);
  lbPozx = new QLabel(this);
  lbPozy = new QLabel(this);

  fldFilename = ReadOnlyField(this, "fldFilename");
  fldTotalHotspots = ReadOnlyField(this, "fldTotalHotspots");
  fldWidth = ReadOnlyField(this, "fldWidth");
  fldHeight = ReadOnlyField(this, "fldHeight");
  fldFileSize = ReadOnlyField(this, "fldFileSize");
  fldModified = ReadOnlyField(this, "fldModified");
  auto* props = new QGroupBox(Text("IDS_PROPERTIES", "Properties"), this);
  auto* propsForm = new QFormLayout(props);
  propsForm->addRow(Text("IDS_FILE_NAME", "File name") + u':', fldFilename);
  propsForm->addRow(Text("IDS_HOTSPOTS", "HotSpots") + u':', fldTotalHotspots);
  propsForm->addRow(Text("IDS_WIDTH", "Width") + u':', fldWidth);
  propsForm->addRow(Text("IDS_HEIGHT", "Height") + u':', fldHeight);
  propsForm->addRow(Text("IDS_FILE_SIZE", "File Size") + u':', fldFileSize);
  propsForm->addRow(Text("IDS_MODIFIED", "Modified") + u':', fldModified);

  fldJump = new QLineEdit(this);
  fldJump->setObjectName(QStringLiteral("fldJump"));
  UseEditFieldMenu(fldJump);
  fldType = new QComboBox(this);
  fldType->setObjectName(QStringLiteral("fldType"));
  // The order of the entries is the stored type: 0 Topic, 1 Popup, 2 Macro, 3 Internet, 4 Hint.
  // CommitCurrent saves the index, and other methods test for 0, 1 and 4, so entries must not be
  // reordered.
  fldType->addItems({Text("IDS_TOPIC", "Topic"), Text("IDS_POPUP", "Popup"), Text("IDS_MACRO", "Macro"),
                     Text("IDS_INTERNET", "Internet"), Text("IDS_HINT", "Hint")});
  connect(fldType, &QComboBox::currentIndexChanged, this, [this] {
    ShowTypeLabel();
    OfferTargets();
  });
  FTargetModel = new QStringListModel(this);
  FTargetCompleter = new QCompleter(FTargetModel, this);
  FTargetCompleter->setCaseSensitivity(Qt::CaseInsensitive);
  // The typed text may stand anywhere in a page name and in any case: "set" also finds "Printer
  // Settings".
  FTargetCompleter->setFilterMode(Qt::MatchContains);
  FTargetCompleter->setCompletionMode(QCompleter::PopupCompletion);
  fldJump->setCompleter(FTargetCompleter);
  // Installed after the completer's own filter, so this one sees a click first.
  FTargetCompleter->popup()->installEventFilter(this);
  fldBookmark = new QLineEdit(this);
  fldBookmark->setObjectName(QStringLiteral("fldBookmark"));
  fldPopupWidth = new QLineEdit(this);
  fldPopupWidth->setObjectName(QStringLiteral("fldPopupWidth"));
  fldL = ReadOnlyField(this, "fldL");
  fldT = ReadOnlyField(this, "fldT");
  fldW = ReadOnlyField(this, "fldW");
  fldH = ReadOnlyField(this, "fldH");
  labJumpTo = new QLabel(Text("IDS_LINK_TO", "Link To"), this);
  auto* selected = new QGroupBox(Text("IDS_SELECTED_HOTSPOT", "Selected HotSpot"), this);
  // ShowCurrent finds the group by this name to enable or disable it, so the two must be changed
  // together.
  selected->setObjectName(QStringLiteral("tsHS"));
  auto* selForm = new QFormLayout(selected);
  selForm->addRow(Text("IDS_HOTSPOT_TYPE", "Type of HotSpot"), fldType);
  selForm->addRow(labJumpTo, fldJump);
  selForm->addRow(WithoutAcceleratorMark(Text("IDS_BOOKMARK", "Anchor")), fldBookmark);
  selForm->addRow(Text("IDS_POPUP_WIDTH", "Popup Width"), fldPopupWidth);
  auto* coords = new QHBoxLayout;
  for (QLineEdit* f : {fldL, fldT, fldW, fldH}) {
    f->setMaximumWidth(56);
    coords->addWidget(f);
  }
  selForm->addRow(Text("IDS_COORDINATES", "Co-ordinates"), coords);
  selected->setEnabled(false);

  auto* buttons = new QDialogButtonBox(this);
  btnOK = buttons->addButton(Text("IDS_OK", "&OK"), QDialogButtonBox::AcceptRole);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  // Enter presses OK, which first commits the field being edited.
  btnOK->setDefault(true);
  btnCancel = buttons->addButton(Text("IDS_CANCEL", "&Cancel"), QDialogButtonBox::RejectRole);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  auto* btnHelp = NewHelpButton(this);
  buttons->addButton(btnHelp, QDialogButtonBox::HelpRole);
  InstallWindowHelp(this, {10172, QStringLiteral("TfrmHotSpotEditor")}, btnHelp);
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* tools = new QHBoxLayout;
  for (QToolButton* b : {btNormal, btRect, btDelete, btZoomIn, btZoomOut}) tools->addWidget(b);
  tools->addStretch();
  tools->addWidget(lbPozx);
  tools->addWidget(lbPozy);
  auto* left = new QVBoxLayout;
  left->addLayout(tools);
  left->addWidget(sbPicture, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(props);
  right->addWidget(selected);
  right->addStretch();
  auto* body = new QHBoxLayout;
  body->addLayout(left, 1);
  body->addLayout(right);
  auto* all = new QVBoxLayout(this);
  all->addLayout(body, 1);
  all->addWidget(buttons);
  resize(860, 540);
}

TfrmHotSpotEditor::~TfrmHotSpotEditor() = default;

// Handles mouse presses and releases that arrive at the completer's list; everything else goes to
// the base class. Returning false lets the list treat the event itself, true ends it here.
// FPressedBelowList links a press outside the list to its release.
bool TfrmHotSpotEditor::eventFilter(QObject* watched, QEvent* event) {
  QWidget* list = FTargetCompleter ? FTargetCompleter->popup() : nullptr;
  const bool press = event->type() == QEvent::MouseButtonPress;
  if (!list || watched != list || (!press && event->type() != QEvent::MouseButtonRelease))
    return QDialog::eventFilter(watched, event);
  // A click outside the offered pages closes them. Linux window systems do
  // not pass that click on to what lies under it, so OK would take a second
  // click: the press and the release go on to the dialog's control, and the
  // list closes on the release, so the window system still sends the
  // release to the list.
  const auto* mouse = static_cast<QMouseEvent*>(event);
  const QPoint global = mouse->globalPosition().toPoint();
  if (press) {
    // A press starts a new sequence, so a control remembered from an earlier one must not receive
    // this release.
    FPressedBelowList = nullptr;
    if (list->rect().contains(list->mapFromGlobal(global))) return false;
    // childAt gives the innermost child under the point, or null over bare dialog or outside it.
    // With null there is nobody to pass the click to, so the list is closed at once.
    FPressedBelowList = childAt(mapFromGlobal(global));
    if (!FPressedBelowList) list->hide();
  } else if (!FPressedBelowList) {
    return false;
  } else {
    list->hide();
  }
  if (QWidget* under = FPressedBelowList) {
    // The position is mapped to the control below, since the original event carries coordinates of
    // the list. sendEvent delivers at once, so an event on the stack is enough.
    QMouseEvent again(event->type(), under->mapFromGlobal(global), global, mouse->button(), mouse->buttons(),
                      mouse->modifiers());
    QApplication::sendEvent(under, &again);
    if (!press) FPressedBelowList = nullptr;
  }
  return true;
}

// The zoom is reset after the picture is stored, because ApplyZoom takes the canvas size from
// FPicture.
void TfrmHotSpotEditor::SetPicture(const QImage& picture) {
  FPicture = picture;
  fldWidth->setText(QString::number(picture.width()));
  fldHeight->setText(QString::number(picture.height()));
  btZoomRSTClick();
}

void TfrmHotSpotEditor::SetImageInfo(const QString& fileName, const QString& fileSize, const QString& modified) {
  fldFilename->setText(fileName);
  fldFileSize->setText(fileSize);
  fldModified->setText(modified);
}

// Works on a full copy, so edits stay in the dialog until the caller takes them over, and Cancel
// leaves the caller's hotspots alone.
void TfrmHotSpotEditor::SetHotSpots(const THotSpots& hotspots) {
  CopyHotSpotsFully(FSpots, hotspots);
  // The incoming hotspots carry their type in ID. It is copied to JumpType for the editing, and
  // CommitCurrent writes both back to the same value.
  for (int i = 0; i < FSpots.Count(); ++i) FSpots.Items(i)->JumpType = FSpots.Items(i)->ID;
  FBoxChanged.assign(size_t(FSpots.Count()), false);
  fldTotalHotspots->setText(QString::number(FSpots.Count()));
  // Set directly and not through SelectHotSpot, which would first commit the fields of the old
  // selection into a hotspot of the new list.
  FCurrent = FHandle = FHover = -1;
  PB->update();
}

// Scales each axis by picture size over canvas size and rounds. With a picture 200 wide on a
// canvas 210 wide, canvas x 105 becomes 105 * 200 / 210 = 100. Without a picture the point passes
// unchanged.
QPoint TfrmHotSpotEditor::ToPicture(QPoint p) const {
  if (FPicture.isNull()) return p;
  return QPoint(int(std::lround(double(p.x()) * FPicture.width() / std::max(1, PB->width()))),
                int(std::lround(double(p.y()) * FPicture.height() / std::max(1, PB->height()))));
}

// The reverse of ToPicture: picture x 100 on the same 210 wide canvas becomes 105. Both directions
// round, so a point sent there and back may shift by a pixel when the canvas is the smaller one.
QPoint TfrmHotSpotEditor::ToCanvas(QPoint p) const {
  if (FPicture.isNull()) return p;
  return QPoint(int(std::lround(double(p.x()) * PB->width() / FPicture.width())),
                int(std::lround(double(p.y()) * PB->height() / FPicture.height())));
}

// The upper limits are the full width and height, not one less, so a box can reach the right and
// bottom edges of the picture.
QPoint TfrmHotSpotEditor::Clamp(QPoint p) const {
  return QPoint(std::clamp(p.x(), 0, std::max(0, FPicture.width())), std::clamp(p.y(), 0, std::max(0, FPicture.height())));
}

// The same number of pixels is added to both sides, so the two axes scale differently unless the
// picture is square. A picture of 200 by 100 with offset 10 becomes 210 by 110, factors 1.05 and
// 1.1.
void TfrmHotSpotEditor::ApplyZoom(int offset) {
  FZoom = offset;
  PB->setFixedSize(std::max(1, FPicture.width() + offset), std::max(1, FPicture.height() + offset));
  PB->update();
}

void TfrmHotSpotEditor::btZoomRSTClick() { ApplyZoom(0); }

void TfrmHotSpotEditor::btZoomInClick() { ApplyZoom(FZoom + kZoomStep); }

void TfrmHotSpotEditor::btZoomOutClick() {
  const int offset = FZoom - kZoomStep;
  // Refuses a step that would bring either side to zero or below. A picture of 25 by 40 can go to
  // offset -20, shown as 5 by 20; at -30 the width would be -5.
  if (FPicture.width() + offset <= 0 || FPicture.height() + offset <= 0) return;
  ApplyZoom(offset);
}

// Finds the first hotspot in list order under a picture point and sets FHandle or FHover, never
// both. Neither changes the selection; the caller decides what to do with them.
void TfrmHotSpotEditor::HoverTest(QPoint p) {
  FHandle = FHover = -1;
  Qt::CursorShape cursor = Qt::ArrowCursor;
  for (int i = 0; i < FSpots.Count(); ++i) {
    const THotSpot& spot = *FSpots.Items(i);
    int index1 = -1, index2 = -1;
    const int hit = spot.ShapeType() == stEllipse || spot.ShapeType() == stBox
                        ? spot.HitTest(p.x(), p.y())
                        : spot.PolygonHitTest(p.x(), p.y(), index1, index2);
    if (hit == 0) continue;
    // The zone reaches from 10 pixels before the right and bottom edges onward. For edges at 100
    // and 80 it takes points with x from 90 and y from 70.
    const bool corner = p.x() >= spot.GetRight() - kCornerZone && p.y() >= spot.GetBottom() - kCornerZone;
    // A plain inside hit, code 1, moves the hotspot even within the corner zone; resizing needs a
    // higher code as well.
    if (hit >= 2 && corner) {
      FHandle = i;
      cursor = Qt::SizeFDiagCursor;
    } else if (hit == 1 || hit >= 2) {
      FHover = i;
      cursor = Qt::PointingHandCursor;
    }
    break;
  }
  PB->setCursor(cursor);
}

// The right button selects without starting a drag. With Rectangle down a left press draws, even
// on top of a hotspot; with Select down it resizes, moves or deselects; with neither tool down it
// does nothing.
void TfrmHotSpotEditor::CanvasPress(QPoint canvasPoint, Qt::MouseButton button) {
  const QPoint p = ToPicture(canvasPoint);
  PB->setFocus();
  if (button == Qt::RightButton) {
    HoverTest(p);
    // HoverTest reports a hit on the resize corner in FHandle, so it is checked too and the corner
    // can be right-clicked like the rest.
    SelectHotSpot(FHover >= 0 ? FHover : FHandle);
    return;
  }
  if (button != Qt::LeftButton) return;
  if (btRect->isChecked()) {
    FPress = FLast = Clamp(p);
    FRubber = QRect(FPress, FPress);
    FMode = TMode::Drawing;
    return;
  }
  if (!btNormal->isChecked()) return;
  HoverTest(p);
  if (FHandle >= 0) {
    FMode = TMode::CornerResize;
    SelectHotSpot(FHandle);
  } else if (FHover >= 0) {
    FPress = FLast = p;
    // The starting place is remembered so that CanvasMove can put the hotspot back when the mouse
    // returns to where it was pressed.
    FStart = QPoint(FSpots.Items(FHover)->X(), FSpots.Items(FHover)->Y());
    FMode = TMode::Moving;
    SelectHotSpot(FHover);
  } else {
    SelectHotSpot(-1);
  }
}

void TfrmHotSpotEditor::CanvasMove(QPoint canvasPoint) {
  const QPoint raw = ToPicture(canvasPoint);
  lbPozx->setText(QStringLiteral("X: ") + QString::number(raw.x()));
  lbPozy->setText(QStringLiteral("Y: ") + QString::number(raw.y()));
  // The labels and the hover test use the raw point; drawing, resizing and moving use the point
  // held inside the picture.
  const QPoint p = Clamp(raw);
  switch (FMode) {
    case TMode::Idle:
      if (btNormal->isChecked()) HoverTest(raw);
      else PB->setCursor(Qt::ArrowCursor);
      return;
    case TMode::Drawing:
      FLast = p;
      // The corners are sorted, so dragging up or to the left gives a proper rectangle as well.
      FRubber = QRect(QPoint(std::min(FPress.x(), p.x()), std::min(FPress.y(), p.y())),
                      QPoint(std::max(FPress.x(), p.x()), std::max(FPress.y(), p.y())));
      break;
    case TMode::CornerResize: {
      THotSpot& spot = *FSpots.Items(FCurrent);
      // The top left corner stays fixed. A mouse dragged beyond it leaves a side of 1 and never a
      // negative one: with X at 50 and the mouse at 40, the width is 1.
      spot.SetWidth(std::max(1, p.x() - spot.X()));
      spot.SetHeight(std::max(1, p.y() - spot.Y()));
      FBoxChanged[size_t(FCurrent)] = true;
      ShowCoordinates();
      break;
    }
    case TMode::Moving: {
      THotSpot& spot = *FSpots.Items(FCurrent);
      // A move of less than 2 pixels on both axes counts as a click and keeps the hotspot in
      // place. Pressed at x 100 with the hotspot at 40, a mouse at 101 leaves it at 40, and at 103
      // it goes to 43.
      if (std::abs(p.x() - FPress.x()) >= 2 || std::abs(p.y() - FPress.y()) >= 2) {
        spot.SetX(spot.X() + p.x() - FLast.x());
        spot.SetY(spot.Y() + p.y() - FLast.y());
        FLast = p;
      } else {
        spot.SetX(FStart.x());
        spot.SetY(FStart.y());
        // The next step is measured from FLast, so it returns to the press point together with the
        // hotspot; otherwise the following move would be off by the difference.
        FLast = FPress;
      }
      // Once set the mark stays, so a later drag that ends where it began does not hide an earlier
      // change.
      FBoxChanged[size_t(FCurrent)] = spot.X() != FStart.x() || spot.Y() != FStart.y() || FBoxChanged[size_t(FCurrent)];
      ShowCoordinates();
      break;
    }
  }
  PB->update();
}

// Ends the drag. For a drawn rectangle it adds the hotspot, goes back to the Select tool and
// selects the new one so that its target can be typed.
void TfrmHotSpotEditor::CanvasRelease(QPoint canvasPoint) {
  const TMode mode = FMode;
  FMode = TMode::Idle;
  if (mode == TMode::Drawing) {
    const QPoint end = Clamp(ToPicture(canvasPoint));
    // Corners normalised by hand: QRect's own normalising shifts an edge by a pixel.
    const int left = std::min(FPress.x(), end.x()), top = std::min(FPress.y(), end.y());
    // Small drags are widened to 10 pixels, so a plain click makes a 10 by 10 hotspot. From (30,
    // 40) to (25, 80) the left is 25, the top 40, the width 10 instead of 5 and the height 40.
    const int width = std::max(kMinimumSide, std::abs(end.x() - FPress.x()));
    const int height = std::max(kMinimumSide, std::abs(end.y() - FPress.y()));
    THotSpot* spot = FSpots.Add();
    // The box is given while the shape is a rectangle, and only then is the hotspot turned into a
    // polygon. btnOKClick uses the same order.
    spot->SetShapeType(stRectangle);
    spot->SetBounds(left, top, left + width, top + height);
    spot->SetShapeType(stPolygon);
    spot->SetClipped(true);
    // One mark per hotspot must be added here, since the other methods use the hotspot's index in
    // this vector without checking.
    FBoxChanged.push_back(true);
    fldTotalHotspots->setText(QString::number(FSpots.Count()));
    // setChecked does not emit clicked, so the tool handlers from the constructor do not run here.
    btRect->setChecked(false);
    btNormal->setChecked(true);
    SelectHotSpot(FSpots.Count() - 1);
  } else if (mode == TMode::CornerResize || mode == TMode::Moving) {
    FHandle = -1;
    ShowCoordinates();
  }
  PB->update();
}

// Writes the fields into the current hotspot. Name and ContextString take the bare target, Hint
// the target with its anchor: "setup.htm" with anchor "top" gives Hint "setup.htm#top". An anchor
// is used only for topics and popups, and only with a target in front of it.
void TfrmHotSpotEditor::CommitCurrent() {
  if (FCurrent < 0 || FCurrent >= FSpots.Count()) return;
  THotSpot& spot = *FSpots.Items(FCurrent);
  const int type = fldType->currentIndex();
  QString target = fldJump->text().trimmed();
  spot.Name = target;
  spot.ContextString = target;
  if ((type == 0 || type == 1) && !fldBookmark->text().trimmed().isEmpty() && !target.isEmpty()) {
    // A page target keeps its extension when it has one, so the anchor sits behind the file name.
    target += u'#' + fldBookmark->text().trimmed();
  }
  spot.Hint = target;
  bool ok = false;
  const int width = fldPopupWidth->text().trimmed().toInt(&ok);
  // An empty, non-numeric or too small entry falls back to 250: "8" becomes 250, "10" stays.
  spot.PopupWidth = ok && width >= 10 ? width : kDefaultPopupWidth;
  // An index of -1 means that no type is chosen, and the hotspot keeps the one it had.
  if (type >= 0) spot.JumpType = type;
  spot.ID = spot.JumpType;
}

// The way in which the selection changes while editing, and the point where typed fields are
// stored. Passing -1, or an index out of range, deselects, which callers also use as a commit.
// Selecting the current hotspot again only repaints and leaves the typing in the fields.
void TfrmHotSpotEditor::SelectHotSpot(int index) {
  if (index == FCurrent) {
    PB->update();
    return;
  }
  // This must run before FCurrent changes, or the fields would go into the newly selected hotspot.
  CommitCurrent();
  FCurrent = index >= 0 && index < FSpots.Count() ? index : -1;
  btDelete->setEnabled(FCurrent >= 0);
  ShowCurrent();
  PB->update();
}

void TfrmHotSpotEditor::ShowCurrent() {
  QWidget* group = findChild<QWidget*>(QStringLiteral("tsHS"));
  if (group) group->setEnabled(FCurrent >= 0);
  fldBookmark->clear();
  if (FCurrent < 0) {
    fldJump->clear();
    fldPopupWidth->clear();
    for (QLineEdit* f : {fldL, fldT, fldW, fldH}) f->clear();
    return;
  }
  const THotSpot& spot = *FSpots.Items(FCurrent);
  // Hint is the source because it is the field that carries the anchor.
  QString target = spot.Hint;
  const int type = std::clamp(spot.JumpType, 0, 4);
  // Splits at the first "#": "setup.htm#top" gives the anchor "top" and the target "setup.htm".
  // For the other types a "#" is part of the text and stays.
  if ((type == 0 || type == 1) && target.contains(u'#')) {
    fldBookmark->setText(target.section(u'#', 1));
    target = target.section(u'#', 0, 0);
    // The page extension is hidden only when an anchor was split off. With ".htm" as FExtension,
    // "setup.htm" is shown as "setup", while a target of just ".htm" is too short and stays.
    if (!FExtension.isEmpty() && target.size() > 4 && target.endsWith(FExtension, Qt::CaseInsensitive))
      target.chop(FExtension.size());
  }
  fldJump->setText(target);
  fldPopupWidth->setText(QString::number(spot.PopupWidth < 10 ? kDefaultPopupWidth : spot.PopupWidth));
  fldType->setCurrentIndex(type);
  // Called directly because setCurrentIndex sends no signal when the type is the same as before.
  ShowTypeLabel();
  ShowCoordinates();
}

// Also called during a drag, so the read-only fields follow the mouse.
void TfrmHotSpotEditor::ShowCoordinates() {
  if (FCurrent < 0 || FCurrent >= FSpots.Count()) return;
  const THotSpot& spot = *FSpots.Items(FCurrent);
  fldL->setText(QString::number(spot.X()));
  fldT->setText(QString::number(spot.Y()));
  fldW->setText(QString::number(spot.Width()));
  fldH->setText(QString::number(spot.Height()));
}

void TfrmHotSpotEditor::ShowTypeLabel() {
  labJumpTo->setText(fldType->currentIndex() == 4 ? Text("IDS_HINT", "Hint") : Text("IDS_LINK_TO", "Link To"));
}

void TfrmHotSpotEditor::SetPageTargets(const QStringList& topics, const QStringList& popups) {
  FTopics = topics;
  FPopups = popups;
  OfferTargets();
}

void TfrmHotSpotEditor::OfferTargets() {
  const int type = fldType->currentIndex();
  // Topics are offered for type 0 and popups for type 1. The other types take free text, so their
  // list is empty.
  FTargetModel->setStringList(type == 0 ? FTopics : type == 1 ? FPopups : QStringList());
}

void TfrmHotSpotEditor::btDeleteClick() {
  if (FCurrent < 0) return;
  const int index = FCurrent;
  // Deselecting first resets FCurrent, which is why the index was copied. If the deleted index
  // stayed current, a later commit would write the fields into the hotspot that moved up into its
  // place.
  SelectHotSpot(-1);
  FSpots.Delete(index);
  // The mark goes with its hotspot, so the marks after it keep matching their shifted indices.
  FBoxChanged.erase(FBoxChanged.begin() + index);
  FHandle = FHover = -1;
  fldTotalHotspots->setText(QString::number(FSpots.Count()));
  btRect->setChecked(false);
  btNormal->setChecked(true);
  PB->setCursor(Qt::ArrowCursor);
  PB->update();
}

void TfrmHotSpotEditor::btnOKClick() {
  MainLog().LogMessage(QStringLiteral("TfrmHotSpotEditor.btnOKClick"));
  // Commits the fields last typed, so that the check below sees them.
  SelectHotSpot(-1);
  for (int i = 0; i < FSpots.Count(); ++i) {
    // A hotspot without a target stops the OK: the first one found is selected for the author to
    // complete. This runs before any shape is rebuilt, so a refused OK changes no outline.
    if (!FSpots.Items(i)->Hint.trimmed().isEmpty()) continue;
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_HOTSPOT_NEEDS_DESTINATION"), QString(),
                         MB_OK | MB_ICONINFORMATION, this);
    SelectHotSpot(i);
    return;
  }
  // A hotspot whose box changed here is a rectangle with that box.
  for (int i = 0; i < FSpots.Count(); ++i) {
    if (!FBoxChanged[size_t(i)]) continue;
    THotSpot& spot = *FSpots.Items(i);
    // The box is copied before the shape type changes, so the new bounds do not depend on what
    // that change does to the coordinates. Hotspots whose box was not changed keep their original
    // outline.
    const QRect box(spot.X(), spot.Y(), spot.Width(), spot.Height());
    spot.SetShapeType(stRectangle);
    // The right edge is left plus width because QRect::right() is one less: for left 10 and width
    // 30 it gives 39, while the hotspot needs 40.
    spot.SetBounds(box.left(), box.top(), box.left() + box.width(), box.top() + box.height());
    spot.SetShapeType(stPolygon);
  }
  // The file is written only with at least one hotspot, a path and a picture. A failed write is
  // logged, and the dialog is still accepted with the edited hotspots.
  if (FSpots.Count() > 0 && !FShgPath.isEmpty() && !FPicture.isNull()) {
    QString error;
    if (WriteHotSpotShg(FShgPath, FPicture, FSpots, &error))
      MainLog().LogMessage(QStringLiteral("Saving SHG=") + FShgPath);
    else
      MainLog().LogError(QStringLiteral("hotSpotEditor.btnOKClick exception: ") + FShgPath + QStringLiteral(": ") + error);
  }
  MainLog().LogMessage(QStringLiteral("Finished"));
  accept();
}

}  // namespace zeruzi
