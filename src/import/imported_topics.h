// imported_topics.h
//
// Writes pages an import made as top-level topics at the end of a project's
// contents, through a connection of its own: each page in one transaction
// (a page is written whole or not at all), with a help id, a context string
// free among topics and popups, and optionally a keyword of its title. The
// help-id counter of the project is moved past the ids given out when the
// writer closes. The imports open the project again afterwards, so every
// tree shows the new rows.
#pragma once

#include <QByteArray>
#include <QSet>
#include <QStringList>
#include <QString>

#include <functional>

#include "platform/db/connection.h"

namespace zeruzi {

namespace rv {
class TCustomRichView;
class TCustomRVData;
}

struct TImportedTopic {
  QString title;
  QString contextString;  // from NewContextString
  QByteArray body, nonscroll;  // stored-page containers (StoredPageDocument)
  bool keyword = false;  // index the page under its title
  QStringList anchors;   // the anchors of the body (TurnImportedAnchors), for the Bookmarks field
  QString backImage;     // the file name of the page's own background picture in the images folder
};

class TImportedTopicWriter {
 public:
  explicit TImportedTopicWriter(const QString& connectionName);
  ~TImportedTopicWriter();

  // False with error set when the project cannot be opened.
  bool Open(const QString& database, QString& error);
  // A context string no topic, popup or page of this writer has: proposed
  // itself, else proposed followed by 1, 2, …; "page" for an empty proposal.
  QString NewContextString(const QString& proposed);
  // The row's ID, or 0 with error set (nothing of the page is written).
  // fill runs first inside the page's transaction: it may add the page's
  // links and set the documents.
  int Write(TImportedTopic& topic, QString& error, const std::function<void(TImportedTopic&)>& fill = {});
  // A Links row of the page being written; its LinkID.
  int AddLink(const QString& type, const QString& from, const QString& to, const QString& bookmark);
  // Stores the help-id counter and closes; also done by the destructor.
  void Close();
  // Makes lcid the project's help language (SetImportedProjectLanguage).
  bool SetLanguage(int lcid);
  // The project has no help language of its own yet: it names none, or it
  // holds no page, so the language it was given when it was made has met
  // no text (as read when the writer opened).
  bool LanguageOpen() const { return languageOpen_; }

 private:
  zdb::TADOConnection db_;
  QSet<QString> used_;
  int helpId_ = 10000, sequence_ = 0;
  bool open_ = false;
  bool languageOpen_ = false;
};

// The context strings, in lower case, that an output keeps for a file of its
// own: a page of that name would be written over the web site's home page
// ("index" of the default "index.html", and the project's own home page
// name), so the web-site compile refuses it. Imports give such a page the
// next free name, as they do any other name that is taken.
QSet<QString> OutputReservedContextStrings(zdb::TADOConnection& db);

// Makes the Windows language identifier lcid the project's help language
// and gives it that language's character set, so the outputs write the
// imported text in its own code page. False, changing nothing, for a
// language the program does not know.
bool SetImportedProjectLanguage(zdb::TADOConnection& db, int lcid);

// Gives every hyperlink of data read by the HTML importer (jump text and hot
// pictures with a target, in cells too) the tag retag returns for its target,
// base taken off the target's front; "" drops the link.
void RetagImportedLinks(rv::TCustomRVData& data, const QString& base,
                        const std::function<QString(const QString& target)>& retag);
// The named anchors the HTML importer kept (checkpoints, in cells too)
// become the page's anchor controls, which every output writes as the
// anchor links name; their names in document order, each once.
QStringList TurnImportedAnchors(rv::TCustomRVData& data, const QString& contextString);
// The page's background picture (the file the importer read it from) put
// into the images folder under its own file name, unless a file of that name
// is there already; the file name, "" when there is no picture to keep.
QString KeepImportedBackground(const QString& location, const QString& imagesFolder);
// A target outside the help: a mail or web address.
bool IsOutsideLink(const QString& target);

// The document as a page row stores it: formatted, in the rich-text format,
// in the stored-page container. An empty document gets one empty line.
QByteArray StoredPageDocument(rv::TCustomRichView& view);

}  // namespace zeruzi
