// ui_languages_test.cpp
//
// The language files against the English one: the same keys in the same
// order, the formatting dialogs' texts after them, the same placeholders and
// accelerator structure, and every text translated from the English that
// stands now (review/LANG.tsv names the English each text was made from, and
// why a text is rightly the English one). scripts/ui-texts keeps those files.
#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "app/globals.h"
#include "app/ui_texts.h"
#include "formatdialogs/format_rules.h"

using namespace Qt::StringLiterals;

namespace zeruzi {
namespace {

using fmt::LoadDialogMessages;
using fmt::RVMessage;

struct TTexts {
  QStringList keys;
  QHash<QString, QString> text;
};

TTexts Split(const QStringList& lines) {
  TTexts t;
  for (const QString& line : lines) {
    const qsizetype eq = line.indexOf(u'=');
    const QString key = line.left(eq);
    t.keys << key;
    t.text.insert(key, line.mid(eq + 1));
  }
  return t;
}

TTexts Resource(const QString& language) {
  QFile file(u":/translations/"_s + language.toUpper() + u".txt"_s);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return Split(ReadUITextResource(file.readAll(), language));
}

// English: the file, then the formatting dialogs' messages as a line holds them.
TTexts English() {
  TTexts t = Resource(u"English"_s);
  LoadDialogMessages({});
  for (int n = 0; n < 5000; ++n) {
    const QString message = RVMessage(n);
    if (message.isEmpty()) continue;
    const QString key = u"IDS_RV_"_s + QString::number(n);
    t.keys << key;
    t.text.insert(key, QString(message).replace(u'\n', u"\\n"_s));
  }
  return t;
}

QString Digest(const QString& english) {
  return QString::fromLatin1(QCryptographicHash::hash(english.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
}

struct TReview {
  QString digest;
  QString reason;
};

QHash<QString, TReview> Review(const QString& language) {
  QHash<QString, TReview> review;
  QFile file(QStringLiteral(ZERUZI_SOURCE_DIR "/resources/translations/review/") + language.toUpper() + u".tsv"_s);
  if (!file.open(QIODevice::ReadOnly)) return review;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
    const QStringList parts = line.split(u'\t');
    review.insert(parts.value(0), {parts.value(1), parts.value(2)});
  }
  return review;
}

// The placeholders of a text in their order: "%s", "%d", "%1" …
QStringList Placeholders(const QString& text) {
  static const QRegularExpression pattern(u"%(\\d+|[sd])"_s);
  QStringList found;
  for (auto it = pattern.globalMatch(text); it.hasNext();) found << it.next().captured();
  return found;
}

// Accelerator marks: "&" before anything but another "&" ("&&" shows one).
int Accelerators(const QString& text) {
  int count = 0;
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] == u'&') {
      ++i;
      continue;
    }
    ++count;
  }
  return count;
}

QStringList OtherLanguages() {
  QStringList languages = UILanguageNames();
  languages.removeAll(u"English"_s);
  return languages;
}

// The first problems of a language, and how many there are.
std::string Report(const QString& language, const QStringList& problems) {
  return (language + u": "_s + QString::number(problems.size()) + u" problems (scripts/ui-texts status "_s +
          language.toUpper() + u")\n"_s + problems.mid(0, 30).join(u'\n'))
      .toStdString();
}

}  // namespace

TEST(UILanguageFiles, HoldExactlyTheEnglishKeysInTheirOrder) {
  const TTexts english = English();
  ASSERT_GT(english.keys.size(), 2500);
  for (const QString& language : OtherLanguages()) {
    const QStringList keys = Resource(language).keys;
    qsizetype at = 0;
    while (at < keys.size() && at < english.keys.size() && keys[at] == english.keys[at]) ++at;
    EXPECT_TRUE(at == keys.size() && at == english.keys.size())
        << language.toStdString() << ": line " << at + 1 << " holds " << keys.value(at).toStdString()
        << " where English has " << english.keys.value(at).toStdString() << " (scripts/ui-texts add or merge)";
  }
}

TEST(UILanguageFiles, KeepThePlaceholdersHintPartsAndAcceleratorOfTheEnglish) {
  const TTexts english = English();
  for (const QString& language : OtherLanguages()) {
    const TTexts texts = Resource(language);
    QStringList problems;
    for (const QString& key : english.keys) {
      const QString en = english.text.value(key);
      const QString tr = texts.text.value(key);
      if (Placeholders(tr) != Placeholders(en))
        problems << key + u": placeholders "_s + Placeholders(tr).join(u' ') + u" where English has "_s +
                        Placeholders(en).join(u' ');
      if (tr.count(u'|') != en.count(u'|')) problems << key + u": the hint parts differ from the English"_s;
      if (Accelerators(tr) > 1) problems << key + u": more than one accelerator"_s;
      else if ((Accelerators(tr) == 1) != (Accelerators(en) == 1))
        problems << key + (Accelerators(en) ? u": the English has an accelerator"_s : u": the English has no accelerator"_s);
    }
    EXPECT_TRUE(problems.isEmpty()) << Report(language, problems);
  }
}

// A changed English text fails here until each language's text is updated or
// kept (scripts/ui-texts set / reviewed); a text left as the English needs its
// reason.
TEST(UILanguageFiles, AreTranslatedFromTheEnglishAsItStands) {
  const TTexts english = English();
  for (const QString& language : OtherLanguages()) {
    const TTexts texts = Resource(language);
    const QHash<QString, TReview> review = Review(language);
    QStringList problems;
    for (const QString& key : english.keys) {
      const QString en = english.text.value(key);
      const TReview entry = review.value(key);
      if (entry.digest.isEmpty()) problems << key + u": not translated"_s;
      else if (entry.digest != Digest(en)) problems << key + u": the English changed to \""_s + en + u"\"; review it"_s;
      else if (texts.text.value(key) == en && entry.reason.trimmed().isEmpty())
        problems << key + u": the same as the English, with no reason"_s;
    }
    EXPECT_TRUE(problems.isEmpty()) << Report(language, problems);
  }
}

TEST(UILanguageFiles, TheFormattingDialogsSpeakTheLanguage) {
  CreateUITextTables();
  LoadLanguage(u"German"_s, *SL_UI_TEXTS);
  LoadDialogMessages(*SL_UI_TEXTS);
  EXPECT_NE(RVMessage(209), u"Cancel"_s);
  // A line break, which a line of the file cannot hold, comes back.
  EXPECT_TRUE(RVMessage(626).contains(u'\n')) << RVMessage(626).toStdString();
  LoadLanguage(u"English"_s, *SL_UI_TEXTS);
  LoadDialogMessages(*SL_UI_TEXTS);
  EXPECT_EQ(RVMessage(209), u"Cancel"_s);
  FreeUITextTables();
}

}  // namespace zeruzi
