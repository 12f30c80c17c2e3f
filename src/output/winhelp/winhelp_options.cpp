// winhelp_options.cpp
#include "output/winhelp/winhelp_options.h"

#include <QDateTime>

#include "app/diagnostic_log.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Insert counts as well as Edit: in both states the row has unposted changes, so callers skip a
// second Edit before writing and call Cancel after a failure.
bool Editing(const zdb::TDataSet& d) { return d.State() == zdb::DsState::Edit || d.State() == zdb::DsState::Insert; }

// The stored form of a flag. LoadWinHelpOptions compares with exactly "Y", so the two must stay in
// step.
QString YN(bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); }

// Moves the dataset's cursor as its real result: on true it rests on the matching row, and the
// callers read or write that row's fields straight afterwards. On false it has run past the last
// row. The comparison is case-sensitive, so "main" does not find "Main".
bool FindWindow(zdb::TDataSet& rows, const QString& name) {
  for (rows.First(); !rows.Eof(); rows.Next()) {
    if (rows.FieldByName(QStringLiteral("Name")).AsString() == name) return true;
  }
  return false;
}

}  // namespace

// Loading and storing both walk this one list, so a column added here is read and written without
// further changes, provided the project table has a field of that name.
const QStringList& WinHelpTextColumns() {
  static const QStringList columns{
      QStringLiteral("VbAppend"),  QStringLiteral("HpjCitation"), QStringLiteral("HpjOptions"),
      QStringLiteral("HpjConfig"), QStringLiteral("HpjFiles"),    QStringLiteral("HpjMap"),
      QStringLiteral("HpjAlias"),  QStringLiteral("HpjOther"),    QStringLiteral("HpjWindows"),
      QStringLiteral("HlpCntLinkFiles"), QStringLiteral("HlpCntIndexFiles"), QStringLiteral("HlpCntTabs")};
  return columns;
}

// The byte-order mark picks the decoding: FF FE means UTF-16, anything else is taken as UTF-8 with
// or without its own mark. Clean-up of line breaks comes after decoding, because it works on
// characters and not on bytes.
QString WinHelpTextForBox(const QByteArray& stored) {
  QString text;
  if (stored.startsWith("\xFF\xFE")) {
    // Skips the two bytes of the mark and counts 16-bit units: 8 stored bytes give (8 - 2) / 2 = 3
    // units. An odd last byte is dropped by the division.
    text = QString::fromUtf16(reinterpret_cast<const char16_t*>(stored.constData() + 2), (stored.size() - 2) / 2);
  } else {
    text = QString::fromUtf8(stored.startsWith("\xEF\xBB\xBF") ? stored.mid(3) : stored);
  }
  // U+25D9 is turned into a line break only when U+266A occurs too, so a newer text that merely
  // contains U+25D9 keeps it. With both, "a", U+266A, U+25D9, "b" becomes "a\nb".
  if (text.contains(QChar(0x266A))) {
    text.remove(QChar(0x266A));
    text.replace(QChar(0x25D9), u'\n');
  }
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  // Only a text that is "?" as a whole is cleared; a question mark within a longer text stays.
  if (text == QLatin1String("?")) text.clear();
  return text;
}

QByteArray WinHelpTextToStore(const QString& text) {
  QString lines = text;
  // Existing CR LF pairs are reduced to LF first; otherwise the next step would turn "a\r\nb" into
  // "a\r\r\nb".
  lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  lines.replace(u'\n', QLatin1String("\r\n"));
  // The length is given explicitly and each UTF-16 unit adds two bytes: "A\nB" becomes four units
  // with its CR, so 2 + 8 = 10 bytes. An empty text is stored as the mark alone, which
  // WinHelpTextForBox reads back as empty.
  QByteArray bytes("\xFF\xFE", 2);
  bytes.append(reinterpret_cast<const char*>(lines.utf16()), lines.size() * 2);
  return bytes;
}

