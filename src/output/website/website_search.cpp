// website_search.cpp
//
// The site's search script TQSearch.js: a head with the settings, one record
// per page the pass writes (title, address, description, keywords and, with
// full-text search, the page's word list), and the program that matches the
// reader's query against the records in the browser, ranks the matches and
// writes the result list. The query comes from the cookie "d", else from the
// address's "d" (pages opened from disk keep no cookie). It is HTML-escaped
// before anything is written and its terms match literally, so a query never
// becomes markup or a broken pattern.
#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/textmarkers.h"
#include "app/ui_texts.h"
#include "compile/compile_session.h"
#include "output/website/website_compiler.h"
#include "platform/richview/richviewedit.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {

// Collects characters until a separator ends the word. Empty words are not stored, so neighbouring
// separators count as one: "a, b" with separators ", " gives "a" and "b". Both sides are
// upper-cased for the test only; the words keep their letter case.
QStringList GetWordListFromText(const QString& text, const QString& separators) {
  QStringList words;
  if (text.isEmpty() || separators.isEmpty()) return words;
  const QString upper = separators.toUpper();
  QString word;
  // The loop takes one step past the last character, so a word that ends with the text is flushed
  // by the same branch; the size test must come first to keep text[i] in range.
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i == text.size() || upper.contains(text[i].toUpper())) {
      if (!word.isEmpty()) words << word;
      word.clear();
    } else {
      word += text[i];
    }
  }
  return words;
}

// Builds the last field of a search record. Duplicates stay in the list, which does no harm
// because the search program only tests whether a term occurs. Words hold no spaces and are joined
// by commas, so a quoted phrase containing a space can match only in the record's other fields.
QString WebsiteWordList(const QString& pageText, const QStringList& stopWords) {
  static const QString separators = QStringLiteral(" ;,?!-()\"\r\n");
  QStringList kept;
  for (const QString& word : GetWordListFromText(pageText, separators)) {
    // The hyphen is a separator, so "e-mail" arrives as "e" and "mail" and only "mail" is kept. A
    // three-letter word such as "the" passes here and is left out only by the stop words.
    if (word.size() <= 2 || word.startsWith(u'[')) continue;
    if (word.contains(u':') || word.contains(u'\\') || word.contains(u'/')) continue;
    if (stopWords.contains(word, Qt::CaseInsensitive)) continue;
    kept << word;
  }
  return kept.join(u',');
}

// These lines must come before the records, which assign into s, and before the program, which
// reads include_num, bold and boFTS as globals.
QStringList WebsiteSearchHead(const TWebsiteSearchSettings& settings) {
  return {QStringLiteral("// The search records of this web site and the program that searches them in the browser."),
          QStringLiteral("var include_num = ") + (settings.prefixNumbers ? u'1' : u'0') + u';',
          QStringLiteral("var bold = ") + (settings.exactMatchBold ? u'1' : u'0') + u';',
          QStringLiteral("var boFTS = ") + (settings.fullText ? u'1' : u'0') + u';',
          QStringLiteral("var s = new Array();")};
}

QString WebsiteSearchRecord(int n, const QString& title, const QString& address, const QString& description,
                            const QString& keywords, const QString& words) {
  // The field order is a contract with the search program, which splits at "^": 0 title, 1
  // address, 2 description, 3 keywords, 4 words. Changing it means changing the es[] and os[]
  // indexes there too.
  QString record = title + u'^' + address + u'^' + description + u'^' + keywords + u'^' + words;
  record.remove(u'\r');
  record.remove(u'\n');
  // The record is written between double quotes, so a quote inside it becomes a backtick and the
  // reader sees the backtick in the results.
  record.replace(u'"', u'`');
  // Backslashes go before "</" is escaped below; in the other order this would strip the backslash
  // that the escape adds. The browser reads "<\/" back as "</", so the matched text is unchanged.
  record.remove(u'\\');
  // The record is a string of the script, which a line separator or "</" would end.
  record.replace(QChar(0x2028), u' ');
  record.replace(QChar(0x2029), u' ');
  record.replace(QStringLiteral("</"), QStringLiteral("<\\/"));
  return QStringLiteral("s[") + QString::number(n) + QStringLiteral("] = \"") + record + QStringLiteral("\";");
}

