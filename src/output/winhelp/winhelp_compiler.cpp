// winhelp_compiler.cpp
//
// The pass itself: topic and popup files, the rewriting of each written file,
// the compiler run and its error log.
#include "output/winhelp/winhelp_compiler.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "app/charsets.h"
#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/textmarkers.h"
#include "app/ui_texts.h"
#include "compile/compile_report.h"
#include "compile/compile_session.h"
#include "compile/compiled_output.h"
#include "compile/topic_rtf_writer.h"
#include "compile/topic_switches.h"
#include "output/htmlhelp/htmlhelp_compiler.h"
#include "output/winhelp/winhelp_rewrite.h"
#include "pages/page_documents.h"
#include "platform/db/dataset.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvstyle.h"
#include "platform/richview/rvtypes.h"
#include "platform/sys/paths.h"
#include "store/property_indexes.h"
#include "store/property_store.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Button choice handed to TranslatedMessageBox; the warnings here inform the author and never
// branch on an answer.
constexpr int kMbOk = 0;

// Opens a query on the project database and hands the open dataset to the caller, who owns it. The
// rows are reached through FieldByName or Field until the pointer goes out of scope.
std::unique_ptr<zdb::TADODataSet> OpenRows(Tdm& module, const QString& sql, const QString& name) {
  auto rows = std::make_unique<zdb::TADODataSet>(nullptr, name);
  rows->SetConnection(module.db);
  rows->SetCommandText(sql);
  rows->Open();
  return rows;
}

QString Field(zdb::TADODataSet& rows, const char* name) { return rows.FieldByName(QLatin1String(name)).AsString(); }

// Pads to at least three digits, so 7 becomes "007" and file names sort in the order they were
// written; 1000 stays as it is.
QString ThreeDigits(int n) { return QString::number(n).rightJustified(3, u'0'); }

// Every text item of data (cells included) with its "[$" shielded.
void ShieldDocument(rv::TCustomRVData& data) {
  for (int i = 0; i < data.ItemCount(); ++i) {
    rv::TCustomRVItemInfo* item = data.GetItem(i);
    // A table holds its text in nested cell documents, so the walk calls itself for each one; a
    // cell pointer can be null and is then passed over.
    if (item->Kind() == rv::TRVItemKind::Table) {
      auto* table = static_cast<rv::TRVTableItemInfo*>(item);
      for (int r = 0; r < table->RowCount(); ++r) {
        for (int c = 0; c < table->ColCount(); ++c) {
          if (rv::TRVTableCellData* cell = table->Cells(r, c)) ShieldDocument(*cell);
        }
      }
    } else if (item->StyleNo() >= 0) {
      // Items are written back only when they hold the marker opening, which leaves untouched text
      // alone.
      const QString text = data.GetItemText(i);
      if (text.contains(QLatin1String("[$"))) data.SetItemText(i, ShieldAuthorMarkers(text));
    }
  }
}

// Decides whether a stored page is worth adding: blank text items do not count, but one item with
// a negative style number is enough.
bool DocumentHasText(rv::TCustomRichView& view) {
  const rv::TCustomRVData& data = *view.RVData();
  for (int i = 0; i < data.ItemCount(); ++i) {
    const rv::TCustomRVItemInfo* item = data.GetItem(i);
    if (item->StyleNo() < 0) return true;  // tables, pictures and controls count as content
    if (!data.GetItemText(i).trimmed().isEmpty()) return true;
  }
  return false;
}

}  // namespace


// The session may be null, so each use of it in this class tests the pointer first. rvAll is the
// one document in which the topics or popups of the current RTF file are gathered.
TWinHelpCompiler::TWinHelpCompiler(Tdm& module, TCompileSession* session)
    : dm(module), Session(session), rvAll(std::make_unique<rv::TRichViewEdit>()) {}

TWinHelpCompiler::~TWinHelpCompiler() = default;

QString TWinHelpCompiler::Prop(int index) const { return dm.GetProjectProperty(index); }

// Records the message in FErrorText first, because CompileWinHelpOutput returns that text when the
// pass fails. A run with a command-line format stops there, so no message box waits for somebody
// to press a button.
void TWinHelpCompiler::Warn(const QString& textKey, const QString& argument) {
  QString text = GetUIText(textKey);
  if (!argument.isEmpty()) text.replace(QStringLiteral("%s"), argument);
  FErrorText = text;
  if (Session && !Session->FCommandLineFormat.isEmpty()) return;
  TranslatedMessageBox(QStringLiteral("IDS_WARNING"), textKey, argument, kMbOk);
}

// Messages are pumped after the status changes, so the window repaints and a press of Cancel can
// be taken in during the long loops.
void TWinHelpCompiler::ShowStatus(const QString& text) const {
  if (Session) Session->ShowStatus(text);
  dm.ProcessMessages();
}

bool TWinHelpCompiler::Cancelled() const { return Session && Session->FCancelRequested.load(); }

// QSaveFile writes to a temporary file and replaces the target in commit, so a write that fails
// half way leaves an earlier file as it was. The three conditions run in order and stop at the
// first failure, which is the one errorString reports.
bool TWinHelpCompiler::SaveFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    MainLog().LogError(QStringLiteral("Could not save ") + path + QStringLiteral(": ") + file.errorString());
    Warn(QStringLiteral("IDS_FILE_COULD_NOT_BE_SAVED"), QDir::toNativeSeparators(path));
    return false;
  }
  return true;
}

