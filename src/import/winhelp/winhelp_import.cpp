// winhelp_import.cpp
//
// The import writes through a connection of its own: windows first, then the
// pages of each topic file in one transaction per file, then the context
// numbers and the contents tree over the rows written. Paths the project
// file names are Windows paths, matched without regard to letter case.
#include "import/winhelp/winhelp_import.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <stdexcept>
#include <tuple>

#include "app/contextstrings.h"
#include "app/diagnostic_log.h"
#include "app/tq_generic_text.h"
#include "import/imported_topics.h"
#include "import/v2_migration.h"
#include "import/winhelp/winhelp_topics.h"
#include "import/winhelp_sources.h"
#include "pages/page_images.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "store/property_indexes.h"
#include "store/property_store.h"

namespace zeruzi {
namespace {

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }
void Log(const QString& text) { MainLog().LogMessage(text); }

// Reads at most 16 MiB. A file that cannot be opened gives an empty list, which Run reports as an
// unreadable project file.
QStringList ProjectLines(const QString& projectFile) {
  QFile file(projectFile);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return WinHelpSourceLines(file.read(16 * 1024 * 1024));
}

// The entry of folder whose name equals name ignoring case; empty when none.
QString FindInFolder(const QString& folder, const QString& name) {
  if (name.isEmpty()) return {};
  const QDir dir(folder);
  // An exact match wins before the folder is listed, which matters where the file system allows
  // two names that differ only in case. Otherwise the first listed entry that matches is taken.
  if (dir.exists(name)) return dir.filePath(name);
  // Folders are listed as well as files, because ResolveSourcePath walks through the middle parts
  // of a path with this function. Callers that need a file must check for one.
  const QStringList entries = dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& entry : entries)
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
  return {};
}

// A Windows path of the project file, relative to folder unless it has a
// drive or starts at the root, found part by part ignoring case.
QString ResolveSourcePath(const QString& folder, const QString& written) {
  QString path = written.trimmed();
  path.replace(u'\\', u'/');
  if (path.isEmpty()) return {};
  // "C:\Help\a.rtf" is "C:/Help/a.rtf" by now, and the colon at index 1 marks it as rooted. A
  // rooted path is tried as written, without the search that ignores case.
  const bool rooted = path.startsWith(u'/') || (path.size() > 1 && path.at(1) == u':');
  if (!rooted) {
    QString current = folder;
    // With folder "/w/proj", the path "..\Text\Main.rtf" goes up to "/w", then to the entry
    // matching "Text", then to the one matching "Main.rtf", whatever their letter case on disk.
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
      if (part == u".") continue;
      current = part == u".." ? QFileInfo(current).path() : FindInFolder(current, part);
      // An empty path must end the walk here: QDir takes an empty path as the working directory,
      // so the next part would be looked up in an unrelated place.
      if (current.isEmpty()) break;
    }
    if (!current.isEmpty() && QFileInfo(current).isFile()) return current;
  } else if (QFileInfo(path).isFile()) {
    return path;
  }
  // Moved projects keep their topic files beside the project file.
  const QString found = FindInFolder(folder, path.mid(path.lastIndexOf(u'/') + 1));
  // The match can be empty or a folder of that name; both fail isFile and give an empty result,
  // which ImportTopicFile reports as a missing topic file.
  return QFileInfo(found).isFile() ? found : QString();
}

// One shape for several queries. A query fills the columns it has no use for with constants, and
// FirstTopicOfTree even carries PageType in ContextString, so the field names hold only where the
// query selects those columns.
struct TRow {
  int ID = 0, HelpID = 0, ParentID = 0, Sequence = 0;
  QString ContextString, Title;
};

// The SQL must select six columns in the order of TRow's use here: ID, HelpID, ParentID, Sequence,
// ContextString, Title. They are read by position. The rows are copied out in full, so callers can
// update the same tables while they loop over the result.
QList<TRow> ReadRows(zdb::TADOConnection& db, const QString& sql) {
  zdb::TADOQuery q(nullptr, QStringLiteral("qWinHelpRows"));
  q.SetConnection(&db);
  q.SetCommandText(sql);
  q.Open();
  QList<TRow> rows;
  for (q.First(); !q.Eof(); q.Next())
    rows.append({q.Fields(0).AsInteger(), q.Fields(1).AsInteger(), q.Fields(2).AsInteger(), q.Fields(3).AsInteger(),
                 q.Fields(4).AsString(), q.Fields(5).AsString()});
  return rows;
}

// Gives the first column of the first row, or 0 when the query returns no row.
int ReadInt(zdb::TADOConnection& db, const QString& sql) {
  zdb::TADOQuery q(nullptr, QStringLiteral("qWinHelpValue"));
  q.SetConnection(&db);
  q.SetCommandText(sql);
  q.Open();
  return q.IsEmpty() ? 0 : q.Fields(0).AsInteger();
}

