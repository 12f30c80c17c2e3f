// startup_rules_test.cpp
#include "mainwindow/startup_rules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/ui_texts.h"

namespace zeruzi {
namespace {

using Kind = TInstanceArguments::Kind;

// Checks the decisions made while the program starts: reading the command line, finding the splash
// word and language, judging exceptions, and placing the window and the splash. Most tests are
// tables that feed plain values to a function and compare the result, without opening a window.
// Only the marker file test touches the disk, in a temporary folder.
struct ArgsCase {
  const char* name;
  QStringList args;
  QString project;
  Kind kind;
  int id;
  QString language;
  bool compile;
  QString settings;
  bool offScreen;
};

TEST(ParseInstanceArguments, Table) {
  // An option takes its id after the equals sign, and a translated one adds a language after a
  // colon, where underscores stand for spaces: "12:Brazilian_Portuguese" gives 12 and "Brazilian
  // Portuguese". An id that is not a number drops the whole request, leaving kind None and id 0.
  const ArgsCase cases[] = {
      {"none", {}, {}, Kind::None, 0, {}, false, {}, false},
      {"project only", {"/p/x.mdb"}, "/p/x.mdb", Kind::None, 0, {}, false, {}, false},
      {"compile", {"/p/x.mdb", "-compile=/p/run.ini"}, "/p/x.mdb", Kind::None, 0, {}, true, "/p/run.ini", true},
      {"topic", {"/p/x.mdb", "-opentopic=12"}, "/p/x.mdb", Kind::Topic, 12, {}, false, {}, false},
      {"popup", {"/p/x.mdb", "-openpopup=7"}, "/p/x.mdb", Kind::Popup, 7, {}, false, {}, false},
      {"translated topic", {"/p/x.mdb", "-opentrtopic=12:Brazilian_Portuguese"}, "/p/x.mdb", Kind::TrTopic, 12,
       "Brazilian Portuguese", false, {}, false},
      {"translated popup", {"/p/x.mdb", "-opentrpopup=3:German"}, "/p/x.mdb", Kind::TrPopup, 3, "German", false, {}, false},
      {"id not a number", {"/p/x.mdb", "-opentopic=abc"}, "/p/x.mdb", Kind::None, 0, {}, false, {}, false},
      {"quote in path", {"/p/a\"b.mdb", "-stayopen"}, "/p/a\"b.mdb", Kind::None, 0, {}, false, {}, false},
      {"two plain arguments", {"/p/x.mdb", "other"}, "/p/x.mdb", Kind::None, 0, {}, false, {}, true},
  };
  for (const ArgsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TInstanceArguments a = ParseInstanceArguments(c.args);
    EXPECT_EQ(a.projectPath, c.project);
    EXPECT_EQ(a.kind, c.kind);
    EXPECT_EQ(a.id, c.id);
    EXPECT_EQ(a.language, c.language);
    EXPECT_EQ(a.compile, c.compile);
    EXPECT_EQ(a.settingsFile, c.settings);
    // Judged from the raw arguments, apart from the parsed result: a compile run and a second
    // plain argument start off screen, while an option such as -stayopen does not.
    EXPECT_EQ(StartsOffScreen(c.args), c.offScreen);
  }
}

// The order of the steps matters: the fallbacks are checked while the folder is still empty, the
// marker files are created afterwards.
TEST(MarkerFiles, FirstWinsForTheSplashLastForTheLanguage) {
  QTemporaryDir dir;
  EXPECT_EQ(SplashLoadingWord(dir.path()), QStringLiteral("Loading"));
  // Without a marker file the chosen language's word is animated.
  EXPECT_EQ(SplashLoadingWord(dir.path(), UITextOfLanguage(QStringLiteral("French"), QStringLiteral("IDS_SPLASH_LOADING"))),
            QStringLiteral("Chargement"));
  // A blank word counts as no word, so the built-in one is used.
  EXPECT_EQ(SplashLoadingWord(dir.path(), QStringLiteral(" ")), QStringLiteral("Loading"));
  EXPECT_EQ(LanguageFromMarkerFiles(dir.path()), QString());
  // The files stay empty because only their names count. With both present the splash uses German
  // and the language choice uses Polish.
  for (const char* name : {"German.txt", "Polish.txt"}) {
    QFile f(QDir(dir.path()).filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  EXPECT_EQ(SplashLoadingWord(dir.path()), QStringLiteral("Laden"));
  // A marker file wins over the word passed in.
  EXPECT_EQ(SplashLoadingWord(dir.path(), QStringLiteral("Chargement")), QStringLiteral("Laden"));
  EXPECT_EQ(LanguageFromMarkerFiles(dir.path()), QStringLiteral("Polish"));
}

// An access violation is not fatal when its message names ntdll.dll, but that exception does not
// cover a privileged instruction in the same module.
TEST(GlobalException, Classification) {
  const std::pair<const char*, bool> cases[] = {
      {"Access violation at address 0040 in module 'ntdll.dll'", false},
      {"Access violation at address 0040 in module 'zeruzi'", true},
      {"Privileged instruction in ntdll.dll", true},
      {"invalid pointer operation", false},  // the tests are case-sensitive
      {"Invalid Pointer Operation", true},
      {"External exception C0000005", true},
      {"'abc' is not a valid integer value", false},
  };
  for (const auto& [message, fatal] : cases) {
    SCOPED_TRACE(message);
    EXPECT_EQ(IsFatalGlobalException(QString::fromLatin1(message)), fatal);
  }
  EXPECT_TRUE(IsUpdateFileException(QStringLiteral("Cannot load ZeruziSi.dll")));
  EXPECT_FALSE(IsUpdateFileException(QStringLiteral("cannot load zeruzisi.dll")));
}

// Errors before the main window takes over are logged with their kind.
TEST(GlobalException, AnEarlyErrorGetsALogLineWithItsTypeAndMessage) {
  // The line names the class actually thrown, so an out_of_range does not appear under a base
  // class such as std::logic_error.
  EXPECT_EQ(EarlyExceptionLogLine(std::runtime_error("disk full")), QStringLiteral("std::runtime_error exception: disk full"));
  EXPECT_EQ(EarlyExceptionLogLine(std::out_of_range("index 7")), QStringLiteral("std::out_of_range exception: index 7"));
}

// Values go in as top, left, height, width, while QRect takes x, y, width, height. A left of 900
// plus a width of 797 passes 1280, so the window moves to 1280 - 797 = 483. A top of 600 plus a
// height of 580 passes 1024, so top becomes 0. A top of -20 turns into 20, whereas -5 is kept.
TEST(FirstActivationPlacement, Table) {
  struct Case {
    const char* name;
    int top, left, height, width;
    QRect expected;
    bool maximize;
  };
  const QSize screen(1280, 1024);
  const Case cases[] = {
      {"left beyond the screen", 0, 2000, 580, 797, QRect(0, 0, 797, 580), false},
      {"right edge past the margin", 0, 900, 580, 797, QRect(483, 0, 797, 580), false},
      {"full screen maximises", 0, 0, 1000, 1280, QRect(0, 0, 1280, 1000), true},
      {"nearly full width", 0, 0, 1000, 1270, QRect(10, 0, 1270, 1000), false},
      {"negated top", -20, 5, 580, 797, QRect(5, 20, 797, 580), false},
      {"small negative top stays", -5, 5, 580, 797, QRect(5, -5, 797, 580), false},
      {"bottom below the screen", 600, 5, 580, 797, QRect(5, 0, 797, 580), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TFirstActivationPlacement p = FirstActivationPlacement(c.top, c.left, c.height, c.width, screen);
    EXPECT_EQ(p.geometry, c.expected);
    EXPECT_EQ(p.maximize, c.maximize);
  }
}

// A stored left of 1400 lies beyond the first width of 1280 and selects the second monitor; 1275
// still belongs to the first. With two monitors each half is rounded down by itself: 1280 + 512 -
// 236 = 1556 and 384 - 181 = 203. With one monitor the stored left is ignored and the difference
// is halved instead, giving 403 and 330, one pixel less than 404 and 331 on the first of two.
TEST(SplashPosition, MonitorsAndStoredLeft) {
  const QList<QSize> two = {QSize(1280, 1024), QSize(1024, 768)};
  const QSize splash(473, 363);
  QString line;
  EXPECT_EQ(SplashPosition(two, 1400, splash, &line), QPoint(1556, 203));
  EXPECT_EQ(line, QStringLiteral("We are on the SECOND monitor. Splash left=1556"));
  EXPECT_EQ(SplashPosition(two, 1275, splash, &line), QPoint(640 - 236, 512 - 181));
  EXPECT_TRUE(line.startsWith(QStringLiteral("We are on the FIRST monitor.")));
  EXPECT_EQ(SplashPosition({QSize(1280, 1024)}, 5000, splash), QPoint((1280 - 473) / 2, (1024 - 363) / 2));
}

// Each call takes the caption returned by the previous one, so four calls from an empty caption
// give four dots. An empty word falls back to "Loading".
TEST(LoadingAnimation, OneDotMorePerTick) {
  QString caption;
  for (int i = 0; i < 4; ++i) caption = NextLoadingCaption(caption, QStringLiteral("Laden"));
  EXPECT_EQ(caption, QStringLiteral("Laden...."));
  EXPECT_EQ(NextLoadingCaption(QString(), QString()), QStringLiteral("Loading."));
}

}  // namespace
}  // namespace zeruzi
