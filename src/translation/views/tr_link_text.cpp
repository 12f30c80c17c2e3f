// tr_link_text.cpp
#include "translation/views/tr_link_text.h"

#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/settings_keys.h"
#include "platform/sys/codepage.h"

namespace zeruzi {

namespace {
const QString kPreferences = QStringLiteral("Preferences");
const QString kConvert = QStringLiteral("TranslateLinkConvertToAnsi");
}  // namespace

// With no stored entry the default 0 is read, so the choice starts as off.
bool ReadTranslateLinkConvertToAnsi() { return IniReadInteger(plIni.IniFile, kPreferences, kConvert, 0) != 0; }

void WriteTranslateLinkConvertToAnsi(bool convert) {
  IniWriteInteger(plIni.IniFile, kPreferences, kConvert, convert ? 1 : 0);
}

// Both calls must name the same code page: bytes above 127 read back through another page could
// come out as different characters.
QString TrLinkTextAsAnsi(const QString& text, int codePage) {
  return CodePageToWide(WideToCodePage(text, codePage), codePage);
}

}  // namespace zeruzi
