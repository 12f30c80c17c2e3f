// flyover_popups_test.cpp
//
// The flyover theme editor on a real project, offscreen: Add writes a new
// theme's thirteen keys in order and makes it the project's, a change of a
// property is written at once, Delete moves on to the next theme, OK keeps
// the chosen theme; a themes folder without themes closes with Cancel.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "app/plini.h"
#include "output/htmlhelp/flyover_themes.h"
#include "settings/outputs/htmlhelp/tq_flyover_popups.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"
#include "store_fixture.h"

using namespace zeruzi;
using namespace zeruzi::test;
using namespace Qt::StringLiterals;

namespace {

class FlyoverPopupsTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(module->OpenProjectDatabase(MakeProject(u"Guide"_s), false));
    themes = tmp.path() + u"/Themes"_s;
    ASSERT_TRUE(QDir().mkpath(themes));
    plIni.DirThemes = themes;
  }
  TFlyoverThemesHooks Hooks(QStringList names) {
    TFlyoverThemesHooks hooks;
    hooks.GetResponse = [names](const QString&, const QString&, const QString&) mutable -> std::optional<QString> {
      if (names.isEmpty()) return std::nullopt;
      return names.takeFirst();
    };
    return hooks;
  }
  QStringList KeysOf(const QString& file) {
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList keys;
    for (const QByteArray& line : f.readAll().split('\n')) {
      const qsizetype equals = line.indexOf('=');
      if (equals > 0) keys << QString::fromUtf8(line.left(equals));
    }
    return keys;
  }
  QString themes;
};

TEST_F(FlyoverPopupsTest, AddDeleteAndOk) {
  TfrmFlyoverPopups form(*module, Hooks({u"Mine"_s, u"Another"_s, u"  "_s}));
  form.resize(820, 520);
  form.show();
  auto* add = form.findChild<QPushButton*>(u"btnAdd"_s);
  QTest::mouseClick(add, Qt::LeftButton);
  QStringList expected;
  for (const TFlyoverThemeKey& k : FlyoverThemeKeys()) expected << QString::fromLatin1(k.key);
  ASSERT_EQ(expected.size(), 13);
  EXPECT_EQ(KeysOf(themes + u"/Mine.HelpTheme"_s), expected);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::FlyoverTheme), u"Mine"_s);
  ASSERT_TRUE(form.vt->currentItem());
  EXPECT_EQ(form.vt->currentItem()->text(), u"Mine"_s);
  EXPECT_EQ(form.fldPadding->value(), 5);

  QTest::mouseClick(add, Qt::LeftButton);
  EXPECT_EQ(form.vt->count(), 2);
  EXPECT_EQ(form.vt->currentItem()->text(), u"Another"_s);
  // A blank name adds nothing.
  QTest::mouseClick(add, Qt::LeftButton);
  EXPECT_EQ(form.vt->count(), 2);

  // A change is in the file at once.
  form.fldPadding->setValue(9);
  form.fldBorderStyle->setCurrentText(u"dashed"_s);
  emit form.fldBorderStyle->textActivated(u"dashed"_s);
  const QByteArray another = [&] {
    QFile f(themes + u"/Another.HelpTheme"_s);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  EXPECT_TRUE(another.contains("Padding=9")) << another.constData();
  EXPECT_TRUE(another.contains("BorderStyle=dashed"));
  if (qEnvironmentVariableIsSet("ZERUZI_SCREENSHOTS")) form.grab().save(QDir::tempPath() + u"/flyover_editor.png"_s);

  // Delete moves on to the theme after it ("Another" is first, "Mine" follows).
  QTest::mouseClick(form.findChild<QPushButton*>(u"btnDelete"_s), Qt::LeftButton);
  EXPECT_FALSE(QFile::exists(themes + u"/Another.HelpTheme"_s));
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::FlyoverTheme), u"Mine"_s);
  ASSERT_EQ(form.vt->count(), 1);
  EXPECT_EQ(form.vt->currentItem()->text(), u"Mine"_s);

  module->SetProjectProperty(ProjectProp::FlyoverTheme, QString());
  QTest::mouseClick(form.findChild<QPushButton*>(u"btnOK"_s), Qt::LeftButton);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::FlyoverTheme), u"Mine"_s);
}

TEST_F(FlyoverPopupsTest, NoThemesClosesWithCancelAndKeepsTheChoice) {
  module->SetProjectProperty(ProjectProp::FlyoverTheme, u"Gone"_s);
  TfrmFlyoverPopups form(*module, Hooks({}));
  EXPECT_EQ(form.vt->count(), 0);
  QTest::mouseClick(form.findChild<QPushButton*>(u"btnOK"_s), Qt::LeftButton);
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::FlyoverTheme), u"Gone"_s);
}

}  // namespace
