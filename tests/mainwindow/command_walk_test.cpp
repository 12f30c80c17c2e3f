// command_walk_test.cpp
//
// Every command of the real main window answers. The window is built as the
// program builds it (with the settings dialogs and the outputs behind it) on
// the shipped demo project, and every action of its menu bar with all its
// submenus, of its context menus and of its toolbars is either connected to a
// handler, or disabled with a hint and listed in the unbuilt-commands table.
// The table is checked against the window too: it names only commands the
// window has, none of them connected, and no menu or tab rule enables one of
// them again. The table is printed with its count. Beside the walk: the
// lookup by name that fails loudly, and the main toolbar, whose buttons are
// the menus' own actions.
//
// With ZERUZI_SCREENSHOT_DIR set, the test also saves pictures of every
// top-level menu opened, the toolbar, the status bar and the About box.
#include <QAction>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QScreen>
#include <QToolTip>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <cstdio>
#include <map>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "common/program_settings.h"
#include "common/seam_test.h"
#include "compile/compile_registry.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "mainwindow/navigation/page_hints.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_splash.h"
#include "mainwindow/unbuilt_commands.h"
#include "main/settings_wiring.h"
#include "store/tq_dm.h"

namespace zeruzi {
namespace {

// QObject::receivers is protected; a pointer to it taken through a derived
// class may be called on any object.
struct TReceiverCount : QObject {
  using QObject::receivers;
};

int Receivers(const QObject* object, const char* signal) {
  const auto count = &TReceiverCount::receivers;
  return (object->*count)(signal);
}

// Connections a command's own handlers made: what is connected to triggered
// and toggled, less the one connection each menu, menu bar and tool button
// showing the action makes for itself.
int HandlerConnections(const QAction* action) {
  int own = 0;
  for (const QObject* holder : action->associatedObjects()) {
    if (qobject_cast<const QMenu*>(holder) || qobject_cast<const QMenuBar*>(holder) ||
        qobject_cast<const QToolButton*>(holder))
      ++own;
  }
  return Receivers(action, SIGNAL(triggered(bool))) + Receivers(action, SIGNAL(toggled(bool))) - own;
}

struct TCommand {
  QAction* action = nullptr;
  QWidget* button = nullptr;  // a toolbar's own button (no action behind it)
  QString where;
  QString name() const { return action ? action->objectName() : button->objectName(); }
  bool connected() const {
    if (button) return Receivers(button, SIGNAL(clicked(bool))) + Receivers(button, SIGNAL(clicked())) > 0;
    return HandlerConnections(action) > 0;
  }
  bool enabled() const { return action ? action->isEnabled() : button->isEnabled(); }
};

QString Plain(QString text) { return text.remove(u'&'); }

class CommandWalk {
 public:
  explicit CommandWalk(TfrmMain& window) {
    for (QAction* top : window.menuBar()->actions()) {
      if (top->menu()) Menu(top->menu(), Plain(top->menu()->title()));
    }
    for (QToolBar* bar : window.findChildren<QToolBar*>()) Toolbar(bar);
    // The context menus: every menu of the window not reached from the menu bar or a toolbar.
    // Qt's own composite widgets (the tasks' date picker's month menu) bring
    // unnamed menus of their own; they hold no command of the program.
    for (QMenu* menu : window.findChildren<QMenu*>()) {
      if (seen_.contains(menu) || (menu->objectName().isEmpty() && InsideCalendar(menu))) continue;
      Menu(menu, QStringLiteral("(context menu ") + menu->objectName() + u')');
    }
  }
  std::vector<TCommand> commands;

