// spell.cpp
//
// Hunspell behind the checker. Words pass in the dictionary's own encoding
// (read from its .aff); the typographic apostrophe is checked as the plain
// one the dictionaries list. Answers are cached per word: a page checks the
// same words again and again, and a dictionary lookup with suggestions
// switched off is the whole cost of a check.
#include "platform/spell/spell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <hunspell/hunspell.h>

namespace zeruzi::spell {

namespace {

// This test decides what counts as a word both in SplitWords and in IsWordAcceptable: "2024" and
// an empty text have no letter and are passed over, while "3rd" has letters and goes on to the
// dictionary.
bool HasLetter(QStringView text) {
  for (QChar ch : text)
    if (ch.isLetter()) return true;
  return false;
}

// Works on a copy and swaps one character for one, so the caller's word and its span in the text
// stay as they were.
QString Normalised(const QString& word) { return QString(word).replace(QChar(0x2019), QLatin1Char('\'')); }

}  // namespace

// The checker owns the Hunspell handle; copying is deleted in the class, so the handle is
// destroyed once.
TSpellChecker::~TSpellChecker() {
  if (FHandle) Hunspell_destroy(FHandle);
}

bool TSpellChecker::Open(const QString& affPath, const QString& dicPath, const QString& userDictionary) {
  if (FHandle) Hunspell_destroy(FHandle);
  FHandle = nullptr;
  // Cached answers belong to the dictionary just closed and must go with it. FIgnored is kept:
  // ignored words stay accepted after a change of dictionary, because IsWordAcceptable asks that
  // set again when it refills the cache.
  FCache.clear();
  FUserWords.clear();
  FUserDictionary = userDictionary;
  // A missing file ends the opening with FHandle null, so IsOpen gives false and IsWordAcceptable
  // accepts every word.
  if (!QFileInfo::exists(affPath) || !QFileInfo::exists(dicPath)) return false;
  FHandle = Hunspell_create(QFile::encodeName(affPath).constData(), QFile::encodeName(dicPath).constData());
  if (!FHandle) return false;
  const char* enc = Hunspell_get_dic_encoding(FHandle);
  // Spellings of the name are brought to one form before comparing: "UTF-8" and "utf8" both become
  // "UTF8".
  FUtf8 = enc && QByteArray(enc).toUpper().replace('-', "") == "UTF8";
  QFile file(userDictionary);
  if (!userDictionary.isEmpty() && file.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : file.readAll().split('\n')) {
      // Trimming also takes off the CR of a CR LF line end, and the empty piece after the last
      // line feed is dropped below.
      const QString word = QString::fromUtf8(line).trimmed();
      if (!word.isEmpty()) FUserWords.insert(word);
    }
  }
  return true;
}

QByteArray TSpellChecker::Encode(const QString& word) const { return FUtf8 ? word.toUtf8() : word.toLatin1(); }

QString TSpellChecker::Decode(const char* text) const {
  return FUtf8 ? QString::fromUtf8(text) : QString::fromLatin1(text);
}

bool TSpellChecker::IsWordAcceptable(const QString& word) const {
  // Without a dictionary nothing can be judged, so nothing is reported; this also keeps a null
  // handle from reaching Hunspell_spell.
  if (!FHandle || !HasLetter(word)) return true;
  // The key is the word as written, before the apostrophe is replaced. The method is const yet
  // fills FCache, so calls on one checker from several threads would need a lock.
  if (auto it = FCache.constFind(word); it != FCache.constEnd()) return *it;
  const QString w = Normalised(word);
  // The sets are asked first and Hunspell last, so a word found in one of them costs no dictionary
  // lookup. The user list is tried in both forms: a listed "don't" with the plain apostrophe also
  // covers the typographic one.
  const bool ok = FUserWords.contains(word) || FUserWords.contains(w) || FIgnored.contains(word) ||
                  Hunspell_spell(FHandle, Encode(w).constData()) != 0;
  FCache.insert(word, ok);
  return ok;
}

// Needs an open dictionary; Suggest tests FHandle before calling.
QStringList TSpellChecker::RawSuggest(const QString& word) const {
  QStringList out;
  char** list = nullptr;
  const int n = Hunspell_suggest(FHandle, &list, Encode(Normalised(word)).constData());
  for (int i = 0; i < n; ++i) out << Decode(list[i]);
  // Hunspell allocated the list and has to free it; Decode has already copied each entry into a
  // QString.
  if (list) Hunspell_free_list(FHandle, &list, n);
  return out;
}