// Checks the settings and fills the state later steps rely on: FBaseName, FFolder, FHelpFile,
// FErrFile, FCodePage, FAutoBrowse, the conditions and the link query. In a translation run
// LoadTranslation must come first, since the language code and character set are read from
// FTrProject.
bool TWinHelpCompiler::PrepareRun() {
  // An icon the project names must exist, or the compiler stops on it.
  const QString icon = Prop(ProjectProp::WinHelpIcon).trimmed();
  if (!icon.isEmpty() && !QFileInfo(icon).isFile()) {
    Warn(QStringLiteral("IDS_2_ICON_DOESNT_EXIST"));
    return false;
  }
  // A missing help title is taken from the first window.
  if (Prop(ProjectProp::HelpTitle).trimmed().isEmpty()) {
    auto windows = OpenRows(dm, QStringLiteral("select Title from Windows"), QStringLiteral("dsWinHelpTitle"));
    if (!windows->Eof()) {
      const QString title = Field(*windows, "Title");
      dm.SetProjectProperty(ProjectProp::HelpTitle, title);
      // The form field is set along with the stored property so that the two show the same title.
      dm.mw.fldHelpTitle = title;
    }
  }
  const QString name = Prop(ProjectProp::OutputFileName).trimmed();
  // Everything from the first dot on is dropped: "Manual.v2.hlp" gives "Manual". The other outputs
  // add their own endings to this base name.
  FBaseName = name.section(u'.', 0, 0);
  if (FBaseName.isEmpty() || Prop(ProjectProp::HelpTitle).trimmed().isEmpty()) {
    Warn(QStringLiteral("IDS_2_ENTER_FILENAME_TITLE"));
    return false;
  }
  // Only plain characters make a WinHelp file name.
  for (const QChar c : FBaseName) {
    if (!(c == u' ' || c == u'-' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'z'))) {
      Warn(QStringLiteral("IDS_2_WINHELP_PLAIN_CHARS_IN_FILENAME"));
      return false;
    }
  }
  // The default is written into the shared settings, not just used here, so later readers of
  // DirWinHelp see the same folder.
  if (plIni.DirWinHelp.isEmpty()) plIni.DirWinHelp = JoinPath(plIni.CurrentProjectDataPath, QStringLiteral("WinHelp"));
  FFolder = plIni.DirWinHelp;
  if (!FTrLanguage.isEmpty()) {
    if (plIni.DirTrWinHelp.isEmpty()) {
      plIni.DirTrWinHelp = JoinPath(JoinPath(JoinPath(plIni.CurrentProjectDataPath, QStringLiteral("Translations")), FTrLanguage),
                                    QStringLiteral("WinHelp"));
    }
    FFolder = plIni.DirTrWinHelp;
    // The map files stay in the project's WinHelp folder.
    if (!QDir().mkpath(plIni.DirWinHelp)) {
      Warn(QStringLiteral("IDS_FILE_COULD_NOT_BE_SAVED"), plIni.DirWinHelp);
      return false;
    }
  }
  if (!QDir().mkpath(FFolder)) {
    Warn(QStringLiteral("IDS_FILE_COULD_NOT_BE_SAVED"), FFolder);
    return false;
  }
  MainLog().LogMessage(QStringLiteral("WinHelp file=") + JoinPath(FFolder, name));
  FHelpFile = JoinPath(FFolder, FBaseName + QStringLiteral(".hlp"));
  FErrFile = JoinPath(FFolder, FBaseName + QStringLiteral(".err"));
  // The old help file has to go before the run, because RunCompiler takes the presence of this
  // file as proof that the compiler made one. If it survives two attempts to remove it, the run
  // stops with a request to close it.
  if (QFileInfo::exists(FHelpFile)) {
    QFile::remove(FHelpFile);
    if (QFileInfo::exists(FHelpFile)) QFile::remove(FHelpFile);
    if (QFileInfo::exists(FHelpFile)) {
      MainLog().LogWarning(QStringLiteral("File was not deleted!!! STOPPING"));
      Warn(QStringLiteral("IDS_2_CLOSE_HELP_FILE_BEFORE_COMPILE"));
      return false;
    }
  }
  // An empty language and character set take the options' defaults.
  if (Prop(ProjectProp::HelpLanguage).isEmpty()) {
    // The default is stored in the project, so it remains there after this run.
    dm.SetProjectProperty(ProjectProp::HelpLanguage, QStringLiteral("English (United States)"));
  }
  if (Prop(ProjectProp::CharsetName).isEmpty()) dm.SetProjectProperty(ProjectProp::CharsetName, QStringLiteral("ANSI"));
  // The project file and the contents file are read in the code page of the
  // help file's language; the character-set setting serves when the
  // language is none the program knows.
  const QString languageCode =
      FTrLanguage.isEmpty() ? LanguageNameToLanguageCode(Prop(ProjectProp::HelpLanguage)) : FTrProject.value(QStringLiteral("LID"));
  QString charsetName = FTrLanguage.isEmpty() ? Prop(ProjectProp::CharsetName) : FTrProject.value(QStringLiteral("FontCharset"));
  // A known language code overrides the character set chosen above; an empty or unknown code
  // leaves that choice in place.
  if (!languageCode.isEmpty() && !LanguageCodeToLanguageName(languageCode).isEmpty())
    charsetName = LanguageCodeToCharsetName(languageCode);
  FCodePage = rv::CharsetToCodePage(CharsetNameToCharsetNumber(charsetName).toInt(), 1252);
  FAutoBrowse = Session && Session->Controls.Checked(QStringLiteral("xbxAutoBrowse"));
  LoadConditionsAndLinks();
  return true;
}

// Collects the IDs of the conditions whose Use is off; RewriteRtfFiles hands this list to the
// rewriting of each file. The link query is only set up here: its parameter has no value yet and
// it is not opened.
void TWinHelpCompiler::LoadConditionsAndLinks() {
  FConditionsNotInUse.clear();
  auto conditions = OpenRows(dm, QStringLiteral("select ID, Condition, Use from Conditions order by Condition"),
                             QStringLiteral("dsWinHelpConditions"));
  for (conditions->First(); !conditions->Eof(); conditions->Next()) {
    if (!conditions->FieldByName(QStringLiteral("Use")).AsBoolean()) FConditionsNotInUse << Field(*conditions, "ID");
  }
  FLinks = std::make_unique<zdb::TADODataSet>(nullptr, QStringLiteral("dsWinHelpLinks"));
  FLinks->SetConnection(dm.db);
  FLinks->SetCommandText(QStringLiteral("select * from Links where LinkID=:X"));
}

// The statement must contain the parameter X, which receives the language; other values have to be
// written into the SQL by the caller, as WriteTopicFiles does with the topic ID. The caller owns
// the open dataset.
std::unique_ptr<zdb::TDataSet> TWinHelpCompiler::OpenTranslated(const QString& sql) const {
  // The language's tables live in its own database when one is open.
  auto rows = std::make_unique<zdb::TADODataSet>(nullptr, QStringLiteral("dsWinHelpTranslated"));
  rows->SetConnection(dm.dbTr && dm.dbTr->Connected() ? dm.dbTr : dm.db);
  rows->SetCommandText(sql);
  rows->Parameters().ParamByName(QStringLiteral("X")).SetValue(FTrLanguage);
  rows->Open();
  return rows;
}

