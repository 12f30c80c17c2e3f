// ini_helpers.cpp
#include "app/ini_helpers.h"

#include <QDir>
#include <QStringDecoder>

#include <algorithm>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "platform/sys/codepage.h"
#include "platform/sys/profile.h"

namespace zeruzi {
namespace {

// Reads and writes single settings by section and key along two paths. The profile helpers hand
// the caller's file name to the platform's profile calls, while the HelpSettings helpers derive
// their file from plIni and go through TIniFileText. The latter turn a std::exception into a log
// line, and their reads then give the default. Flags and numbers follow different rules on the two
// paths.
const QString kError = QStringLiteral("Error");
// The per-project file is read like the platform's ini-file class, whose buffer
// is much larger than the profile functions'.
constexpr int kHelpSettingsMaxChars = 2047;

}  // namespace

// With an empty def the call asks for kError instead and turns it back into an empty string, so a
// missing key still reads as empty.
QString IniReadString(const QString& file, const QString& section, const QString& key, const QString& def) {
  if (!def.isEmpty()) return GetPrivateProfileString(section, key, def, file, 255);
  const QString value = GetPrivateProfileString(section, key, kError, file, 255);
  return value == kError ? QString() : value;
}

bool IniWriteString(const QString& file, const QString& section, const QString& key, const QString& value) {
  return WritePrivateProfileString(section, key, value, file);
}

int IniReadInteger(const QString& file, const QString& section, const QString& key, int def) {
  return GetPrivateProfileInt(section, key, def, file);
}

// A missing key counts as 0 and so as false. A stored 2 is false here too, while IniFileReadBool
// takes it as true.
bool IniReadBool(const QString& file, const QString& section, const QString& key) {
  return GetPrivateProfileInt(section, key, 0, file) == 1;
}

bool IniWriteBool(const QString& file, const QString& section, const QString& key, bool value) {
  return WritePrivateProfileString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"), file);
}

bool IniWriteInteger(const QString& file, const QString& section, const QString& key, int value) {
  return WritePrivateProfileString(section, key, QString::number(value), file);
}

int IniFileStrToIntDef(const QString& text, int def) {
  const QString t = text.trimmed();
  bool ok = false;
  int value = 0;
  if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) && t.size() > 2) {
    // Parsing as unsigned and then casting admits all 32 bits: "0xFFFFFFFF" gives -1 and "$1F"
    // gives 31. A bare "0x" or "$" has no digits, falls to the decimal branch and ends as def.
    value = static_cast<int>(t.mid(2).toUInt(&ok, 16));
  } else if (t.startsWith(u'$') && t.size() > 1) {
    value = static_cast<int>(t.mid(1).toUInt(&ok, 16));
  } else {
    value = t.toInt(&ok, 10);
  }
  return ok ? value : def;
}

bool IniFileReadBool(const QString& file, const QString& section, const QString& key, bool def) {
  const TIniFileText ini(file);
  if (!ini.ValueExists(section, key)) return def;
  // Text that is no number falls back to 1 or 0 according to def, so the comparison gives def back
  // unchanged.
  return IniFileStrToIntDef(ini.ReadString(section, key, QString(), -1), def ? 1 : 0) != 0;
}

// An empty result is the signal the HelpSettings helpers test for, so both the folder and the name
// must be set before anything is read or written.
QString HelpSettingsFileName() {
  if (plIni.CurrentProjectDataPath.isEmpty() || plIni.ProjectName.isEmpty()) return {};
  return QDir(plIni.CurrentProjectDataPath).filePath(plIni.ProjectName + QStringLiteral(".HelpSettings"));
}

int HelpSettingsReadInteger(const QString& section, const QString& key, int def) {
  try {
    const QString file = HelpSettingsFileName();
    if (file.isEmpty()) return def;
    const TIniFileText ini(file);
    if (!ini.ValueExists(section, key)) return def;
    return IniFileStrToIntDef(ini.ReadString(section, key, QString(), kHelpSettingsMaxChars), def);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("HelpSettingsReadInteger exception: ") + QString::fromUtf8(e.what()));
    return def;
  }
}

void HelpSettingsWriteString(const QString& section, const QString& key, const QString& value) {
  try {
    const QString file = HelpSettingsFileName();
    if (file.isEmpty()) {
      LogMessageSafe(QStringLiteral("HelpSettingsWriteString: no project open, ") + section + u'/' + key + QStringLiteral(" not written"));
      return;
    }
    TIniFileText(file).WriteString(section, key, value);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("HelpSettingsWriteString exception: ") + QString::fromUtf8(e.what()));
  }
}

void HelpSettingsWriteInteger(const QString& section, const QString& key, int value) {
  HelpSettingsWriteString(section, key, QString::number(value));
}

QString HelpSettingsReadString(const QString& section, const QString& key, const QString& def) {
  try {
    const QString file = HelpSettingsFileName();
    if (file.isEmpty()) return def;
    return TIniFileText(file).ReadString(section, key, def, kHelpSettingsMaxChars);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("HelpSettingsReadString exception: ") + QString::fromUtf8(e.what()));
    return def;
  }
}

void HelpSettingsWriteStringW(const QString& section, const QString& key, const QString& value) {
  HelpSettingsWriteString(section, key, value);
}

QString HelpSettingsReadStringW(const QString& section, const QString& key, const QString& def) {
  const QString value = HelpSettingsReadString(section, key, def);
  // A file written on Windows holds 8-bit texts beside UTF-8 ones, so the
  // whole file reads in the code page and a UTF-8 value arrives as one
  // character per byte. Such a value goes back to its bytes and is decoded.
  bool lossy = false;
  const QByteArray bytes = WideToCodePage(value, 0, '?', TUnmappable::QuestionMark, &lossy);
  // A character the code page cannot hold shows that the value did not arrive as one character per
  // byte, and pure ASCII is the same text in UTF-8. Both are returned as read.
  if (lossy || std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0; }))
    return value;
  // Stateless makes a sequence cut off at the end count as an error instead of waiting for more
  // input.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString decoded = utf8.decode(bytes);
  // The decoded text is used only if the bytes are valid UTF-8 and convert back to exactly the
  // value read. Under code page 1252, "Ã©" becomes the bytes C3 A9 and then "é", while a lone "é"
  // is E9, fails to decode and stays.
  return utf8.hasError() || CodePageToWide(bytes, 0) != value ? value : decoded;
}

}  // namespace zeruzi
