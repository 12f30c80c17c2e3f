// page_hints.h
//
// The page hint panel over the contents tree: when the mouse rests on an
// entry's text for about a second and a half, a small panel shows the page's
// help id, context string, last change, title and, as the settings allow, its
// status and the project it is referenced from. It stays a set number of
// seconds and goes as soon as the mouse moves away. The waits sleep in short
// steps and handle pending events between them, so they never block the user.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QFrame;
class QObject;
class QLabel;
class QWidget;

namespace zeruzi {

class Tdm;
class TVNode;
class TVTree;

class TPageHints {
 public:
  // The panel floats over the window that holds rightPart (the window's
  // right-hand part, beside the tree); the mouse entering rightPart hides it.
  // Without rightPart the panel is a hidden window of its own.
  TPageHints(Tdm& dm, TVTree& vtC, QWidget* rightPart = nullptr);
  ~TPageHints();

  // --- state ---
  bool BO_SNAPSHOT_HINTS = false;
  int I_HINT_SECONDS = 3;
  bool BO_HINT_STOP = false;
  QPoint LastMousePos;
  QRect HintRect;
  QTimer timerVTCHints, timHint;

  // The mouse in the tree's client coordinates (replaced in tests).
  std::function<QPoint()> CursorPos;
  // Caption of the status menu entry of number n (popStatusImage01 …).
  std::function<QString(int n)> StatusCaption;

  // "IDE"/EnableTopicHints and CloseTopicHintsAfterXseconds of the settings file.
  void ReadHintSettings();
  // The contents menu's switch: turns hints on or off and stores 1 or 0.
  void ToggleSnapshotHints();

  // --- events ---
  void vtCHotChange();
  void vtCMouseMove(QPoint pos);
  void vtCGetHint(TVNode* node);
  void timerVTCHintsTimer();
  void timHintTimer();
  void HideHintPanel();
  void pnlTTxMouseMove();
  void pnlTTxMouseLeave();
  void pnlCntRightMouseEnter();

  // --- the panel ---
  QFrame* pnlTT;
  QFrame *pnlTTx, *pnlTTxShadow;
  QWidget *pnlSP_Status, *pnlSP_Ref;
  QLabel *labTTHelpID, *labTTContextString, *labTTModified, *labTTTitle, *labTTStatusCaption, *labTTReferenced;
  QLabel* btnSP_StatusImage;
  int StatusImageShown = -1;
  bool PanelVisible() const;

  // "&Draft" shows as "Draft"; "Tom & Jerry" keeps its ampersand.
  static QString WithoutAccelerators(const QString& caption);

 private:
  // Fills the labels and rows for node; returns the height of pnlTTx.
  int FillPanel(TVNode* node);
  void ShowPanelAt(QPoint topLeft, int height);
  void ProcessMessages();
  Tdm& dm_;
  TVTree& vtC_;
  bool ownsPanel_ = false;
  // Watches the panel and the right-hand part for the mouse.
  std::unique_ptr<QObject> mouseWatch_;
};

}  // namespace zeruzi