// Fills FTrProject, FTrCitation and FTrTopics for the language in FTrLanguage. A language without
// a project row ends the run here, before PrepareRun creates folders or removes the old help file.
bool TWinHelpCompiler::LoadTranslation() {
  // The language list, and with it each language's project row, is the project's own.
  auto project = std::make_unique<zdb::TADODataSet>(nullptr, QStringLiteral("dsWinHelpTrProject"));
  project->SetConnection(dm.db);
  project->SetCommandText(QStringLiteral("select * from TranslatedProject where TrLanguage=:X"));
  project->Parameters().ParamByName(QStringLiteral("X")).SetValue(FTrLanguage);
  project->Open();
  if (project->Eof()) {
    MainLog().LogError(QStringLiteral("The translation has no project row: ") + FTrLanguage);
    Warn(QStringLiteral("IDS_WINHELP_TRANSLATION_NOT_AVAILABLE"), FTrLanguage);
    return false;
  }
  FTrProject.clear();
  for (const char* field : {"TrLanguage", "LID", "FontName", "FontSize", "FontCharset", "TranslatedHelpTitle",
                            "TranslatedCopyright"}) {
    FTrProject.insert(QLatin1String(field), project->FieldByName(QLatin1String(field)).AsString());
  }
  // The citation is kept as raw bytes, apart from the string fields above, so no text conversion
  // touches it.
  FTrCitation = project->FieldByName(QStringLiteral("HpjCitationTranslated")).AsBytes();
  FTrTopics.clear();
  // Titles and exclusions are read in one go and keyed by topic ID, so WriteTopicFiles can turn
  // down a topic without a query; the larger page contents are fetched one topic at a time.
  auto topics = OpenTranslated(QStringLiteral("select ID, TranslatedTitle, ExcludeWinHelp from TranslatedTopics where TrLanguage=:X"));
  for (topics->First(); !topics->Eof(); topics->Next()) {
    FTrTopics.insert(topics->FieldByName(QStringLiteral("ID")).AsInteger(),
                     {topics->FieldByName(QStringLiteral("TranslatedTitle")).AsString(),
                      topics->FieldByName(QStringLiteral("ExcludeWinHelp")).AsBoolean()});
  }
  return true;
}

// ---------------------------------------------------------------- assembly

void TWinHelpCompiler::AppendMarkerText(const QString& text) {
  rv::TCustomRVData& data = *rvAll->RVData();
  // With nothing to join, or with a page break waiting, the text starts a paragraph of its own.
  // The break is placed on that item and the flag cleared, so it is used once.
  if (data.ItemCount() == 0 || FPendingPageBreak) {
    data.AddNL(text, 0, 0);
    if (FPendingPageBreak) data.GetItem(data.ItemCount() - 1)->PageBreakBefore = true;
    FPendingPageBreak = false;
    return;
  }
  // Markers end up at the end of the last paragraph, as ordinary text.
  auto item = data.ItemCount();
  data.AddNL(text, 0, 0);
  // SameAsPrev joins the item to the paragraph before it, and copying ParaNo keeps that
  // paragraph's format the same over all its items.
  data.GetItem(item)->SameAsPrev = true;
  data.GetItem(item)->ParaNo = data.GetItem(item - 1)->ParaNo;
}

// Brings one stored page into rvAll by way of a scratch view: load, fill in variables, shield,
// note the alignment, save to a stream and insert at the end. Returns false when a region has no
// content or when the streaming fails. Pass null for both alignment markers to leave alignment
// out, as AddPopup does.
bool TWinHelpCompiler::AppendStored(const QByteArray& stored, bool joinFirstParagraph, bool isBody, const TPage& page,
                                    const QString& title, const char* centred, const char* right) {
  rv::TRichViewEdit work;
  if (!LoadPageDocument(work, stored)) {
    MainLog().LogError(QStringLiteral("LoadRVFFromStream ABC60 exception: the stored page cannot be read: ") +
                       page.contextString);
    // A page that cannot be read is logged and treated as empty. A body then still gets its single
    // blank below, so the topic stays in the help file and its links have a target.
    work.Clear();
  }
  work.Format();
  // The reserved page variables take the page's values.
  const QDateTime now = Now();
  const auto row = [&] {
    TPageMarkerRow r;
    r.Title = title;
    r.HelpID = QString::number(page.helpId);
    r.ContextString = page.contextString;
    const QDateTime modified = QDateTime::fromString(page.modified, Qt::ISODate);
    // A date that does not parse is left unset in the row.
    if (modified.isValid()) r.ModifiedDateTime = modified;
    return r;
  };
  rv::TCustomRVData& data = *work.RVData();
  for (int i = 0; i < data.ItemCount(); ++i) {
    if (data.GetItem(i)->StyleNo() < 0) continue;
    const QString text = data.GetItemText(i);
    if (text.contains(QLatin1String("[$"))) {
      data.SetItemText(i, ReplacePagePlaceholders(text, row, [now] { return now; }));
    }
  }
  // An empty region reports false, and AddTopic then takes its markers out again. An empty body is
  // given one blank instead, so there is an item to insert.
  if (!isBody && !DocumentHasText(work)) return false;
  if (isBody && !DocumentHasText(work)) data.AddNL(QStringLiteral(" "), 0, 0);
  if (Session) Session->ReplaceVariables(work, title);
  // Shielding has to follow both replacements. Done earlier, it would hide the variables from
  // them; done here, a "[$" still left is the author's own text and is kept apart from the markers
  // this pass adds.
  ShieldDocument(data);
  if (centred && data.ItemCount() > 0) {
    // The alignment is read from the scratch view before insertion, because joining the body's
    // first paragraph to the footnotes below replaces its ParaNo and with it its alignment. The
    // marker, added ahead of the page, carries that information on.
    const int para = data.GetItem(0)->ParaNo;
    const rv::TRVStyle& style = *work.Style();
    if (para >= 0 && para < style.ParaStyles.size()) {
      if (style.ParaStyles[para].Alignment == rv::rvaCenter) AppendMarkerText(QLatin1String(centred));
      if (style.ParaStyles[para].Alignment == rv::rvaRight) AppendMarkerText(QLatin1String(right));
    }
  }
  PlainLinksToGonePages(work, title);
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  if (!work.SaveRVFToStream(buffer)) return false;
  buffer.seek(0);
  rv::TCustomRVData& all = *rvAll->RVData();
  // The item count before the insertion is both the place to insert at and, afterwards, the index
  // of the first item that arrived.
  const int first = all.ItemCount();
  if (!rvAll->InsertRVFFromStream(buffer, first)) {
    MainLog().LogError(QStringLiteral("InsertRVFFromStreamEd F8AN18 exception: the page could not be added: ") +
                       page.contextString);
    return false;
  }
  if (first < all.ItemCount() && first > 0) {
    rv::TCustomRVItemInfo* head = all.GetItem(first);
    // A text item that opens a body continues the footnote paragraph instead of starting a new
    // one. An item with a negative style number, such as a table, keeps its own paragraph.
    if (joinFirstParagraph && head->StyleNo() >= 0 && !FPendingPageBreak) {
      head->SameAsPrev = true;
      // The joined item must take the format of the paragraph it now belongs to.
      head->ParaNo = all.GetItem(first - 1)->ParaNo;
    } else if (FPendingPageBreak) {
      head->PageBreakBefore = true;
    }
  }
  FPendingPageBreak = false;
  return true;
}

