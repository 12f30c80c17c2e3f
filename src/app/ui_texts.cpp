// ui_texts.cpp
//
// Lookups swallow their own failures (the tables not existing yet is the usual
// one) and fall back as each routine describes; each failure still leaves a
// line in the diagnostic log.
#include "app/ui_texts.h"

#include <QHash>

#include <QFile>

#include <stdexcept>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "platform/ui/modal.h"

namespace zeruzi {
namespace {

// Turns a language's text resource into "KEY=text" lines and answers lookups from them.
// ReadResource fetches the bytes, ReadUITextResource cuts them into lines, and LoadLanguage puts
// those into the caller's table and then refills or empties the English one. Lookups reach the two
// shared tables through CurrentTable and EnglishTable, which throw until CreateUITextTables has
// run; the lookups catch that and return their fallback. UITextOfLanguage and
// UITextInEveryLanguage read the resources directly and so need no tables.
const QString kEnglish = QStringLiteral("English");
const QString kUnknown = QStringLiteral("Unknown");
const QString kEndMarker = QStringLiteral("$THE_END");
const QString kPlaceholder = QStringLiteral("%s");

QString ResourcePath(const QString& language) {
  // Resource paths are case-sensitive, so the upper-casing lets "German" and "german" both open
  // ":/translations/GERMAN.txt".
  return QStringLiteral(":/translations/") + language.toUpper() + QStringLiteral(".txt");
}

TUITextTable& CurrentTable() {
  if (!SL_UI_TEXTS) throw std::runtime_error("the UI text table does not exist");
  return *SL_UI_TEXTS;
}

TUITextTable& EnglishTable() {
  if (!SL_UI_TEXTS_ENGLISH) throw std::runtime_error("the English UI text table does not exist");
  return *SL_UI_TEXTS_ENGLISH;
}

QByteArray ReadResource(const QString& language) {
  QFile file(ResourcePath(language));
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error("no UI texts for the language \"" + language.toStdString() + "\"");
  return file.readAll();
}

// UTF-16LE text of Latin keys has a zero in every odd byte.
bool LooksLikeUtf16(const QByteArray& data) {
  if (data.size() < 2) return false;
  qsizetype zeros = 0;
  for (qsizetype i = 1; i < data.size(); i += 2)
    if (data[i] == '\0') ++zeros;
  // size() / 2 is the number of odd bytes, and at least half of them must be zero. Of 10 bytes 5
  // are odd: 3 zeros pass (6 >= 5), 2 do not (4 < 5).
  return zeros * 2 >= data.size() / 2;
}

// Anything without the "IDS_" prefix passes through unchanged, which is how the message boxes
// accept ready text as well as keys.
QString LookUpKeys(const QString& value) {
  return value.startsWith(QLatin1String("IDS_"), Qt::CaseSensitive) ? GetUIText(value) : value;
}

}  // namespace

// The order shows in the results of UITextInEveryLanguage. The names hold letters only, as
// ReaderUIText compares them with a name stripped to its letters.
QStringList UILanguageNames() {
  return {QStringLiteral("English"),    QStringLiteral("German"),           QStringLiteral("French"),
          QStringLiteral("Italian"),    QStringLiteral("Hungarian"),        QStringLiteral("ChineseTraditional"),
          QStringLiteral("ChineseSimplified"), QStringLiteral("Polish"),    QStringLiteral("Japanese"),
          QStringLiteral("Spanish"),    QStringLiteral("Portuguese")};
}

void CreateUITextTables() {
  SL_UI_TEXTS = std::make_unique<TUITextTable>();
  SL_UI_TEXTS_ENGLISH = std::make_unique<TUITextTable>();
}

void FreeUITextTables() {
  SL_UI_TEXTS.reset();
  SL_UI_TEXTS_ENGLISH.reset();
}

QStringList ReadUITextResource(const QByteArray& data, const QString& nameForLog) {
  QString text;
  if (data.startsWith("\xFF\xFE")) {
    text = QString::fromUtf16(reinterpret_cast<const char16_t*>(data.constData()), data.size() / 2);
  } else {
    LogMessageSafe(QStringLiteral("LoadLanguage: the UI texts ") + nameForLog + QStringLiteral(" have no byte-order mark"));
    text = LooksLikeUtf16(data) ? QString::fromUtf16(reinterpret_cast<const char16_t*>(data.constData()), data.size() / 2)
                                : QString::fromUtf8(data);
  }
  QStringList lines;
  int emptyLines = 0;
  bool ended = false;
  qsizetype start = 0;
  // The loop takes one step past the last character, so a last line without a line break is still
  // stored.
  for (qsizetype i = 0; i <= text.size() && !ended; ++i) {
    const bool atEnd = i == text.size();
    const QChar c = atEnd ? QChar() : text[i];
    if (!atEnd && c != u'\r' && c != u'\n' && c != QChar(0)) continue;
    QString line = text.mid(start, i - start);
    // CR LF is one break. Without this skip the LF would leave an empty line after each text line,
    // and the third of those would end the table: of "A", "B", "C", "D" only the first three would
    // be read.
    if (!atEnd && c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
    if (line.isEmpty()) {
      if (atEnd) break;
      // The count is not reset by text in between, so three empty lines anywhere end the table.
      // This is a regular end and logs nothing.
      if (++emptyLines == 3) ended = true;
      continue;
    }
    if (line == kEndMarker) {
      ended = true;
      continue;
    }
    // The byte-order mark arrives as the first character of the first line.
    if (line[0] == QChar(0xFEFF) || line[0] == u'?') line.remove(0, 1);
    // Checked again because a first line that holds only the marker matches it only once the
    // byte-order mark is removed.
    if (line == kEndMarker) {
      ended = true;
      continue;
    }
    lines.append(line);
  }
  if (!ended) LogMessageSafe(QStringLiteral("LoadLanguage: the UI texts ") + nameForLog + QStringLiteral(" end without $THE_END"));
  return lines;
}

void LoadLanguage(const QString& name, QStringList& table) {
  LogMessageSafe(QStringLiteral("LoadLanguage: ") + name);
  try {
    const QByteArray data = ReadResource(name);
    // ReadResource has thrown by now if the resource is missing, so a failed load changes neither
    // this table nor the English one.
    table = ReadUITextResource(data, name);
    if (name.compare(kEnglish, Qt::CaseInsensitive) != 0) {
      // LoadEnglish catches its own failures, so the language just loaded stays even when the
      // English texts cannot be read.
      LoadEnglish();
    } else if (SL_UI_TEXTS_ENGLISH) {
      SL_UI_TEXTS_ENGLISH->clear();
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("LoadLanguage exception: ") + QString::fromUtf8(e.what()));
    LogMessageWithMode(QStringLiteral("* LoadLanguage Exception: ") + QString::fromUtf8(e.what()), 3);
  }
}

QString UITextOfLanguage(const QString& language, const QString& key) {
  if (language.isEmpty()) return {};
  try {
    // Reads and splits the whole resource on each call; nothing is kept for the next one.
    return UITextValue(ReadUITextResource(ReadResource(language), language), key);
  } catch (const std::exception& e) {
    LogMessageSafe(QStringLiteral("UITextOfLanguage: ") + QString::fromUtf8(e.what()));
    return {};
  }
}

QString ReaderUIText(const QString& translationLanguage, const QString& key) {
  if (!translationLanguage.isEmpty()) {
    // Dropping blanks and brackets lets "Chinese (Traditional)" become "ChineseTraditional" and
    // match that name.
    QString letters;
    for (const QChar c : translationLanguage)
      if (c.isLetter()) letters += c;
    for (const QString& language : UILanguageNames()) {
      if (!letters.startsWith(language, Qt::CaseInsensitive)) continue;
      const QString text = UITextOfLanguage(language, key);
      if (!text.isEmpty()) return text;
      // A language that matched but lacks the key ends the search, and the current UI language
      // answers instead.
      break;
    }
  }
  return GetUIText(key);
}

QStringList UITextInEveryLanguage(const QString& key) {
  static const QHash<QString, QStringList> texts = [] {
    QHash<QString, QStringList> all;
    for (const QString& language : UILanguageNames()) {
      // Caught per language, so one unreadable resource costs only its own texts.
      try {
        for (const QString& line : ReadUITextResource(ReadResource(language), language)) {
          const qsizetype eq = line.indexOf(u'=');
          if (eq <= 0) continue;
          // Keys are stored in upper case and looked up the same way below, which makes the lookup
          // ignore case.
          QStringList& values = all[line.left(eq).toUpper()];
          const QString value = line.mid(eq + 1);
          // Languages that share a text give it once, at the place of the first of them.
          if (!values.contains(value)) values << value;
        }
      } catch (const std::exception& e) {
        LogMessageSafe(QStringLiteral("UITextInEveryLanguage: ") + QString::fromUtf8(e.what()));
      }
    }
    return all;
  }();
  return texts.value(key.toUpper());
}

void LoadEnglish() {
  LogMessageSafe(QStringLiteral("LoadEnglish BEGIN"));
  try {
    TUITextTable& english = EnglishTable();
    // The assignment comes after the read, so a failure keeps the lines the table had.
    english = ReadUITextResource(ReadResource(kEnglish), kEnglish);
    LogMessageSafe(QStringLiteral("LoadEnglish END"));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("LoadEnglish exception: ") + QString::fromUtf8(e.what()));
  }
}

QString UITextValue(const QStringList& table, const QString& key) {
  for (const QString& line : table) {
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) continue;
    // The whole key must match: "IDS_A" does not find the line "IDS_AB=text". Only the first "="
    // separates, so "K=a=b" gives "a=b".
    if (QStringView(line).left(eq).compare(key, Qt::CaseInsensitive) == 0) return line.mid(eq + 1);
  }
  return {};
}