// A page's old option lines: the conversion keeps lines 5 to 7 ("A" and
// "B" footnotes, entry macro) as the page's WinHelp options.
QByteArray PageOptionLines(const TWinHelpTopicPage& page) {
  if (page.AText.isEmpty() && page.BText.isEmpty() && page.EntryMacro.isEmpty()) return {};
  // Counted from 0, the five "N" lines fill places 0 to 4, so the "A" text lands on 5, the "B"
  // text on 6 and the entry macro on 7. Dropping or adding a filler would shift all three.
  const QStringList lines = {QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"),
                             QStringLiteral("N"), page.AText, page.BText, page.EntryMacro};
  return lines.join(QStringLiteral("\r\n")).toUtf8();
}

// Holds the state of a single import: the connection, the project file's lines, the counters for
// new numbers and the set of names taken. Run drives the other methods in a fixed order, and they
// report through result_.
class TImport {
 public:
  explicit TImport(const TWinHelpImportRequest& request) : req_(request) {}
  TWinHelpImportResult Run();

 private:
  bool Progress(const QString& status) {
    // Cancelling sticks: a later call that returns true does not clear the flag. Without a
    // callback the run cannot be cancelled here.
    if (req_.progress && !req_.progress(status)) result_.cancelled = true;
    return !result_.cancelled;
  }
  void WriteWindows();
  void CopyPictures();
  bool ImportTopicFile(const QString& written);
  void WritePage(const TWinHelpTopicPage& page);
  void ApplyContextNumbers();
  void KeepOutputNamesFree();
  // Gives the page row id of table the context string to, and every jump to
  // from in the imported pages' RTF the same target.
  void RenamePage(const QString& table, int id, const QString& from, const QString& to);
  void ReadContents();
  void Resequence();
  int FirstTopicOfTree();
  QString FreeContextString(const QString& wanted);

  // Kept as a reference, so the request must outlive this object.
  const TWinHelpImportRequest& req_;
  TWinHelpImportResult result_;
  zdb::TADOConnection db_{nullptr, QStringLiteral("dbWinHelpImport")};
  QStringList lines_;
  QString folder_;
  // The two help counters hold the last number given and are raised before use: from 10000 the
  // next topic without a number gets 10001. sequence_ holds the next free value and is raised
  // after use. Run replaces these starting values from the database.
  int nextHelpId_ = 10000, nextPopupHelpId_ = 1, sequence_ = 1;
  // Topics, popups and headings share this one set, so a name is unique across both tables. Code
  // that adds or renames a page must keep the set in step with the rows.
  QSet<QString> usedContextStrings_;  // lower case
};

void TImport::WriteWindows() {
  const QStringList section = HpjSection(lines_, QStringLiteral("[WINDOWS]"));
  // Comes before the loop, so a line for the main window in the section replaces this title with
  // its own.
  db_.Execute(QStringLiteral("UPDATE Windows SET Title = ? WHERE lower(Name) = 'main'"), {req_.title});
  for (const QString& line : section) {
    const auto window = ParseHpjWindow(line.trimmed());
    if (!window || window->Name.isEmpty()) continue;
    Log(QStringLiteral("WindowName=") + window->Name);
    int id = 0;
    {
      zdb::TADOQuery q(nullptr, QStringLiteral("qWinHelpWindow"));
      q.SetConnection(&db_);
      q.SetCommandText(QStringLiteral("select ID from Windows where lower(Name) = lower(:N)"));
      q.Parameters().ParamByName(QStringLiteral("N")).SetValue(window->Name);
      q.Open();
      if (!q.IsEmpty()) id = q.Fields(0).AsInteger();
    }
    // Windows already in the project are reused by name, ignoring case. For a new one the highest
    // ID is read back as that of the row just inserted, which counts on IDs growing with each
    // insert.
    if (id == 0) {
      db_.Execute(QStringLiteral("INSERT INTO Windows (Name) VALUES (?)"), {window->Name});
      id = ReadInt(db_, QStringLiteral("select max(ID) from Windows"));
    }
    db_.Execute(QStringLiteral("UPDATE Windows SET Title = ?, BackColorScroll = ?, BackColorNonscroll = ?, "
                               "WAutoSizeHeight = ? WHERE ID = ?"),
                {window->Title, window->BackColorScroll, window->BackColorNonscroll, window->AutoSizeHeight, id});
    // Only the positions the line gives are written; the others keep the value the row already
    // has. The column name cannot be a bound parameter, so it comes from this fixed list and not
    // from the project file.
    const std::pair<const char*, std::optional<int>> positions[] = {
        {"Left", window->Left}, {"Top", window->Top}, {"Width", window->Width}, {"Height", window->Height}};
    for (const auto& [field, value] : positions)
      if (value)
        db_.Execute(QStringLiteral("UPDATE Windows SET %1 = ? WHERE ID = ?").arg(QLatin1String(field)), {*value, id});
    ++result_.windows;
  }
  // The main window's colours are the project's page colours.
  zdb::TADOQuery main(nullptr, QStringLiteral("qWinHelpMain"));
  // Read after the loop, so the colours are those the section set or, without a line for the main
  // window, those the row already had.
  main.SetConnection(&db_);
  main.SetCommandText(QStringLiteral("select BackColorNonscroll, BackColorScroll from Windows where lower(Name) = 'main'"));
  main.Open();
  const bool colours = !main.IsEmpty() && !main.Fields(0).IsNull();
  const QString nonscroll = colours ? main.Fields(0).AsString() : QString();
  const QString scroll = colours ? main.Fields(1).AsString() : QString();
  main.Close();
  zdb::TADOQuery project(nullptr, QStringLiteral("qWinHelpProject"));
  project.SetConnection(&db_);
  project.SetCommandText(QStringLiteral("select Properties from Project"));
  project.Open();
  if (project.IsEmpty()) return;
  TPropertyStore store;
  // The stored properties are loaded, changed and written back as a whole, so those not named here
  // survive.
  store.LoadFromStoredBytes(project.Fields(0).AsBytes());
  project.Close();
  if (colours) {
    store.SetItem(ProjectProp::BackColorNonscroll, nonscroll);
    store.SetItem(ProjectProp::BackColorScroll, scroll);
  }
  store.SetItem(ProjectProp::Copyright, HpjValue(lines_, QStringLiteral("OPTIONS"), QStringLiteral("COPYRIGHT")));
  // "LCID=0x409 0x0 0x0 ;English (United States)": the language is the comment.
  QString language = HpjValue(lines_, QStringLiteral("OPTIONS"), QStringLiteral("LCID"));
  // The sample value above gives "English (United States)". A value without a semicolon is taken
  // whole, and an empty result leaves the stored language alone.
  if (const qsizetype semicolon = language.indexOf(u';'); semicolon >= 0) language = language.mid(semicolon + 1);
  language = language.trimmed();
  if (!language.isEmpty()) store.SetItem(ProjectProp::HelpLanguage, language);
  db_.Execute(QStringLiteral("UPDATE Project SET Properties = ?"), {store.ToStoredBytes()});
}