// Fills the page variables and then the project's variables in a single string, for the title and
// keyword footnotes. Shielding is left to the caller and must come after this.
QString TWinHelpCompiler::Replaced(const QString& text, const TPage& page) const {
  const QDateTime now = Now();
  const auto row = [&] {
    TPageMarkerRow r;
    r.Title = page.title;
    r.HelpID = QString::number(page.helpId);
    r.ContextString = page.contextString;
    return r;
  };
  QString result = ReplacePagePlaceholders(text, row, [now] { return now; });
  if (Session) result = Session->ReplaceAllDmVariables(result);
  return result;
}

// Adds one topic to rvAll in a fixed order: footnotes, non-scrolling region, body, then the
// request for a page break. The footnotes come first because they take the break left by the topic
// before, so each new page starts with them.
void TWinHelpCompiler::AddTopic(const TPage& page) {
  TPropertyStore store;
  store.LoadFromStoredBytes(page.properties);
  const auto leftTrimmed = [](const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && s[i].isSpace()) ++i;
    return s.mid(i);
  };
  // Wraps a value between its opening marker and the closing bar, with the value shielded: "Intro"
  // becomes "[$#FOOTNOTE]Intro[$#2BAR]".
  const auto footnote = [](const char* marker, const QString& text) {
    return QLatin1String(marker) + ShieldAuthorMarkers(text) + QStringLiteral("[$#2BAR]");
  };
  QString notes = footnote("[$#FOOTNOTE]", page.contextString);
  notes += footnote("[$#FOOTNOTE_TITLE]", Replaced(page.title, page));
  const QString keywords = dm.GetKeywords(page.contextString, Session && Session->CompileTranslation);
  if (!keywords.isEmpty()) notes += footnote("[$#FOOTNOTE_KEYS]", Replaced(keywords, page));
  const QString a = store.Item(PageProp::WinHelpAFootnote);
  const QString aTrim = leftTrimmed(a);
  // "0" and blanks mean that no footnote is set. The trimmed copy serves the test, while the
  // stored value is what gets written. The next footnote works the same way with "N".
  if (!aTrim.isEmpty() && aTrim != QLatin1String("0")) notes += footnote("[$#FOOTNOTE_A]", a);
  const QString b = store.Item(PageProp::WinHelpBFootnote);
  const QString bTrim = leftTrimmed(b);
  if (!bTrim.isEmpty() && bTrim != QLatin1String("N")) notes += footnote("[$#FOOTNOTE_B]", b);
  const QString macro = store.Item(PageProp::WinHelpEntryMacro);
  const QString macroTrim = leftTrimmed(macro);
  // The value "Yes" and values with a blank inside are not written as an entry macro.
  if (!macroTrim.isEmpty() && macroTrim != QLatin1String("Yes") && !macroTrim.contains(u' ')) {
    notes += footnote("[$#FOOTNOTE_TOPICMACRO]", macro);
  }
  // Browse numbers are padded to eleven digits so that they sort correctly as text: 42 becomes
  // "00000000042", while a plain "9" would sort after "10".
  const auto padded = [](const QString& number) { return number.size() >= 11 ? number : number.rightJustified(11, u'0'); };
  if (FAutoBrowse) {
    // The counter starts at 1 in WriteTopicFiles and is not reset between RTF files, so one
    // sequence runs through all topics. Automatic numbering takes the place of the topic's own
    // browse name and ID.
    notes += footnote("[$#FOOTNOTE_BROWSE]", QStringLiteral("main : ") + padded(QString::number(FBrowseCounter++)));
  } else if (!page.browseId.isEmpty()) {
    notes += footnote("[$#FOOTNOTE_BROWSE]", page.browseName + QStringLiteral(" : ") + padded(page.browseId));
  }
  const QString custom = leftTrimmed(store.Item(PageProp::WinHelpCustomFootnoteChar));
  if (!custom.isEmpty()) {
    const QString c = ShieldAuthorMarkers(custom);
    // The custom character is needed twice, once on each side of the second part marker, before
    // the footnote's text.
    notes += QStringLiteral("[$#FOOTNOTE_CUSTOM_PART1]") + c + QStringLiteral("[$#FOOTNOTE_CUSTOM_PART2]") + c +
             QStringLiteral("[$#FOOTNOTE_CUSTOM_PART3]") +
             ShieldAuthorMarkers(leftTrimmed(store.Item(PageProp::WinHelpCustomFootnoteText))) + QStringLiteral("[$#2BAR]");
  }
  AppendMarkerText(notes);
  // The non-scrolling region keeps with the next paragraph in WinHelp.
  if (!page.region.isEmpty()) {
    // The count is taken before the opening marker goes in, so that undoing an empty region
    // removes that marker together with whatever was added after it.
    const int before = rvAll->RVData()->ItemCount();
    AppendMarkerText(QStringLiteral("[$#KEEPN]"));
    if (AppendStored(page.region, false, false, page, page.title, "[$#2QC]", "[$#2QR]")) {
      AppendMarkerText(QStringLiteral("[$#ENDKEEPN]"));
    } else {
      rvAll->RVData()->DeleteItems(before, rvAll->RVData()->ItemCount() - before);
    }
  }
  // Unused styles are dropped once, when the file is written: a walk of the
  // whole file per page would make assembling quadratic.
  if (page.bodyStored) AppendStored(page.body, true, true, page, page.title, "[$#2QC2]", "[$#2QR2]");
  // Topics other than the last one end with a blank paragraph and ask for a break, which the next
  // marker text places. The last topic gets neither, so no empty page follows it.
  if (page.helpId != FLastTopicHelpID) {
    rvAll->RVData()->AddNL(QStringLiteral(" "), 0, 0);
    FPendingPageBreak = true;
  } else {
    MainLog().LogMessage(QStringLiteral("  The last HelpID: ") + QString::number(page.helpId) +
                         QStringLiteral(" = ilastTopicHelpID, so we are not inserting a page here."));
  }
}

