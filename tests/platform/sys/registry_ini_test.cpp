// registry_ini_test.cpp
#include "platform/sys/registry_ini.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/sys/platform_error.h"

using namespace Qt::StringLiterals;

namespace zeruzi {
namespace {

// Checks a registry kept in an INI file: keys become sections, and values carry their type in the
// stored text. Data is written through one TRegistryIni and mostly read through another on the
// same path, so the results come from the file and not from memory. A key has to be opened before
// its values are used, and the open key also decides what relative paths mean.
class RegistryIniTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path = dir.filePath(u"Registry.ini"_s);
};

TEST_F(RegistryIniTest, ValuesReadBackWithTheirTypesFromANewObject) {
  {
    TRegistryIni reg(path);
    // Without the create flag a key that is not stored cannot be opened. The next line creates it.
    ASSERT_FALSE(reg.OpenKey(u"Software\\Pellumo\\Zeruzi"_s, false));
    ASSERT_TRUE(reg.OpenKey(u"Software\\Pellumo\\Zeruzi"_s, true));
    reg.WriteString(u"LastProject"_s, u"/home/u/Docs\\Manual.zdb\nsecond line"_s);
    reg.WriteInteger(u"LastTopic"_s, -12);
    // An empty name stands for the key's default value, which the file stores under "@".
    reg.WriteString(QString(), u"default"_s);
  }
  TRegistryIni reg(path);
  // A leading backslash and other letter case still find the same key.
  ASSERT_TRUE(reg.OpenKeyReadOnly(u"\\software\\pellumo\\zeruzi"_s));
  EXPECT_EQ(reg.GetDataType(u"LastProject"_s), TRegistryIni::rdString);
  EXPECT_EQ(reg.GetDataType(u"lasttopic"_s), TRegistryIni::rdInteger);
  EXPECT_EQ(reg.GetDataType(u"Missing"_s), TRegistryIni::rdUnknown);
  EXPECT_EQ(reg.ReadString(u"LastProject"_s), u"/home/u/Docs\\Manual.zdb\nsecond line"_s);
  EXPECT_EQ(reg.ReadInteger(u"LastTopic"_s), -12);
  EXPECT_EQ(reg.ReadString(QString()), u"default"_s);
  EXPECT_EQ(reg.ReadString(u"Missing"_s), QString());
  EXPECT_THROW(reg.ReadInteger(u"LastProject"_s), EPlatformError);
  // A missing integer throws, while a missing string above just reads as empty.
  EXPECT_THROW(reg.ReadInteger(u"Missing"_s), EPlatformError);
  EXPECT_THROW(reg.WriteString(u"x"_s, u"y"_s), EPlatformError);  // opened read-only
  // Names come back in the order they were written, with the default value as an empty name.
  EXPECT_EQ(reg.GetValueNames(), (QStringList{u"LastProject"_s, u"LastTopic"_s, QString()}));

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  // RootKey was never set, so this also shows that HKCU is the root to start with.
  EXPECT_TRUE(text.contains("[HKCU\\Software\\Pellumo\\Zeruzi]\r\n"));
  // The prefix is the type: s: for strings, d: for integers. A backslash is doubled and a line
  // break becomes \n, which keeps each value on one line.
  EXPECT_TRUE(text.contains("LastProject=s:/home/u/Docs\\\\Manual.zdb\\nsecond line\r\n"));
  EXPECT_TRUE(text.contains("LastTopic=d:-12\r\n"));
  EXPECT_TRUE(text.contains("@=s:default\r\n"));
}

TEST_F(RegistryIniTest, StringsSurviveUnchanged) {
  // Picked to break a careless encoding: blanks at the ends that INI trimming would drop, and a
  // literal "\s" that must not be decoded as an escape.
  const QString values[] = {u"trailing blanks  "_s, u"tab at end\t"_s, u"  leading"_s, u"a\\b\\\\c"_s,
                            u"\\"_s, u"line\r\nbreak"_s, u"\\s is not a blank"_s, u""_s, u"Ünïcødé ✓"_s};
  TRegistryIni reg(path);
  ASSERT_TRUE(reg.OpenKey(u"Software\\Test"_s, true));
  for (const QString& value : values) {
    SCOPED_TRACE(value.toStdString());
    reg.WriteString(u"v"_s, value);
    // The first object is still open, so each write must be in the file by the time WriteString
    // returns.
    TRegistryIni other(path);
    ASSERT_TRUE(other.OpenKeyReadOnly(u"Software\\Test"_s));
    EXPECT_EQ(other.ReadString(u"v"_s), value);
  }
}

TEST_F(RegistryIniTest, RootsSubkeysAndDeletion) {
  TRegistryIni reg(path);
  reg.RootKey = TRegistryIni::HKEY_CLASSES_ROOT;
  ASSERT_TRUE(reg.OpenKey(u"Zeruzi.ERR.ErrorLog\\Shell\\Open\\Command"_s, true));
  reg.WriteString(QString(), u"zeruzi \"%1\""_s);
  reg.CloseKey();
  EXPECT_TRUE(reg.KeyExists(u"Zeruzi.ERR.ErrorLog"_s));  // a parent of a stored key exists
  ASSERT_TRUE(reg.OpenKey(u"Zeruzi.ERR.ErrorLog"_s, false));
  // Only the direct child is listed, not the deeper Open and Command.
  EXPECT_EQ(reg.GetKeyNames(), QStringList{u"Shell"_s});
  ASSERT_TRUE(reg.OpenKey(u"Shell\\Open\\Command"_s, false));  // relative to the open key
  EXPECT_EQ(reg.CurrentPath(), u"Zeruzi.ERR.ErrorLog\\Shell\\Open\\Command"_s);
  EXPECT_TRUE(reg.DeleteValue(QString()));
  EXPECT_FALSE(reg.ValueExists(QString()));

  reg.CloseKey();
  // The key name is the same as before, so only the root can make the lookup fail.
  reg.RootKey = TRegistryIni::HKEY_CURRENT_USER;
  EXPECT_FALSE(reg.KeyExists(u"Zeruzi.ERR.ErrorLog"_s));  // another root
}

}  // namespace
}  // namespace zeruzi
