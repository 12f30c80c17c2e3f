// tq_main_bars.cpp
//
// The main window's toolbar barMain, the buttons of the formatting bar (its
// boxes are the style commands'), its status bar barStatus, and the
// applying of the unbuilt-commands table. The toolbar holds no commands of its
// own: each button shows one of the menus' actions, so a button runs the same
// handler, follows the same enabled state and shows the same hint as its menu
// item. Icons come from the desktop's icon theme, with the freely licensed
// Adwaita theme behind it and the style's standard pictures as the last
// resort. The status bar holds the status line labStatus (every hint's long
// part and the short messages of the commands) and the indicators that the
// project and page code show: users sharing the project, the user holding the
// page on screen, and a page stored as Unicode.
#include "mainwindow/tq_main.h"

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "app/diagnostic_log.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "mainwindow/navigation/page_hints.h"
#include "mainwindow/theme_icon.h"
#include "mainwindow/unbuilt_commands.h"

namespace zeruzi {
namespace {

// The theme that stands behind the desktop's own; the program's install
// script installs it.
const QString kFallbackIconTheme = QStringLiteral("Adwaita");

// A button of barMain: the object name of its tool button, the menu action it
// shows, the freedesktop icon name and the style's picture when no theme has one.
struct TBarButton {
  const char* button;
  const char* action;
  const char* icon;
  QStyle::StandardPixmap fallback;
};

// nullptr entries are separators.
const TBarButton kBarButtons[] = {
    {"btnNewProject", "mnuFileNewProject", "document-new", QStyle::SP_FileIcon},
    {"btnOpenProject", "mnuFileOpenProject", "document-open", QStyle::SP_DialogOpenButton},
    {"btnSaveProject", "mnuFileSaveProject", "document-save", QStyle::SP_DialogSaveButton},
    {nullptr, nullptr, nullptr, kNoPicture},
    {"btnUndo", "mnuEditUndo", "edit-undo", QStyle::SP_ArrowBack},
    {"btnRedo", "mnuEditRedo", "edit-redo", QStyle::SP_ArrowForward},
    {nullptr, nullptr, nullptr, kNoPicture},
    {"btnRvCut", "mnuEditCut", "edit-cut", kNoPicture},
    {"btnRvCopy", "mnuEditCopy", "edit-copy", kNoPicture},
    {"btnRvPaste", "mnuEditPaste", "edit-paste", kNoPicture},
    {nullptr, nullptr, nullptr, kNoPicture},
    {"btnRvFind", "mnuEditFind", "edit-find", QStyle::SP_FileDialogContentsView},
    {"btnReplace", "mnuEditReplace", "edit-find-replace", kNoPicture},
    {nullptr, nullptr, nullptr, kNoPicture},
    {"btnInsertImage", "mnuInsertImage", "insert-image", kNoPicture},
    {"btnCreateLink", "mnuInsertLink", "insert-link", kNoPicture},
    {nullptr, nullptr, nullptr, kNoPicture},
    {"btnCompile", "mnuCompile", "system-run", QStyle::SP_MediaPlay},
    {"btnCompileAgain", "mnuCompileAgain", "view-refresh", QStyle::SP_BrowserReload},
    {"btnProjectSettings", "mnuProjectSettings", "document-properties", QStyle::SP_FileDialogDetailedView},
    {nullptr, nullptr, nullptr, kNoPicture},
    {"btnSpell", "mnuSpell", "tools-check-spelling", kNoPicture},
    {nullptr, nullptr, nullptr, kNoPicture},
    {"btnTrToCustomer", "mnuTrSendToCustomer", "mail-send", kNoPicture},
    {nullptr, nullptr, nullptr, kNoPicture},
    {"btnHelpContents", "mnuHelpContents", "help-contents", QStyle::SP_DialogHelpButton},
    {"btnExit", "mnuFileExit", "application-exit", QStyle::SP_DialogCloseButton},
};

// The formatting bar's buttons after its style, font and size boxes: the
// object name of the tool button, the action it shows and its icon.
const TBarButton kFormatButtons[] = {
    {nullptr, nullptr, nullptr, kNoPicture},
    {"btnBold", "mnuFormatBold", "format-text-bold", kNoPicture},
    {"btnItalic", "mnuFormatItalic", "format-text-italic", kNoPicture},
    {"btnUnderline", "mnuFormatUnderline", "format-text-underline", kNoPicture},
    {nullptr, nullptr, nullptr, kNoPicture},
    {"btnAlignLeft", "rvActionAlignLeft1", "format-justify-left", kNoPicture},
    {"btnAlignCenter", "rvActionAlignCenter", "format-justify-center", kNoPicture},
    {"btnAlignRight", "rvActionAlignRight1", "format-justify-right", kNoPicture},
    {nullptr, nullptr, nullptr, kNoPicture},
    {"btnNumbering", "mnuFormatNumbering", "format-list-ordered", kNoPicture},
    {"btnBullets", "mnuFormatBullets", "format-list-unordered", kNoPicture},
    {nullptr, nullptr, nullptr, kNoPicture},
    {"btnTextBackColor", "rvActionFontBackColor1", "", kNoPicture},
    {"btnTextColor", "rvActionFontColor1", "", kNoPicture},
    {nullptr, nullptr, nullptr, kNoPicture},
    {"btnImage", "mnuInsertImage", "insert-image", kNoPicture},
};

// The pictures no icon theme names: lists and the two colours, drawn in the
// palette's text colour so they suit light and dark styles alike.
QIcon DrawnFormatIcon(const QString& button, const QPalette& palette) {
  const int side = 24;
  QPixmap picture(side, side);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor ink = palette.color(QPalette::WindowText);
  painter.setPen(QPen(ink, 2));
  if (button == QLatin1String("btnNumbering") || button == QLatin1String("btnBullets")) {
    QFont small = painter.font();
    small.setPixelSize(8);
    small.setBold(true);
    painter.setFont(small);
    for (int row = 0; row < 3; ++row) {
      const int y = 5 + row * 7;
      if (button == QLatin1String("btnBullets")) {
        painter.setBrush(ink);
        painter.drawEllipse(QPointF(5, y), 1.5, 1.5);
        painter.setBrush(Qt::NoBrush);
      } else {
        painter.drawText(QRect(0, y - 5, 9, 10), Qt::AlignCenter, QString::number(row + 1));
      }
      painter.drawLine(11, y, 21, y);
    }
  } else {
    const bool background = button == QLatin1String("btnTextBackColor");
    if (background) painter.fillRect(QRect(3, 2, 18, 15), QColor(255, 255, 0));
    QFont letter = painter.font();
    letter.setPixelSize(14);
    letter.setBold(true);
    painter.setFont(letter);
    painter.drawText(QRect(0, 1, side, 16), Qt::AlignCenter, QStringLiteral("A"));
    painter.fillRect(QRect(3, 18, 18, 4), background ? QColor(255, 255, 0) : QColor(220, 0, 0));
  }
  painter.end();
  return QIcon(picture);
}

// The spelling button's menu popSpell; its commands come with the spelling check.
struct TSpellItem {
  const char* name;
  const char* caption;
};
const TSpellItem kSpellItems[] = {
    {"CurrentPage1", "Current Page"}, {"AllTopics1", "All Topics"}, {"AllPopups1", "All Popups"}};

// Without a desktop session (a bare X server, the offscreen platform) Qt knows
// neither a theme nor where themes are installed: it then gets the standard
// folders and the standard base theme, with the fallback theme behind it.
void UseIconThemes() {
  static bool done = false;
  if (done) return;
  done = true;
  QStringList paths = QIcon::themeSearchPaths();
  for (const QString& dir :
       QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory)) {
    if (!paths.contains(dir)) paths << dir;
  }
  QIcon::setThemeSearchPaths(paths);
  if (QIcon::themeName().isEmpty()) QIcon::setThemeName(QStringLiteral("hicolor"));
  if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
    QIcon::setFallbackThemeName(kFallbackIconTheme);
}


// Runs a routine whenever the pointer enters the watched widget.
class TEnterWatch : public QObject {
 public:
  TEnterWatch(QObject* watched, std::function<void()> entered) : QObject(watched), entered_(std::move(entered)) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Enter) entered_();
    return false;
  }

 private:
  std::function<void()> entered_;
};

}  // namespace

QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback, const QStyle* style) {
  UseIconThemes();
  const QString themeName = QString::fromLatin1(name);
  if (QIcon::hasThemeIcon(themeName)) return QIcon::fromTheme(themeName);
  const QString symbolic = themeName + QStringLiteral("-symbolic");
  if (QIcon::hasThemeIcon(symbolic)) return QIcon::fromTheme(symbolic);
  return fallback == kNoPicture ? QIcon() : style->standardIcon(fallback);
}

void TfrmMain::BuildMainToolbar() {
  barMain = new QToolBar(this);
  barMain->setObjectName(QStringLiteral("barMain"));
  barMain->setWindowTitle(QStringLiteral("Toolbar"));
  barMain->setMovable(false);
  barMain->setFloatable(false);
  barMain->setIconSize(QSize(24, 24));
  barMain->setToolButtonStyle(Qt::ToolButtonIconOnly);
  barMain->setContextMenuPolicy(Qt::PreventContextMenu);
  addToolBar(Qt::TopToolBarArea, barMain);
  for (const TBarButton& b : kBarButtons) {
    if (!b.button) {
      barMain->addSeparator();
      continue;
    }
    QAction* action = Action(QString::fromLatin1(b.action));
    const QIcon icon = ThemeIcon(b.icon, b.fallback, style());
    // The menu item shows the same picture as its button.
    if (!icon.isNull()) action->setIcon(icon);
    barMain->addAction(action);
    if (QWidget* button = barMain->widgetForAction(action)) button->setObjectName(QString::fromLatin1(b.button));
  }
  // Reaching for the toolbar ends the page hint over the contents tree.
  new TEnterWatch(barMain, [this] {
    if (Navigation && Navigation->Hints) Navigation->Hints->HideHintPanel();
  });

  auto* popSpell = new QMenu(this);
  popSpell->setObjectName(QStringLiteral("popSpell"));
  for (const TSpellItem& item : kSpellItems) {
    auto* action = popSpell->addAction(QString::fromUtf8(item.caption));
    action->setObjectName(QString::fromLatin1(item.name));
  }
  if (auto* spell = barMain->findChild<QToolButton*>(QStringLiteral("btnSpell"))) {
    spell->setMenu(popSpell);
    spell->setPopupMode(QToolButton::MenuButtonPopup);
  }
  // The spelling button's spacer shows and hides with it (the UI language decides).
  QAction* spellItem = Action(QStringLiteral("mnuSpell"));
  const QList<QAction*> onBar = barMain->actions();
  if (const qsizetype at = onBar.indexOf(spellItem); at >= 0 && at + 1 < onBar.size() && onBar[at + 1]->isSeparator()) {
    QAction* spacer = onBar[at + 1];
    connect(spellItem, &QAction::visibleChanged, spacer, [spellItem, spacer] { spacer->setVisible(spellItem->isVisible()); });
  }
}