// Asks for the page break in front of the popup rather than behind it, so the first popup of a
// file has none and no break trails the last. Popups carry two footnotes, context string and
// title, and no alignment markers.
void TWinHelpCompiler::AddPopup(const TPage& page, const QString& title) {
  if (rvAll->RVData()->ItemCount() > 0) FPendingPageBreak = true;
  AppendMarkerText(QStringLiteral("[$#FOOTNOTE]") + ShieldAuthorMarkers(page.contextString) + QStringLiteral("[$#2BAR]") +
                   QStringLiteral("[$#FOOTNOTE_TITLE]") + ShieldAuthorMarkers(title) + QStringLiteral("[$#2BAR]"));
  if (page.bodyStored) AppendStored(page.body, true, true, page, title, nullptr, nullptr);
  rvAll->RVData()->AddNL(QStringLiteral(" "), 0, 0);
}

// Turns rvAll into RTF bytes and empties it for the next file, whether or not the writing worked.
// It also sets FInFile to 0, so a caller in the middle of its loop has to count its current page
// again. The output argument is changed only on success.
bool TWinHelpCompiler::RenderRtf(const QString& path, QByteArray& rtf) {
  if (Session) Session->ReplaceVariables(*rvAll, QFileInfo(path).fileName());
  // Done once for each file, after the pages are in and before formatting and writing.
  rvAll->DeleteUnusedStyles(true, true, true);
  rvAll->Format();
  InstallWriterEvents(*rvAll);
  TTopicRtfOptions options;
  options.WinHelpLinks = true;
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  const bool written = SaveTopicRtfToStream(*rvAll, buffer, FFolder, options);
  rvAll->Clear();
  FPendingPageBreak = false;
  FInFile = 0;
  if (!written) {
    Warn(QStringLiteral("IDS_FILE_COULD_NOT_BE_SAVED"), QDir::toNativeSeparators(path));
    return false;
  }
  rtf = buffer.data();
  return true;
}

// Topic and popup files share one running number taken from FRtfFiles: after Manual001.rtf and
// Manual002.rtf the first popup file is ManualP003.rtf. The name is listed before writing, and the
// list order decides which file RewriteRtfFiles treats as the first.
bool TWinHelpCompiler::WriteRtfFile(bool popups) {
  const QString name = FBaseName + (popups ? QStringLiteral("P") : QString()) + ThreeDigits(FRtfFiles.size() + 1) +
                       QStringLiteral(".rtf");
  FRtfFiles << name;
  QByteArray rtf;
  if (!RenderRtf(JoinPath(FFolder, name), rtf)) return false;
  const bool saved = SaveFile(JoinPath(FFolder, name), rtf);
  dm.ProcessMessages();
  return saved;
}

