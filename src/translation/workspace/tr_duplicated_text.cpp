// tr_duplicated_text.cpp
#include "translation/workspace/tr_duplicated_text.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QLocale>
#include <QSaveFile>

#include <algorithm>

#include "app/diagnostic_log.h"
#include "app/tq_generic_text.h"
#include "app/ui_texts.h"
#include "pages/page_documents.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "store/tq_dm.h"
#include "translation/workspace/tr_protection.h"

namespace zeruzi {

namespace {

// Carries translations already made for one kind of text over to the same originals elsewhere in
// the language, and reports what was replaced. DealWithDuplicatedText reads the rows into memory,
// collects pairs of original and translation from the source, lets TRunner apply them to the rows,
// and has WriteRows store the changed ones in one transaction. TDupResult carries the pairs,
// replacements, counts and any error from there to the report, which is built as RTF and written
// to a file. Each replacement refers to its pair by index, so the order of the pairs must not
// change after the run.
QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The status a row counts with: a page referenced from another project
// stores its own status plus 9.
int PlainStatus(int status) { return status >= 9 && status <= 11 ? status - 9 : status; }

// Target mode: 3 every status, 1 red and amber, 0 red only.
int TargetMode(const TDupOptions& o) { return o.ApplyToTranslated ? 3 : o.ApplyToPartTranslated ? 1 : 0; }

// Callers pass the status through PlainStatus first: a stored 10 counts as 1 and so passes in
// modes 1 and 3 but not in mode 0. A status outside the known range passes in mode 3 only.
bool Eligible(int mode, int status) {
  return mode == 3 || (mode == 0 && status == 0) || (mode == 1 && (status == 0 || status == 1));
}

// The rows of one table of the language, read once before anything changes.
struct TRow {
  int ID = 0;
  // The status to be written; ApplyToFields may raise it to 2.
  int Status = 0;
  // Such rows may still supply pairs, but they are skipped as targets and never written.
  bool Referenced = false;
  QString Name;         // OriginalTitle, KeywordOriginal or OriginalString
  QString Field;        // TranslatedTitle, KeywordTranslated or TranslatedString
  QByteArray Nonscroll, Body;
  // One flag for each column, so WriteRows updates only what was replaced and leaves the other
  // columns of the row untouched.
  bool FieldChanged = false, NonscrollChanged = false, BodyChanged = false;
  // The status as it was read, which tells WriteRows which counter loses a keyword.
  int OldStatus = 0;
};

// Reads everything into memory and closes the query, so no row is held open while documents are
// edited and later updated. Pass nullptr for nonscroll or body when the table has no such
// document; name and field are needed.
QList<TRow> ReadRows(zdb::TADOConnection& connection, const QString& sql, const QString& language,
                     const char* name, const char* field, const char* nonscroll, const char* body) {
  zdb::TADOQuery rows(nullptr, QStringLiteral("qDupRows"));
  rows.SetConnection(&connection);
  rows.SetSQL(sql);
  rows.Parameters().ParamByName(QStringLiteral("X")).SetValue(language);
  rows.Open();
  QList<TRow> list;
  // The column is looked up once and may be absent; no row then counts as referenced.
  const bool referenced = rows.FindField(QStringLiteral("ReferencedProject")) != nullptr;
  for (rows.First(); !rows.Eof(); rows.Next()) {
    TRow row;
    row.ID = rows.FieldByName(QStringLiteral("ID")).AsInteger();
    row.Status = row.OldStatus = rows.FieldByName(QStringLiteral("StatusIndex")).AsInteger();
    row.Referenced = referenced && rows.FieldByName(QStringLiteral("ReferencedProject")).AsInteger() >= 1;
    row.Name = rows.FieldByName(QString::fromLatin1(name)).AsString();
    row.Field = rows.FieldByName(QString::fromLatin1(field)).AsString();
    if (nonscroll) row.Nonscroll = rows.FieldByName(QString::fromLatin1(nonscroll)).AsBytes();
    if (body) row.Body = rows.FieldByName(QString::fromLatin1(body)).AsBytes();
    list << row;
  }
  rows.Close();
  return list;
}

// The whole text of a stored document, as a selection of all of it gives it.
QString DocumentText(rv::TRichViewEdit& work, const QByteArray& stored) {
  // Empty and unreadable documents both give an empty string, which the caller drops instead of
  // making a pair of it.
  if (stored.isEmpty() || !LoadPageDocument(work, stored)) return {};
  work.Format();
  work.SelectAll();
  return work.GetSelText();
}

// A match lies inside one text run: the run's text is rewritten around it,
// so the run keeps its style and tag (a link keeps its target even when the
// match is all of its text), and the caret goes after the translation.
bool ReplaceSelectedMatch(rv::TRichViewEdit& work, const QString& translated) {
  // The match may lie in a nested editor, such as that of a table cell. The bounds and item
  // numbers below belong to that editor and not to the outer one.
  rv::TCustomRichViewEdit* inner = rv::RVInnermostEditor(&work);
  if (!inner) return false;
  int startItem = 0, startOffs = 0, endItem = 0, endOffs = 0;
  // The last argument asks for the bounds in document order, which the cuts with left and mid rely
  // on.
  inner->GetSelectionBounds(startItem, startOffs, endItem, endOffs, true);
  rv::TCustomRVData& data = *inner->RVData();
  rv::TCustomRVItemInfo* item = data.GetItem(startItem);
  // A match that spans items, or is not text, has no single run to rewrite, so the selection is
  // replaced by inserting over it.
  if (startItem != endItem || !item || !item->IsText()) return work.InsertText(translated);
  const QString text = data.GetItemText(startItem);
  // With "File" selected in "Open File now" the offsets are 5 and 9; "Datei" then gives "Open
  // Datei now", and the caret goes to 10.
  if (!inner->SetItemTextEd(startItem, text.left(startOffs) + translated + text.mid(endOffs))) return false;
  const int after = startOffs + int(translated.size());
  // The next search goes on from here. With the caret before the new text, a pair such as "Menu"
  // to "Menu bar" would find its own result again and never end.
  inner->SetSelectionBounds(startItem, after, startItem, after);
  return true;
}

// Applies the collected pairs to documents and plain fields and notes each replacement in the
// result. It holds references to the options, the progress callbacks and the result, so all three
// must outlive it.
class TRunner {
 public:
  TRunner(const TDupOptions& options, const TDupProgress& progress, TDupResult& result)
      : o(options), progress(progress), result(result), mode(TargetMode(options)) {
    // Turns undo off: nothing is undone here, and a long run would otherwise store a step for each
    // replacement.
    work.UndoLimit = 0;
  }