TWinHelpOptions LoadWinHelpOptions(Tdm& dm) {
  MainLog().LogMessage(QStringLiteral("BEGIN frmHPJ.LoadFieldsEtc"));
  TWinHelpOptions o;
  const auto p = [&](int i) { return dm.GetProjectProperty(i); };
  // The defaults are written before the fields are read below, so the returned options already
  // carry them and not the empty values.
  if (p(ProjectProp::HelpLanguage).isEmpty()) {
    dm.SetProjectProperty(ProjectProp::HelpLanguage, QStringLiteral("English (United States)"));
  }
  if (p(ProjectProp::CharsetName).isEmpty()) dm.SetProjectProperty(ProjectProp::CharsetName, QStringLiteral("ANSI"));
  o.helpTitle = p(ProjectProp::HelpTitle);
  o.defaultTopic = p(ProjectProp::DefaultTopic);
  o.language = p(ProjectProp::HelpLanguage);
  o.charset = p(ProjectProp::CharsetName);
  o.copyright = p(ProjectProp::Copyright);
  o.fontName = p(ProjectProp::DialogFontName);
  o.fontSize = p(ProjectProp::DialogFontSize);
  o.dialogCharset = p(ProjectProp::WinHelpDialogCharset);
  o.fts = p(ProjectProp::FullTextSearch) == QLatin1String("Y");
  o.compress = p(ProjectProp::CompressCompiled) == QLatin1String("Y");
  o.dbcs = p(ProjectProp::DoubleByteCharsets) == QLatin1String("Y");
  o.icon = p(ProjectProp::WinHelpIcon);
  o.bas = p(ProjectProp::MapFileBas) == QLatin1String("Y");
  o.precede = p(ProjectProp::MapFileConstantText);
  o.constantPrefix = p(ProjectProp::MapFileConstantPrefix);
  o.hh = p(ProjectProp::MapFileHh) == QLatin1String("Y");
  try {
    for (const QString& column : WinHelpTextColumns()) {
      // Without a current row each column still gets an entry, with empty text.
      const QByteArray stored = dm.ds->Active() && !dm.ds->Eof() ? dm.ds->FieldByName(column).AsBytes() : QByteArray();
      o.texts[column] = WinHelpTextForBox(stored);
    }
  } catch (const std::exception& e) {
    // The failure is only logged: the caller gets the properties and whichever texts were read
    // before it.
    MainLog().LogError(QStringLiteral("LoadFieldsEtc exception: ") + QString::fromUtf8(e.what()));
  }
  MainLog().LogMessage(QStringLiteral("END frmHPJ.LoadFieldsEtc"));
  return o;
}

bool StoreWinHelpOptions(Tdm& dm, const TWinHelpOptions& o, QString* error) {
  MainLog().LogMessage(QStringLiteral("TfrmHPJ.btnOKClick"));
  bool inTransaction = false;
  try {
    dm.db->BeginTrans();
    // Set only once BeginTrans has succeeded, so the handler does not roll back a transaction that
    // never started.
    inTransaction = true;
    if (!Editing(*dm.ds)) dm.ds->Edit();
    const std::pair<int, QString> values[] = {
        {ProjectProp::HelpTitle, o.helpTitle},          {ProjectProp::DefaultTopic, o.defaultTopic},
        {ProjectProp::HelpLanguage, o.language},        {ProjectProp::CharsetName, o.charset},
        {ProjectProp::Copyright, o.copyright},          {ProjectProp::DialogFontName, o.fontName},
        {ProjectProp::DialogFontSize, o.fontSize},      {ProjectProp::WinHelpDialogCharset, o.dialogCharset},
        {ProjectProp::FullTextSearch, YN(o.fts)},       {ProjectProp::CompressCompiled, YN(o.compress)},
        {ProjectProp::DoubleByteCharsets, YN(o.dbcs)},  {ProjectProp::WinHelpIcon, o.icon},
        {ProjectProp::MapFileBas, YN(o.bas)},           {ProjectProp::MapFileConstantText, o.precede},
        {ProjectProp::MapFileConstantPrefix, o.constantPrefix}, {ProjectProp::MapFileHh, YN(o.hh)},
    };
    for (const auto& [index, value] : values) dm.SetProjectProperty(index, value);
    dm.mw.fldHelpTitle = o.helpTitle;
    // The citation's time changes only when the caller flags an edit; other saves leave it as it
    // was.
    if (o.citationModified) {
      dm.ds->FieldByName(QStringLiteral("HpjCitationModified")).SetAsDateTime(QDateTime::currentDateTime());
    }
    for (const QString& column : WinHelpTextColumns()) {
      // A column missing from the map yields an empty string here and is stored as empty text, so
      // callers pass every column whose content is to be kept.
      dm.ds->FieldByName(column).SetAsBytes(WinHelpTextToStore(o.texts.value(column)));
    }
    // The row must be posted before the commit, or its changes would still be in the edit buffer
    // when the transaction ends.
    dm.ds->Post();
    dm.db->CommitTrans();
    return true;
  } catch (const std::exception& e) {
    const QString message = QString::fromUtf8(e.what());
    MainLog().LogError(QStringLiteral("btnOKClick exception: ") + message);
    if (error) *error = message;
    // Drops the unposted row edits first, then undoes what reached the database. The state is
    // checked because the failure may have come before Edit or after Post.
    if (Editing(*dm.ds)) dm.ds->Cancel();
    if (inTransaction) {
      dm.db->RollbackTrans();
      MainLog().LogMessage(QStringLiteral("Rolled Back Transaction"));
    }
    return false;
  }
}