// Returns the JavaScript that runs after the records are loaded: it reads the query, splits it
// into terms, tests every record and gathers the matches in arFound, then defines the functions
// that write them. Settings known at compile time choose which lines are emitted, so the ranked
// and the plain script differ in what an arFound entry holds.
QStringList WebsiteSearchProgram(const TWebsiteSearchSettings& s) {
  // Outside double quotes, each word is a term that must occur, and a leading "-" turns it into
  // one that must not. For -red +blue green, arTerms holds red, blue and green, arMinus holds 1,
  // 0, 0, and arIncludedTerms holds blue and green, the terms that count for the rank. A quoted
  // query is one pattern tested against the whole record, address included. A query without terms
  // matches every record. Decoding falls back to unescape because decodeURIComponent throws on
  // malformed escapes.
  QStringList p;
  // The query: cookie "d", else the address's "d".
  p << QStringLiteral("function tqQueryValue() {")
    << QStringLiteral("  var stCookies = String(document.cookie);")
    << QStringLiteral("  var p = (';' + stCookies).indexOf(';d=');")
    << QStringLiteral("  if (p < 0) p = (';' + stCookies).indexOf('; d=');")
    << QStringLiteral("  var st, en, raw = null;")
    << QStringLiteral("  if (p >= 0) {")
    << QStringLiteral("    st = stCookies.indexOf('d=', p > 0 ? p - 1 : 0) + 2;")
    << QStringLiteral("    en = stCookies.indexOf(';', st);")
    << QStringLiteral("    if (en < 0) en = stCookies.length;")
    << QStringLiteral("    raw = stCookies.substring(st, en);")
    << QStringLiteral("  }")
    << QStringLiteral("  if (raw === null || raw === '') {")
    << QStringLiteral("    var q = String(location.search).replace(/^\\?/, '').split('&');")
    << QStringLiteral("    for (var i = 0; i < q.length; i++) { if (q[i].indexOf('d=') == 0) { raw = q[i].substring(2).replace(/\\+/g, ' '); break; } }")
    << QStringLiteral("  }")
    << QStringLiteral("  if (raw === null) return '';")
    << QStringLiteral("  try { return decodeURIComponent(raw); } catch (e) { return unescape(raw); }")
    << QStringLiteral("}")
    // The query as text of the page, and as a pattern that matches it literally.
    << QStringLiteral("function tqHtml(t) { return String(t).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')"
                      ".replace(/\"/g, '&quot;').replace(/'/g, '&#39;'); }")
    << QStringLiteral("function tqPattern(t) { return new RegExp(String(t).replace(/[.*+?^${}()|[\\]\\\\\\/]/g, '\\\\$&'), 'i'); }")
    << QStringLiteral("var d = tqQueryValue();")
    << QStringLiteral("var od = d;")
    << QStringLiteral("var iUsingDoubleQuotes = 0;")
    << QStringLiteral("if (d.length > 1 && d.charAt(0) == '\"' && d.charAt(d.length - 1) == '\"') iUsingDoubleQuotes = 1;")
    << QStringLiteral("var arFound = new Array();")
    << QStringLiteral("var iFound = 0;")
    << QStringLiteral("var arMinus = new Array();")
    << QStringLiteral("var arIncludedTerms = new Array();")
    << QStringLiteral("var arTerms = new Array();")
    << QStringLiteral("var pat = null;")
    << QStringLiteral("if (iUsingDoubleQuotes == 1) { d = d.replace(/\"/g, ''); pat = tqPattern(d); }")
    << QStringLiteral("var tqWords = d.split(' ');")
    << QStringLiteral("for (var w = 0; w < tqWords.length; w++) {")
    << QStringLiteral("  var term = tqWords[w];")
    << QStringLiteral("  if (term == '') continue;")
    << QStringLiteral("  var minus = iUsingDoubleQuotes == 0 && term.charAt(0) == '-';")
    << QStringLiteral("  if (term.charAt(0) == '-' || term.charAt(0) == '+') term = term.substring(1);")
    << QStringLiteral("  if (term == '') continue;")
    << QStringLiteral("  arTerms[arTerms.length] = tqPattern(term);")
    << QStringLiteral("  arMinus[arMinus.length] = minus ? 1 : 0;")
    << QStringLiteral("  if (!minus) arIncludedTerms[arIncludedTerms.length] = tqPattern(term);")
    << QStringLiteral("}")
    << QStringLiteral("function tqMatches(record) {")
    << QStringLiteral("  if (iUsingDoubleQuotes == 1) return pat.test(record);")
    << QStringLiteral("  for (var t = 0; t < arTerms.length; t++) {")
    << QStringLiteral("    var found = arTerms[t].test(record);")
    << QStringLiteral("    if (arMinus[t] == 1 ? found : !found) return false;")
    << QStringLiteral("  }")
    << QStringLiteral("  return true;")
    << QStringLiteral("}")
    << QStringLiteral("function tqShare(weight, part, least) {")
    << QStringLiteral("  var iTermsFound = 0;")
    << QStringLiteral("  for (var t = 0; t < arIncludedTerms.length; t++) if (arIncludedTerms[t].test(part)) iTermsFound++;")
    << QStringLiteral("  if (iTermsFound < arIncludedTerms.length) weight = Math.round(weight * (iTermsFound/arIncludedTerms.length));")
    << QStringLiteral("  return weight < least ? least : weight;")
    << QStringLiteral("}")
    << QStringLiteral("for (var c = 0; c < s.length; c++) {")
    << QStringLiteral("  if (!tqMatches(s[c])) continue;");
  // The rank adds three shares, each a weight scaled by the part of the included terms found in
  // that field. With weights 15, 25 and 60 and two terms, one in the title, none in the keywords
  // and both in the text, the shares are 8 (7.5 rounded), 1 (the least for keywords) and 60, so
  // the rank is 69. Without full-text search the description stands in for the word list, which is
  // then empty. The rank is put before the record as an extra "^" field.
  if (s.ranked) {
    p << QStringLiteral("  var es = s[c].split('^');")
      << QStringLiteral("  var iRank = 100;")
      << QStringLiteral("      var iTitlePercentage = ") + QString::number(s.titleWeight) + u';'
      << QStringLiteral("      var iKeywordsPercentage = ") + QString::number(s.keywordsWeight) + u';'
      << QStringLiteral("      var iHelpTextPercentage = ") + QString::number(s.textWeight) + u';'
      << QStringLiteral("  iTitlePercentage = tqShare(iTitlePercentage, es[0], 0);")
      << QStringLiteral("  iKeywordsPercentage = tqShare(iKeywordsPercentage, es[3], 1);")
      << QStringLiteral("  iHelpTextPercentage = tqShare(iHelpTextPercentage, boFTS == 0 ? es[2] : es[4], 0);")
      << QStringLiteral("  iRank = iTitlePercentage + iKeywordsPercentage + iHelpTextPercentage;")
      << QStringLiteral("  arFound[iFound] = iRank + '^' + s[c];");
  } else {
    // Without ranking the entry is the bare record, and matches stay in the order in which the
    // pages were recorded.
    p << QStringLiteral("  arFound[iFound] = s[c];");
  }
  p << QStringLiteral("  iFound++;")
    << QStringLiteral("}");
  // The subtraction turns the rank texts into numbers, so 100 sorts ahead of 69; comparing them as
  // text would put it last.
  if (s.ranked) {
    // Highest rank first; pages of the same rank keep their contents order.
    p << QStringLiteral("function compareNum(a, b) { var arA = a.split('^'); var arB = b.split('^'); return arB[0] - arA[0]; }")
      << QStringLiteral("arFound.sort(compareNum);");
  }
  // Matching has finished by the time these functions can be called; they only read its results.
  // return_query puts back od rather than d, because d has lost its double quotes by then.
  p << QStringLiteral("function return_query() { if (document.jse_Form && document.jse_Form.d) document.jse_Form.d.value = od; }")
    << QStringLiteral("function num_jse() { document.write(iFound); }")
    << QStringLiteral("function out_jse() {")
    << QStringLiteral("  if (iFound == 0) {")
    << QStringLiteral("    document.write('") + JsStringText(s.noMatchText) + QStringLiteral("');")
    << QStringLiteral("    return;")
    << QStringLiteral("  }")
    << QStringLiteral("  for (var a = 0; a < arFound.length; a++) {")
    << QStringLiteral("    var os = arFound[a].split('^');");
  // A ranked entry starts with its rank, which moves every record field up by one: the title is
  // os[1] instead of os[0].
  const int first = s.ranked ? 1 : 0;
  const QString title = QStringLiteral("os[%1]").arg(first), address = QStringLiteral("os[%1]").arg(first + 1),
                description = QStringLiteral("os[%1]").arg(first + 2);
  // The description is escaped before the bold tags go in, so the pattern has to be built from the
  // escaped query as well. The replacement is a function because a "$" in a replacement string
  // would be read as a special sequence.
  p << QStringLiteral("    var stDescription = tqHtml(") + description + u')' + u';'
    << QStringLiteral("    if (bold == 1 && iUsingDoubleQuotes == 1) stDescription = stDescription.replace(tqPattern(tqHtml(d)), "
                      "function () { return '<b>' + tqHtml(d) + '</b>'; });");
  if (s.ranked && s.showRank) {
    QString x = QStringLiteral(" ");
    // The caption passes through two layers: HtmlText for the page it is shown on, then
    // JsStringText for the quoted script string that carries it. With the caption "Rank" and
    // percent on, a rank of 69 shows as " Rank 69%".
    if (!s.rankCaption.isEmpty()) x += JsStringText(HtmlText(s.rankCaption)) + u' ';
    p << QStringLiteral("    var stRank = '") + x + QStringLiteral("'+os[0]") + (s.percent ? QStringLiteral("+'%'") : QString()) + u';';
  } else {
    p << QStringLiteral("    var stRank = '';");
  }
  p << QStringLiteral("    var stLink = '<a href=\"' + tqHtml(") + address + QStringLiteral(") + '\">' + tqHtml(") + title +
           QStringLiteral(") + '</a>';")
    << QStringLiteral("    if (include_num == 1) document.write(a + 1, '. ', stLink, stRank, '<br>', stDescription, '<p>');")
    << QStringLiteral("    else document.write(stLink, stRank, '<br>', stDescription, '<p>');")
    << QStringLiteral("  }")
    << QStringLiteral("}");
  return p;
}

