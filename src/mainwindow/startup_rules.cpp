// startup_rules.cpp
#include "mainwindow/startup_rules.h"

#include <QFileInfo>

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

#include "platform/sys/paths.h"

namespace zeruzi {
namespace {

// Turns plain values into start-up decisions: the argument list into a filled structure, marker
// files into words, error messages into a verdict, and stored window numbers and screen sizes into
// positions. The functions keep no state between calls, so the caller carries results from one to
// the next. Only the two marker-file functions touch the disk, through the test below. Unusable
// input leads to a default or to the list of ignored arguments, not to an exception.
bool ExistsIn(const QString& folder, const QString& name) { return QFileInfo::exists(JoinPath(folder, name)); }

// The switch after "=", an id and an optional ":" language.
bool ReadPageSwitch(const QString& value, bool withLanguage, int& id, QString& language) {
  QString idText = value;
  if (withLanguage) {
    const int colon = value.indexOf(u':');
    // The colon is required here even if the language after it is empty. "12:Brazilian_Portuguese"
    // gives id 12 and "Brazilian Portuguese".
    if (colon < 0) return false;
    idText = value.left(colon);
    language = value.mid(colon + 1);
    language.replace(u'_', u' ');
  }
  bool ok = false;
  // toInt refuses empty text and trailing characters, so "12x" fails as a whole instead of
  // yielding 12.
  id = idText.toInt(&ok);
  return ok;
}

}  // namespace

// Each argument is settled by the first test that fits. The first one without a leading dash is
// the project path, and later ones go to ignored. If a page switch is repeated, the last readable
// one wins.
TInstanceArguments ParseInstanceArguments(const QStringList& args) {
  TInstanceArguments result;
  result.count = int(args.size());
  struct Switch {
    QString prefix;
    TInstanceArguments::Kind kind;
    bool withLanguage;
  };
  const Switch switches[] = {
      {QStringLiteral("-opentopic="), TInstanceArguments::Kind::Topic, false},
      {QStringLiteral("-openpopup="), TInstanceArguments::Kind::Popup, false},
      {QStringLiteral("-opentrtopic="), TInstanceArguments::Kind::TrTopic, true},
      {QStringLiteral("-opentrpopup="), TInstanceArguments::Kind::TrPopup, true},
  };
  for (const QString& arg : args) {
    if (arg.startsWith(QLatin1String("-compile="), Qt::CaseInsensitive)) {
      result.compile = true;
      // 9 is the length of "-compile=", as 15 below is that of "-globalchanges=". The prefix
      // matches in any case, while the value keeps its own.
      result.settingsFile = arg.mid(9);
      continue;
    }
    if (arg.compare(QLatin1String("-wordcount"), Qt::CaseInsensitive) == 0) {
      result.wordCount = true;
      continue;
    }
    if (arg.compare(QLatin1String("-linkanalyzer"), Qt::CaseInsensitive) == 0) {
      result.linkAnalyzer = true;
      continue;
    }
    if (arg.startsWith(QLatin1String("-globalchanges="), Qt::CaseInsensitive)) {
      result.globalChanges = true;
      result.globalChangesFile = arg.mid(15);
      continue;
    }
    bool matched = false;
    for (const Switch& s : switches) {
      if (!arg.startsWith(s.prefix, Qt::CaseInsensitive)) continue;
      matched = true;
      // Parsed into locals, so a switch that fails halfway leaves the result of an earlier good
      // one untouched.
      int id = 0;
      QString language;
      if (ReadPageSwitch(arg.mid(s.prefix.size()), s.withLanguage, id, language)) {
        result.kind = s.kind;
        result.id = id;
        result.language = language;
      } else {
        result.ignored << arg;
      }
      break;
    }
    if (matched) continue;
    if (arg.startsWith(u'-')) {
      result.ignored << arg;  // -open, -stayopen and unknown switches only affect placement
    } else if (result.projectPath.isEmpty()) {
      result.projectPath = arg;
    } else {
      result.ignored << arg;
    }
  }
  return result;
}

// The text is looked for anywhere in an argument, so -opentopic=5 also keeps the window on the
// screen. Both tests are needed, because "-stayopen" does not contain "-open".
bool StartsOffScreen(const QStringList& args) {
  if (args.size() < 2) return false;
  for (const QString& arg : args) {
    const QString lower = arg.toLower();
    if (lower.contains(QLatin1String("-stayopen")) || lower.contains(QLatin1String("-open"))) return false;
  }
  return true;
}

QString SplashLoadingWord(const QString& folder, const QString& languageWord) {
  static const std::pair<const char*, const char*> markers[] = {
      {"Portuguese.txt", "Carregando"}, {"German.txt", "Laden"},       {"Hungarian.txt", "Betöltés"},
      {"Italian.txt", "Caricamento"},   {"French.txt", "Chargement"}, {"Polish.txt", "Otwieranie"},
  };
  // The table order is the priority, because the first file found returns at once.
  for (const auto& [file, word] : markers) {
    if (ExistsIn(folder, QString::fromUtf8(file))) return QString::fromUtf8(word);
  }
  return languageWord.trimmed().isEmpty() ? QStringLiteral("Loading") : languageWord.trimmed();
}

QString LanguageFromMarkerFiles(const QString& folder) {
  static const std::pair<const char*, const char*> markers[] = {
      {"Portuguese.txt", "Portuguese"},
      {"German.txt", "German"},
      {"Spanish.txt", "Spanish"},
      {"Italian.txt", "Italian"},
      {"French.txt", "French"},
      {"Chinese Simplified.txt", "ChineseSimplified"},
      {"Chinese Traditional.txt", "ChineseTraditional"},
      {"Japanese.txt", "Japanese"},
      {"Polish.txt", "Polish"},
      {"Hungarian.txt", "Hungarian"},
  };
  QString language;
  // There is no early exit, so later table entries override earlier ones. With German.txt and
  // Polish.txt both present the language is Polish, although the splash word above is the German
  // one.
  for (const auto& [file, name] : markers) {
    if (ExistsIn(folder, QString::fromUtf8(file))) language = QString::fromUtf8(name);
  }
  return language;
}

bool IsFatalGlobalException(const QString& message) {
  // Tested first because it is fatal even when the message names ntdll.dll; that name exempts all
  // the other kinds below. The comparisons are case-sensitive.
  if (message.contains(QLatin1String("Privileged instruction"))) return true;
  const bool severe = message.contains(QLatin1String("External exception")) ||
                      message.contains(QLatin1String("Invalid Pointer Operation")) ||
                      message.contains(QLatin1String("Invalid pointer")) ||
                      message.contains(QLatin1String("Access violation"));
  return severe && !message.contains(QLatin1String("ntdll.dll"));
}

bool IsUpdateFileException(const QString& message) { return message.contains(QLatin1String("ZeruziSi")); }

QString EarlyExceptionLogLine(const std::exception& e) {
  // typeid on a reference to a polymorphic class gives the type actually thrown, not
  // std::exception.
  const char* mangled = typeid(e).name();
  int status = -1;
  // With a null buffer the function allocates the result with malloc, so it must go back through
  // free, which accepts null. If demangling fails, the raw name is logged.
  char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  const QString name = QString::fromLatin1(status == 0 && readable ? readable : mangled);
  std::free(readable);
  return name + QStringLiteral(" exception: ") + QString::fromUtf8(e.what());
}

// -1200 becomes 1200, while -8 stays -8, so a window slightly past the edge keeps its place.
int StoredWindowCoordinate(int value) { return value < -10 ? -value : value; }

TFirstActivationPlacement FirstActivationPlacement(int mainTop, int mainLeft, int mainHeight, int mainWidth,
                                                   QSize screen) {
  // Sizes may be stored negated too: -768 becomes 768, and 0 stays 0.
  const int height = mainHeight < 1 ? -mainHeight : mainHeight;
  const int width = mainWidth < 1 ? -mainWidth : mainWidth;
  int top = StoredWindowCoordinate(mainTop);
  if (top > screen.height() || top + height > screen.height()) top = 0;
  int left = StoredWindowCoordinate(mainLeft);
  if (left > screen.width()) left = 0;
  // On a screen 1920 wide, a window 1000 wide at 1200 would end at 2200, past 1840, so it moves to
  // 920. One wider than the screen gets a negative left here, which the next line sets to 0.
  if (left + width > screen.width() - 80) left = screen.width() - width;
  if (left < 0) left = 0;
  TFirstActivationPlacement placement;
  placement.geometry = QRect(left, top, width, height);
  // Uses the corrected position. On 1920 x 1080 a window at the corner is maximized from 1908 x
  // 1056 upwards.
  placement.maximize = left <= 0 && top <= 0 && height >= screen.height() - 24 && width >= screen.width() - 12;
  return placement;
}

QPoint SplashPosition(const QList<QSize>& monitors, int mainLeft, QSize splash, QString* logLine) {
  if (monitors.isEmpty()) return {};
  const QSize first = monitors.first();
  if (monitors.size() < 2) return {(first.width() - splash.width()) / 2, (first.height() - splash.height()) / 2};
  if (mainLeft > first.width() - 5) {
    const QSize second = monitors.at(1);
    // Takes the second monitor to lie directly right of the first, with tops level. Widths 1920
    // and 1280 with a splash of 400 give 1920 + 640 - 200 = 2360.
    const int left = first.width() + second.width() / 2 - splash.width() / 2;
    if (logLine) *logLine = QStringLiteral("We are on the SECOND monitor. Splash left=") + QString::number(left);
    return {left, second.height() / 2 - splash.height() / 2};
  }
  const int left = first.width() / 2 - splash.width() / 2;
  if (logLine) *logLine = QStringLiteral("We are on the FIRST monitor. Splash left=") + QString::number(left);
  return {left, first.height() / 2 - splash.height() / 2};
}

QString NextLoadingCaption(const QString& caption, const QString& loadingWord) {
  const QString word = loadingWord.isEmpty() ? QStringLiteral("Loading") : loadingWord;
  const int dot = caption.indexOf(u'.');
  // The tail keeps the dots and drops the old word, so "Loading.." with the word "Laden" becomes
  // "Laden...". Nothing here limits the dots; the caller has to start the caption afresh.
  const QString tail = dot < 0 ? caption : caption.mid(dot);
  return word + tail + u'.';
}

}  // namespace zeruzi