// Gathers the folders BMROOT lists, or the project file's own folder when it lists none, and
// copies their picture files into the images folder. Problems with single files become warnings
// and do not stop the import.
void TImport::CopyPictures() {
  QStringList folders;
  for (const QString& value : HpjValue(lines_, QStringLiteral("OPTIONS"), QStringLiteral("BMROOT")).split(u',')) {
    QString path = value.trimmed();
    if (path.isEmpty()) continue;
    path.replace(u'\\', u'/');
    const bool rooted = path.startsWith(u'/') || path.contains(u':');
    folders << (rooted ? path : QDir(folder_).filePath(path));
  }
  if (folders.isEmpty()) folders << folder_;
  static const QStringList kPictures = {QStringLiteral("*.bmp"), QStringLiteral("*.gif"), QStringLiteral("*.jpg"),
                                        QStringLiteral("*.jpeg"), QStringLiteral("*.png"), QStringLiteral("*.wmf"),
                                        QStringLiteral("*.emf"), QStringLiteral("*.shg"), QStringLiteral("*.ico")};
  // The folder has to exist before the next line, since canonicalFilePath gives an empty string
  // for a path that does not.
  QDir().mkpath(req_.imagesFolder);
  const QString target = QFileInfo(req_.imagesFolder).canonicalFilePath();
  for (const QString& folder : folders) {
    const QDir dir(folder);
    if (!dir.exists()) {
      Log(QStringLiteral("Folder does not exist: ") + folder);
      continue;
    }
    // The source can be the images folder itself. Canonical paths are compared so that links and
    // ".." do not hide this.
    if (QFileInfo(folder).canonicalFilePath() == target) continue;
    const QStringList names = dir.entryList(kPictures, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
      const QString from = dir.filePath(name), to = QDir(req_.imagesFolder).filePath(name);
      // A picture already in place is kept, so when two folders hold the same name, the one BMROOT
      // lists first wins.
      if (QFileInfo::exists(to)) continue;
      if (!IsPictureFile(from)) {
        result_.warnings << QStringLiteral("Not a picture, not copied: ") + from;
        continue;
      }
      if (QFile::copy(from, to)) ++result_.pictures;
      else result_.warnings << QStringLiteral("Could not copy: ") + from;
    }
  }
}

// Gives the wanted name if it is free, else the first free one with a number: with "Intro" and
// "intro1" taken, "Intro" becomes "Intro2". The name is claimed at once, so the caller must use it
// or the set holds a name no page has.
QString TImport::FreeContextString(const QString& wanted) {
  QString name = wanted;
  for (int n = 1; usedContextStrings_.contains(name.toLower()); ++n) name = wanted + QString::number(n);
  usedContextStrings_.insert(name.toLower());
  return name;
}