 private:
  static bool InsideCalendar(const QWidget* widget) {
    for (const QObject* o = widget; o; o = o->parent()) {
      if (qobject_cast<const QCalendarWidget*>(o)) return true;
    }
    return false;
  }
  void Menu(QMenu* menu, const QString& path) {
    if (seen_.contains(menu)) return;
    seen_.insert(menu);
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) continue;
      if (a->menu()) {
        Menu(a->menu(), path + QStringLiteral(" > ") + Plain(a->menu()->title()));
        continue;
      }
      commands.push_back({a, nullptr, path});
    }
  }
  void Toolbar(QToolBar* bar) {
    const QString where = QStringLiteral("(toolbar ") + bar->objectName() + u')';
    for (QAction* a : bar->actions()) {
      if (a->isSeparator()) continue;
      if (auto* holder = qobject_cast<QWidgetAction*>(a)) {
        // A widget placed on the bar: a button of its own, or one showing an action.
        auto* button = qobject_cast<QAbstractButton*>(bar->widgetForAction(holder));
        if (!button) continue;
        auto* tool = qobject_cast<QToolButton*>(button);
        if (tool && tool->defaultAction()) commands.push_back({tool->defaultAction(), nullptr, where});
        else commands.push_back({nullptr, button, where});
        continue;
      }
      commands.push_back({a, nullptr, where});
      if (auto* tool = qobject_cast<QToolButton*>(bar->widgetForAction(a)); tool && tool->menu())
        Menu(tool->menu(), where + QStringLiteral(" > ") + tool->objectName());
    }
  }
  QSet<QMenu*> seen_;
};

class CommandWalkTest : public test::SeamTest {
 protected:
  void SetUp() override {
    SeamTest::SetUp();
    ASSERT_TRUE(tmp.isValid());
    test::UsePrivateProgramSettings(tmp.path());
    BO_PROGRAM_CLOSING = false;
    MainLog().SetMemorySink(&log);
  }
  void TearDown() override {
    if (window) window->close();
    window.reset();
    MainLog().SetMemorySink(nullptr);
    SeamTest::TearDown();
  }
  // The window as start-up builds it, on the demo project a first start opens.
  void BuildWindow() {
    window = std::make_unique<TfrmMain>();
    InstallSettingsDialogs(*window);
    window->UseOutputs(outputs);
    window->show();
    QCoreApplication::processEvents();
    ASSERT_NE(dm, nullptr);
    ASSERT_FALSE(dm->ProjectFile().isEmpty());
    ASSERT_TRUE(window->BO_FormLoaded);
  }
  // What a user does before reaching a command: every menu opens, every main
  // and left tab is clicked, so every opening rule has run.
  void OpenEverything() {
    for (QMenu* menu : window->findChildren<QMenu*>()) emit menu->aboutToShow();
    for (QTabWidget* tabs : {window->pcMain, window->pcLeft}) {
      for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->isTabVisible(i)) continue;
        tabs->setCurrentIndex(i);
        emit tabs->tabBar()->tabBarClicked(i);
        QCoreApplication::processEvents();
        for (QMenu* menu : window->findChildren<QMenu*>()) emit menu->aboutToShow();
      }
    }
    window->pcLeft->setCurrentIndex(0);
    window->pcMain->setCurrentIndex(0);
    QCoreApplication::processEvents();
  }
  QStringList Errors() const {
    QStringList errors;
    for (const QString& line : log) {
      if (line.contains(QStringLiteral("no command named")) || line.contains(QStringLiteral("no menu named")))
        errors << line;
    }
    return errors;
  }
  void Shot(QWidget* widget, const QString& name) {
    const QString folder = qEnvironmentVariable("ZERUZI_SCREENSHOT_DIR");
    if (folder.isEmpty() || !widget) return;
    QDir().mkpath(folder);
    EXPECT_TRUE(widget->grab().save(folder + u'/' + name + QStringLiteral(".png"))) << name.toStdString();
  }

  // The whole screen, for what lies outside one widget (a tool tip over a menu).
  void ScreenShot(const QString& name) {
    const QString folder = qEnvironmentVariable("ZERUZI_SCREENSHOT_DIR");
    if (folder.isEmpty() || QGuiApplication::platformName() == QLatin1String("offscreen")) return;
    QDir().mkpath(folder);
    QElapsedTimer painted;  // tool tips show after their own short delay
    painted.start();
    while (painted.elapsed() < 400) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(folder + u'/' + name + QStringLiteral(".png")));
  }

  QTemporaryDir tmp;
  QStringList log;
  TOutputRegistry outputs;
  std::unique_ptr<TfrmMain> window;
};