  // False once the user cancelled.
  bool Report(const QString& key, const QString& name) {
    // The callback is optional, and without one the run cannot be cancelled. Once Cancelled is set
    // it is not cleared, so later calls return false as well.
    if (progress.Status && !progress.Status(LoadStrWV(key, name))) result.Cancelled = true;
    return !result.Cancelled;
  }

  // Every pair over one stored document; true when it changed (stored is then rewritten).
  bool ApplyToDocument(QByteArray& stored, TDupTarget target, bool popup, const QString& name) {
    if (stored.isEmpty()) return false;
    if (!LoadPageDocument(work, stored)) {
      MainLog().LogError(QStringLiteral("ApplyTranslation exception: the document of \"") + name +
                         QStringLiteral("\" cannot be read"));
      return false;
    }
    // A document without items has no item 0 for the caret to start from.
    if (work.RVData()->ItemCount() == 0) return false;
    work.Format();
    // Nothing of the run's documents is protected from the replacement.
    ProtectEditor(work, false);
    rv::TRVESearchOptions search = rv::rvseoDown;
    // In help text a title "Cat" must not change the start of "Category". In the nonscroll text a
    // match inside a longer word is replaced too.
    if (target == dupHelpText) search |= rv::rvseoWholeWord;
    int made = 0;
    for (int p = 0; p < result.Pairs.size(); ++p) {
      const TDupPair& pair = result.Pairs[p];
      // Each pair starts again from the top, as the previous one left the caret further down. A
      // later pair therefore also sees what an earlier one put in: with A to B followed by B to C,
      // an A ends as C.
      work.MoveCaretToItem(0, 0);
      work.Deselect();
      // A replacement that is refused leaves the match selected; the next
      // search starts after it, so the walk always ends.
      while (work.SearchText(pair.Original, search)) {
        if (!ReplaceSelectedMatch(work, pair.Translated)) continue;
        ++made;
        // The index p is what the report later groups and looks up pairs by.
        result.Replacements << TDupReplacement{p, target, popup, name};
        ++result.Counts[target];
      }
    }
    // The stored bytes stay exactly as they were, so the row is not marked as changed.
    if (made == 0) return false;
    work.Format();
    QByteArray container;
    if (!StorePageDocument(work, container)) {
      MainLog().LogError(QStringLiteral("ApplyTranslation exception: the document of \"") + name +
                         QStringLiteral("\" cannot be written"));
      // The replacements are taken back, or the report would list changes that were not stored.
      // The last entries, as many as made says, are all from this document, since nothing else is
      // added while it is being worked on.
      result.Counts[target] -= made;
      result.Replacements.erase(result.Replacements.end() - made, result.Replacements.end());
      return false;
    }
    stored = container;
    return true;
  }

