// globals.h
//
// The program globals every unit may reach without the main window: the
// projects-and-settings folder, the log path, the scratch file, the UI text
// tables, the ids of the page in the editors and the user's names. They are
// zero or empty at program start; the routines that own each value say when
// it changes. Main thread only, except where a comment says otherwise.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

#include "app/ui_text_table.h"

namespace zeruzi {

// The projects-and-settings folder, ending with a separator.
extern QString WS_PROJECTS_FOLDER;
extern QString S_DIAGNOSTIC_LOG_FILE;
// The scratch file documents move through between editors, stores and fields.
extern QString WS_TEMPFILE;
// The UI text tables: lines "KEY=text" as stored. They exist from
// CreateUITextTables (main window creation) to FreeUITextTables; lookups made
// while they do not exist fail as the lookups describe.
extern std::unique_ptr<TUITextTable> SL_UI_TEXTS;
extern std::unique_ptr<TUITextTable> SL_UI_TEXTS_ENGLISH;
extern QString WS_LOGIN_NAME;
extern QString S_USER_NAME;
extern int I_V5_CURRENTLY_LOADED_TOPIC_ID;
extern int I_CURRENT_POPUP_ID;
extern bool BO_VTC_READY;
extern QString WS_CURRENT_WINDOW;

}  // namespace zeruzi
