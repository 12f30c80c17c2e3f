// autolink.h
//
// AutoLink: links words of the written HTML pages without the author having
// inserted them. Page titles and index keywords link to their pages, custom
// phrases to the targets the author typed, Internet addresses and e-mail
// addresses to the web and to mail. The phrases are collected once per
// compile; every page is linked in place right after the page pass wrote it,
// and everything done goes to the AutoLink log (Reports/AutoLinkLog.txt).
//
// A phrase is matched in the page as the page pass wrote it: its text is
// looked for both with characters beyond ASCII as character references and as
// UTF-8, with "&", "<" and ">" escaped, so titles in any script are found.
// Targets go into the href escaped.
//
// The search follows the rules of one phrase after the other over the page
// (the same links as a plain search would make), but a phrase with a
// four-byte piece the page never holds is passed over at once: a page is
// looked at once for its four-byte pieces, not searched once per phrase.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace zeruzi {

struct TAutoLinkSettings;

class TAutoLinker {
 public:
  struct TPhrase {
    QString phrase, target;
    std::vector<QByteArray> forms;  // the phrase as pages may hold it
    QByteArray href;                // the target as an attribute value
  };

  // Starts the log and takes the flags and lists; titles and keywords come next.
  void Start(const TAutoLinkSettings& settings, bool ignoreNonscroll, const QDateTime& now);
  // A page title (when titles are linked) or an index keyword (when keywords
  // are) with its page's file name; an exception or a phrase already in the
  // table is not added (reported as a duplicate).
  void AddTitle(const QString& title, const QString& target);
  void AddKeyword(const QString& keyword, const QString& target);
  // Writes the duplicate reports and the table into the log.
  void FinishTable();

  // Links the page file in place; left alone when leaveAlone is set (the
  // page's own setting). False when the file could not be read or written.
  bool LinkFile(const QString& path, bool leaveAlone);
  // Links the bytes of a page about to be written as file name (no folder)
  // ownFile, with its lines in the log. True when something was linked.
  bool LinkPage(QByteArray& text, const QString& ownFile);
  // Links the text of a page whose file name (no folder) is ownFile.
  // Returns true when something was linked.
  bool LinkText(QByteArray& text, const QString& ownFile);

  // Adds the closing lines and writes the log as UTF-8 text.
  bool SaveLog(const QString& path, const QDateTime& now);

  const std::vector<TPhrase>& Phrases() const { return FPhrases; }
  QStringList Log;

 private:
  void AddPhrase(const QString& phrase, const QString& target);
  bool Contains(const QString& phrase) const;
  bool IsException(const QString& phrase) const;
  // The four-byte pieces of text[from, to) into the page's filter.
  void NoteQuads(const QByteArray& text, qsizetype from, qsizetype to);
  bool MayContain(const QByteArray& form) const;
  bool LinkPhrases(QByteArray& text, qsizetype start, const QString& ownFile);
  bool LinkUrls(QByteArray& text, qsizetype start);
  bool LinkEmails(QByteArray& text, qsizetype start);

  std::vector<TPhrase> FPhrases;
  QHash<QString, int> FIndex;  // phrase in lower case to its first entry
  QStringList FExceptions;     // in lower case
  QStringList FUrlPrefixes, FEmailEndings;
  QStringList FTitleDuplicates, FKeywordDuplicates;
  bool FTitles = false, FKeywords = false, FUrls = false, FEmail = false, FFirstOnly = true;
  bool FIgnoreNonscroll = true;
  std::vector<quint64> FQuads;  // a bit per hashed four-byte piece of the page
};

}  // namespace zeruzi