void TfrmMain::AddFormatBarButtons(QToolBar* bar) {
  for (const TBarButton& b : kFormatButtons) {
    if (!b.button) {
      bar->addSeparator();
      continue;
    }
    QAction* action = Action(QString::fromLatin1(b.action));
    const QString button = QString::fromLatin1(b.button);
    QIcon icon = *b.icon ? ThemeIcon(b.icon, b.fallback, style()) : QIcon();
    if (icon.isNull()) icon = DrawnFormatIcon(button, palette());
    // The Insert menu's image item keeps the picture barMain gave it.
    if (action->icon().isNull()) action->setIcon(icon);
    bar->addAction(action);
    if (QWidget* widget = bar->widgetForAction(action)) widget->setObjectName(button);
  }
}

void TfrmMain::BuildStatusBar() {
  QStatusBar* barStatus = statusBar();
  barStatus->setObjectName(QStringLiteral("barStatus"));
  barStatus->setSizeGripEnabled(true);
  labStatus = new QLabel(this);
  labStatus->setObjectName(QStringLiteral("labStatus"));
  labStatus->setTextFormat(Qt::PlainText);
  // A long message must not widen the window; the whole of it is in the tool tip.
  labStatus->setMinimumWidth(1);
  labStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  statusShared = new QLabel(this);
  statusShared->setObjectName(QStringLiteral("statusShared"));
  statusEditConflict = new QLabel(this);
  statusEditConflict->setObjectName(QStringLiteral("statusEditConflict"));
  // The user who holds the page on screen: red, so it is seen at once.
  QPalette conflict = statusEditConflict->palette();
  conflict.setColor(QPalette::WindowText, QColor(200, 0, 0));
  statusEditConflict->setPalette(conflict);
  QFont bold = statusEditConflict->font();
  bold.setBold(true);
  statusEditConflict->setFont(bold);
  statusUnicode = new QLabel(this);
  statusUnicode->setObjectName(QStringLiteral("statusUnicode"));
  const int side = style()->pixelMetric(QStyle::PM_SmallIconSize);
  if (const QIcon unicode = ThemeIcon("preferences-desktop-locale", kNoPicture, style()); !unicode.isNull())
    statusUnicode->setPixmap(unicode.pixmap(side, side));
  else
    statusUnicode->setText(QStringLiteral("Unicode"));
  statusUnicode->hide();
  barStatus->addWidget(labStatus, 1);
  barStatus->addPermanentWidget(statusEditConflict);
  barStatus->addPermanentWidget(statusShared);
  barStatus->addPermanentWidget(statusUnicode);
}