TEST_F(CommandWalkTest, EveryCommandIsConnectedOrDisabledWithAHintAndListed) {
  BuildWindow();
  OpenEverything();
  const CommandWalk walk(*window);
  ASSERT_GT(walk.commands.size(), 100u) << "the walk reaches the menus, context menus and toolbars";

  QSet<QString> walked;
  QStringList missing;  // commands without a handler that the table does not list
  std::map<QString, QString> where;  // first place each listed command was found
  for (const TCommand& c : walk.commands) {
    const QString name = c.name();
    SCOPED_TRACE((c.where + QStringLiteral(": ") + name + QStringLiteral(" \"") + (c.action ? c.action->text() : QString()) + u'"').toStdString());
    EXPECT_FALSE(name.isEmpty()) << "every command has an object name";
    walked.insert(name);
    if (c.connected()) {
      EXPECT_FALSE(IsUnbuiltCommand(name)) << "connected to a handler: remove it from the unbuilt-commands table";
      continue;
    }
    if (!IsUnbuiltCommand(name)) {
      if (!missing.contains(name)) missing << name;
      continue;
    }
    EXPECT_FALSE(c.enabled()) << "a command without a handler is disabled";
    if (c.action) {
      const QString hint = UnbuiltCommandHint(name);
      EXPECT_FALSE(hint.isEmpty());
      EXPECT_EQ(c.action->toolTip().toStdString(), hint.toStdString());
      EXPECT_EQ(c.action->statusTip().toStdString(), hint.toStdString());
    }
    where.emplace(name, c.where);
  }

  EXPECT_TRUE(missing.isEmpty()) << "no handler: connect these, or list them in the unbuilt-commands table:\n"
                                 << missing.join(u'\n').toStdString();

  std::printf("Commands not built yet (%d):\n", int(UnbuiltCommands().size()));
  QSet<QString> listed;
  for (const TUnbuiltCommand& entry : UnbuiltCommands()) {
    const QString name = QString::fromLatin1(entry.name);
    EXPECT_FALSE(listed.contains(name)) << entry.name << " is listed twice";
    listed.insert(name);
    EXPECT_TRUE(walked.contains(name)) << entry.name << ": the table names no command of the window";
    const QAction* action = window->findChild<QAction*>(name);
    std::printf("  %-36s %-32s %s: %s\n", entry.name, entry.reasonKey, qPrintable(where[name]),
                action ? qPrintable(Plain(action->text())) : "?");
  }
  EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

TEST_F(CommandWalkTest, MenuAndTabRulesNeverEnableAnUnbuiltCommand) {
  BuildWindow();
  for (const TUnbuiltCommand& entry : UnbuiltCommands()) {
    QAction* action = window->Action(QString::fromLatin1(entry.name));
    action->setEnabled(true);  // what an opening rule does to the commands it manages
    EXPECT_FALSE(action->isEnabled()) << entry.name;
  }
  OpenEverything();
  for (const TUnbuiltCommand& entry : UnbuiltCommands()) {
    QAction* action = window->Action(QString::fromLatin1(entry.name));
    EXPECT_FALSE(action->isEnabled()) << entry.name;
    EXPECT_EQ(action->toolTip().toStdString(), UnbuiltCommandHint(action->objectName()).toStdString()) << entry.name;
  }
  // A submenu of such commands only is disabled with the hint; one with a working command is not.
  // (Any submenu whose commands are all on the table, while one is left.)
  for (QMenu* sub : window->findChildren<QMenu*>()) {
    QAction* entry = sub->menuAction();
    if (!entry || sub->objectName().isEmpty() || window->menuBar()->actions().contains(entry)) continue;
    QString firstUnbuilt;
    bool allUnbuilt = true, any = false;
    for (QAction* a : sub->actions()) {
      if (a->isSeparator() || a->objectName().isEmpty()) continue;
      any = true;
      if (UnbuiltCommandHint(a->objectName()).isEmpty()) allUnbuilt = false;
      else if (firstUnbuilt.isEmpty()) firstUnbuilt = a->objectName();
    }
    if (!any || !allUnbuilt) continue;
    EXPECT_FALSE(entry->isEnabled()) << sub->objectName().toStdString();
    EXPECT_EQ(entry->toolTip().toStdString(), UnbuiltCommandHint(firstUnbuilt).toStdString());
  }
  EXPECT_TRUE(window->Menu(QStringLiteral("mnuSavePageAs"))->menuAction()->isEnabled());
  EXPECT_TRUE(window->Menu(QStringLiteral("mnuHtmlHelpControl"))->menuAction()->isEnabled());
  EXPECT_TRUE(window->Menu(QStringLiteral("mnuTable"))->menuAction()->isEnabled()) << "a menu of the menu bar opens";
  // A change of the UI language sets every caption and hint again; the hints stay.
  window->LoadInternationalStrings();
  for (const TUnbuiltCommand& entry : UnbuiltCommands()) {
    QAction* action = window->Action(QString::fromLatin1(entry.name));
    EXPECT_FALSE(action->isEnabled()) << entry.name;
    EXPECT_EQ(action->statusTip().toStdString(), UnbuiltCommandHint(action->objectName()).toStdString()) << entry.name;
  }
}

TEST_F(CommandWalkTest, AnUnknownCommandNameIsLoggedAndThrown) {
  BuildWindow();
  EXPECT_THROW(window->Action(QStringLiteral("mnuFileSaveProjectt")), TUnknownCommand);
  EXPECT_THROW(window->Menu(QStringLiteral("mnuFiles")), TUnknownCommand);
  const QStringList errors = Errors();
  ASSERT_EQ(errors.size(), 2);
  EXPECT_TRUE(errors[0].contains(QStringLiteral("mnuFileSaveProjectt")));
  EXPECT_NE(window->Action(QStringLiteral("mnuFileSaveProject")), nullptr);
}

TEST_F(CommandWalkTest, TheMainToolbarShowsTheMenusOwnCommands) {
  BuildWindow();
  ASSERT_NE(window->barMain, nullptr);
  EXPECT_TRUE(window->barMain->isVisible());
  QSet<QAction*> inMenus;
  for (QMenu* menu : window->menuBar()->findChildren<QMenu*>()) {
    for (QAction* a : menu->actions()) inMenus.insert(a);
  }
  QStringList buttons;
  for (QAction* a : window->barMain->actions()) {
    if (a->isSeparator()) continue;
    auto* button = qobject_cast<QToolButton*>(window->barMain->widgetForAction(a));
    ASSERT_NE(button, nullptr);
    buttons << button->objectName();
    EXPECT_TRUE(inMenus.contains(a)) << button->objectName().toStdString() << " shows a menu's own action";
    EXPECT_FALSE(a->icon().isNull()) << button->objectName().toStdString() << " has a picture";
  }
  for (const char* name : {"btnOpenProject", "btnSaveProject", "btnRvFind", "btnReplace", "btnRvCopy", "btnRvPaste",
                           "btnCreateLink", "btnCompile", "btnProjectSettings", "btnSpell", "btnExit"})
    EXPECT_TRUE(buttons.contains(QString::fromLatin1(name))) << name;
  // The button follows its menu item: disabled, hidden and back.
  auto* save = window->barMain->findChild<QToolButton*>(QStringLiteral("btnSaveProject"));
  QAction* saveItem = window->Action(QStringLiteral("mnuFileSaveProject"));
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->defaultAction(), saveItem);
  saveItem->setEnabled(false);
  EXPECT_FALSE(save->isEnabled());
  saveItem->setEnabled(true);
  EXPECT_TRUE(save->isEnabled());
  // The spelling button follows its menu item's visibility, which the UI language decides.
  auto* spell = window->barMain->findChild<QToolButton*>(QStringLiteral("btnSpell"));
  ASSERT_NE(spell, nullptr);
  ASSERT_NE(spell->menu(), nullptr);
  EXPECT_EQ(spell->menu()->objectName(), QStringLiteral("popSpell"));
  QAction* spellItem = window->Action(QStringLiteral("mnuSpell"));
  const QList<QAction*> onBar = window->barMain->actions();
  QAction* spacer = onBar.value(onBar.indexOf(spellItem) + 1);
  ASSERT_TRUE(spacer && spacer->isSeparator());
  spellItem->setVisible(false);
  QCoreApplication::processEvents();  // the bar lays itself out again
  EXPECT_FALSE(spell->isVisible());
  EXPECT_FALSE(spacer->isVisible());
  spellItem->setVisible(true);
  QCoreApplication::processEvents();
  EXPECT_TRUE(spell->isVisible());
  EXPECT_TRUE(spacer->isVisible());

  // A hint shows its long part in the one status line of the status bar.
  QStatusTipEvent tip(QStringLiteral("Short|The long part of the hint"));
  QCoreApplication::sendEvent(window.get(), &tip);
  EXPECT_EQ(window->labStatus->text(), QStringLiteral("The long part of the hint"));
  EXPECT_EQ(window->labStatus->parentWidget(), window->statusBar());
  EXPECT_TRUE(window->labStatus->isVisible());

  // Reaching for the toolbar, or any hint, ends the page hint over the contents tree.
  QFrame* pageHint = window->Navigation->Hints->pnlTT;
  pageHint->show();
  QEvent enter(QEvent::Enter);
  QCoreApplication::sendEvent(window->barMain, &enter);
  EXPECT_TRUE(pageHint->isHidden());
  pageHint->show();
  QCoreApplication::sendEvent(window.get(), &tip);
  EXPECT_TRUE(pageHint->isHidden());

  // The status bar's indicators appear when the project and page code report them.
  dm->Hooks.ShowEditConflict(QStringLiteral("Page held by bob"));
  EXPECT_TRUE(window->statusEditConflict->isVisible());
  dm->Hooks.ShowSharedStatus(1, QString());
  EXPECT_FALSE(window->statusShared->isVisible()) << "one user alone shares nothing";
  dm->Hooks.ShowSharedStatus(2, QStringLiteral("2 users share this project"));
  EXPECT_TRUE(window->statusShared->isVisible());
  EXPECT_EQ(window->statusShared->toolTip(), QStringLiteral("2 users share this project"));

  // A command that is not available says so when the pointer rests on it in its menu.
  // Any menu command still on the table of unbuilt commands (in a submenu too).
  QMenu* format = nullptr;
  QAction* unbuilt = nullptr;
  std::function<void(QMenu*)> look = [&](QMenu* menu) {
    for (QAction* a : menu->actions()) {
      if (unbuilt) return;
      if (a->menu()) {
        if (a->isVisible()) look(a->menu());
      } else if (a->isVisible() && !a->objectName().isEmpty() && !UnbuiltCommandHint(a->objectName()).isEmpty()) {
        unbuilt = a;
        format = menu;
      }
    }
  };
  for (QAction* top : window->menuBar()->actions())
    if (top->menu() && !unbuilt) look(top->menu());
  if (!unbuilt) {
    // Every command a menu shows is built: what the table still holds is hidden.
    for (const TUnbuiltCommand& command : UnbuiltCommands()) {
      QAction* action = window->Action(QString::fromLatin1(command.name));
      ASSERT_NE(action, nullptr) << command.name;
      EXPECT_FALSE(action->isVisible()) << command.name;
    }
  } else {
    format->popup(window->mapToGlobal(QPoint(150, 30)));
    QCoreApplication::processEvents();
    const QRect place = format->actionGeometry(unbuilt);
    QHelpEvent rest(QEvent::ToolTip, place.center(), format->mapToGlobal(place.center()));
    QCoreApplication::sendEvent(format, &rest);
    EXPECT_EQ(QToolTip::text(), UnbuiltCommandHint(unbuilt->objectName()));
    ScreenShot(QStringLiteral("menu_hint_of_an_unavailable_command"));
    QToolTip::hideText();
    format->hide();
  }

  // Pictures for a person to look at.
  window->setWindowState(Qt::WindowNoState);
  window->resize(1280, 800);
  QCoreApplication::processEvents();
  Shot(window.get(), QStringLiteral("mainwindow"));
  Shot(window->barMain, QStringLiteral("toolbar"));
  Shot(window->statusBar(), QStringLiteral("statusbar"));
  int n = 0;
  for (QAction* top : window->menuBar()->actions()) {
    QMenu* menu = top->menu();
    if (!menu || !top->isVisible()) continue;
    emit menu->aboutToShow();
    menu->popup(window->mapToGlobal(window->menuBar()->actionGeometry(top).bottomLeft()));
    QCoreApplication::processEvents();
    Shot(menu, QStringLiteral("menu%1_%2").arg(++n, 2, 10, QLatin1Char('0')).arg(Plain(menu->title())));
    menu->hide();
  }
  for (QMenu* sub : {window->Menu(QStringLiteral("mnuImport")), window->Menu(QStringLiteral("mnuHtmlHelpControl")),
                     window->Menu(QStringLiteral("mnuMaintenance"))}) {
    sub->popup(window->mapToGlobal(QPoint(200, 200)));
    QCoreApplication::processEvents();
    Shot(sub, QStringLiteral("submenu_") + sub->objectName());
    sub->hide();
  }
  for (const char* context : {"popContents", "popPopup", "popSpell"}) {
    QMenu* menu = window->Menu(QString::fromLatin1(context));
    menu->popup(window->mapToGlobal(QPoint(100, 200)));
    QCoreApplication::processEvents();
    Shot(menu, QStringLiteral("context_") + QString::fromLatin1(context));
    menu->hide();
  }
  dm->Hooks.ShowEditConflict(QString());
}