  // Every pair over a plain field: an exact match becomes the translation.
  void ApplyToFields(QList<TRow>& rows, TDupTarget target, bool green, const char* checkingKey) {
    for (TRow& row : rows) {
      if (row.Referenced || !Eligible(mode, PlainStatus(row.Status))) continue;
      // Asked before the row is touched, so after a cancel the row named last is unchanged and the
      // earlier ones keep their replacements.
      if (!Report(QString::fromLatin1(checkingKey), row.Field)) return;
      for (int p = 0; p < result.Pairs.size(); ++p) {
        const TDupPair& pair = result.Pairs[p];
        // The whole field has to be equal, case included: for "Save", neither "save" nor "Save as"
        // is a match.
        if (row.Field != pair.Original) continue;
        row.Field = pair.Translated;
        row.FieldChanged = true;
        // Titles are passed with green false and keep their status; keywords and strings become 2.
        if (green) row.Status = 2;
        result.Replacements << TDupReplacement{p, target, false, row.Name};
        ++result.Counts[target];
        // A green row leaves the red and amber targets.
        if (!Eligible(mode, PlainStatus(row.Status))) break;
      }
    }
  }

  const TDupOptions& o;
  const TDupProgress& progress;
  TDupResult& result;
  const int mode;
  // One editor is reused for each document. It is also lent to DocumentText while the pairs are
  // collected, which is over before the first replacement.
  rv::TRichViewEdit work;
};

// Call this inside a transaction: rows and counters are separate statements, and an error between
// them would otherwise leave them apart. Rows without a changed flag cost no statement.
void WriteRows(zdb::TADOConnection& c, const QString& language, const QList<TRow>& topics, const QList<TRow>& popups,
               const QList<TRow>& keys, const QList<TRow>& strings) {
  for (const TRow& r : topics) {
    if (r.FieldChanged)
      c.Execute(QStringLiteral("UPDATE TranslatedTopics SET TranslatedTitle = ? WHERE TrLanguage = ? AND ID = ?"),
                {r.Field, language, r.ID});
    if (r.NonscrollChanged)
      c.Execute(QStringLiteral("UPDATE TranslatedTopics SET RVNonscrollTranslation = ? WHERE TrLanguage = ? AND ID = ?"),
                {r.Nonscroll, language, r.ID});
    if (r.BodyChanged)
      c.Execute(QStringLiteral("UPDATE TranslatedTopics SET RVTranslation = ? WHERE TrLanguage = ? AND ID = ?"),
                {r.Body, language, r.ID});
  }
  for (const TRow& r : popups)
    if (r.BodyChanged)
      c.Execute(QStringLiteral("UPDATE TranslatedPopups SET RVTranslation = ? WHERE TrLanguage = ? AND ID = ?"),
                {r.Body, language, r.ID});
  // Keywords turn green: their counters move with them.
  int moved[3] = {0, 0, 0};
  for (const TRow& r : keys) {
    if (!r.FieldChanged) continue;
    c.Execute(QStringLiteral("UPDATE TranslatedKeys SET KeywordTranslated = ?, StatusIndex = ? WHERE TrLanguage = ? AND ID = ?"),
              {r.Field, r.Status, language, r.ID});
    // A changed keyword is at 2 by now, so the gain goes to moved[2]. Two that were red and one
    // that was amber give -2, -1 and 3, which add up to 0, so the total is kept. A keyword that
    // was already green, or had a status outside 0..2, moves nothing.
    if (r.OldStatus >= 0 && r.OldStatus <= 2 && r.OldStatus != r.Status) {
      --moved[r.OldStatus];
      ++moved[2];
    }
  }
  if (moved[0] || moved[1] || moved[2])
    c.Execute(QStringLiteral("UPDATE TranslatedStatus SET IndexR = IndexR + ?, IndexA = IndexA + ?, IndexG = IndexG + ? "
                             "WHERE TrLanguage = ?"),
              {moved[0], moved[1], moved[2], language});
  for (const TRow& r : strings)
    if (r.FieldChanged)
      c.Execute(QStringLiteral("UPDATE TranslatedStrings SET TranslatedString = ?, StatusIndex = ? WHERE TrLanguage = ? AND ID = ?"),
                {r.Field, r.Status, language, r.ID});
}

}  // namespace

// The kind of text the pairs come from is not a target itself: with titles as the source,
// ApplyTitles has no effect. Help text and strings depend on their flag alone.
bool TDupOptions::Applies(TDupTarget target) const {
  switch (target) {
    case dupNonscroll: return ApplyNonscroll && Source != TDupSource::Nonscroll;
    case dupTitles: return ApplyTitles && Source != TDupSource::Titles;
    case dupIndex: return ApplyIndex && Source != TDupSource::Index;
    case dupHelpText: return ApplyHelpText;
    case dupStrings: return ApplyStrings;
    default: return false;
  }
}

TDupOptions LoadDupOptions(const Tdm& dm) {
  TDupOptions o;
  const QString source = dm.GetProjectProperty(129);
  // Any value but "1" or "2", an empty one included, means titles.
  o.Source = source == QLatin1String("1")   ? TDupSource::Nonscroll
             : source == QLatin1String("2") ? TDupSource::Index
                                            : TDupSource::Titles;
  // Any value but "No" turns the option on, an empty one included. Property 132 works the other
  // way and needs "Yes", so texts already translated are changed only on request.
  const auto notNo = [&dm](int index) { return dm.GetProjectProperty(index) != QLatin1String("No"); };
  o.UsePartToo = notNo(130);
  o.ApplyToPartTranslated = notNo(131);
  o.ApplyToTranslated = dm.GetProjectProperty(132) == QLatin1String("Yes");
  o.ApplyNonscroll = notNo(133);
  o.ApplyTitles = notNo(134);
  o.ApplyIndex = notNo(135);
  o.ApplyHelpText = notNo(136);
  o.ApplyStrings = notNo(137);
  return o;
}

void StoreDupOptions(Tdm& dm, const TDupOptions& o) {
  const auto yesNo = [](bool on) { return on ? QStringLiteral("Yes") : QStringLiteral("No"); };
  // Stored as the enum's number, which LoadDupOptions compares with "1" and "2"; renumbering
  // TDupSource would change what stored projects mean.
  dm.SetProjectProperty(129, QString::number(int(o.Source)));
  dm.SetProjectProperty(130, yesNo(o.UsePartToo));
  dm.SetProjectProperty(131, yesNo(o.ApplyToPartTranslated));
  dm.SetProjectProperty(132, yesNo(o.ApplyToTranslated));
  dm.SetProjectProperty(133, yesNo(o.ApplyNonscroll));
  dm.SetProjectProperty(134, yesNo(o.ApplyTitles));
  dm.SetProjectProperty(135, yesNo(o.ApplyIndex));
  dm.SetProjectProperty(136, yesNo(o.ApplyHelpText));
  dm.SetProjectProperty(137, yesNo(o.ApplyStrings));
}

// Replacements are made in memory first and reach the database only at the end, so a cancel or an
// error never stops halfway through the updates. Standard exceptions do not leave this function:
// the caller has to look at Failed and Error.
TDupResult DealWithDuplicatedText(zdb::TADOConnection& connection, const QString& language, const TDupOptions& options,
                                  const TDupProgress& progress) {
  TDupResult result;
  try {
    const QString topicsSql =
        QStringLiteral("select * from TranslatedTopics where TrLanguage=:X order by ParentID, Sequence");
    QList<TRow> topics =
        ReadRows(connection, topicsSql, language, "OriginalTitle", "TranslatedTitle", "RVNonscrollTranslation", "RVTranslation");
    QList<TRow> popups, keys, strings;
    if (options.Applies(dupHelpText))
      popups = ReadRows(connection, QStringLiteral("select * from TranslatedPopups where TrLanguage=:X order by OriginalTitle"),
                        language, "OriginalTitle", "TranslatedTitle", nullptr, "RVTranslation");
    const QString keysSql = QStringLiteral("select * from TranslatedKeys where TrLanguage=:X order by ParentID, Sequence");
    // Applies(dupIndex) is false when the keywords are the source, so that case has to be asked
    // for separately, or there would be no rows to take pairs from.
    if (options.Applies(dupIndex) || options.Source == TDupSource::Index)
      keys = ReadRows(connection, keysSql, language, "KeywordOriginal", "KeywordTranslated", nullptr, nullptr);
    if (options.Applies(dupStrings))
      strings = ReadRows(connection, QStringLiteral("select * from TranslatedStrings where TrLanguage=:X order by StringID"),
                         language, "OriginalString", "TranslatedString", nullptr, nullptr);

    // The pairs, from rows at least amber (or green only) of the source.
    const int threshold = options.UsePartToo ? 1 : 2;
    TRunner run(options, progress, result);
    // TRow holds no original documents, so this source takes a second pass over the topics,
    // reading original and translation of each nonscroll text.
    if (options.Source == TDupSource::Nonscroll) {
      zdb::TADOQuery rows(nullptr, QStringLiteral("qDupSource"));
      rows.SetConnection(&connection);
      rows.SetSQL(topicsSql);
      rows.Parameters().ParamByName(QStringLiteral("X")).SetValue(language);
      rows.Open();
      for (rows.First(); !rows.Eof(); rows.Next()) {
        // A stored 10 counts as 1, which is enough when part-translated rows are used (threshold
        // 1) and too little when they are not (threshold 2).
        if (PlainStatus(rows.FieldByName(QStringLiteral("StatusIndex")).AsInteger()) < threshold) continue;
        const QString original = DocumentText(run.work, rows.FieldByName(QStringLiteral("RVNonscrollOriginal")).AsBytes());
        QString translated = DocumentText(run.work, rows.FieldByName(QStringLiteral("RVNonscrollTranslation")).AsBytes());
        // A translation equal to its original would only replace text with itself, so it is
        // emptied and the pair is dropped below.
        if (translated == original) translated.clear();
        if (!original.isEmpty() && !translated.isEmpty()) result.Pairs << TDupPair{translated, original};
      }
      rows.Close();
    } else {
      // Repeated originals are not filtered out. In a plain field the first pair in row order
      // wins, because after its replacement the field no longer equals the original.
      for (const TRow& row : options.Source == TDupSource::Index ? keys : topics)
        if (PlainStatus(row.Status) >= threshold && row.Field != row.Name && !row.Field.isEmpty() && !row.Name.isEmpty())
          result.Pairs << TDupPair{row.Field, row.Name};
    }
    MainLog().LogMessage(QStringLiteral("Deal with Duplicated Text: %1 pairs").arg(result.Pairs.size()));

    const int mode = TargetMode(options);
    // Documents do not change the row's status, so a topic that is eligible for one target stays
    // so for the next.
    const auto documents = [&](QList<TRow>& rows, TDupTarget target, bool popup) {
      for (TRow& row : rows) {
        if (row.Referenced || !Eligible(mode, PlainStatus(row.Status))) continue;
        // The progress text names a popup by its original title and a topic by its translated one.
        if (!run.Report(target == dupNonscroll ? QStringLiteral("IDS_CHECKING_NONSCROLL")
                                               : QStringLiteral("IDS_CHECKING_HELPTEXT"),
                        popup ? row.Name : row.Field))
          return;
        if (target == dupNonscroll) row.NonscrollChanged |= run.ApplyToDocument(row.Nonscroll, target, popup, row.Name);
        else row.BodyChanged |= run.ApplyToDocument(row.Body, target, popup, row.Name);
      }
    };
    // The order of the passes is also the order of the replacements within each pair's section of
    // the report.
    if (!result.Pairs.isEmpty()) {
      if (options.Applies(dupNonscroll)) documents(topics, dupNonscroll, false);
      // Tested again before each further target. A cancel skips the rest, while the replacements
      // already made stay in the rows and are written below.
      if (!result.Cancelled && options.Applies(dupTitles))
        run.ApplyToFields(topics, dupTitles, false, "IDS_CHECKING_TITLE");
      if (!result.Cancelled && options.Applies(dupIndex)) run.ApplyToFields(keys, dupIndex, true, "IDS_CHECKING_KEYWORD");
      if (!result.Cancelled && options.Applies(dupHelpText)) {
        // Help text lives in two tables. Both count under dupHelpText, and the popup flag keeps
        // them apart in the report.
        documents(topics, dupHelpText, false);
        if (!result.Cancelled) documents(popups, dupHelpText, true);
      }
      if (!result.Cancelled && options.Applies(dupStrings))
        run.ApplyToFields(strings, dupStrings, true, "IDS_CHECKING_STRING");
    }

    // What was changed, cancelled or not, is written in one transaction.
    if (!result.Replacements.isEmpty()) {
      connection.BeginTrans();
      try {
        WriteRows(connection, language, topics, popups, keys, strings);
        connection.CommitTrans();
      } catch (...) {
        // The rollback comes first, then the error goes on to the outer handler, which turns it
        // into Failed and Error.
        connection.RollbackTrans();
        throw;
      }
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuTrDealwithDuplicatedTextClick exception: ") + What(e));
    result.Failed = true;
    result.Error = What(e);
    // After an error no replacement counts as done, so the list and the counts are emptied and a
    // report could not claim any.
    result.Replacements.clear();
    result.Counts = {};
  }
  return result;
}

// --- the report ---

namespace {

QByteArray Rtf(const QString& text) { return RtfUnicodeText(text); }

// The paper width less both margins of the report's RTF header: 11906 - 2 x 1134 = 9638. It has to
// follow when those change.
constexpr int kTableWidth = 9638;  // twips between the margins

// A key's text with its argument; a text without "%s" gets the argument quoted after it.
QString WithArgument(const QString& key, const QString& argument) {
  const QString text = GetUIText(key);
  if (text.contains(QLatin1String("%s"))) return LoadStrWV(key, argument);
  return text + QStringLiteral(" \"") + argument + u'"';
}

// A heading is a table of one row and one cell. The border words must stand before \cellx, which
// ends the cell's definition, and \brdrcf3 picks the third entry of the report's colour table, the
// grey one.
QByteArray SectionHeading(const QString& text) {
  QByteArray out = "\\pard\\par\n\\trowd\\trgaph0";
  for (const char* side : {"t", "l", "b", "r"}) out += "\\clbrdr" + QByteArray(side) + "\\brdrengrave\\brdrw15\\brdrcf3";
  out += "\\cellx" + QByteArray::number(kTableWidth) + "\n\\pard\\intbl\\fs20\\b " + Rtf(text) + "\\b0\\cell\\row\n";
  return out;
}

// RTF gives font sizes in half points, so the default 20 is 10 points and 16 is 8 points.
QByteArray Line(const QString& text, int halfPoints = 20) {
  return "\\pard\\fs" + QByteArray::number(halfPoints) + ' ' + Rtf(text) + "\\par\n";
}

QString ReplacementLine(const TDupReplacement& r) {
  switch (r.Target) {
    case dupNonscroll: return LoadStrWV(QStringLiteral("IDS_DUPLICATED_NONSCROLL_ITEM_REPLACED"), r.Name);
    case dupHelpText:
      return LoadStrWV(r.Popup ? QStringLiteral("IDS_DUPLICATED_POPUP_ITEM_REPLACED")
                               : QStringLiteral("IDS_DUPLICATED_HELPTEXT_ITEM_REPLACED"),
                       r.Name);
    case dupTitles: return LoadStrWV(QStringLiteral("IDS_DUPLICATED_TITLE_ITEM_REPLACED"), r.Name);
    case dupIndex: return LoadStrWV(QStringLiteral("IDS_DUPLICATED_KEYWORD_ITEM_REPLACED"), r.Name);
    case dupStrings: return LoadStrWV(QStringLiteral("IDS_DUPLICATED_STRING_ITEM_REPLACED"), r.Name);
    default: return r.Name;
  }
}

QString WhenText() { return QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat); }

}  // namespace

// Builds the whole report as one string without touching a file. The text ends with its own path,
// so savedTo has to be decided before this is called.
QByteArray DuplicatedTextReportRtf(const TDupResult& result, const TDupOptions& options, const QString& projectName,
                                   const QString& language, const QString& savedTo) {
  QByteArray out =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial Unicode MS;}}"
      "{\\colortbl;\\red0\\green0\\blue0;\\red252\\green221\\blue137;\\red192\\green192\\blue192;}"
      "\\paperw11906\\paperh16838\\margl1134\\margr1134\n";
  // Header: the command, the project and the language; the date and time.
  QString command = GetUIText(QStringLiteral("IDS_DEALING_WITH_DUPLICATED_TEXT"));
  // The ampersand marks the shortcut letter of a menu text and would show up as a character in the
  // heading.
  command.remove(u'&');
  out += "\\trowd\\trgaph0";
  int right = 0;
  for (int percent : {80, 10}) {
    // \cellx takes the distance of a cell's right edge and not its width, so the widths are added
    // up: 7710 for the first cell, then 7710 + 963 = 8673 for the second.
    right += kTableWidth * percent / 100;
    for (const char* side : {"t", "l", "b", "r"}) out += "\\clbrdr" + QByteArray(side) + "\\brdrs\\brdrw30\\brdrcf1";
    out += "\\clcbpat2\\cellx" + QByteArray::number(right);
  }
  // The row needs one \cell for each \cellx defined above, here the title and the time.
  out += "\n\\pard\\intbl\\qc\\fs28\\b " + Rtf(command + QStringLiteral(" [") + projectName + QStringLiteral("] ") + language) +
         "\\b0\\cell\\pard\\intbl\\qc\\fs16 " + Rtf(WhenText()) + "\\cell\\row\n";
  const char* searching = options.Source == TDupSource::Nonscroll ? "IDS_SEARCHING_TR_TEXT_IN_NONSCROLL"
                          : options.Source == TDupSource::Index   ? "IDS_SEARCHING_TR_TEXT_IN_INDEX"
                                                                  : "IDS_SEARCHING_TR_TEXT_IN_TITLES";
  out += "\\pard\\par\n" + Line(GetUIText(QString::fromLatin1(searching)));

  // One section per pair that changed something, its replacements below it.
  const char* using_ = options.Source == TDupSource::Nonscroll ? "IDS_USING_NONSCROLL"
                       : options.Source == TDupSource::Index   ? "IDS_USING_INDEX_KEYWORD"
                                                               : "IDS_USING_TITLE";
  QList<TDupReplacement> lines = result.Replacements;
  // The replacements come in the order of the run, by target and row. Sorting by pair turns pairs
  // 1, 0, 1 into 0, 1, 1, and the stable sort keeps the run's order within each pair. The result
  // is const, so a copy is sorted.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const TDupReplacement& a, const TDupReplacement& b) { return a.Pair < b.Pair; });
  // No pair has the index -1, so the first replacement always opens a section.
  int heading = -1;
  for (const TDupReplacement& r : lines) {
    if (r.Pair != heading) {
      heading = r.Pair;
      // An index outside the list gives an empty pair here, where operator[] would not be allowed.
      const TDupPair& pair = result.Pairs.value(r.Pair);
      out += SectionHeading(LoadStrWV(QString::fromLatin1(using_), pair.Translated) + u' ' +
                            WithArgument(QStringLiteral("IDS_REPLACING_ORIGINAL"), pair.Original));
    }
    out += Line(ReplacementLine(r));
  }

  out += SectionHeading(GetUIText(QStringLiteral("IDS_SUMMARY")));
  if (result.Cancelled) out += Line(GetUIText(QStringLiteral("IDS_DUPLICATED_RUN_CANCELLED")));
  // Indexed by the target number, so these keys must stay in the order of TDupTarget.
  const char* summary[dupTargetCount] = {"IDS_DUPLICATED_SUMMARY_NONSCROLL", "IDS_DUPLICATED_SUMMARY_INDEX",
                                         "IDS_DUPLICATED_SUMMARY_HELP_TEXT", "IDS_DUPLICATED_SUMMARY_HELP_TITLES",
                                         "IDS_DUPLICATED_SUMMARY_HELP_STRINGS"};
  for (int t = 0; t < dupTargetCount; ++t)
    if (result.Counts[size_t(t)] > 0)
      out += Line(LoadStrWV(CountedKey(QString::fromLatin1(summary[t]), result.Counts[size_t(t)]),
                            QString::number(result.Counts[size_t(t)])));
  // The last brace closes the group opened at the very start; without it the RTF is incomplete.
  out += Line(QStringLiteral(" "), 16) + Line(GetUIText(QStringLiteral("IDS_THIS_REPORT_HAS_BEEN_SAVED_TO")), 16) +
         Line(QDir::toNativeSeparators(savedTo), 16) + "}\n";
  return out;
}