// Walks the contents tree and writes its topics to RTF files of at most TopicsPerFile each, adding
// a project line and a map entry for each topic on the way. BeginProjectFile has to run before it.
bool TWinHelpCompiler::WriteTopicFiles() {
  MainLog().LogSeparator();
  MainLog().LogMessage(QStringLiteral("CheckTime: Beginning Topics"));
  const THtmlHelpTree tree = LoadContentsTree(dm);
  // The last topic of the tree (among its last three nodes) gets no page break after it.
  FLastTopicHelpID = 0;
  // Looks backwards over at most three nodes. If the tree ends with topic 5, topic 9 and a node of
  // another type, the second step finds 9. If none of the three is a topic, the value stays 0.
  for (int back = 1; back <= 3 && back <= int(tree.nodes.size()); ++back) {
    const THtmlHelpPage& p = tree.nodes[tree.nodes.size() - back];
    if (p.pageType == QLatin1String("T")) {
      FLastTopicHelpID = p.helpId;
      break;
    }
  }
  MainLog().LogMessage(QStringLiteral("iLastTopicHelpID=") + QString::number(FLastTopicHelpID));
  auto rows = std::make_unique<zdb::TADODataSet>(nullptr, QStringLiteral("dsWinHelpTopic"));
  rows->SetConnection(dm.db);
  rows->SetCommandText(QStringLiteral(
      "select ExcludeWinHelp, BrowseID, BrowseName, RV, RVNonscroll from Topics where ID=:X"));
  FBrowseCounter = 1;
  FInFile = 0;
  rvAll->Clear();
  for (const THtmlHelpPage& node : tree.nodes) {
    // One dataset serves all nodes; it is closed before the parameter changes and opened again to
    // fetch the new row.
    rows->Close();
    rows->Parameters().ParamByName(QStringLiteral("X")).SetValue(node.id);
    rows->Open();
    if (rows->Eof()) continue;
    MainLog().LogMessage(QStringLiteral("TOPIC: ") + node.title);
    if (node.revised || rows->FieldByName(QStringLiteral("ExcludeWinHelp")).AsBoolean()) continue;
    ShowStatus(GetUIText(QStringLiteral("IDS_2_PROCESSING")) + QStringLiteral(" \"") + node.title + u'"');
    if (Cancelled()) {
      MainLog().LogWarning(QStringLiteral("USER PRESSED CANCEL on Progress screen"));
      FErrorText = GetUIText(QStringLiteral("IDS_CANCEL"));
      return false;
    }
    // Nodes of other types still update the status and can be cancelled on, but add nothing to the
    // RTF.
    if (node.pageType != QLatin1String("T")) continue;
    QString title = node.title;
    std::unique_ptr<zdb::TDataSet> translated;
    if (!FTrLanguage.isEmpty()) {
      // A topic the language has no row for, or leaves out of WinHelp, is not compiled.
      const auto row = FTrTopics.constFind(node.id);
      if (row == FTrTopics.constEnd() || row->excluded) continue;
      title = row->title;
      translated = OpenTranslated(QStringLiteral("select RVTranslation, RVNonscrollTranslation from TranslatedTopics "
                                                 "where TrLanguage=:X and ID=") + QString::number(node.id));
      if (translated->Eof()) continue;
    }
    // The limit is tested before the topic is added. With a limit of 3, the fourth topic causes
    // the first three to be written and then becomes number 1 of the next file; the 1 must be set
    // again because RenderRtf has cleared the counter.
    if (++FInFile > TopicsPerFile) {
      MainLog().LogMessage(QStringLiteral("iTopicsProcessed > iTopicsBreakPoint"));
      if (!WriteRtfFile(false)) return false;
      FInFile = 1;
    }
    TPage page;
    page.id = node.id;
    page.title = title;
    page.contextString = node.contextString;
    page.helpId = node.helpId;
    page.modified = node.modified;
    page.properties = node.properties;
    page.browseId = Field(*rows, "BrowseID").trimmed();
    page.browseName = Field(*rows, "BrowseName");
    // In a translation run only the body and region come from the language's row; browse data and
    // the exclusion checked above come from the project's own row.
    zdb::TDataSet& pages = translated ? *translated : static_cast<zdb::TDataSet&>(*rows);
    page.body = pages.FieldByName(translated ? QStringLiteral("RVTranslation") : QStringLiteral("RV")).AsBytes();
    page.bodyStored = !page.body.isEmpty();
    page.region =
        pages.FieldByName(translated ? QStringLiteral("RVNonscrollTranslation") : QStringLiteral("RVNonscroll")).AsBytes();
    // The project line pairs context string and number, for example "Intro 12". It is added only
    // once the topic has passed every check, so topics left out do not appear there.
    FProject << page.contextString + u' ' + QString::number(page.helpId);
    AddMapLines(page.contextString, page.helpId);
    AddTopic(page);
  }
  MainLog().LogMessage(QStringLiteral("TOPICS FINISHED"));
  // Writes what has gathered since the last full file. This runs even when no topic qualified, so
  // there is at least one topic file.
  return WriteRtfFile(false);
}

// Does for popups what WriteTopicFiles does for topics, with its own file limit. It runs second,
// so the popup files follow the topic files in FRtfFiles.
bool TWinHelpCompiler::WritePopupFiles() {
  MainLog().LogMessage(QStringLiteral("Processing POPUPS"));
  // A translation compile takes the language's rows; the base row still
  // gives the context string, the date and whether conditions leave it out.
  const bool translating = !FTrLanguage.isEmpty();
  std::unique_ptr<zdb::TDataSet> rows =
      translating ? OpenTranslated(QStringLiteral("select * from TranslatedPopups where TrLanguage=:X"))
                  : std::unique_ptr<zdb::TDataSet>(OpenRows(dm, QStringLiteral("select * from Popups"),
                                                            QStringLiteral("dsWinHelpPopups")));
  auto base = std::make_unique<zdb::TADODataSet>(nullptr, QStringLiteral("dsWinHelpBasePopup"));
  base->SetConnection(dm.db);
  base->SetCommandText(QStringLiteral("select ID, ContextString, ModifiedDateTime, Revised from Popups where ID=:X"));
  FInFile = 0;
  rvAll->Clear();
  for (rows->First(); !rows->Eof(); rows->Next()) {
    const int id = rows->FieldByName(QStringLiteral("ID")).AsInteger();
    zdb::TDataSet* baseRow = rows.get();
    // A translated popup whose base row is gone is skipped, since its context string could not be
    // found. Without a translation the row acts as its own base.
    if (translating) {
      base->Close();
      base->Parameters().ParamByName(QStringLiteral("X")).SetValue(id);
      base->Open();
      if (base->Eof()) continue;
      baseRow = base.get();
    }
    if (baseRow->FieldByName(QStringLiteral("Revised")).AsBoolean() ||
        rows->FieldByName(QStringLiteral("ExcludeWinHelp")).AsBoolean()) {
      continue;
    }
    // The same count as for topics: the popup that passes the limit sends the gathered ones to
    // disk and opens the next file as number 1.
    if (++FInFile > PopupsPerFile) {
      MainLog().LogMessage(QStringLiteral("iPopupsProcessed > iTopicsBreakPoint"));
      if (!WriteRtfFile(true)) return false;
      FInFile = 1;
    }
    TPage page;
    page.id = id;
    page.title = rows->FieldByName(translating ? QStringLiteral("TranslatedTitle") : QStringLiteral("Title")).AsString();
    page.contextString = baseRow->FieldByName(QStringLiteral("ContextString")).AsString();
    page.helpId = rows->FieldByName(QStringLiteral("HelpID")).AsInteger();
    page.modified = baseRow->FieldByName(QStringLiteral("ModifiedDateTime")).AsString();
    page.body = rows->FieldByName(translating ? QStringLiteral("RVTranslation") : QStringLiteral("RV")).AsBytes();
    page.bodyStored = !page.body.isEmpty();
    ShowStatus(GetUIText(QStringLiteral("IDS_2_PROCESSING")) + u' ' + page.title);
    if (Cancelled()) {
      MainLog().LogWarning(QStringLiteral("USER PRESSED CANCEL on Progress screen"));
      FErrorText = GetUIText(QStringLiteral("IDS_CANCEL"));
      return false;
    }
    FProject << page.contextString + u' ' + QString::number(page.helpId);
    AddMapLines(page.contextString, page.helpId);
    AddPopup(page, page.title);
  }
  MainLog().LogMessage(QStringLiteral("CheckTime: End of Stepping through all records"));
  return WriteRtfFile(true);
}

