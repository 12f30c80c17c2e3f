// profile.h
//
// Ini files read and written key by key, with the rules of the classic profile
// functions: names compare without regard to case, the first matching section
// and key win, values are trimmed, a read is cut to the caller's buffer, a
// missing file or section reads as the default and the first write creates the
// file. Unlike QSettings the file keeps its line layout, comments and order.
// Every write goes to a temporary file in the same folder that is renamed over
// the original, so a reader never sees half a file. The program settings file,
// the per-project settings file, compile settings files and Registry.ini all go
// through this one engine.
#pragma once

#include <QString>
#include <QStringList>

namespace zeruzi {

// How a file is read and written. Auto reads UTF-8 when the bytes are valid
// UTF-8 (or start with its BOM), else the 8-bit code page, and writes UTF-8;
// Ansi reads and writes the 8-bit code page.
enum class TIniEncoding { Utf8, Ansi, Auto };

class TIniFileText {
 public:
  explicit TIniFileText(QString path, TIniEncoding enc = TIniEncoding::Auto);

  const QString& Path() const { return FPath; }

  // maxChars is the buffer size less its terminating zero: 254 for the
  // program settings file.
  QString ReadString(const QString& section, const QString& key, const QString& def, int maxChars = 254) const;
  bool ValueExists(const QString& section, const QString& key) const;
  // Leading decimal digits with an optional sign; 0 when the value does not
  // start with a number, the default when the key is missing.
  int ReadInteger(const QString& section, const QString& key, int def) const;
  bool WriteString(const QString& section, const QString& key, const QString& value);
  bool DeleteKey(const QString& section, const QString& key);
  // Adds an empty section when none of that name exists.
  bool EnsureSection(const QString& section);
  QStringList Sections() const;
  QStringList Keys(const QString& section) const;

 private:
  struct TLoaded {
    QStringList lines;
    bool exists = false;
    bool crlf = true;
    bool utf8Bom = false;
  };
  TLoaded Load() const;
  bool Save(const TLoaded& file) const;
  // Index of the value line, or -1; sectionEnd gets the line after the
  // section's last non-empty line (-1 when the section is missing).
  static int FindKey(const QStringList& lines, const QString& section, const QString& key, int* sectionEnd);

  QString FPath;
  TIniEncoding FEncoding;
};

// The profile functions of the classic API over TIniFileText. bufferChars
// counts the terminating zero, so 255 reads back at most 254 characters.
QString GetPrivateProfileString(const QString& section, const QString& key, const QString& def,
                                const QString& file, int bufferChars = 255);
bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& file);
int GetPrivateProfileInt(const QString& section, const QString& key, int def, const QString& file);

// The leading-digits rule of the profile functions ("12abc" is 12, "abc" is 0).
int ProfileStringToInt(const QString& text);

}  // namespace zeruzi
