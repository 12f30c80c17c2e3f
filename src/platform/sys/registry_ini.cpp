// registry_ini.cpp
//
// Writes go through the ini engine, so each one is a whole-file
// temp-then-rename; the registry is written rarely.
#include "platform/sys/registry_ini.h"

#include "platform/sys/platform_error.h"
#include "platform/sys/profile.h"

namespace zeruzi {
namespace {

// Keeps a registry-like tree in a single ini file. Root name and key path together form a section
// name such as "HKCU\Software\App", and each value is an entry whose text starts with "s:" for
// strings or "d:" for integers. OpenKey sets the current path that the value methods work on, so
// it has to come before them: the write methods throw without an open key, while lookups find
// nothing. The file is read again on every access, so an object holds just its position in the
// tree.
const QString kDefaultValueName = QStringLiteral("@");

QString StoredName(const QString& name) { return name.isEmpty() ? kDefaultValueName : name; }

// "/Software/App/" becomes "Software\App"; outer separators would otherwise end up in the section
// name.
QString CleanKey(QString key) {
  key.replace(u'/', u'\\');
  while (key.startsWith(u'\\')) key.remove(0, 1);
  while (key.endsWith(u'\\')) key.chop(1);
  return key;
}

}  // namespace

TRegistryIni::TRegistryIni(QString iniPath) : FPath(std::move(iniPath)) {}

QString TRegistryIni::RootName() const {
  switch (RootKey) {
    case HKEY_CLASSES_ROOT: return QStringLiteral("HKCR");
    case HKEY_LOCAL_MACHINE: return QStringLiteral("HKLM");
    case HKEY_CURRENT_USER: break;
  }
  return QStringLiteral("HKCU");
}

// A leading "\" starts at the root, as does any key while none is open. With "Software" open,
// "App" gives "Software\App", "\App" gives "App" and "" stays at "Software".
QString TRegistryIni::Resolve(const QString& key) const {
  const bool absolute = key.startsWith(u'\\') || !FOpen || FCurrentPath.isEmpty();
  const QString clean = CleanKey(key);
  if (absolute || clean.isEmpty()) return absolute ? clean : FCurrentPath;
  return FCurrentPath + u'\\' + clean;
}

QString TRegistryIni::SectionOf(const QString& path) const { return path.isEmpty() ? RootName() : RootName() + u'\\' + path; }

bool TRegistryIni::KeyExists(const QString& key) const {
  const QString section = SectionOf(Resolve(key));
  for (const QString& name : TIniFileText(FPath, TIniEncoding::Utf8).Sections()) {
    if (name.compare(section, Qt::CaseInsensitive) == 0) return true;
    // A key also exists when only a deeper one has a section: "[HKCU\Software\App]" is enough for
    // "Software". The added "\" keeps "HKCU\Soft" from matching "HKCU\Software".
    if (name.startsWith(section + u'\\', Qt::CaseInsensitive)) return true;
  }
  return false;
}

bool TRegistryIni::OpenKey(const QString& key, bool canCreate) {
  const QString path = Resolve(key);
  // The path is already resolved, and the "\" in front stops KeyExists from resolving it again.
  // With "A" open and "B" asked for, it would otherwise look for "A\A\B".
  if (!KeyExists(u'\\' + path)) {
    if (!canCreate) return false;
    if (!TIniFileText(FPath, TIniEncoding::Utf8).EnsureSection(SectionOf(path))) return false;
  }
  // The state changes only after success, so a failed open leaves the previous key open.
  FCurrentPath = path;
  FOpen = true;
  FReadOnly = false;
  return true;
}

bool TRegistryIni::OpenKeyReadOnly(const QString& key) {
  if (!OpenKey(key, false)) return false;
  // Has to come after OpenKey, which clears the flag.
  FReadOnly = true;
  return true;
}

void TRegistryIni::CloseKey() {
  FOpen = false;
  FReadOnly = false;
  FCurrentPath.clear();
}

void TRegistryIni::RequireOpenKey() const {
  if (!FOpen) throw EPlatformError("No registry key is open");
}

QString TRegistryIni::Stored(const QString& name, bool* found) const {
  const TIniFileText ini(FPath, TIniEncoding::Utf8);
  const QString section = SectionOf(FCurrentPath);
  *found = FOpen && ini.ValueExists(section, StoredName(name));
  // The -1 lifts the length limit; the default of 254 would cut long values. Both the type prefix
  // and the escapes are still in the returned text.
  return *found ? ini.ReadString(section, StoredName(name), QString(), -1) : QString();
}

bool TRegistryIni::ValueExists(const QString& name) const {
  bool found = false;
  Stored(name, &found);
  return found;
}

// A missing value and one without a known prefix both give rdUnknown.
TRegistryIni::TDataType TRegistryIni::GetDataType(const QString& name) const {
  bool found = false;
  const QString stored = Stored(name, &found);
  if (stored.startsWith(QLatin1String("s:"))) return rdString;
  if (stored.startsWith(QLatin1String("d:"))) return rdInteger;
  return rdUnknown;
}

QString TRegistryIni::ReadString(const QString& name) const {
  bool found = false;
  const QString stored = Stored(name, &found);
  // A missing value reads as "", whereas one of another type throws.
  if (!found) return {};
  if (!stored.startsWith(QLatin1String("s:")))
    throw EPlatformError(QStringLiteral("Invalid data type for '") + name + u'\'');
  return UnescapeValue(stored.mid(2));
}

int TRegistryIni::ReadInteger(const QString& name) const {
  bool found = false;
  const QString stored = Stored(name, &found);
  bool ok = false;
  const int value = stored.startsWith(QLatin1String("d:")) ? stored.mid(2).toInt(&ok) : 0;
  // Unlike ReadString, this throws for a missing value too, since ok stays false. "d:12x" also
  // fails, as toInt wants the whole text to be a number.
  if (!ok) throw EPlatformError(QStringLiteral("Invalid data type for '") + name + u'\'');
  return value;
}

void TRegistryIni::WriteString(const QString& name, const QString& value) {
  RequireOpenKey();
  if (FReadOnly) throw EPlatformError(QStringLiteral("Failed to set data for '") + name + u'\'');
  // Escaping comes first because the ini engine drops everything after a line break. The "s:"
  // prefix also protects leading blanks, since trimming stops at the "s".
  if (!TIniFileText(FPath, TIniEncoding::Utf8).WriteString(SectionOf(FCurrentPath), StoredName(name), QStringLiteral("s:") + EscapeValue(value)))
    throw EPlatformError(QStringLiteral("Failed to set data for '") + name + u'\'');
}

void TRegistryIni::WriteInteger(const QString& name, int value) {
  RequireOpenKey();
  if (FReadOnly) throw EPlatformError(QStringLiteral("Failed to set data for '") + name + u'\'');
  if (!TIniFileText(FPath, TIniEncoding::Utf8).WriteString(SectionOf(FCurrentPath), StoredName(name), QStringLiteral("d:") + QString::number(value)))
    throw EPlatformError(QStringLiteral("Failed to set data for '") + name + u'\'');
}

bool TRegistryIni::DeleteValue(const QString& name) {
  // Without a writable key this returns false, where the write methods throw.
  if (!FOpen || FReadOnly) return false;
  return TIniFileText(FPath, TIniEncoding::Utf8).DeleteKey(SectionOf(FCurrentPath), StoredName(name));
}

QStringList TRegistryIni::GetKeyNames() const {
  QStringList result;
  if (!FOpen) return result;
  const QString prefix = SectionOf(FCurrentPath) + u'\\';
  for (const QString& section : TIniFileText(FPath, TIniEncoding::Utf8).Sections()) {
    if (!section.startsWith(prefix, Qt::CaseInsensitive)) continue;
    // Takes only the next level below the open key: with "Software" open, "HKCU\Software\App\View"
    // gives "App". Several sections under the same child add it once, regardless of case.
    const QString child = section.mid(prefix.size()).section(u'\\', 0, 0);
    if (!child.isEmpty() && !result.contains(child, Qt::CaseInsensitive)) result.append(child);
  }
  return result;
}

QStringList TRegistryIni::GetValueNames() const {
  QStringList result;
  if (!FOpen) return result;
  for (const QString& key : TIniFileText(FPath, TIniEncoding::Utf8).Keys(SectionOf(FCurrentPath)))
    result.append(key == kDefaultValueName ? QString() : key);
  return result;
}

QString TRegistryIni::EscapeValue(const QString& text) {
  // Ini values are trimmed when read, so trailing blanks are written escaped.
  qsizetype keepUntil = text.size();
  while (keepUntil > 0 && (text[keepUntil - 1] == u' ' || text[keepUntil - 1] == u'\t')) --keepUntil;
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // Doubling the backslash keeps a literal "\n" in the text apart from an escaped line break.
    // For example, "a\b" with one trailing blank is stored as "a\\b\s".
    if (c == u'\\') {
      out += QStringLiteral("\\\\");
    } else if (c == u'\n') {
      out += QStringLiteral("\\n");
    } else if (c == u'\r') {
      out += QStringLiteral("\\r");
    } else if (i >= keepUntil) {
      out += c == u' ' ? QStringLiteral("\\s") : QStringLiteral("\\t");
    } else {
      out += c;
    }
  }
  return out;
}

QString TRegistryIni::UnescapeValue(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A backslash at the very end has nothing to escape and is copied as it is.
    if (text[i] != u'\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    const QChar next = text[++i];
    switch (next.unicode()) {
      case u'n': out += u'\n'; break;
      case u'r': out += u'\r'; break;
      case u's': out += u' '; break;
      case u't': out += u'\t'; break;
      // This is also the case that turns "\\" back into a single backslash; with an unknown escape
      // only the backslash is dropped.
      default: out += next; break;
    }
  }
  return out;
}

}  // namespace zeruzi
