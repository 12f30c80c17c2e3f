// link_rows.cpp
//
// Rows of the Links table and the small rules of the link dialog. Queries use
// named values, never text pasted into SQL: targets are the author's text.
#include "editing/link_rows.h"

#include <QRegularExpression>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "editing/anchors.h"
#include "pages/page_documents.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "store/tq_dm.h"

namespace zeruzi {
namespace {

// Finds, reads and writes the rows behind links, and answers what the link dialog asks about
// topics, popups and anchors. The selects go through Query, which returns an open data set, and
// FirstValue narrows that to one text. A tag becomes a number in LinkIdOfTag, and that number is
// the key for ReadLinkRow and WriteLinkRow. The recently used targets live in an ini file instead
// of the database: RememberRecentLink reads the list, reorders it and writes it back.
const QString kRecent = QStringLiteral("RecentlyUsedLinks");

// Values are bound by position to one-letter names, the first to :A, the second to :B, so the SQL
// has to name its parameters in that order. The caller owns the open query and reads from it while
// holding the pointer.
std::unique_ptr<zdb::TADOQuery> Query(Tdm& dm, const QString& sql, const QVariantList& values) {
  auto q = std::make_unique<zdb::TADOQuery>(nullptr, QStringLiteral("qLinks"));
  q->SetConnection(dm.db);
  q->SetCommandText(sql);
  for (int i = 0; i < values.size(); ++i) q->Parameters().ParamByName(QString(QChar(u'A' + i))).SetValue(values[i]);
  q->Open();
  return q;
}

// An empty result and an empty stored value both come back as "", so a caller cannot tell them
// apart. With several rows only the first counts, which makes the order by in the SQL matter.
QString FirstValue(Tdm& dm, const QString& sql, const QVariantList& values) {
  auto q = Query(dm, sql, values);
  return q->IsEmpty() ? QString() : q->Fields(0).AsString();
}

}  // namespace

int LinkTypeIndex(const QString& letter) {
  static const QString kLetters = QStringLiteral("TPIM");
  // The length test also guards at(0) against an empty text. The letters are matched by case: "I"
  // gives 2, "i" gives -1.
  if (letter.size() != 1) return -1;
  return int(kLetters.indexOf(letter.at(0)));
}

QString LinkTypeLetter(int index) {
  // The order has to match kLetters in LinkTypeIndex and the TLinkTypeIndex values. The -1 that
  // LinkTypeIndex gives for "X" turns into "T" here, so such a type does not survive a trip
  // through the index.
  static const char* const kLetters[] = {"T", "P", "I", "M"};
  return QString::fromLatin1(index >= 0 && index < 4 ? kLetters[index] : "T");
}

std::optional<int> LinkIdOfTag(const QString& tag) {
  // Nine digits at most keep toInt within range, as 999999999 is below 2147483647. Signs are
  // refused, while spaces around the number are trimmed off first.
  static const QRegularExpression kDigits(QStringLiteral("^[0-9]{1,9}$"));
  const QString t = tag.trimmed();
  if (!kDigits.match(t).hasMatch()) return std::nullopt;
  return t.toInt();
}

std::optional<TLinkRow> ReadLinkRow(Tdm& dm, int linkId) {
  auto q = Query(dm,
                 QStringLiteral("select LinkID, LinkFromCS, LinkToCS, LinkType, HelpFile, Window, Frame, Bookmark, "
                                "HtmlPopupWidth from Links where LinkID=:A"),
                 {linkId});
  if (q->IsEmpty()) return std::nullopt;
  TLinkRow row;
  // The field numbers follow the select list above, so a column added in the middle of that list
  // shifts the ones after it.
  row.LinkID = q->Fields(0).AsInteger();
  row.LinkFromCS = q->Fields(1).AsString();
  row.LinkToCS = q->Fields(2).AsString();
  row.LinkType = q->Fields(3).AsString();
  row.HelpFile = q->Fields(4).AsString();
  row.Window = q->Fields(5).AsString();
  row.Frame = q->Fields(6).AsString();
  row.Bookmark = q->Fields(7).AsString();
  row.HtmlPopupWidth = q->Fields(8).AsString();
  return row;
}

bool WriteLinkRow(Tdm& dm, const TLinkRow& row) {
  // An empty width is stored as null, not as 0.
  const QVariant width = row.HtmlPopupWidth.isEmpty() ? QVariant() : QVariant(row.HtmlPopupWidth.toInt());
  // The question marks are filled by position: the values have to stay in the order of the SET
  // list, with LinkID last for the WHERE.
  return dm.db->Execute(QStringLiteral("UPDATE Links SET LinkFromCS = ?, LinkToCS = ?, LinkType = ?, HelpFile = ?, "
                                       "Window = ?, Frame = ?, Bookmark = ?, HtmlPopupWidth = ? WHERE LinkID = ?"),
                        {row.LinkFromCS, row.LinkToCS, row.LinkType, row.HelpFile, row.Window, row.Frame, row.Bookmark,
                         width, row.LinkID}) > 0;
}

// row.LinkID is not used; the new number comes from GetNewLinkID. An empty width is passed as "0"
// here, where WriteLinkRow stores null, and the dialog treats both alike.
int InsertLinkRow(Tdm& dm, const TLinkRow& row) {
  const int id = dm.GetNewLinkID(row.LinkFromCS, row.LinkToCS, row.LinkType, row.HelpFile, row.Window, row.Frame,
                                 row.Bookmark, row.HtmlPopupWidth.isEmpty() ? QStringLiteral("0") : row.HtmlPopupWidth);
  if (dm.dsLinks && dm.dsLinks->Active()) dm.dsLinks->Close();  // the next reader sees the table afresh
  return id;
}

QString TopicContextStringOfTitle(Tdm& dm, const QString& title) {
  // Titles may repeat; the topic with the lowest ID then wins.
  return FirstValue(dm, QStringLiteral("select ContextString from Topics where Title=:A order by ID"), {title});
}

QString PopupContextStringOfTitle(Tdm& dm, const QString& title) {
  return FirstValue(dm, QStringLiteral("select ContextString from Popups where Title=:A order by ID"), {title});
}

bool TopicExists(Tdm& dm, const QString& contextString) {
  return !Query(dm, QStringLiteral("select ID from Topics where ContextString=:A"), {contextString})->IsEmpty();
}

QStringList PageContextStrings(Tdm& dm, bool popups) {
  auto q = Query(dm,
                 popups ? QStringLiteral("select ContextString from Popups where ContextString<>'' order by ContextString")
                        : QStringLiteral("select ContextString from Topics where ContextString<>'' order by ContextString"),
                 {});
  QStringList result;
  for (q->First(); !q->Eof(); q->Next()) result << q->Fields(0).AsString();
  // Sorted again because the order the database gives depends on its own comparison rules.
  result.sort(Qt::CaseInsensitive);
  return result;
}

bool PopupExists(Tdm& dm, const QString& contextString) {
  return !Query(dm, QStringLiteral("select ID from Popups where ContextString=:A"), {contextString})->IsEmpty();
}

QString ContextStringOfPage(Tdm& dm, int id, bool popup) {
  return FirstValue(dm,
                    popup ? QStringLiteral("select ContextString from Popups where ID=:A")
                          : QStringLiteral("select ContextString from Topics where ID=:A"),
                    {id});
}

QStringList AnchorNamesOfTopic(Tdm& dm, const QString& contextString) {
  QStringList names;
  if (contextString.isEmpty()) return names;
  auto q = Query(dm, QStringLiteral("select RV from Topics where ContextString=:A"), {contextString});
  if (q->IsEmpty()) return names;
  // The body is loaded into an editor that lives only for this call, since the anchors are items
  // of the document and cannot be selected by SQL.
  rv::TRichViewEdit hidden;
  if (!LoadPageDocument(hidden, q->Fields(0).AsBytes())) return names;
  for (const QString& text : AnchorTexts(*hidden.RVData())) names << ParseAnchorText(text).Name;
  return names;
}

std::optional<TLinkSuggestion> SuggestNewLinkTarget(Tdm& dm, const QString& selectedText) {
  const QString start = selectedText.left(3).toLower();
  // Tested before any title, so a topic titled "www basics" is still proposed as an address. The
  // text is passed on as selected, with its own letter case.
  if (start == u"htt" || start == u"www") return TLinkSuggestion{ltInternet, selectedText};
  if (selectedText.isEmpty()) return std::nullopt;
  // An exact title match is needed, and a topic comes before a popup of the same title. A topic
  // without a context string cannot be a target, so the search goes on to the popups.
  if (const QString cs = TopicContextStringOfTitle(dm, selectedText); !cs.isEmpty()) return TLinkSuggestion{ltTopic, cs};
  if (const QString cs = PopupContextStringOfTitle(dm, selectedText); !cs.isEmpty()) return TLinkSuggestion{ltPopup, cs};
  return std::nullopt;
}

QString RefuseLinkValues(Tdm& dm, int type, const QString& target, const QString& helpFile, const QString& popupWidth) {
  if (target.isEmpty()) return QStringLiteral("IDS_SELECT_TOPIC_LINK");
  // A target is looked up only when it is a topic of this project, that is when helpFile is empty;
  // popups, addresses and macros pass without a lookup.
  if (helpFile.isEmpty() && type == ltTopic && !TopicExists(dm, target)) return QStringLiteral("IDS_SELECT_CONTEXT_STRING");
  // One to six digits: "250" passes, "-5" and "1234567" are refused. An empty width passes through
  // the test below.
  static const QRegularExpression kWhole(QStringLiteral("^[0-9]{1,6}$"));
  if (!popupWidth.isEmpty() && !kWhole.match(popupWidth.trimmed()).hasMatch())
    return QStringLiteral("IDS_POPUP_WIDTH_NOT_A_NUMBER");
  return QString();
}

QList<TRecentLink> ReadRecentLinks(const QString& iniFile) {
  QList<TRecentLink> entries;
  for (int i = 0; i <= 18; ++i) {
    const QString value = IniReadString(iniFile, kRecent, QString::number(i), QString());
    if (value.isEmpty()) break;
    bool number = false;
    const int type = value.left(1).toInt(&number);
    entries.append({number ? type : 0, value.mid(1)});
  }
  return entries;
}

void RememberRecentLink(const QString& iniFile, int type, const QString& target) {
  QList<TRecentLink> entries = ReadRecentLinks(iniFile);
  // Only the target is compared, with its case and without the type, so confirming it under
  // another type replaces the old entry. Remembering B in the list A, B, C gives B, A, C.
  entries.removeIf([&target](const TRecentLink& e) { return e.Target == target; });
  entries.prepend({type, target});
  // ReadRecentLinks returns at most 19 entries, so with the new one there are at most 20, under
  // keys 0 to 19.
  for (int i = 0; i < entries.size() && i <= 19; ++i) {
    if (i > 0) MainLog().LogMessage(QStringLiteral("cmbRecent=") + QString::number(entries[i].Type) + entries[i].Target);
    IniWriteString(iniFile, kRecent, QString::number(i), QString::number(entries[i].Type) + entries[i].Target);
  }
}

}  // namespace zeruzi
