// private_settings.h
//
// Settings that are secrets, such as the machine-translation service's key.
// The program settings file is copied, shared and attached to support mails,
// so secrets live in a small file of their own beside it,
// "ZeDaziPrivate.ini", that only its owner may read or write (mode 0600). The
// file is created with that mode, so it is never readable by others, not even
// for a moment, and a looser mode found on it (a copy, a restore) is tightened
// before it is read or written. Its keys are read without the 254-character
// cut of the program settings file.
#pragma once

#include <QString>

namespace zeruzi {

inline const QString kPrivateSettingsFileName = QStringLiteral("ZeDaziPrivate.ini");

// The private file beside programSettingsFile.
QString PrivateSettingsFile(const QString& programSettingsFile);

// "Settings"/TranslationServiceKey, trimmed; "" when none is set. A key that
// an earlier version left in the program settings file is moved into the
// private file first and deleted from the program settings file.
QString ReadTranslationServiceKey(const QString& programSettingsFile);
// Stores key (trimmed) in the private file. An empty key removes the stored
// one and creates no file. False when the file cannot be made private or
// written; the reason is logged.
bool WriteTranslationServiceKey(const QString& programSettingsFile, const QString& key);

// Creates path with mode 0600 when missing, and takes away every right of
// group and others when it has any. False (and logged) when that fails.
bool MakeFileOwnerOnly(const QString& path);

}  // namespace zeruzi