QStringList TSpellChecker::Suggest(const QString& word, int max) const {
  QStringList out;
  if (!FHandle || max <= 0) return out;
  QStringList candidates;
  // A capitalised word ("Teh") is mostly a lower-case mistake at the start of
  // a sentence: the suggestions for its lower-case form come first, capitalised.
  const QString lower = word.toLower();
  // Holds only when the first letter is the sole capital: for "Teh" the rest "eh" equals its
  // lower-case form, so "teh" is looked up and a suggestion "the" becomes "The". "THe" fails,
  // since "He" differs from "he".
  if (word.size() > 1 && word[0].isUpper() && word.mid(1) == lower.mid(1)) {
    for (QString s : RawSuggest(lower)) {
      if (!s.isEmpty()) s[0] = s[0].toUpper();
      candidates << s;
    }
  }
  candidates << RawSuggest(word);
  // The two lists can overlap, so repeats are dropped here, and max counts what is left after
  // that.
  for (const QString& s : candidates) {
    if (out.size() >= max) break;
    if (!s.isEmpty() && !out.contains(s)) out << s;
  }
  return out;
}

bool TSpellChecker::AddToDictionary(const QString& word) {
  const QString w = word.trimmed();
  if (w.isEmpty()) return false;
  FUserWords.insert(w);
  // Replaces a false that an earlier check may have cached; without it the word would go on being
  // reported.
  FCache.insert(w, true);
  if (FUserDictionary.isEmpty()) return false;
  // The whole list is written again, so an interrupted write never leaves half a file.
  QStringList words = FUserWords.values();
  // A QSet has no fixed order; sorting keeps the file's order steady from one save to the next.
  words.sort(Qt::CaseInsensitive);
  QDir().mkpath(QFileInfo(FUserDictionary).absolutePath());
  QSaveFile file(FUserDictionary);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write((words.join(u'\n') + u'\n').toUtf8());
  // The earlier file is replaced only at this point. A failed write makes commit return false,
  // which is why the result of write is not tested.
  return file.commit();
}

void TSpellChecker::IgnoreAll(const QString& word) {
  if (word.isEmpty()) return;
  FIgnored.insert(word);
  FCache.insert(word, true);
}