// Reads the settings from the web-site options and the project properties, and may write
// properties and the ini file while doing so. It runs twice in a full compile, for the head and
// again for the program, so a value corrected by the first call is read back by the second.
TWebsiteSearchSettings TWebsiteCompiler::SearchSettings() {
  TWebsiteSearchSettings s;
  s.prefixNumbers = FRow.Flag("SPrefixNumbers");
  s.exactMatchBold = FRow.Flag("SExactMatchBold");
  s.fullText = FFullText;
  s.ranked = dm.GetProjectProperty(ProjectProp::WebSearchRanking) != QLatin1String("No");
  s.showRank = dm.GetProjectProperty(ProjectProp::WebSearchShowRankingCaption) == QLatin1String("Yes");
  s.percent = dm.GetProjectProperty(ProjectProp::WebSearchPercent) != QLatin1String("No");
  // A weight that does not begin with a digit is set to its default; one that
  // begins with a digit but is no number counts as the default and stays.
  const auto weight = [&](int property, int fallback) {
    const QString value = dm.GetProjectProperty(property).trimmed();
    // An empty value or "-5" is replaced in the project here, while "7x" passes this test, fails
    // toInt and only yields the default.
    if (value.isEmpty() || !value[0].isDigit()) {
      dm.SetProjectProperty(property, QString::number(fallback));
      return fallback;
    }
    bool ok = false;
    const int n = value.toInt(&ok);
    return ok ? n : fallback;
  };
  s.titleWeight = weight(ProjectProp::WebSearchWeightTitle, 15);
  s.keywordsWeight = weight(ProjectProp::WebSearchWeightKeywords, 25);
  s.textWeight = weight(ProjectProp::WebSearchWeightText, 60);
  if (s.ranked && s.showRank) {
    QString caption = dm.GetProjectProperty(ProjectProp::WebSearchRankingCaption);
    // A caption of just "N" or "Y" is not shown as text; it is cleared in the project too.
    if (caption == QLatin1String("N") || caption == QLatin1String("Y")) {
      caption.clear();
      dm.SetProjectProperty(ProjectProp::WebSearchRankingCaption, caption);
    }
    // The first time ranks are shown under this ini file, the caption is set to the interface's
    // own word, replacing whatever the project held. The flag is stored so that later compiles,
    // and the second call of this run, keep the project's caption, even an empty one.
    if (IniReadInteger(plIni.IniFile, QStringLiteral("IDE"), QStringLiteral("RankedBefore"), 0) == 0) {
      IniWriteInteger(plIni.IniFile, QStringLiteral("IDE"), QStringLiteral("RankedBefore"), 1);
      caption = GetUIText(QStringLiteral("IDS_RANK"));
      dm.SetProjectProperty(ProjectProp::WebSearchRankingCaption, caption);
    }
    s.rankCaption = caption;
  }
  QString noMatch = Session ? Session->ReplaceAllDmVariables(QStringLiteral("[$SEARCH_NO_MATCHES]")) : QString();
  // A variable that comes back unreplaced, or blank, means the project has no text of its own, so
  // three lines in the reader's language are used. Their <br> tags are added after escaping,
  // whereas a project's own text is escaped whole and cannot carry markup.
  if (noMatch == QLatin1String("[$SEARCH_NO_MATCHES]") || noMatch.trimmed().isEmpty()) {
    noMatch = HtmlText(ReaderUIText(FLanguage, QStringLiteral("IDS_SEARCH_NO_MATCHES"))) + QStringLiteral("<br>") +
              HtmlText(ReaderUIText(FLanguage, QStringLiteral("IDS_SPELL_KEYWORDS_CORRECTLY"))) + QStringLiteral("<br>") +
              HtmlText(ReaderUIText(FLanguage, QStringLiteral("IDS_TRY_DIFFERENT_SEARCH")));
  } else {
    noMatch = HtmlText(noMatch);
  }
  noMatch.replace(u'\r', u' ').remove(u'\n').replace(u'\'', u'`');
  s.noMatchText = noMatch;
  return s;
}