void TImport::WritePage(const TWinHelpTopicPage& page) {
  const QString contextString = page.ContextString();
  if (contextString.isEmpty()) return;  // nothing could ever show a page without a context string
  // The first page with a name wins, ignoring case, whether it came from this topic file or an
  // earlier one and whether it is a topic or a popup.
  if (usedContextStrings_.contains(contextString.toLower())) {
    result_.warnings << QStringLiteral("A second page with the context string %1 was left out.").arg(contextString);
    return;
  }
  usedContextStrings_.insert(contextString.toLower());
  const QDateTime now = QDateTime::currentDateTime();
  int helpId = page.HelpID();
  if (page.IsPopup()) {
    // The title falls back in steps: the page's own, then the first 80 characters of its plain
    // text, then "Popup".
    QString title = page.Title;
    if (title.isEmpty()) title = WinHelpRtfPlainText(page.Rtf).simplified().left(80);
    if (title.isEmpty()) title = QStringLiteral("Popup");
    if (helpId == 0) helpId = ++nextPopupHelpId_;
    Log(QStringLiteral("Adding POPUP, ") + title);
    db_.Execute(QStringLiteral("INSERT INTO Popups (Title, PageType, ContextString, HelpID, ModifiedDateTime, Rtf, "
                               "Properties) VALUES (?, 'P', ?, ?, ?, ?, ?)"),
                {title, contextString, helpId, now, page.Rtf, PageOptionLines(page)});
    ++result_.popups;
    return;
  }
  const QString title = page.Title.isEmpty() ? QStringLiteral("Topic") : page.Title;
  if (helpId == 0) helpId = ++nextHelpId_;
  // Browse numbers are written zero-padded to sort as text; the page keeps the number.
  bool numbered = false;
  // "000150" is stored as "150". When the text is not a number, both the browse number and the
  // browse name are left without a value.
  const qlonglong browse = page.BrowseNumber.toLongLong(&numbered);
  // Pages start at the top level in import order; ReadContents moves them into the tree later. A
  // page without a nonscrolling region gets NULL there, which keeps it apart from one whose region
  // is empty.
  db_.Execute(QStringLiteral("INSERT INTO Topics (ParentID, ImageIndex, PageType, Title, SearchKeys, ContextString, "
                             "HelpID, Sequence, ModifiedDateTime, BrowseID, BrowseName, RtfNonscroll, Rtf, Properties) "
                             "VALUES (0, 9, 'T', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {title, page.SearchKeys(), contextString, helpId, sequence_++, now,
               numbered ? QVariant(QString::number(browse)) : QVariant(), numbered ? page.BrowseName : QString(),
               page.HasNonscroll ? QVariant(page.RtfNonscroll) : QVariant(), page.Rtf, PageOptionLines(page)});
  ++result_.topics;
}

// False means the whole import fails, with the reason in result_. A cancelled file still returns
// true, and Run then looks at result_.cancelled.
bool TImport::ImportTopicFile(const QString& written) {
  Log(QStringLiteral("ImportRtfFile ") + written);
  const QString path = ResolveSourcePath(folder_, written);
  if (path.isEmpty()) {
    result_.missingFile = written;
    result_.error = QStringLiteral("The topic file %1 named by the project file was not found.").arg(written);
    return false;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    result_.error = QStringLiteral("The topic file %1 could not be read: %2").arg(path, file.errorString());
    return false;
  }
  const QByteArray text = file.readAll();
  file.close();
  const QString name = QFileInfo(path).fileName();
  int page = 0;
  // The file is parsed before the transaction starts. The callback returns true to stop once the
  // user has cancelled; the pages the reader hands back are written all the same.
  const TWinHelpTopicFile topics = ReadWinHelpTopicFile(
      text, [&] { return !Progress(QStringLiteral("Importing %1, page %2").arg(name).arg(++page)); });
  db_.BeginTrans();
  try {
    for (const TWinHelpTopicPage& p : topics.Pages) WritePage(p);
    db_.CommitTrans();
  } catch (...) {
    // Undoes this file's pages and passes the exception on to Run, which gives up. The counters
    // and the name set are not turned back, so the object cannot carry on after this.
    db_.RollbackTrans();
    throw;
  }
  return true;
}

