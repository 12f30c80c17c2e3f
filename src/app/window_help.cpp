// window_help.cpp
#include "app/window_help.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>

#include "app/ui_texts.h"

namespace zeruzi {

void InstallWindowHelp(QWidget* window, const THelpTopic& topic, QAbstractButton* helpButton, THelpTopicSource part) {
  if (!window) return;
  const auto request = [topic, part] {
    if (part) ShowProgramHelpOnRequest(part(), topic);
    else ShowProgramHelpOnRequest(topic);
  };
  // The window's own shortcut: F1 in a dialog is that dialog's help, not the
  // main window's, and reaches it from whichever control has the focus.
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), window);
  f1->setObjectName(QStringLiteral("scHelp"));
  f1->setContext(Qt::WindowShortcut);
  QObject::connect(f1, &QShortcut::activated, window, request);
  if (helpButton) QObject::connect(helpButton, &QAbstractButton::clicked, window, request);
}

QPushButton* NewHelpButton(QWidget* parent) {
  auto* button = new QPushButton(GetUITextOrDefault(QStringLiteral("IDS_HELP"), QStringLiteral("&Help")), parent);
  button->setObjectName(QStringLiteral("btnHelp"));
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

}  // namespace zeruzi