// Must run before the page pass, since it resets the lines and the counter that AddSearchRecord
// extends, and loads the stop words used for each page.
void TWebsiteCompiler::PrepareWebsiteSearch() {
  FSearchLines = WebsiteSearchHead(SearchSettings());
  FSearchCount = 0;
  // The stop words: the project's list, a translation's its language's own
  // (the words to leave out are words of that language); either is first
  // copied there from the templates.
  FStopWords.clear();
  const QString folder = FLanguage.isEmpty() ? plIni.CurrentProjectDataPath : plIni.CurrentTrProjectDataPath;
  const QString list = JoinPath(folder, QStringLiteral("ExcludeWordList.txt"));
  MainLog().LogMessage(QStringLiteral("wsWebsiteSearchExcludeFile=") + list);
  // Only a missing list is copied, so a list edited for the project or language survives later
  // compiles.
  if (!QFileInfo::exists(list)) {
    MainLog().LogMessage(QStringLiteral("Copying wsWebsiteSearchExcludeFile"));
    const QString shipped = JoinPath(FTemplates, QStringLiteral("ExcludeWordList.txt"));
    if (QFileInfo(shipped).isFile()) CopyFileOver(shipped, list);
  }
  QFile file(list);
  // If there is no list to open, the stop words stay empty and the compile goes on.
  if (file.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : file.readAll().split('\n')) {
      // Trimming also removes the "\r" that splitting at "\n" leaves on files with Windows line
      // ends.
      const QString word = QString::fromUtf8(line).trimmed();
      if (!word.isEmpty()) FStopWords << word;
    }
  }
}