QString GetUIText(const QString& key) {
  // "Unknown" is returned when the current table does not exist, as CurrentTable then throws
  // before the assignment. With both tables present, a key found in neither gives an empty string.
  QString result = kUnknown;
  try {
    result = CurrentTable().Value(key);
    // A stored text "Unknown" counts as missing and is looked up in English too.
    if (result.isEmpty() || result == kUnknown) result = EnglishTable().Value(key);
  } catch (const std::exception& e) {
    LogMessageSafe(QStringLiteral("GetUIText ") + key + QStringLiteral(": ") + QString::fromUtf8(e.what()));
  }
  return result;
}

QString CountedKey(const QString& key, qint64 count) {
  if (count != 1) return key;
  const QString one = key + QStringLiteral("_ONE");
  try {
    // A "_ONE" text in the English table alone is enough; GetUIText then shows that English text.
    if (!CurrentTable().Value(one).isEmpty() || !EnglishTable().Value(one).isEmpty()) return one;
  } catch (const std::exception& e) {
    LogMessageSafe(QStringLiteral("CountedKey ") + key + QStringLiteral(": ") + QString::fromUtf8(e.what()));
  }
  return key;
}

// The English table is not asked: a key missing from the current language gives def at once.
QString GetUITextOrDefault(const QString& key, const QString& def) {
  QString result;
  try {
    result = CurrentTable().Value(key);
  } catch (const std::exception& e) {
    LogMessageSafe(QStringLiteral("GetUITextOrDefault ") + key + QStringLiteral(": ") + QString::fromUtf8(e.what()));
  }
  return result.isEmpty() ? def : result;
}