TEST_F(CommandWalkTest, TheAboutBoxShowsItsWholeVersionLine) {
  BuildWindow();
  bool checked = false;
  dialogs->ExpectForm(QStringLiteral("TfrmSplash"), [this, &checked](QDialog& about) {
    auto* splash = about.findChild<TfrmSplash*>();
    if (!splash) return int(mrCancel);
    QCoreApplication::processEvents();
    QLabel* version = splash->labVersion;
    EXPECT_TRUE(version->isVisible());
    EXPECT_FALSE(version->text().isEmpty());
    EXPECT_GE(version->width(), version->sizeHint().width()) << "the version line is not cut at the right";
    EXPECT_GE(version->height(), version->sizeHint().height()) << "the version line is not cut at the bottom";
    const QRect line(version->mapTo(splash, QPoint(0, 0)), version->size());
    const QRect box(splash->pnlVersion->mapTo(splash, QPoint(0, 0)), splash->pnlVersion->size());
    EXPECT_TRUE(box.contains(line)) << "the version box holds the whole line";
    EXPECT_TRUE(splash->rect().contains(box)) << "the window holds the whole version box";
    EXPECT_TRUE(splash->btnOK->isVisible());
    Shot(&about, QStringLiteral("about"));
    checked = true;
    return int(mrOk);
  });
  window->Action(QStringLiteral("mnuAbout"))->trigger();
  EXPECT_TRUE(checked);
}

}  // namespace
}  // namespace zeruzi