// Reads each written RTF file back, has its markers and conditions worked in, and saves it under
// the same name. It must run before the compiler, which would otherwise get the raw markers as
// text.
bool TWinHelpCompiler::RewriteRtfFiles() {
  ShowStatus(GetUIText(QStringLiteral("IDS_2_VERIFYING_LINKS")));
  for (int i = 0; i < FRtfFiles.size(); ++i) {
    const QString path = JoinPath(FFolder, FRtfFiles[i]);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      Warn(QStringLiteral("IDS_FILE_COULD_NOT_BE_SAVED"), QDir::toNativeSeparators(path));
      return false;
    }
    TWinHelpRewriteOptions options;
    options.conditionIds = FConditionsNotInUse;
    options.firstFile = i == 0;
    const QByteArray text = RewriteWinHelpRtf(file.readAll(), options);
    // Closed before saving, because SaveFile replaces this same path and Windows does not replace
    // a file that is still open.
    file.close();
    MainLog().LogMessage(QStringLiteral("Saving Updated Rtf file: ") + path);
    ShowStatus(GetUIText(QStringLiteral("IDS_2_SAVING")));
    if (!SaveFile(path, text)) return false;
  }
  return true;
}

// ---------------------------------------------------------------- the pass

TWinHelpHotspots::TWinHelpHotspots() : previous(BO_RTF_WINHELP_LINKS) { BO_RTF_WINHELP_LINKS = true; }
TWinHelpHotspots::~TWinHelpHotspots() { BO_RTF_WINHELP_LINKS = previous; }

// Runs the whole pass: translation data, settings, topic files, popup files, map files, project
// file, rewriting, contents file, compiler. Each step relies on names and lists the earlier ones
// filled, and the first failure ends the pass with 0. A result of 1 means the sources were
// written, not that a help file exists; FHelpFileMade tells that.
int TWinHelpCompiler::Compile32bit() {
  MainLog().LogMessage(QStringLiteral("Compile32bit V2"));
  const TWinHelpHotspots hotspots;
  MainLog().LogSeparator();
  MainLog().LogMessage(QStringLiteral("BEGIN Compile32bit V2"));
  // Command-line settings are applied before any step reads the options.
  if (Session && !Session->FCommandLineIni.isEmpty()) {
    Session->ApplyCommandLineIni(QStringLiteral("winhelp"), QStringLiteral("winhelp"));
  }
  ShowStatus(LoadStrWV(QStringLiteral("IDS_COMPILING_FILE"), QStringLiteral(".HLP")) + QStringLiteral("..."));
  // An empty language stands for the project's own texts; the other methods test this string to
  // choose between the two kinds of run.
  FTrLanguage = Session && Session->CompileTranslation ? Session->TranslationLanguage : QString();
  try {
    if (!FTrLanguage.isEmpty() && !LoadTranslation()) return 0;
    if (!PrepareRun()) return 0;
    BeginProjectFile();
    if (!WriteTopicFiles()) return 0;
    if (!WritePopupFiles()) return 0;
    if (!SaveMapFiles()) return 0;
    const QString hpj = JoinPath(FFolder, FBaseName + QStringLiteral(".hpj"));
    MainLog().LogMessage(QStringLiteral("Saving Project file: ") + hpj);
    ShowStatus(LoadStrWV(QStringLiteral("IDS_SAVING_FILE"), GetUIText(QStringLiteral("IDS_PROJECT"))) +
               QStringLiteral("..."));
    // The project file is finished only now because the topic and popup loops have been adding
    // their lines to it.
    if (!SaveFile(hpj, FinishProjectFile())) return 0;
    if (!RewriteRtfFiles()) return 0;
    ShowStatus(GetUIText(QStringLiteral("IDS_2_SAVING_CONTENTS")));
    if (!SaveFile(JoinPath(FFolder, FBaseName + QStringLiteral(".cnt")), ContentsFile())) return 0;
    return RunCompiler();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("Compile32bit exception: ") + QString::fromUtf8(e.what()));
    Warn(QStringLiteral("IDS_2_COMPILE_WAS_UNSUCCESSFUL_WITH_ERROR"), QString::fromUtf8(e.what()));
    return 0;
  }
}

