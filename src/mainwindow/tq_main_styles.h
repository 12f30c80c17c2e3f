// tq_main_styles.h
//
// What the main window's style commands keep for its life (tq_main_styles.cpp):
// the style cascade with its hooks, and the editor toolbar's style, font and
// size boxes.
#pragma once

#include <QObject>

#include "pages/style_cascade.h"

class QComboBox;
class QToolBar;

namespace zeruzi {

class TfrmMain;
class TPageEditors;

// What the style commands keep for the window's life.
class TStyleCommands : public QObject {
 public:
  TStyleCommands(TfrmMain& window, TPageEditors& editors);
  TStyleCascadeHooks hooks;
  TStyleCascade cascade;
  QComboBox *cmbS = nullptr, *cmbFont = nullptr, *cmbSizes = nullptr;
  QToolBar* barFormat = nullptr;
};

}  // namespace zeruzi