namespace {

// The spans of the Internet addresses of a text: a scheme or "www." up to the
// next blank, and mail addresses.
std::vector<std::pair<int, int>> InternetAddresses(const QString& text) {
  static const QRegularExpression kAddress(
      QStringLiteral("(?:\\b(?:https?|ftp|file|mailto|news):[^\\s<>\"]+|\\bwww\\.[^\\s<>\"]+|"
                     "[\\w.+-]+@[\\w-]+(?:\\.[\\w-]+)+)"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  std::vector<std::pair<int, int>> spans;
  // Each alternative of the pattern needs a colon, a dot or an at sign, so a text with none of
  // them skips the regular expression.
  if (!text.contains(u'.') && !text.contains(u':') && !text.contains(u'@')) return spans;
  for (auto it = kAddress.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    spans.emplace_back(int(m.capturedStart()), int(m.capturedEnd()));
  }
  return spans;
}

// Letters all in capitals, two or more of them: an abbreviation.
bool IsAbbreviation(const QString& word) {
  int letters = 0;
  for (QChar ch : word) {
    // Digits and marks are passed over: "MP3" counts two capitals and qualifies, a lone "A" counts
    // one and does not.
    if (!ch.isLetter()) continue;
    if (!ch.isUpper()) return false;
    ++letters;
  }
  return letters >= 2;
}

// Two capitals and then small letters: "THe".
bool HasDoubleCapitals(const QString& word) {
  return word.size() >= 3 && word[0].isUpper() && word[1].isUpper() && word[2].isLower() && word.mid(2) == word.mid(2).toLower();
}

}  // namespace

std::optional<TSpellProblem> TSpellChecker::WordProblem(const QString& word) const {
  if (!HasLetter(word)) return std::nullopt;
  const bool own = FUserWords.contains(word) || FIgnored.contains(word);
  // The order of the tests matters: "HTML" leaves here without a dictionary lookup, while "PCs"
  // has a small letter, goes on, and is reported for its capitals unless the author has added or
  // ignored it.
  if (Options.SkipAbbreviations && IsAbbreviation(word)) return std::nullopt;
  if (Options.ReportDoubleCapitals && !own && HasDoubleCapitals(word)) return TSpellProblem::DoubleCapitals;
  if (!IsWordAcceptable(word)) return TSpellProblem::Misspelled;
  return std::nullopt;
}

std::vector<TSpellFinding> TSpellChecker::Findings(const QString& text) const {
  std::vector<TSpellFinding> findings;
  const std::vector<std::pair<int, int>> addresses =
      Options.SkipInternetAddresses ? InternetAddresses(text) : std::vector<std::pair<int, int>>();
  size_t address = 0;
  int previousEnd = -1;
  QString previous;
  for (const auto& [start, end] : SplitWords(text)) {
    while (address < addresses.size() && addresses[address].second <= start) ++address;
    if (address < addresses.size() && addresses[address].first <= start) {
      // Forgetting the previous word keeps the words on either side of an address from counting as
      // a repetition.
      previous.clear();
      continue;
    }
    const QString word = text.mid(start, end - start);
    // The same word again with only blanks between.
    const bool repeated = Options.ReportRepeatedWords && !previous.isEmpty() &&
                          QStringView(text).mid(previousEnd, start - previousEnd).trimmed().isEmpty() &&
                          word.compare(previous, Qt::CaseInsensitive) == 0 && !FIgnored.contains(word);
    // Set for a repeated word too, so "the the the" gives two findings. The continue below keeps a
    // word to one finding at most.
    previous = word;
    previousEnd = end;
    if (repeated) {
      findings.push_back({start, end, TSpellProblem::RepeatedWord});
      continue;
    }
    if (const auto problem = WordProblem(word)) findings.push_back({start, end, *problem});
  }
  return findings;
}

std::vector<std::pair<int, int>> SplitWords(const QString& text) {
  std::vector<std::pair<int, int>> words;
  // The spans of the variable markers "[$NAME]": a name, not a word to check.
  std::vector<std::pair<int, int>> markers;
  static const QRegularExpression kMarker(QStringLiteral("\\[\\$[^\\[\\]]*\\]"));
  for (auto it = kMarker.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    markers.emplace_back(int(m.capturedStart()), int(m.capturedEnd()));
  }
  // The whole word must lie inside one marker: in "[$ProductName]", span 0 to 14, the name runs
  // from 2 to 13 and is left out.
  const auto inMarker = [&markers](int start, int end) {
    for (const auto& [a, b] : markers)
      if (start >= a && end <= b) return true;
    return false;
  };
  QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
  int start = -1;
  while (finder.position() < text.size()) {
    const int pos = int(finder.position());
    // The start is noted before the finder moves and the end tested after, so a boundary that
    // closes one word and opens the next serves both.
    if (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem) start = pos;
    const int next = int(finder.toNextBoundary());
    if (next < 0) break;
    if (start >= 0 && (finder.boundaryReasons() & QTextBoundaryFinder::EndOfItem)) {
      if (HasLetter(QStringView(text).mid(start, next - start)) && !inMarker(start, next))
        words.emplace_back(start, next);
      start = -1;
    }
  }
  return words;
}

QString DictionaryForUiLanguage(const QString& uiLanguage) {
  static const QHash<QString, QString> codes = {
      {QStringLiteral("English"), QStringLiteral("en_US")},    {QStringLiteral("German"), QStringLiteral("de_DE")},
      {QStringLiteral("Spanish"), QStringLiteral("es_ES")},    {QStringLiteral("French"), QStringLiteral("fr_FR")},
      {QStringLiteral("Italian"), QStringLiteral("it_IT")},    {QStringLiteral("Polish"), QStringLiteral("pl_PL")},
      {QStringLiteral("Portuguese"), QStringLiteral("pt_BR")}, {QStringLiteral("Dutch"), QStringLiteral("nl_NL")},
      {QStringLiteral("Hungarian"), QStringLiteral("hu_HU")},
  };
  // The name must match exactly, case included; an unknown one gives an empty code, for which
  // FindDictionary returns an empty path.
  return codes.value(uiLanguage);
}

namespace {

QStringList FoldersWith(const QStringList& system) {
  QStringList folders;
  // Folders from the environment come first, and FindDictionary stops at its first hit, so a
  // dictionary there wins over a system one.
  for (const QString& f : qEnvironmentVariable("ZERUZI_DICTIONARY_PATH").split(u':', Qt::SkipEmptyParts)) folders << f;
  return folders + system;
}

}  // namespace

QStringList DictionaryFolders() {
  return FoldersWith({QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell/dicts"),
                      QStringLiteral("/usr/share/myspell")});
}

QStringList ThesaurusFolders() {
  return FoldersWith({QStringLiteral("/usr/share/mythes"), QStringLiteral("/usr/share/myspell/dicts")});
}

QString FindDictionary(const QString& code) {
  if (code.isEmpty()) return {};
  for (const QString& folder : DictionaryFolders()) {
    const QString aff = QDir(folder).filePath(code + QStringLiteral(".aff"));
    // Both files must be in the same folder; an .aff without its .dic lets the search go on.
    if (QFileInfo::exists(aff) && QFileInfo::exists(QDir(folder).filePath(code + QStringLiteral(".dic")))) return aff;
  }
  return {};
}

}  // namespace zeruzi::spell