// The caller must have a transaction open and must have made sure that the new name is free or
// claimed for this page. Each call reads the text of all topics and popups, so it is costly and is
// made only for a real change.
void TImport::RenamePage(const QString& table, int id, const QString& from, const QString& to) {
  db_.Execute(QStringLiteral("UPDATE %1 SET ContextString = ? WHERE ID = ?").arg(table), {to, id});
  usedContextStrings_.remove(from.toLower());
  usedContextStrings_.insert(to.toLower());
  // The jumps of every page imported so far still name the old context
  // string in their RTF: they follow the page, in the same transaction.
  for (const char* pages : {"Topics", "Popups"}) {
    const bool topics = qstrcmp(pages, "Topics") == 0;
    zdb::TADODataSet rows(nullptr, QStringLiteral("dsRenameJumps"));
    rows.SetConnection(&db_);
    rows.SetCommandText(topics ? QStringLiteral("select ID, Rtf, RtfNonscroll from Topics")
                               : QStringLiteral("select ID, Rtf, '' from Popups"));
    rows.Open();
    // Changed rows are collected first and written after the dataset is closed, so the table is
    // not updated while it is being read. Popups have no nonscrolling text; the empty constant in
    // their query keeps the columns aligned.
    QList<std::tuple<int, QByteArray, QByteArray>> changed;
    for (; !rows.Eof(); rows.Next()) {
      const QByteArray rtf = rows.Fields(1).AsBytes(), nonscroll = rows.Fields(2).AsBytes();
      const QByteArray newRtf = RenameWinHelpJumps(rtf, from, to);
      const QByteArray newNonscroll = topics ? RenameWinHelpJumps(nonscroll, from, to) : nonscroll;
      if (newRtf != rtf || newNonscroll != nonscroll) changed.append({rows.Fields(0).AsInteger(), newRtf, newNonscroll});
    }
    rows.Close();
    for (const auto& [row, rtf, nonscroll] : changed) {
      if (topics)
        db_.Execute(QStringLiteral("UPDATE Topics SET Rtf = ?, RtfNonscroll = ? WHERE ID = ?"),
                    {rtf, nonscroll.isEmpty() ? QVariant() : QVariant(nonscroll), row});
      else
        db_.Execute(QStringLiteral("UPDATE Popups SET Rtf = ? WHERE ID = ?"), {rtf, row});
    }
  }
}

// A page named as an output names a file of its own (the web site's home
// page) takes the next free name once the contents have found it by its
// own; its jumps follow it.
void TImport::KeepOutputNamesFree() {
  const QSet<QString> reserved = OutputReservedContextStrings(db_);
  for (const char* table : {"Topics", "Popups"}) {
    const QString name = QString::fromLatin1(table);
    for (const TRow& row : ReadRows(db_, QStringLiteral("select ID, 0, 0, 0, ContextString, '' from %1").arg(name))) {
      if (!reserved.contains(row.ContextString.toLower())) continue;
      // The page's own name still counts as used at this point, so the search moves on to a
      // numbered one: a reserved "index" becomes "index1" if that is free. RenamePage releases the
      // old name only afterwards.
      const QString free = FreeContextString(row.ContextString);
      Log(QStringLiteral("Changing ContextString from %1 to %2").arg(row.ContextString, free));
      RenamePage(name, row.ID, row.ContextString, free);
    }
  }
}

