// page_ids.h
//
// Help ids and context strings of pages: the checks a new value must pass
// (whole number and unused for a HelpID; allowed characters and unused for a
// context string), the rename of a context string together with every Links
// and KeysTopics row that names it, and the renumbering of all HelpIDs.
// Writes run in one transaction each: a failure changes nothing.
#pragma once

#include <QList>
#include <QString>

#include <stdexcept>

namespace zdb {
class TADOConnection;
}

namespace zeruzi {

// The message key that refuses a new HelpID, "" when it is accepted.
QString CheckNewHelpID(zdb::TADOConnection& db, const QString& text);

enum class TContextStringCheck { Accepted, Unchanged, Refused };
// refusalKey receives the message key of a refusal.
TContextStringCheck CheckNewContextString(zdb::TADOConnection& db, const QString& current, const QString& text,
                                          QString& refusalKey);
// Digits, A to z (with the six signs between Z and a), blank and hyphen; true when every character is one.
bool HasOnlyContextStringCharacters(const QString& text);

class TPageIdCommandFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TRenamedContextString {
  int LinksTo = 0, LinksFrom = 0, Keywords = 0;
};
// Writes the page row (Topics or Popups by popup) and every Links and KeysTopics row of the old value.
TRenamedContextString RenameContextString(zdb::TADOConnection& db, bool popup, int pageId, const QString& oldValue,
                                          const QString& newValue);

// Writes one page's HelpID.
void ChangeHelpID(zdb::TADOConnection& db, bool popup, int pageId, int helpId);

struct TResetHelpIDsResult {
  int NextHelpID = 0, NextPopupHelpID = 0;
};
// Numbers the topics and headings of topicOrder (contents order; merge
// entries and ids without a row keep theirs) from topicStart and every popup
// in title order from popupStart; stores the last numbers given in the Project row.
TResetHelpIDsResult ResetHelpIDs(zdb::TADOConnection& db, const QList<int>& topicOrder, int topicStart, int popupStart);
// The start values' check: "" or the message key.
QString CheckResetStartValues(const QString& topicStart, const QString& popupStart);

}  // namespace zeruzi
