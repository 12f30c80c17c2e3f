// unbuilt_commands.cpp
//
// The table of the main window's commands that have no handler yet, and the
// rule that keeps them disabled with their hint. Entries are grouped by menu;
// each names the action and the UI text that tells the author why it is
// unavailable. Remove an entry in the same change that connects its command.
#include "mainwindow/unbuilt_commands.h"

#include <QAction>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"

namespace zeruzi {
namespace {

constexpr const char* kNotYet = "IDS_COMMAND_NOT_AVAILABLE_YET";

constexpr TUnbuiltCommand kUnbuilt[] = {
    // File: saving and loading a page, printing, importing
    // Edit: pages, search and restore points
    {"mnuPasteAsOle", kNotYet},
    // Project: compiling again, the other outputs' options, showing what was compiled
    {"mnuProfileManager", "IDS_PROFILE_MANAGER_HINT"},
    // Tools
    // Translations
    // The page editors' context menu popRV: spelling, protection, keywords and pictures
};

const TUnbuiltCommand* Find(const QString& name) {
  for (const TUnbuiltCommand& c : kUnbuilt) {
    if (name == QLatin1String(c.name)) return &c;
  }
  return nullptr;
}

QString ReasonText(const char* key) {
  return GetUITextOrDefault(QString::fromLatin1(key), QStringLiteral("This command is not available yet."));
}

}  // namespace

TUnknownCommand::TUnknownCommand(const QString& kind, const QString& name)
    : std::logic_error(QStringLiteral("no %1 named \"%2\"").arg(kind, name).toStdString()), name(name) {}

TUnknownCommand UnknownCommand(const QString& kind, const QString& name) {
  TUnknownCommand error(kind, name);
  MainLog().LogError(QStringLiteral("Main window: ") + QString::fromStdString(error.what()));
  return error;
}

std::span<const TUnbuiltCommand> UnbuiltCommands() { return kUnbuilt; }

bool IsUnbuiltCommand(const QString& name) { return Find(name) != nullptr; }

QString UnbuiltCommandHint(const QString& name) {
  const TUnbuiltCommand* entry = Find(name);
  return entry ? ReasonText(entry->reasonKey) : QString();
}

void ApplyUnbuiltCommands(const std::function<QAction*(const QString&)>& find) {
  static const char* const kHint = "zeruziUnbuiltHint";
  for (const TUnbuiltCommand& c : kUnbuilt) {
    QAction* action = nullptr;
    try {
      action = find(QString::fromLatin1(c.name));
    } catch (const TUnknownCommand&) {
      continue;  // logged by the lookup; the other entries still apply
    }
    const bool kept = action->property(kHint).isValid();
    action->setProperty(kHint, ReasonText(c.reasonKey));  // again after a change of the UI language
    const auto keep = [action] {
      // Each setter emits changed() again; the tests make the second call a no-op.
      const QString hint = action->property(kHint).toString();
      if (action->isEnabled()) action->setEnabled(false);
      if (action->toolTip() != hint) action->setToolTip(hint);
      if (action->statusTip() != hint) action->setStatusTip(hint);
    };
    keep();
    if (!kept) QObject::connect(action, &QAction::changed, action, keep);
  }
}

}  // namespace zeruzi