// Returns the path of the written report, or an empty string after a failure, with the reason in
// error when the caller passed one.
QString WriteDuplicatedTextReport(const TDupResult& result, const TDupOptions& options, const QString& projectName,
                                  const QString& language, const QString& folder, QString* error) {
  if (!QDir().mkpath(folder)) {
    if (error) *error = QStringLiteral("The folder ") + folder + QStringLiteral(" could not be created.");
    return {};
  }
  QString when = WhenText();
  // Slashes would be read as folders, and a colon is not allowed in a Windows file name; "10:15"
  // becomes "1015".
  when.replace(u'/', u'-').replace(u'\\', u'-').remove(u':');
  // Two reports with the same time text share a path, and the later one replaces the earlier.
  const QString path = QDir(folder).filePath(QStringLiteral("DuplicatedText ") + when + QStringLiteral(".rtf"));
  // QSaveFile writes to a temporary file and puts it in place at commit, so if opening, writing or
  // committing fails, an earlier report of that name stays whole.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(DuplicatedTextReportRtf(result, options, projectName, language, path)) < 0 ||
      !file.commit()) {
    if (error) *error = QStringLiteral("The report could not be written to ") + path + QStringLiteral(": ") + file.errorString();
    return {};
  }
  return path;
}

}  // namespace zeruzi