// Gives pages the help numbers of the project file's entries and of the ".rtx" file, and the names
// from [ALIAS]. The result of Progress is ignored, because these closing steps also run after a
// cancel.
void TImport::ApplyContextNumbers() {
  Progress(QStringLiteral("Importing HelpIDs..."));
  QList<std::pair<QString, QString>> entries = HpjContextEntries(lines_);
  QList<bool> used(entries.size(), false);
  // Relies on HpjContextEntries putting the [ALIAS] entries last: with 10 entries of which 3 are
  // aliases, the aliases are 7 to 9.
  const qsizetype aliasStart = entries.size() - HpjAliasEntries(lines_).size();
  // A ForeHelp context file beside the project file: ContextID="name" then contextNo=number.
  QHash<QString, int> foreHelp;
  const QString rtx = FindInFolder(folder_, QFileInfo(req_.projectFile).completeBaseName() + QStringLiteral(".rtx"));
  if (!rtx.isEmpty()) {
    QFile file(rtx);
    if (file.open(QIODevice::ReadOnly)) {
      const QStringList rtxLines = WinHelpSourceLines(file.read(16 * 1024 * 1024));
      for (qsizetype i = 0; i + 1 < rtxLines.size(); ++i) {
        const QString line = rtxLines.at(i).trimmed();
        if (!line.startsWith(QLatin1String("ContextID=\""), Qt::CaseInsensitive) || !line.endsWith(u'"')) continue;
        const QString next = rtxLines.at(i + 1);
        if (!next.contains(QLatin1String("contextNo="), Qt::CaseInsensitive)) continue;
        // For ContextID="Intro" the line has 17 characters: the prefix up to the quote takes 11,
        // so 5 characters from index 11 give "Intro". With contextNo=42 on the next line, "intro"
        // maps to 42.
        if (const auto number = WinHelpContextNumber(next.mid(next.indexOf(u'=') + 1)))
          foreHelp.insert(line.mid(11, line.size() - 12).toLower(), *number);
      }
    }
  }
  // Runs once per table with the same used flags, so an entry spent on a topic is no longer there
  // for a popup. Topics are still in import order, as the contents have not been read yet.
  const auto apply = [&](const QString& table) {
    const QList<TRow> rows = ReadRows(
        db_, QStringLiteral("select ID, HelpID, 0, 0, ContextString, Title from %1 order by %2")
                 .arg(table, table == u"Topics" ? QStringLiteral("ParentID, Sequence") : QStringLiteral("Title")));
    for (const TRow& row : rows) {
      if (row.ContextString.isEmpty()) continue;
      int helpId = row.HelpID;
      QString contextString = row.ContextString;
      for (qsizetype i = 0; i < entries.size(); ++i) {
        // This match respects letter case, unlike the alias match below. An entry whose other side
        // is not a number is passed over without being spent, so it can still serve as an alias.
        if (used[i] || entries[i].first != row.ContextString) continue;
        if (const auto number = WinHelpContextNumber(entries[i].second)) {
          Log(QStringLiteral("Changing HelpID for %1 to %2").arg(row.ContextString).arg(*number));
          helpId = *number;
          used[i] = true;
          break;
        }
      }
      // A page named by its number gets its name from [ALIAS].
      if (WinHelpContextNumber(row.ContextString)) {
        // With "1001=Intro" in [ALIAS], page "1001" becomes "Intro", unless another page already
        // has that name.
        const QString named = HpjValue(lines_, QStringLiteral("ALIAS"), row.ContextString);
        if (!named.isEmpty() && !usedContextStrings_.contains(named.toLower())) {
          Log(QStringLiteral("Changing ContextString from %1 to %2").arg(row.ContextString, named));
          contextString = named;
        }
      } else {
        // Otherwise the first [ALIAS] entry that names the page, by either
        // side, gives it the entry's other name; the entry is then spent.
        for (qsizetype i = aliasStart; i < entries.size(); ++i) {
          if (used[i]) continue;
          QString offer;
          // For the entry "Intro=Overview", page "overview" is offered "Intro" and page "intro" is
          // offered "Overview". An offer that is refused below leaves the entry unspent, and the
          // search goes on to the next one.
          if (entries[i].second.compare(row.ContextString, Qt::CaseInsensitive) == 0 &&
              entries[i].first.compare(row.ContextString, Qt::CaseInsensitive) != 0)
            offer = entries[i].first;
          else if (entries[i].first.compare(row.ContextString, Qt::CaseInsensitive) == 0)
            offer = entries[i].second;
          // A name another page has, or one no page could be saved under, is no offer.
          if (offer.isEmpty() || offer.compare(row.ContextString, Qt::CaseInsensitive) == 0 ||
              usedContextStrings_.contains(offer.toLower()) || WinHelpContextNumber(offer))
            continue;
          Log(QStringLiteral("Changing via ALIAS, %1ContextString from %2 to %3")
                  .arg(table == u"Popups" ? QStringLiteral("Popup ") : QString(), row.ContextString, offer));
          contextString = offer;
          used[i] = true;
          break;
        }
      }
      // The ".rtx" number overrides the one from the project file. The lookup uses the name the
      // page had before any alias.
      if (const auto it = foreHelp.constFind(row.ContextString.toLower()); it != foreHelp.constEnd()) helpId = *it;
      if (helpId != row.HelpID)
        db_.Execute(QStringLiteral("UPDATE %1 SET HelpID = ? WHERE ID = ?").arg(table), {helpId, row.ID});
      if (contextString != row.ContextString) RenamePage(table, row.ID, row.ContextString, contextString);
    }
  };
  apply(QStringLiteral("Topics"));
  // The map names the author's numbers for popups too; an id the import
  // gave a popup without one is only a stand-in.
  apply(QStringLiteral("Popups"));
}

