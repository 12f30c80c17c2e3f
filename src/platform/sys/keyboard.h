// keyboard.h
//
// The keyboard layout as a Windows language identifier. There are no layout
// ids on Linux, so the input locale (else the system locale) is mapped through
// the table of language identifiers the program knows; an unknown locale gives
// "", which callers read as "use the default labels".
#pragma once

#include <QList>
#include <QString>

namespace zeruzi {

struct TLcidLocale {
  int lcid;
  const char* locale;  // "ll_CC"
};

// The 135 language identifiers in the order the language lists show them.
const QList<TLcidLocale>& LcidTable();

// The identifier of a locale name ("fr_FR" gives 0x040c): an exact match wins,
// then the first row of the same language; 0 for "C", "POSIX" and unknown languages.
int LcidForLocaleName(const QString& localeName);

// "0409", "040C" (upper-case hex) or "".
void RarazGetKeyboardLayoutName(QString& out);
// The English language name ("English", "French") or "".
void RarazGetKeyboardLocalizedName(QString& out);

// Tests pin the keyboard locale by name ("fr_FR", "C"); "" restores the real one.
void SetKeyboardLocaleOverride(const QString& localeName);

}  // namespace zeruzi