// Adds one page's record from the text in its editor. An exception is logged and costs only this
// page its record; the compile goes on.
void TWebsiteCompiler::AddSearchRecord(const THtmlHelpPage& page, rv::TRichViewEdit& scroll) {
  try {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    scroll.SaveTextToStreamW(buffer, 80, false, false);
    const QByteArray bytes = buffer.data();
    // The stream holds UTF-16, two bytes to a code unit, hence the halved size.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    // The description is the first 100 characters, or the whole text when those are blank. Runs of
    // white space then shrink to one space, and the dots are added even to a short or empty text.
    QString description = text.left(100);
    if (description.trimmed().isEmpty()) description = text;
    description = description.simplified() + QStringLiteral("...");
    // A translation's records carry its keywords.
    const QString keywords = dm.GetKeywords(page.contextString, !FLanguage.isEmpty());
    const QString words = FFullText ? WebsiteWordList(text, FStopWords) : QString();
    TPageMarkerRow row;
    row.Title = page.title;
    row.HelpID = QString::number(page.helpId);
    row.ContextString = page.contextString;
    // Markers and variables are replaced in each text before the record is
    // made safe as a string of the script, so no value can end it.
    const auto replaced = [&](const QString& value) {
      QString out = ReplacePagePlaceholders(value, [&row] { return row; }, [] { return QDateTime::currentDateTime(); });
      return Session ? Session->ReplaceAllDmVariables(out) : out;
    };
    FSearchLines << WebsiteSearchRecord(FSearchCount, replaced(page.title), page.contextString + FExtension,
                                        replaced(description), replaced(keywords), words);
    // Counted only after the record has been added, so a page that fails leaves no gap in the
    // numbering. The search program walks s from 0 to its length and needs every index filled.
    ++FSearchCount;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("AddSearchRecord exception: ") + QString::fromUtf8(e.what()));
  }
}

// Writes head, records and program in that order. A quick compile reports success without touching
// the script file.
bool TWebsiteCompiler::FinishWebsiteSearch(const QString& path) {
  if (FQuickCompile) return true;
  MainLog().LogMessage(QStringLiteral("TfrmCompile.FinishWebsiteIndex: ") + path);
  QStringList lines = FSearchLines;
  lines << QString() << WebsiteSearchProgram(SearchSettings());
  // The text is saved as UTF-8 unless the Apple Mac option is on.
  if (SaveText(path, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), !FAppleMac)) return true;
  MainLog().LogError(QStringLiteral("FinishWebsiteSearch exception: the file could not be written: ") + path);
  return false;
}

}  // namespace zeruzi