// Builds the tree from the ".cnt" file: headings become new rows, and existing topics get their
// place, parent and title from it. Without that file the topics stay a flat list in import order.
void TImport::ReadContents() {
  const QString cnt = FindInFolder(folder_, QFileInfo(req_.projectFile).completeBaseName() + QStringLiteral(".cnt"));
  if (cnt.isEmpty()) return;
  Progress(QStringLiteral("Reading in Contents"));
  QFile file(cnt);
  if (!file.open(QIODevice::ReadOnly)) return;
  QString error;
  const QList<TCntEntry> entries = ParseCntFile(WinHelpSourceLines(file.read(16 * 1024 * 1024)), &error);
  if (!error.isEmpty()) result_.warnings << error;
  // Pages the contents do not place follow all placed ones, in import order.
  db_.Execute(QStringLiteral("UPDATE Topics SET Sequence = Sequence + 40000"));
  // Headings are numbered above both the highest number a topic now has and the last one the
  // import gave: with 10050 and 10020, the first heading gets 10051.
  int helpId = std::max(ReadInt(db_, QStringLiteral("select max(HelpID) from Topics")), nextHelpId_);
  // Filled before the headings are inserted, so a contents line can only find an imported page and
  // not a heading whose made-up name happens to match.
  QHash<QString, int> pageOf;  // context string (lower case) → ID
  for (const TRow& row : ReadRows(db_, QStringLiteral("select ID, HelpID, 0, 0, ContextString, Title from Topics")))
    pageOf.insert(row.ContextString.toLower(), row.ID);
  // parents[n] is the heading that entries of level n + 1 hang under; 0 is the top level.
  int parents[10] = {0};
  for (const TCntEntry& entry : entries) {
    const int parent = entry.Level <= 1 ? 0 : parents[entry.Level - 1];
    if (entry.Heading) {
      ++helpId;
      // "Übersicht" gives "Ubersicht", not "bersicht".
      const QString camel = TitleToCamelCase(AsciiLookAlike(entry.Title));
      const QString contextString =
          FreeContextString(camel.isEmpty() ? QStringLiteral("Heading%1").arg(helpId) : camel);
      db_.Execute(QStringLiteral("INSERT INTO Topics (ParentID, Sequence, ImageIndex, HelpID, PageType, Title, "
                                 "ContextString, ModifiedDateTime) VALUES (?, ?, 1, ?, 'H', ?, ?, ?)"),
                  {parent, entry.Index, helpId, entry.Title, contextString, QDateTime::currentDateTime()});
      const int id = ReadInt(db_, QStringLiteral("select max(ID) from Topics"));
      // Sets the deeper levels too, which also drops headings left from an earlier branch. After
      // heading A at level 1, an entry at level 3 finds A in parents[2] even though level 2 was
      // skipped.
      for (int level = entry.Level; level < 9; ++level) parents[level] = id;
      ++result_.headings;
      Log(QStringLiteral("  Heading: ") + entry.Title);
      continue;
    }
    // A window after ">" is not part of the context string.
    QString contextString = entry.ContextString;
    // "Intro>main" is looked up as "Intro".
    if (const qsizetype at = contextString.indexOf(u'>'); at >= 0) contextString = contextString.left(at).trimmed();
    const auto page = pageOf.constFind(contextString.toLower());
    if (page == pageOf.constEnd()) {
      result_.warnings << QStringLiteral("Could not find the ContextString: ") + entry.ContextString;
      continue;
    }
    // The contents title replaces the page's own; an empty one is stored as NULL and becomes
    // "Topic" below. A page listed more than once keeps the place and title of its last line.
    db_.Execute(QStringLiteral("UPDATE Topics SET Sequence = ?, ParentID = ?, Title = ? WHERE ID = ?"),
                {entry.Index, parent, entry.Title.isEmpty() ? QVariant() : QVariant(entry.Title), *page});
  }
  db_.Execute(QStringLiteral("UPDATE Topics SET Title = coalesce(Title, 'Topic')"));
  // Pages the contents did not place are known only by the 40000 added above, so this must run
  // before Resequence numbers them afresh.
  db_.Execute(QStringLiteral("UPDATE Topics SET ImageIndex = 46 WHERE Sequence > 39999"));
  // Replaces the value Run stored, since the headings have used up further numbers.
  db_.Execute(QStringLiteral("UPDATE Project SET NextHelpID = ?"), {helpId});
}

// The first topic (not heading) of the contents tree in display order.
int TImport::FirstTopicOfTree() {
  // Walks the tree depth first with a stack. The query puts PageType where ReadRows expects the
  // context string, hence the test against "T" below.
  const QList<TRow> rows = ReadRows(
      db_, QStringLiteral("select ID, 0, ParentID, Sequence, PageType, '' from Topics order by ParentID, Sequence, ID"));
  QHash<int, QList<const TRow*>> children;
  // The lists point into rows, which must therefore stay unchanged until the walk ends.
  for (const TRow& row : rows) children[row.ParentID].append(&row);
  const QList<const TRow*> top = children.value(0);
  // Pushed in reverse so that the first sibling is on top and is taken next; children are pushed
  // the same way, which puts them before their parent's later siblings.
  QList<const TRow*> stack(top.rbegin(), top.rend());
  // The guard limits the number of steps by the number of rows. A tree with headings but no topic
  // ends in 0.
  for (int guard = 0; !stack.isEmpty() && guard <= rows.size(); ++guard) {
    const TRow* row = stack.takeLast();
    if (row->ContextString == u"T") return row->ID;
    const QList<const TRow*> below = children.value(row->ID);
    for (auto it = below.rbegin(); it != below.rend(); ++it) stack.append(*it);
  }
  return 0;
}

// Sequence numbers from 0 under each parent, in the order reached.
void TImport::Resequence() {
  const QList<TRow> rows =
      ReadRows(db_, QStringLiteral("select ID, 0, ParentID, Sequence, '', '' from Topics order by ParentID, Sequence, ID"));
  QHash<int, int> next;
  for (const TRow& row : rows) {
    // Siblings with 3, 7 and 40002 become 0, 1 and 2. Only rows whose number changes are written.
    const int sequence = next[row.ParentID]++;
    if (sequence != row.Sequence)
      db_.Execute(QStringLiteral("UPDATE Topics SET Sequence = ? WHERE ID = ?"), {sequence, row.ID});
  }
}