// Returns 0 only when the project file is missing. A missing compiler or a failed compile still
// gives 1, with the explanation in FNoticeText and FHelpFileMade left to show whether there is a
// help file.
int TWinHelpCompiler::RunCompiler() {
  MainLog().LogMessage(QStringLiteral("Compiling now..."));
  ShowStatus(GetUIText(QStringLiteral("IDS_COMPILING")));
  const QString hpj = JoinPath(FFolder, FBaseName + QStringLiteral(".hpj"));
  if (!QFileInfo::exists(hpj)) {
    Warn(QStringLiteral("IDS_FILE_COULD_NOT_BE_SAVED"), hpj);
    return 0;
  }
  // The setting names the compiler program itself; without one the sources
  // stay ready to compile elsewhere.
  const QString program = IniReadString(plIni.IniFile, QStringLiteral("Settings"), QStringLiteral("HCW"), QString()).trimmed();
  // The raw setting is read separately above so that the log and the message can name what was
  // entered, even when it cannot be run.
  if (ConfiguredWinHelpCompiler().isEmpty()) {
    MainLog().LogWarning(QStringLiteral("No WinHelp compiler in Settings/HCW: ") + program);
    // The message names, in the author's words, the Program Settings box to fill.
    const QString tried = WinHelpCompilerSettingProblem(program);
    FNoticeText = GetUIText(QStringLiteral("IDS_2_HCW_COMPILER_MISSING")).replace(QStringLiteral("%s"), tried);
    // With a command-line format the notice text alone carries the message; otherwise the session
    // is finished first and then the box appears.
    if (!Session || Session->FCommandLineFormat.isEmpty()) {
      if (Session) Session->Finished();
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_2_HCW_COMPILER_MISSING"), tried, kMbOk);
    }
    return 1;
  }
  MainLog().LogMessage(QStringLiteral("Calling: ") + program + QStringLiteral(" /c /e \"") + hpj + u'"');
  if (Session) {
    // The project path is its own list entry, so it carries no quotes here; those in the log line
    // above are for the reader.
    Session->RunProcessAndWait(program, {QStringLiteral("/c"), QStringLiteral("/e"), hpj}, FFolder);
  }
  // The error log keeps only what matters to the author.
  if (QFileInfo::exists(FErrFile)) {
    // The log is read fully and closed before it is replaced. If the new text cannot be written,
    // the compiler's own log stays.
    QFile log(FErrFile);
    if (log.open(QIODevice::ReadOnly)) {
      const QByteArray filtered = FilterWinHelpErrorLog(
          log.readAll(), QStringLiteral(" Created with Zeruzi on ") + NowText());
      log.close();
      QSaveFile out(FErrFile);
      if (out.open(QIODevice::WriteOnly)) {
        out.write(filtered);
        out.commit();
      }
    }
  }
  // Deleting waits until the compiler has read the files. The return for a missing compiler comes
  // earlier, so the sources are kept in that case whatever the setting says.
  if (IniReadInteger(plIni.IniFile, QStringLiteral("Preferences"), QStringLiteral("DeleteRtfFiles"), 0) == 1) {
    for (const QString& name : FRtfFiles) QFile::remove(JoinPath(FFolder, name));
  }
  // PrepareRun removed any older file of this name, so one found here comes from this run.
  FHelpFileMade = QFileInfo::exists(FHelpFile);
  if (FHelpFileMade) {
    const QString copyTo = Prop(ProjectProp::WinHelpCopyFolder).trimmed();
    const bool copy = Session && Session->Controls.Checked(QStringLiteral("xbxCopyWinHelpFilesTo"));
    // Copies are made for the project's own language only, and only into a folder that already
    // exists. The contents file goes along with the help file.
    if (copy && FTrLanguage.isEmpty() && !copyTo.isEmpty() && QFileInfo(copyTo).isDir()) {
      Session->CopyCompiledFile(FHelpFile, JoinPath(copyTo, FBaseName + QStringLiteral(".hlp")));
      Session->CopyCompiledFile(JoinPath(FFolder, FBaseName + QStringLiteral(".cnt")),
                                JoinPath(copyTo, FBaseName + QStringLiteral(".cnt")));
    }
    // From the window the author is told and the help file opens; a run from
    // a settings file reports on the command line.
    if (!Session || Session->FCommandLineFormat.isEmpty()) {
      if (Session) Session->Finished();
      ReportCompiledOutput(FHelpFile, FErrFile, nullptr, {}, true, Session ? Session->TakeEndWarnings() : QString());
    }
  } else {
    FNoticeText = GetUIText(QStringLiteral("IDS_COMPILE_WAS_UNSUCCESSFUL"));
    if (!Session || Session->FCommandLineFormat.isEmpty()) {
      if (Session) Session->Finished();
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_COMPILE_WAS_UNSUCCESSFUL"), QString(), kMbOk);
      ShowErrorLog(dm, true);
    }
  }
  return 1;
}

// Returns the configured program path, or an empty string when the setting is blank, names a
// folder or names something that cannot be executed. Callers use the empty result as their test
// for "no compiler".
QString ConfiguredWinHelpCompiler() {
  const QString program = IniReadString(plIni.IniFile, QStringLiteral("Settings"), QStringLiteral("HCW"), QString()).trimmed();
  const QFileInfo info(program);
  return !program.isEmpty() && info.isFile() && info.isExecutable() ? program : QString();
}

// Gives one text for a blank setting and another, naming the path, for a program that cannot be
// run.
QString WinHelpCompilerSettingProblem(const QString& program) {
  return program.trimmed().isEmpty()
             ? GetUIText(QStringLiteral("IDS_2_HCW_COMPILER_NOT_SET"))
             : LoadStrWV(QStringLiteral("IDS_2_HCW_COMPILER_NOT_RUNNABLE"), QDir::toNativeSeparators(program.trimmed()));
}

// Builds the log the author sees: a three-line header, then the compiler's lines without the
// unhelpful ones. An empty log leaves just the header.
QByteArray FilterWinHelpErrorLog(const QByteArray& log, const QString& headerLine) {
  const QByteArray rule(71, '-');
  QList<QByteArray> kept{rule, headerLine.toLocal8Bit(), rule};
  bool skip = false;
  for (QByteArray line : log.split('\n')) {
    // The carriage return has to go first, or the comparisons with whole lines below would not
    // match.
    if (line.endsWith('\r')) line.chop(1);
    // A line with one of these codes is dropped together with the line after it: "HC1012 ...",
    // "detail", "next" leaves "next". If the following line holds such a code too, this test comes
    // first and the skipping starts afresh from there.
    if (line.contains("HC3071") || line.contains("HC1012") || line.contains("HC4012")) {
      skip = true;
      continue;
    }
    if (skip) {
      skip = false;
      continue;
    }
    if (line == "The full-text search index cannot be created because neither Phrase nor Hall compression has been selected.") {
      line = "Full Text Search was not created in this help file. To enable this option please check the \"Compress\" "
             "option on the compile screen.";
    }
    // Blank lines are dropped as well, including the empty piece that splitting leaves after a
    // final line break.
    if (line == "Table cell borders are not supported." || line.contains("HC2002: Note:") || line.isEmpty()) continue;
    kept << line;
  }
  // Lines are joined with Windows line ends, and the last one is closed too.
  return kept.join("\r\n") + "\r\n";
}

// ---------------------------------------------------------------- registration

TCompileResult CompileWinHelpOutput(TCompileSession& session) {
  TWinHelpCompiler compiler(session.dm, &session);
  TCompileResult result;
  result.ok = compiler.Compile32bit() == 1;
  if (!result.ok) {
    result.message = compiler.FErrorText.isEmpty() ? QStringLiteral("The WinHelp compile failed.") : compiler.FErrorText;
    return result;
  }
  // When no help file was made, the project file is given as the output, since it can still be
  // compiled elsewhere; FNoticeText then says why.
  result.outputFile = compiler.FHelpFileMade ? compiler.FHelpFile
                                             : JoinPath(compiler.FFolder, compiler.FBaseName + QStringLiteral(".hpj"));
  result.message = compiler.FNoticeText;
  return result;
}

// Makes the pass available under the key "winhelp". The function holds no state, and each call
// builds a fresh compiler object.
void RegisterWinHelpOutput(TOutputRegistry& outputs) {
  outputs.Add({QStringLiteral("winhelp"), [](TCompileSession& session) { return CompileWinHelpOutput(session); }});
}

}  // namespace zeruzi