void TfrmMain::ShowSharedUsers(int users, const QString& hint) {
  statusShared->setVisible(users > 1);
  statusShared->setToolTip(hint);
  statusShared->setAccessibleName(hint);
  const QString number = QString::number(users);
  const QIcon icon = ThemeIcon("system-users", kNoPicture, style());
  if (icon.isNull()) {
    statusShared->setText(number);
    return;
  }
  const int side = style()->pixelMetric(QStyle::PM_SmallIconSize);
  const QFontMetrics metrics(statusShared->font());
  const qreal ratio = devicePixelRatioF();
  QPixmap picture(QSize(side + 3 + metrics.horizontalAdvance(number), qMax(side, metrics.height())) * ratio);
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  const int height = int(picture.height() / ratio);
  painter.drawPixmap(0, (height - side) / 2, icon.pixmap(side, side));
  painter.setFont(statusShared->font());
  painter.setPen(statusShared->palette().color(QPalette::WindowText));
  painter.drawText(QRect(side + 3, 0, metrics.horizontalAdvance(number), height), Qt::AlignVCenter, number);
  painter.end();
  statusShared->setPixmap(picture);
}

void TfrmMain::ApplyUnbuiltCommandTable() {
  try {
    ApplyUnbuiltCommands([this](const QString& name) { return Action(name); });
    // Menus show the hint of a command that is not available as its tool tip.
    for (const TUnbuiltCommand& c : UnbuiltCommands()) {
      for (QObject* holder : Action(QString::fromLatin1(c.name))->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(holder)) menu->setToolTipsVisible(true);
      }
    }
    // A submenu that holds nothing but such commands says so itself, in its parent menu.
    for (QMenu* menu : findChildren<QMenu*>()) {
      QString hint;
      bool onlyUnbuilt = true;
      for (const QAction* item : menu->actions()) {
        if (item->isSeparator()) continue;
        const QString itemHint = item->menu() ? QString() : UnbuiltCommandHint(item->objectName());
        if (itemHint.isEmpty()) onlyUnbuilt = false;
        else if (hint.isEmpty()) hint = itemHint;
      }
      if (!onlyUnbuilt || hint.isEmpty()) continue;
      QAction* entry = menu->menuAction();
      // A menu of the menu bar, and one only a button opens, stay open to look into.
      if (menuBar()->actions().contains(entry)) continue;
      bool inMenu = false;
      for (QObject* holder : entry->associatedObjects()) {
        if (auto* parentMenu = qobject_cast<QMenu*>(holder)) {
          parentMenu->setToolTipsVisible(true);
          inMenu = true;
        }
      }
      if (!inMenu) continue;
      entry->setEnabled(false);
      entry->setToolTip(hint);
      entry->setStatusTip(hint);
    }
    FUnbuiltApplied = true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("ApplyUnbuiltCommandTable exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zeruzi
