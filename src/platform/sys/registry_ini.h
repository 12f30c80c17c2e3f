// registry_ini.h
//
// The registry the program reads and writes, kept as an ini file
// ("Registry.ini" in the settings folder). A section is a key path prefixed by
// its root ("[HKCU\Software\Pellumo\Zeruzi]"); a value line is "Name=s:<text>"
// for a string or "Name=d:<decimal>" for an integer, and the unnamed default
// value is "@". In strings "\\", "\n" and "\r" stand for a backslash and the
// line breaks, and "\s" and "\t" for blanks at the end that would otherwise be
// trimmed away. Key and value names compare without regard to case.
#pragma once

#include <QString>
#include <QStringList>

namespace zeruzi {

class TRegistryIni {
 public:
  enum TRoot { HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };
  enum TDataType { rdUnknown, rdString, rdInteger };

  explicit TRegistryIni(QString iniPath);

  TRoot RootKey = HKEY_CURRENT_USER;

  // A key without a leading "\" is relative to the open key.
  bool OpenKey(const QString& key, bool canCreate);
  bool OpenKeyReadOnly(const QString& key);
  void CloseKey();
  QString CurrentPath() const { return FCurrentPath; }

  bool KeyExists(const QString& key) const;
  bool ValueExists(const QString& name) const;
  TDataType GetDataType(const QString& name) const;
  // "" when missing; throws EPlatformError for an integer value.
  QString ReadString(const QString& name) const;
  // Throws EPlatformError when missing or not an integer.
  int ReadInteger(const QString& name) const;
  void WriteString(const QString& name, const QString& value);
  void WriteInteger(const QString& name, int value);
  bool DeleteValue(const QString& name);
  QStringList GetKeyNames() const;
  QStringList GetValueNames() const;

  static QString EscapeValue(const QString& text);
  static QString UnescapeValue(const QString& text);

 private:
  QString RootName() const;
  QString Resolve(const QString& key) const;
  QString SectionOf(const QString& path) const;
  QString Stored(const QString& name, bool* found) const;
  void RequireOpenKey() const;

  QString FPath;
  QString FCurrentPath;
  bool FOpen = false;
  bool FReadOnly = false;
};

}  // namespace zeruzi