// Names come in dataset order, and the walk moves the shared cursor of dsW. After an exception the
// list holds the names gathered so far.
QStringList WinHelpWindowNames(Tdm& dm) {
  QStringList names;
  try {
    zdb::TDataSet& rows = *dm.dsW;
    if (!rows.Active()) rows.Open();
    rows.Refresh();
    for (rows.First(); !rows.Eof(); rows.Next()) names << rows.FieldByName(QStringLiteral("Name")).AsString();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("LoadWindowNames exception: ") + QString::fromUtf8(e.what()));
  }
  return names;
}

// An empty or unknown name returns false with the window untouched; an exception midway can leave
// it partly filled, so its values count only on true.
bool LoadWinHelpWindow(Tdm& dm, const QString& name, TWinHelpWindow& w) {
  if (name.isEmpty()) return false;
  try {
    zdb::TDataSet& rows = *dm.dsW;
    if (!rows.Active()) rows.Open();
    if (!FindWindow(rows, name)) return false;
    const auto b = [&](const char* f) { return rows.FieldByName(QLatin1String(f)).AsBoolean(); };
    const auto i = [&](const char* f) { return rows.FieldByName(QLatin1String(f)).AsInteger(); };
    w.name = name;
    w.title = rows.FieldByName(QStringLiteral("Title")).AsString();
    w.backColorScroll = i("BackColorScroll");
    w.backColorNonscroll = i("BackColorNonscroll");
    w.left = i("Left");
    w.top = i("Top");
    w.width = i("Width");
    w.height = i("Height");
    w.autoSizeHeight = b("WAutoSizeHeight");
    w.maximize = b("WMaximizeWindow");
    w.keepOnTop = b("WKeepOnTop");
    w.contents = b("WBContents");
    w.index = b("WBIndex");
    w.helpTopics = b("WBHelpTopics");
    w.find = b("WBFind");
    w.back = b("WBBack");
    w.options = b("WBOptions");
    w.browse = b("WBBrowse");
    w.print = b("WBPrint");
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("LoadWindowProperties exception: ") + QString::fromUtf8(e.what()));
    return false;
  }
}

// The row is found by the name argument, and the window's own name field is not written, so this
// cannot rename a window.
bool SaveWinHelpWindow(Tdm& dm, const QString& name, const TWinHelpWindow& w) {
  try {
    zdb::TDataSet& rows = *dm.dsW;
    if (!rows.Active()) rows.Open();
    rows.Refresh();
    // Values are never saved under a name no row carries: they would land in another window.
    if (name.isEmpty() || !FindWindow(rows, name)) return false;
    // Edit applies to the row under the cursor, so it has to follow the successful FindWindow with
    // no cursor movement between.
    if (!Editing(rows)) rows.Edit();
    const auto b = [&](const char* f, bool v) { rows.FieldByName(QLatin1String(f)).SetAsBoolean(v); };
    const auto i = [&](const char* f, qint64 v) { rows.FieldByName(QLatin1String(f)).SetAsInteger(int(v)); };
    rows.FieldByName(QStringLiteral("Title")).SetAsString(w.title);
    i("BackColorScroll", w.backColorScroll);
    i("BackColorNonscroll", w.backColorNonscroll);
    i("Left", w.left);
    i("Top", w.top);
    i("Width", w.width);
    i("Height", w.height);
    b("WAutoSizeHeight", w.autoSizeHeight);
    b("WMaximizeWindow", w.maximize);
    b("WKeepOnTop", w.keepOnTop);
    b("WBContents", w.contents);
    b("WBIndex", w.index);
    b("WBHelpTopics", w.helpTopics);
    b("WBFind", w.find);
    b("WBBack", w.back);
    b("WBOptions", w.options);
    b("WBBrowse", w.browse);
    b("WBPrint", w.print);
    rows.Post();
    // Runs after Post, so a row that could not be saved leaves the project properties unchanged.
    if (name == QLatin1String("Main")) {
      dm.SetProjectProperty(ProjectProp::BackColorScroll, QString::number(w.backColorScroll));
      dm.SetProjectProperty(ProjectProp::BackColorNonscroll, QString::number(w.backColorNonscroll));
      dm.SetProjectProperty(ProjectProp::WinHelpBrowseButtons, YN(w.browse));
    }
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("SaveWindowProperties exception: ") + QString::fromUtf8(e.what()));
    if (Editing(*dm.dsW)) dm.dsW->Cancel();
    return false;
  }
}

}  // namespace zeruzi
