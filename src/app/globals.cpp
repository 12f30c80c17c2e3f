// globals.cpp
#include "app/globals.h"

namespace zeruzi {

// Holds the single definition of each shared global; the two table pointers own their tables, so
// resetting one frees it.
QString WS_PROJECTS_FOLDER;
QString S_DIAGNOSTIC_LOG_FILE;
QString WS_TEMPFILE;
std::unique_ptr<TUITextTable> SL_UI_TEXTS;
std::unique_ptr<TUITextTable> SL_UI_TEXTS_ENGLISH;
QString WS_LOGIN_NAME;
QString S_USER_NAME;
int I_V5_CURRENTLY_LOADED_TOPIC_ID = 0;
int I_CURRENT_POPUP_ID = 0;
bool BO_VTC_READY = false;
QString WS_CURRENT_WINDOW;

}  // namespace zeruzi
