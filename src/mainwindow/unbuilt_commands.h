// unbuilt_commands.h
//
// The main window's commands by name, and the one table of commands that have
// no handler yet. Asking the window for a command or menu by a name that none
// of its menus, toolbars or context menus holds is a programming fault: it is
// logged as an error and thrown (TUnknownCommand), so a misspelt name shows at
// once instead of as a command that silently does nothing. A command in the
// table is disabled when the window is created and keeps a hint that says it
// is not available yet, whatever a menu's opening rule later asks of it. The
// table only shrinks: a command leaves it when it gets its handler, and the
// command walk test fails while a listed command is connected to one.
#pragma once

#include <QString>

#include <functional>
#include <span>
#include <stdexcept>

class QAction;

namespace zeruzi {

class TUnknownCommand : public std::logic_error {
 public:
  TUnknownCommand(const QString& kind, const QString& name);
  QString name;
};

// Logs the unknown name as an error and returns the exception to throw.
TUnknownCommand UnknownCommand(const QString& kind, const QString& name);

struct TUnbuiltCommand {
  const char* name;       // the action's object name
  const char* reasonKey;  // the UI text of its hint: why it cannot be used
};

std::span<const TUnbuiltCommand> UnbuiltCommands();
bool IsUnbuiltCommand(const QString& name);
// The hint a listed command shows ("" for a command not in the table).
QString UnbuiltCommandHint(const QString& name);

// Disables every listed command, gives it its hint as tool tip and status tip,
// and keeps both so: whoever enables it again or sets another hint is undone at
// once. find resolves a name to the window's action; an entry it does not
// know (it logs and throws TUnknownCommand) is skipped, so the others still apply.
void ApplyUnbuiltCommands(const std::function<QAction*(const QString&)>& find);

}  // namespace zeruzi