QString AsFieldLabel(const QString& text) {
  // Trimmed before the test so that "Name: " is seen to end in a colon and does not become "Name:
  // :".
  const QString trimmed = text.trimmed();
  if (trimmed.endsWith(u':') || trimmed.endsWith(QChar(0xFF1A))) return trimmed;
  return trimmed + u':';
}

QString WithoutAcceleratorMark(const QString& caption) {
  QString result;
  result.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&') {
      // Steps over the second mark of a pair, so "Save && E&xit" gives "Save & Exit". A single
      // mark is dropped, even at the very end.
      if (i + 1 < caption.size() && caption[i + 1] == u'&') result += u'&', ++i;
      continue;
    }
    result += caption[i];
  }
  return result;
}

// Reads only the current table, so a missing key gives an empty string rather than the English
// text; "Unknown" is left for a failure such as a missing table.
QString LoadStrWV(const QString& key, const QString& argument) {
  QString result = kUnknown;
  try {
    QString text = CurrentTable().Value(key);
    QString arg = argument;
    if (arg.startsWith(QLatin1String("IDS_"))) {
      try {
        arg = GetUIText(arg);
      } catch (const std::exception& e) {
        MainLog().LogError(QStringLiteral("LoadStrWV 1 exception: ") + QString::fromUtf8(e.what()));
      }
    }
    // One replacement per placeholder counted in the text before any
    // replacement; an argument holding "%s" is therefore filled in again by a
    // later pass.
    const int n = CountSubstring(text, kPlaceholder);
    for (int i = 0; i < n; ++i) {
      const qsizetype at = text.indexOf(kPlaceholder);
      if (at < 0) break;
      text.replace(at, kPlaceholder.size(), arg);
    }
    result = text;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("LoadStrWV exception: ") + QString::fromUtf8(e.what()));
  }
  return result;
}

int CountSubstring(const QString& text, const QString& part) {
  // indexOf finds an empty part at every position, which would be counted as matches.
  if (part.isEmpty()) return 0;
  int count = 0;
  for (qsizetype at = text.indexOf(part); at >= 0; at = text.indexOf(part, at + 1)) ++count;
  return count;
}

int TranslatedMessageBoxWithDefault(const QString& caption, const QString& textKey, const QString& defaultText,
                                    const QString& argument, int flags, QWidget* owner) {
  try {
    QString shownCaption = LookUpKeys(caption);
    QString shownText = LookUpKeys(textKey);
    // The default is shown as given, without a key lookup, but its "%s" is still filled in below.
    if (shownText.isEmpty()) shownText = defaultText;
    const QString shownArgument = LookUpKeys(argument);
    // With an empty argument each "%s" stays visible in the caption and text.
    if (!shownArgument.isEmpty()) {
      // QString::replace does not search the text it inserts.
      shownCaption.replace(kPlaceholder, shownArgument);
      shownText.replace(kPlaceholder, shownArgument);
    }
    TDialogRequest request;
    request.kind = TDialogKind::MessageBox;
    request.formName = QStringLiteral("TranslatedMessageBox");
    request.caption = shownCaption;
    request.text = shownText;
    // Left empty for ready-made text, so the request carries a key only when one was given.
    request.textKey = textKey.startsWith(QLatin1String("IDS_")) ? textKey : QString();
    request.flags = flags;
    request.owner = owner;
    return RunDialog(request).result;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TranslatedMessageBox exception: ") + QString::fromUtf8(e.what()));
    return 0;
  }
}

int TranslatedMessageBox(const QString& caption, const QString& text, const QString& argument, int flags,
                         QWidget* owner) {
  // The empty default means that a key without a text shows an empty message.
  return TranslatedMessageBoxWithDefault(caption, text, QString(), argument, flags, owner);
}

}  // namespace zeruzi