// Imports in stages: windows, pictures, topic files, then the work that needs all pages present.
// Exceptions end in one handler that fills the error text, while a missing or unreadable topic
// file returns early.
TWinHelpImportResult TImport::Run() {
  folder_ = QFileInfo(req_.projectFile).absolutePath();
  lines_ = ProjectLines(req_.projectFile);
  if (lines_.isEmpty()) {
    result_.error = QStringLiteral("The project file %1 could not be read.").arg(req_.projectFile);
    return result_;
  }
  try {
    db_.Open(req_.database);
    // A new project is being filled: a commit need not wait for the disk.
    db_.Execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
    nextHelpId_ = std::max(ReadInt(db_, QStringLiteral("select NextHelpID from Project")), 0);
    nextPopupHelpId_ = std::max(ReadInt(db_, QStringLiteral("select NextPopupHelpID from Project")), 0);
    // Names of pages the project already holds are claimed first, so an imported page cannot take
    // one of them.
    for (const TRow& row : ReadRows(db_, QStringLiteral("select ID, 0, 0, 0, ContextString, '' from Topics union all "
                                                        "select ID, 0, 0, 0, ContextString, '' from Popups")))
      if (!row.ContextString.isEmpty()) usedContextStrings_.insert(row.ContextString.toLower());
    sequence_ = ReadInt(db_, QStringLiteral("select count(*) from Topics")) + 1;

    Progress(QStringLiteral("Importing Project..."));
    db_.BeginTrans();
    WriteWindows();
    db_.CommitTrans();
    CopyPictures();
    for (const QString& written : HpjTopicFiles(lines_)) {
      if (!Progress(QStringLiteral("Importing ") + written)) break;
      // ok stays false here, and what earlier files wrote is already committed and stays in the
      // database.
      if (!ImportTopicFile(written)) {
        db_.Close();
        return result_;
      }
      if (result_.cancelled) break;
    }
    db_.BeginTrans();
    // Stored before the contents are read, because ReadContents may raise NextHelpID further.
    // Without a contents file this value stands.
    db_.Execute(QStringLiteral("UPDATE Project SET NextHelpID = ?, NextPopupHelpID = ?"), {nextHelpId_, nextPopupHelpId_});
    // The order matters. The contents look pages up by the names the aliases gave, Resequence
    // needs the finished tree, and reserved names are changed last so that the contents can still
    // find those pages. One transaction covers all of it.
    ApplyContextNumbers();
    ReadContents();
    Resequence();
    KeepOutputNamesFree();
    db_.CommitTrans();
    result_.firstPageId = FirstTopicOfTree();
    db_.Close();
  } catch (const std::exception& e) {
    // ImportTopicFile may already have rolled back its own transaction before passing the
    // exception on, hence the test.
    if (db_.InTransaction()) db_.RollbackTrans();
    db_.Close();
    result_.error = QStringLiteral("The WinHelp project could not be imported: ") + What(e);
    MainLog().LogError(QStringLiteral("ImportWinHelpSources exception: ") + What(e));
    return result_;
  }
  for (const QString& warning : std::as_const(result_.warnings)) MainLog().LogWarning(warning);
  // Also reached after a cancel; callers tell the two apart by result_.cancelled.
  result_.ok = true;
  return result_;
}

}  // namespace

// The extension is found in any letter case, and everything from it on is cut off. If nothing is
// left, the project file's own name without its last extension is used.
QString WinHelpProjectName(const QString& projectFile) {
  QString name = HpjValue(ProjectLines(projectFile), QStringLiteral("OPTIONS"), QStringLiteral("HLP"));
  name.replace(u'\\', u'/');
  name = name.mid(name.lastIndexOf(u'/') + 1);
  if (const qsizetype at = name.toUpper().indexOf(QLatin1String(".HLP")); at >= 0) name = name.left(at);
  name = name.trimmed();
  return name.isEmpty() ? QFileInfo(projectFile).completeBaseName() : name;
}

QString WinHelpProjectTitle(const QString& projectFile) {
  return HpjValue(ProjectLines(projectFile), QStringLiteral("OPTIONS"), QStringLiteral("TITLE"));
}

TWinHelpImportResult ImportWinHelpSources(const TWinHelpImportRequest& request) {
  TImport import(request);
  return import.Run();
}

bool FinishWinHelpImport(Tdm& dm, const std::function<void(const QString&)>& status) {
  TV2MigrationOptions options;
  options.ImportingWinHelp = true;
  options.Status = status;
  QString backup;
  // The conversion hands back the path of its copy through the last argument. The copy is removed
  // whether or not the conversion succeeded.
  const bool converted = MigrateDataFromV2(dm, options, &backup);
  // The copy the conversion keeps is of a project that was never the author's.
  if (!backup.isEmpty()) QFile::remove(backup);
  return converted;
}

}  // namespace zeruzi
