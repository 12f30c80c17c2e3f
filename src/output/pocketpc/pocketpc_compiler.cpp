// pocketpc_compiler.cpp
//
// The pass: names and folders, the head with its KEYWORD lines, the contents,
// the pages, the keyword index, the saved file and the link file. Every line
// is built as text and the file is written once at the end, so a refused or
// cancelled compile leaves the previous help file as it was.
#include "output/pocketpc/pocketpc_compiler.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "app/diagnostic_log.h"
#include "app/htmlcodes.h"
#include "app/plini.h"
#include "app/textmarkers.h"
#include "app/ui_texts.h"
#include "compile/compile_report.h"
#include "compile/compile_session.h"
#include "compile/code_page_references.h"
#include "compile/topic_switches.h"
#include "output/htmlhelp/htmlhelp_compiler.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/sys/fonts.h"
#include "platform/sys/paths.h"
#include "platform/sys/shell.h"
#include "store/property_indexes.h"
#include "store/property_store.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

constexpr int kMbOk = 0;
// Visible only in the source: AddContents puts it after the contents and AddPages after each page,
// so someone reading the single output file can find where one topic ends.
const QString kTopicBreak =
    QStringLiteral("<!-- ************************* Topic Break ************************* -->");

// Opens a query on the project's own database and hands the cursor to the caller, who owns it.
// Rows of a translation come through OpenTranslated instead, which uses the other connection.
std::unique_ptr<zdb::TADODataSet> OpenRows(Tdm& module, const QString& sql, const QString& name) {
  auto rows = std::make_unique<zdb::TADODataSet>(nullptr, name);
  rows->SetConnection(module.db);
  rows->SetCommandText(sql);
  rows->Open();
  return rows;
}

// Only leading white space goes; trailing spaces stay, so "  Arial " becomes "Arial ". An empty or
// blank text gives an empty one, which GroupLook relies on when it looks for missing values.
QString LeftTrimmed(const QString& s) {
  qsizetype i = 0;
  while (i < s.size() && s[i].isSpace()) ++i;
  return s.mid(i);
}

QString Html(const QString& text) { return QString::fromLatin1(GetHtmlCodesForWideString(text)); }

// A value inside double quotes: a quote in it would end the attribute.
QString Attribute(const QString& text) {
  // The quotes are replaced after Html has run, so the ampersand of the new &quot; is not handed
  // to the conversion a second time. Text that has already been through Html, such as a node's
  // title, must not come here for the same reason.
  QString html = Html(text);
  html.replace(u'"', QStringLiteral("&quot;"));
  return html;
}

}  // namespace

TPocketPcCompiler::TPocketPcCompiler(Tdm& module, TCompileSession* session)
    : dm(module), Session(session) {}

TPocketPcCompiler::~TPocketPcCompiler() = default;

QString TPocketPcCompiler::Prop(int index) const { return dm.GetProjectProperty(index); }

// The SQL must hold a parameter named L, which is filled with the current language. The
// translation database has to be connected: CompilePocketPC checks that before anything calls
// this, and callers also test that FLanguage is not empty.
std::unique_ptr<zdb::TADODataSet> TPocketPcCompiler::OpenTranslated(const QString& sql) const {
  auto rows = std::make_unique<zdb::TADODataSet>(nullptr, QStringLiteral("dsPPCTranslated"));
  rows->SetConnection(dm.dbTr);
  rows->SetCommandText(sql);
  rows->Parameters().ParamByName(QStringLiteral("L")).SetValue(FLanguage);
  rows->Open();
  return rows;
}

// Besides showing the text this lets pending messages run, so the progress screen repaints and a
// press of Cancel can arrive during a long pass.
void TPocketPcCompiler::ShowStatus(const QString& text) {
  if (Session) Session->ShowStatus(text);
  dm.ProcessMessages();
}

// Messages are processed before the flag is read, so a click that is still waiting counts at once.
// FCancelled is kept because CompilePocketPcOutput later uses it to tell a cancelled run from a
// failed one. Without a session nothing can be cancelled.
bool TPocketPcCompiler::Cancelled() {
  dm.ProcessMessages();
  if (!Session || !Session->FCancelRequested.load()) return false;
  MainLog().LogWarning(QStringLiteral("USER PRESSED CANCEL on Progress screen"));
  FCancelled = true;
  return true;
}

// Records a failure but does not stop the run; the caller has to return its own failure value. The
// text goes to FErrorText first, because CompilePocketPcOutput reports it even when no box is
// shown.
void TPocketPcCompiler::Warn(const QString& textKey, const QString& argument) {
  QString text = GetUIText(textKey);
  if (!argument.isEmpty()) text.replace(QStringLiteral("%s"), argument);
  FErrorText = text;
  MainLog().LogError(text);
  // A command-line run must not wait for somebody to press a button, so it leaves before the
  // message box. Otherwise the session is told it has finished before the box opens.
  if (Session && !Session->FCommandLineFormat.isEmpty()) return;
  if (Session) Session->Finished();
  TranslatedMessageBox(QStringLiteral("IDS_WARNING"), textKey, argument, kMbOk);
}

// ---------------------------------------------------------------- set-up

bool TPocketPcCompiler::PrepareRun() {
  // The session is used here without a test; CompilePocketPC has already left when there is none.
  // FLanguage must be set before this call too, as it decides the output folder.
  const TCompileControls& c = Session->Controls;
  FNames = PocketPcNames(c.Text(QStringLiteral("fldPocketPCFileName")), !c.Checked(QStringLiteral("rbtnPPCv20")));
  FImagesFolder = c.Text(QStringLiteral("fldPPCImagesFolder")).trimmed();
  // Both names come from the project or a settings file: they must stay plain
  // names inside the output folder. Refused before anything is written.
  if (!IsSafeFileName(FNames.base)) {
    // The message shows what was typed. When the field was left empty there is nothing to show, so
    // the file name PocketPcNames made of it stands in.
    const QString typed = c.Text(QStringLiteral("fldPocketPCFileName")).trimmed();
    Warn(QStringLiteral("IDS_PPC_FILE_NAME_NOT_VALID"), typed.isEmpty() ? FNames.file : typed);
    return false;
  }
  if (!FImagesFolder.isEmpty() && !IsSafeFileName(FImagesFolder)) {
    Warn(QStringLiteral("IDS_PPC_FILE_NAME_NOT_VALID"), FImagesFolder);
    return false;
  }
  // A translation and the project each have their own configured folder, and each falls back to a
  // "PocketPC" folder under its own data path. Neither run therefore takes the other's setting.
  if (!FLanguage.isEmpty()) {
    FFolder = plIni.DirTrPocketPC.isEmpty() ? JoinPath(plIni.CurrentTrProjectDataPath, QStringLiteral("PocketPC"))
                                            : plIni.DirTrPocketPC;
  } else {
    FFolder = plIni.DirPocketPC.isEmpty() ? JoinPath(plIni.CurrentProjectDataPath, QStringLiteral("PocketPC"))
                                          : plIni.DirPocketPC;
  }
  // The picture folder is either the output folder itself or one level below it, so creating this
  // one path provides for the help file as well.
  const QString pictures = FImagesFolder.isEmpty() ? FFolder : JoinPath(FFolder, FImagesFolder);
  if (!ForceDirectories(pictures)) {
    Warn(QStringLiteral("IDS_FILE_COULD_NOT_BE_SAVED"), QDir::toNativeSeparators(pictures));
    return false;
  }
  FHelpFile = JoinPath(FFolder, FNames.file);
  MainLog().LogMessage(QStringLiteral("wsDir=") + FFolder);
  MainLog().LogMessage(QStringLiteral("wsFile=") + FNames.file);
  FNonscroll = c.Checked(QStringLiteral("xbxIncludeNonscroll"));

  // The links are read once into a table keyed by LinkID, so that looking one up needs no query of
  // its own. Should an ID come twice, the later row replaces the earlier.
  FLinks.clear();
  auto links = OpenRows(dm, QStringLiteral("select LinkID, LinkType, LinkToCS, Bookmark, Frame, Window, HelpFile from Links"),
                        QStringLiteral("dsPPCLinks"));
  for (links->First(); !links->Eof(); links->Next()) {
    const auto f = [&](const char* name) { return links->FieldByName(QLatin1String(name)).AsString(); };
    FLinks.insert(links->FieldByName(QStringLiteral("LinkID")).AsInteger(),
                  {f("LinkType"), f("LinkToCS"), f("Bookmark"), f("Frame"), f("Window"), f("HelpFile")});
  }
  // Only the conditions that are switched off are kept, and as text, because RemoveConditionalText
  // joins the ID straight into the markers it searches for.
  FConditionsNotInUse.clear();
  auto conditions = OpenRows(dm, QStringLiteral("select ID, Use from Conditions"), QStringLiteral("dsPPCConditions"));
  for (conditions->First(); !conditions->Eof(); conditions->Next()) {
    if (!conditions->FieldByName(QStringLiteral("Use")).AsBoolean())
      FConditionsNotInUse << conditions->FieldByName(QStringLiteral("ID")).AsString();
  }
  // These lists belong to one run. Left over from an earlier one, they would carry its pictures
  // and warnings into this result.
  FWrittenPictures.clear();
  FWarnings.clear();
  FMissingPictures.clear();
  return true;
}

// Joins the contents tree with the exclusion flags and, for a translation, the translated titles.
// Nodes that are excluded stay in FNodes with their flag set, so each later step has to test the
// flag itself.
bool TPocketPcCompiler::LoadNodes() {
  const THtmlHelpTree tree = LoadContentsTree(dm);
  QHash<int, bool> excluded;
  auto rows = OpenRows(dm, QStringLiteral("select ID, ExcludePocketPC from Topics"), QStringLiteral("dsPPCExcludes"));
  for (rows->First(); !rows->Eof(); rows->Next()) {
    excluded.insert(rows->FieldByName(QStringLiteral("ID")).AsInteger(),
                    rows->FieldByName(QStringLiteral("ExcludePocketPC")).AsBoolean());
  }
  // A translated row decides the flag alone; its title stands for the page's.
  struct TTranslated {
    QString title;
    bool excluded = false;
  };
  QHash<int, TTranslated> translated;
  if (!FLanguage.isEmpty()) {
    auto tr = OpenTranslated(
        QStringLiteral("select ID, TranslatedTitle, ExcludePocketPC from TranslatedTopics where TrLanguage=:L"));
    for (tr->First(); !tr->Eof(); tr->Next()) {
      translated.insert(tr->FieldByName(QStringLiteral("ID")).AsInteger(),
                        {tr->FieldByName(QStringLiteral("TranslatedTitle")).AsString(),
                         tr->FieldByName(QStringLiteral("ExcludePocketPC")).AsBoolean()});
    }
  }
  FNodes.clear();
  FNodes.reserve(tree.nodes.size());
  // Taken once, so a date or time placeholder gives the same moment in every title of the run.
  const QDateTime now = QDateTime::currentDateTime();
  for (size_t i = 0; i < tree.nodes.size(); ++i) {
    const THtmlHelpPage& page = tree.nodes[i];
    TNode node;
    // The position in the tree is also the position in FNodes, since each pass of this loop adds
    // exactly one node. AddPages uses it to reach the node's entry in FAnchors, so skipping a node
    // here would break that match.
    node.index = int(i);
    node.id = page.id;
    node.level = page.level;
    node.pageType = page.pageType;
    node.contextString = page.contextString;
    node.imageIndex = page.imageIndex;
    node.properties = page.properties;
    node.rawTitle = page.title;
    node.helpId = QString::number(page.helpId);
    node.excluded = page.revised || excluded.value(page.id, false);
    QString stored = page.title;
    if (!FLanguage.isEmpty()) {
      const auto tr = translated.constFind(page.id);
      node.translated = tr != translated.constEnd();
      // For a translation this replaces the value set above: the project's own flag no longer
      // counts, only the translated row's. For example, a page excluded in the project but not in
      // its translated row is written. A revised page is left out in both cases.
      node.excluded = page.revised || (node.translated && tr->excluded);
      if (node.translated) stored = tr->title;
      node.rawTitle = stored;
    }
    TPageMarkerRow row;
    row.Title = stored;
    row.HelpID = QString::number(page.helpId);
    row.ContextString = page.contextString;
    const QDateTime modified = QDateTime::fromString(page.modified, Qt::ISODate);
    // An unreadable or empty date leaves the field unset instead of passing an invalid date to the
    // placeholders.
    if (modified.isValid()) row.ModifiedDateTime = modified;
    // Page placeholders are replaced first, then the project's variables, and the HTML conversion
    // comes last. In that order the inserted values are converted along with the rest of the
    // title; converting earlier would let them into the page raw.
    QString title = ReplacePagePlaceholders(stored, [&row] { return row; }, [now] { return now; });
    title = Session->ReplaceAllDmVariables(title);
    node.title = Html(title);
    FNodes.push_back(std::move(node));
  }
  return true;
}

// Reads one group of text settings and fills gaps with Verdana, 10 points and black. With
// corrected set, a replaced size or colour, or a font that is not installed, is also written back
// to the project, so a compile can change stored settings. Without it the stored values stay as
// they are and the font is not checked.
TPocketPcLook TPocketPcCompiler::GroupLook(int fontProp, int sizeProp, int colourProp, int styleProp, int alignProp,
                                           bool corrected) {
  QString font = LeftTrimmed(Prop(fontProp));
  if (font.isEmpty()) font = QStringLiteral("Verdana");
  // A face missing from this computer, with no stand-in for it, gives way to Verdana.
  if (corrected && !IsFontInstalled(font)) {
    font = QStringLiteral("Verdana");
    dm.SetProjectProperty(fontProp, font);
  }
  bool isNumber = false;
  // The whole text must be a number: " 12 " gives 12, while "12pt" fails and gives 10.
  int points = Prop(sizeProp).trimmed().toInt(&isNumber);
  if (!isNumber) {
    points = 10;
    if (corrected) dm.SetProjectProperty(sizeProp, QStringLiteral("10"));
  }
  QString colour = LeftTrimmed(Prop(colourProp));
  if (corrected) {
    // The corrected form takes only colours with a "#", so "red" becomes #000000. The other form
    // replaces just an empty value and would pass "red" on.
    if (!colour.contains(u'#')) {
      colour = QStringLiteral("#000000");
      dm.SetProjectProperty(colourProp, colour);
    }
  } else if (colour.isEmpty()) {
    colour = QStringLiteral("#000000");
  }
  return PocketPcLook(font, points, colour, LeftTrimmed(Prop(styleProp)), LeftTrimmed(Prop(alignProp)));
}

QString TPocketPcCompiler::VariableText(const QString& variable, const QString& fallbackKey) {
  const QString text = Session->ReplaceDmVariables(variable);
  // A variable nobody has defined comes back as its own name. Both that and an empty value fall
  // back to the program's text, so a link never shows the bare "[$PPC_INDEX]".
  if (text == variable || text.isEmpty()) return Html(GetUIText(fallbackKey));
  return Html(text);
}

QString TPocketPcCompiler::LinkBar() {
  const TCompileControls& c = Session->Controls;
  const bool contents = c.Checked(QStringLiteral("xbxLinkToContents"));
  const bool index = c.Checked(QStringLiteral("xbxLinkToIndex"));
  if (!contents && !index) return {};
  using namespace ProjectProp;
  const TPocketPcLook look = GroupLook(PocketPcIndexItemsFont, PocketPcIndexItemsSize, PocketPcIndexItemsColor,
                                       PocketPcIndexItemsStyle, PocketPcIndexItemsAlign, true);
  QString bar = look.open;
  if (contents) {
    bar += QStringLiteral("<A HREF=\"") + FNames.file + QStringLiteral("#Contents\">") +
           VariableText(QStringLiteral("[$PPC_CONTENTS]"), QStringLiteral("IDS_CONTENTS")) + QStringLiteral("</A>");
  }
  // The index link also needs the index itself to be switched on, the same box that decides
  // whether CompilePocketPC calls AddIndex. Otherwise each page would link to a part that was not
  // written.
  if (index && c.Checked(QStringLiteral("xbxPPCIndex"))) {
    if (contents) bar += QStringLiteral("&nbsp;&nbsp;");
    bar += QStringLiteral("<A HREF=\"") + FNames.file + QStringLiteral("#Index\">") +
           VariableText(QStringLiteral("[$PPC_INDEX]"), QStringLiteral("IDS_INDEX")) + QStringLiteral("</A>");
  }
  return bar + look.close;
}

// ---------------------------------------------------------------- parts of the file

void TPocketPcCompiler::AddHead(QStringList& lines) {
  lines << QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">")
        << QStringLiteral("<!-- saved from url=(0014)about:internet -->")
        << QStringLiteral("<HTML><HEAD><META HTTP-EQUIV=\"Htm-Help\" CONTENT=\"") + Html(FNames.file) +
               QStringLiteral("#Main_Contents\">");
  if (Session->Controls.Checked(QStringLiteral("xbxPPCKeywords"))) {
    for (const TNode& node : FNodes) {
      if (node.excluded || node.pageType != QLatin1String("T")) continue;
      // The title was already converted in LoadNodes, so only its quotes are replaced here. The
      // keywords and the address are still plain text and go through Attribute.
      lines << QStringLiteral("<KEYWORD VALUE=\"") + Attribute(dm.GetKeywords(node.contextString, !FLanguage.isEmpty())) +
                   QStringLiteral("\" TITLE=\"") + QString(node.title).replace(u'"', QStringLiteral("&quot;")) +
                   QStringLiteral("\" HREF=\"") + Attribute(FNames.file + u'#' + node.contextString) +
                   QStringLiteral("\">");
    }
  }
  lines << QStringLiteral("<TITLE>") + FTitle + QStringLiteral("</TITLE></HEAD>")
        << QStringLiteral("<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\">");
}

void TPocketPcCompiler::AddContents(QStringList& lines) {
  using namespace ProjectProp;
  const bool automatic = Session->Controls.Checked(QStringLiteral("xbxPPCAutoCreateContents"));
  // The anchors are written even when no contents are wanted, because the head names Main_Contents
  // and the link bar points to Contents.
  if (!automatic) {
    lines << QStringLiteral("<!-- RuzAzid --><A NAME=\"Main_Contents\"\"></A><A NAME=\"Contents\"></A>");
    return;
  }
  const TPocketPcLook title = GroupLook(PocketPcContentsTitleFont, PocketPcContentsTitleSize, PocketPcContentsTitleColor,
                                        PocketPcContentsTitleStyle, PocketPcContentsTitleAlign, true);
  lines << QStringLiteral("<!-- RuzAzid --><P><A NAME=\"Main_Contents\"\"></A><A NAME=\"Contents\"></A>") + title.open +
               FTitle + title.close + QStringLiteral("</P>");
  const TPocketPcLook items = GroupLook(PocketPcContentsItemsFont, PocketPcContentsItemsSize, PocketPcContentsItemsColor,
                                        PocketPcContentsItemsStyle, PocketPcContentsItemsAlign, true);
  lines << items.open;
  MainLog().LogMessage(QStringLiteral("Auto creating contents"));
  for (const TNode& node : FNodes) {
    if (node.excluded) continue;
    // One hard space for each level: a node at level 2 is set in by two. Ordinary spaces would run
    // together in HTML.
    const QString indent = QStringLiteral("&nbsp;").repeated(node.level);
    if (node.pageType == QLatin1String("H")) {
      lines << indent + node.title + QStringLiteral("<BR>");
    } else if (node.pageType == QLatin1String("T") && node.imageIndex != 46) {  // 46: a ghost topic
      lines << indent + QStringLiteral("<A HREF=\"") + Attribute(FNames.file + u'#' + node.contextString) +
                   QStringLiteral("\">") + node.title + QStringLiteral("</A><BR>");
    }
  }
  // PocketPcLook may give no closing text, and an empty entry in the list would become a blank
  // line in the file.
  if (!items.close.isEmpty()) lines << items.close;
  lines << QStringLiteral("<!-- RuzAzid --><HR>") << kTopicBreak;
}

// Builds all pages as one text and adds it to lines only at the end. It returns false only when
// the user cancels; a page whose row is missing is logged and passed over, and the run goes on.
bool TPocketPcCompiler::AddPages(QStringList& lines) {
  FAnchors.assign(FNodes.size(), QString());
  auto rows = std::make_unique<zdb::TADODataSet>(nullptr, QStringLiteral("dsPPCPage"));
  rows->SetConnection(dm.db);
  rows->SetCommandText(QStringLiteral("select RV, RVNonscroll from Topics where ID=:X"));
  std::unique_ptr<zdb::TADODataSet> translated;
  if (!FLanguage.isEmpty()) {
    translated = std::make_unique<zdb::TADODataSet>(nullptr, QStringLiteral("dsPPCTrPage"));
    translated->SetConnection(dm.dbTr);
    translated->SetCommandText(QStringLiteral(
        "select RVTranslation, RVNonscrollTranslation from TranslatedTopics where (TrLanguage=:L) AND (ID=:X)"));
  }
  QString pages;
  for (const TNode& node : FNodes) {
    if (Cancelled()) return false;
    MainLog().LogMessage(QStringLiteral("CURRENT HTML PAGE BEING PROCESSED = ") + node.title);
    // One prepared query serves all nodes. It has to be closed before the next ID is set and
    // opened again, or the cursor would still stand on the previous page's row.
    rows->Close();
    rows->Parameters().ParamByName(QStringLiteral("X")).SetValue(node.id);
    rows->Open();
    // A node whose row is gone writes nothing; its children are still walked.
    if (rows->Eof()) {
      MainLog().LogError(QStringLiteral("Could not find ID:") + QString::number(node.id));
      continue;
    }
    zdb::TDataSet* documents = rows.get();
    if (translated) {
      translated->Close();
      translated->Parameters().ParamByName(QStringLiteral("L")).SetValue(FLanguage);
      translated->Parameters().ParamByName(QStringLiteral("X")).SetValue(node.id);
      translated->Open();
      if (translated->Eof()) {
        MainLog().LogError(QStringLiteral("Could not find translated ID:") + QString::number(node.id));
        continue;
      }
      // From here on the text comes from the translated row alone, and the column names chosen
      // below must match this choice.
      documents = translated.get();
    }
    // The flag is tested after the rows are looked up, so a missing row is logged for an excluded
    // page as well.
    if (node.excluded) continue;
    ShowStatus(GetUIText(QStringLiteral("IDS_2_PROCESSING")) + u' ' + node.title);
    // A heading normally has no page. It gets one only when its stored property EditableHeading is
    // exactly "Yes".
    if (node.pageType != QLatin1String("T")) {
      TPropertyStore store;
      store.LoadFromStoredBytes(node.properties);
      if (store.Item(PageProp::EditableHeading) != QLatin1String("Yes")) continue;
    }
    FAnchors[size_t(node.index)] = QStringLiteral("<A NAME=\"") + Attribute(node.contextString) + QStringLiteral("\"></A>");
    QString html;
    const QString body = translated ? QStringLiteral("RVTranslation") : QStringLiteral("RV");
    const QString region = translated ? QStringLiteral("RVNonscrollTranslation") : QStringLiteral("RVNonscroll");
    PageHtml(node, documents->FieldByName(body).AsBytes(),
             FNonscroll ? documents->FieldByName(region).AsBytes() : QByteArray(), html);
    pages += FAnchors[size_t(node.index)] + QStringLiteral("\r\n") + html;
    if (!FLinkBar.isEmpty()) pages += QStringLiteral("<BR>") + FLinkBar;
    pages += QStringLiteral("<!-- RuzAzid --><HR>\r\n") + kTopicBreak + QStringLiteral("\r\n");
    MainLog().LogMessage(QStringLiteral("NEXT TOPIC"));
  }
  MainLog().LogMessage(QStringLiteral("Conditional Includes/Excludes in Html"));
  pages = RemoveConditionalText(pages, FConditionsNotInUse);
  // The last line break is cut before splitting, or the split would end in an empty line:
  // "a\r\nb\r\n" must give two lines, not three. With no pages at all nothing is added, as
  // splitting an empty text would still give one line.
  if (pages.endsWith(QStringLiteral("\r\n"))) pages.chop(2);
  if (!pages.isEmpty()) lines << pages.split(QStringLiteral("\r\n"));
  return true;
}

QString TPocketPcCompiler::RemoveConditionalText(const QString& text, const QSet<QString>& conditionIds) {
  QString result = text;
  for (const QString& id : conditionIds) {
    const QString open = QStringLiteral("\x01IF") + id + u'\x01';
    const QString close = QStringLiteral("\x01END") + id + u'\x01';
    // After each removal the rest of the text has moved up to start, so the search goes on from
    // there and not from behind the removed length, which would skip text. Every pass that does
    // not leave the loop shortens the text, so it ends.
    qsizetype from = 0;
    while (true) {
      const qsizetype start = result.indexOf(open, from);
      if (start < 0) break;
      const qsizetype end = result.indexOf(close, start + open.size());
      if (end < 0) {
        // An opening marker without its end removes nothing; the marker goes.
        result.remove(start, open.size());
        from = start;
        continue;
      }
      MainLog().LogMessage(QStringLiteral("Deleted Conditional Text for ID: ") + id);
      result.remove(start, end + close.size() - start);
      from = start;
    }
    result.remove(close);
  }
  return result;
}

void TPocketPcCompiler::AddIndex(QStringList& lines) {
  using namespace ProjectProp;
  // The last argument is false: unlike the contents and the link bar, the index title's look never
  // changes the project's stored settings.
  const TPocketPcLook look = GroupLook(PocketPcIndexTitleFont, PocketPcIndexTitleSize, PocketPcIndexTitleColor,
                                       PocketPcIndexTitleStyle, PocketPcIndexTitleAlign, false);
  lines << look.open;
  // The pages of each keyword, as the table lists them. A keyword whose pages
  // are all left out of this file is left out too; one without pages gets no
  // entry. An entry opens the first of its pages the file holds, so it never
  // points at a page that is not there.
  QHash<QString, bool> pageExcluded;
  for (const TNode& node : FNodes) {
    // When several topics share a context string, the first in the contents order decides whether
    // the address counts as excluded.
    if (node.pageType == QLatin1String("T") && !pageExcluded.contains(node.contextString))
      pageExcluded.insert(node.contextString, node.excluded);
  }
  QHash<QString, QString> firstPage;
  auto pages = OpenRows(dm, QStringLiteral("select Keyword, ContextString from KeysTopics"), QStringLiteral("dsPPCKeys"));
  for (pages->First(); !pages->Eof(); pages->Next()) {
    // Both sides of the match are case-folded, here and at the lookup below, so "Setup" in the
    // tree finds pages stored under "setup".
    const QString key = pages->FieldByName(QStringLiteral("Keyword")).AsString().toCaseFolded();
    const QString contextString = pages->FieldByName(QStringLiteral("ContextString")).AsString();
    const auto excluded = pageExcluded.constFind(contextString);
    // A page that is not a topic in the tree is passed over like an excluded one. Later rows for
    // the same keyword change nothing, so the order of the query's rows decides which page an
    // entry opens.
    if (excluded != pageExcluded.constEnd() && !*excluded && !firstPage.contains(key)) firstPage.insert(key, contextString);
  }
  QHash<int, QString> translatedKeywords;
  if (!FLanguage.isEmpty()) {
    auto tr = OpenTranslated(QStringLiteral("select ID, KeywordTranslated from TranslatedKeys where TrLanguage=:L"));
    for (tr->First(); !tr->Eof(); tr->Next()) {
      translatedKeywords.insert(tr->FieldByName(QStringLiteral("ID")).AsInteger(),
                                tr->FieldByName(QStringLiteral("KeywordTranslated")).AsString());
    }
  }
  QString entries = QStringLiteral("<A NAME=\"index\"></A>");
  const bool sorted = Prop(AutoSortIndex) == QLatin1String("Yes");
  for (const THtmlHelpKeyword& keyword : LoadKeywordTree(dm, sorted)) {
    dm.ProcessMessages();
    MainLog().LogMessage(QStringLiteral("CURRENT Keywords BEING PROCESSED = ") + keyword.keyword);
    const auto page = firstPage.constFind(keyword.keyword.toCaseFolded());
    // Only this entry is left out. Keywords below it are tested on their own and keep their own
    // indent.
    if (page == firstPage.constEnd()) continue;
    // The translated word is used for display only. The pages were found by the original keyword,
    // which is what KeysTopics is matched on, so the translation must not replace it any earlier.
    QString shown = keyword.keyword;
    if (!FLanguage.isEmpty()) {
      const auto tr = translatedKeywords.constFind(keyword.id);
      if (tr != translatedKeywords.constEnd() && !tr->isEmpty()) shown = *tr;
    }
    // An index entry belongs to no page, so page placeholders are filled from an empty row.
    QString text = ReplacePagePlaceholders(shown, [] { return TPageMarkerRow{}; });
    text = Session->ReplaceAllDmVariables(text);
    // Top-level keywords are set in by one hard space, so level 0 gives one and level 2 gives
    // three.
    entries += QStringLiteral("&nbsp;").repeated(keyword.level + 1) + QStringLiteral("<A HREF=\"") +
               Attribute(FNames.file + u'#' + *page) + QStringLiteral("\">") + Html(text) + QStringLiteral("</A><BR>");
  }
  lines << entries;
  if (!look.close.isEmpty()) lines << look.close;
  lines << QStringLiteral("<!-- RuzAzid --><HR>");
}

bool TPocketPcCompiler::SaveFiles(const QStringList& lines) {
  const bool utf8 = Session->Controls.Checked(QStringLiteral("xbxPPSaveAsUTF8"));
  bool saved = false;
  if (utf8) {
    // QSaveFile writes to a temporary file and puts it in place only at commit. If opening,
    // writing or committing fails, the previous help file remains. A short write counts as a
    // failure too, hence the comparison of sizes.
    QSaveFile file(FHelpFile);
    const QByteArray bytes = "\xEF\xBB\xBF" + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
    saved = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
  } else {
    // The file is HTML throughout: what the code page lacks is written as
    // character references.
    QSaveFile file(FHelpFile);
    QByteArray bytes;
    for (const QString& line : lines) bytes += UnicodeToCodePageOrReferences(1252, line) + "\r\n";
    saved = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
  }
  if (!saved) {
    Warn(QStringLiteral("IDS_FILE_COULD_NOT_BE_SAVED"), QDir::toNativeSeparators(FHelpFile));
    return false;
  }
  FLinkFile.clear();
  if (Session->Controls.Checked(QStringLiteral("xbxPPCLinkFile"))) {
    // The link file comes second, so it is not written for a help file that could not be saved. If
    // the link itself fails, the compile is reported as failed although the new help file is
    // already in place.
    const QString link = JoinPath(FFolder, FNames.base + QStringLiteral(".lnk"));
    if (!SaveOutputLines(link, {PocketPcLinkLine(FNames.file)}, 1252)) {
      Warn(QStringLiteral("IDS_FILE_COULD_NOT_BE_SAVED"), QDir::toNativeSeparators(link));
      return false;
    }
    FLinkFile = link;
  }
  return true;
}

// ---------------------------------------------------------------- the pass

int TPocketPcCompiler::CompilePocketPC() {
  // Returns 1 when the file was written and 0 otherwise, with the reason in FErrorText or
  // FCancelled where one was recorded. The steps depend on each other: the language decides folder
  // and rows, the nodes must be loaded before the head and contents, and the link bar before the
  // pages.
  MainLog().LogMessage(QStringLiteral("CompilePocketPC"));
  if (!Session) return 0;
  // Every text the writer gives is kept as character references, so the file
  // reads the same as UTF-8 and as 8-bit text.
  struct Restore {
    // Holds the switch's former value and puts it back on every way out, including the early
    // returns and an exception. The switch is global, so another output compiled afterwards would
    // otherwise inherit this setting.
    bool value;
    ~Restore() { BO_HTML_CONVERT_TO_ANSI = value; }
  } restore{BO_HTML_CONVERT_TO_ANSI};
  BO_HTML_CONVERT_TO_ANSI = false;
  try {
    // The settings file of a command-line run is applied before PrepareRun and the later steps
    // read the controls, or its values would come too late.
    if (!Session->FCommandLineIni.isEmpty()) {
      Session->ApplyCommandLineIni(QStringLiteral("pocketpc"), QStringLiteral("pocketpc"));
    }
    ShowStatus(LoadStrWV(QStringLiteral("IDS_COMPILING_FILE"), QStringLiteral("Pocket PC")) + QStringLiteral("..."));
    FLanguage = Session->CompileTranslation ? Session->TranslationLanguage : QString();
    if (!FLanguage.isEmpty() && !(dm.dbTr && dm.dbTr->Connected())) {
      // Without the language's database the project's own pages would be
      // written under the translation's name.
      Warn(QStringLiteral("IDS_POCKETPC_TRANSLATION_NOT_AVAILABLE"), FLanguage);
      return 0;
    }
    if (!PrepareRun()) return 0;
    // The title in the main window wins over the stored one when it is not empty.
    FTitle = Html(dm.mw.fldHelpTitle.isEmpty() ? Prop(ProjectProp::HelpTitle) : dm.mw.fldHelpTitle);
    if (!FLanguage.isEmpty()) {
      // A translation is titled in its own language where it gives a title.
      zdb::TADODataSet project(nullptr, QStringLiteral("dsPPCTranslatedTitle"));
      project.SetConnection(dm.db);
      project.SetCommandText(QStringLiteral("select TranslatedHelpTitle from TranslatedProject where TrLanguage=:L"));
      project.Parameters().ParamByName(QStringLiteral("L")).SetValue(FLanguage);
      project.Open();
      const QString title = project.Eof() ? QString() : project.FieldByName(QStringLiteral("TranslatedHelpTitle")).AsString();
      if (!title.trimmed().isEmpty()) FTitle = Html(title);
    }
    LoadNodes();
    if (Cancelled()) return 0;
    FLinkBar = LinkBar();
    QStringList lines;
    AddHead(lines);
    AddContents(lines);
    if (!AddPages(lines)) return 0;
    if (Session->Controls.Checked(QStringLiteral("xbxPPCIndex"))) AddIndex(lines);
    // The last point at which a cancel is heeded. Nothing has been written to the help file yet,
    // so leaving here keeps the old one.
    if (Cancelled()) return 0;
    lines << QStringLiteral("</BODY></HTML>");
    if (!SaveFiles(lines)) return 0;
    MainLog().LogMessage(QStringLiteral("Pocket PC file written: ") + FHelpFile);
    // Only an interactive run shows the boxes. On the command line the same warnings reach the
    // caller through the result's message.
    if (Session->FCommandLineFormat.isEmpty() && !FWarnings.isEmpty()) {
      // The author learns which pictures the help lacks; the log holds the details.
      Session->Finished();
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_PPC_PICTURES_LEFT_OUT"),
                           FMissingPictures.join(QStringLiteral(", ")), kMbOk);
    }
    if (Session->FCommandLineFormat.isEmpty()) {
      // The author is told the file is written, and sees it when the tab's
      // "Display in Browser when finished" asks so.
      Session->Finished();
      ReportCompiledOutput(FHelpFile, {}, nullptr, {}, Session->Controls.Checked(QStringLiteral("xbxPPCDisplay")),
                           Session->TakeEndWarnings());
    }
    return 1;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("CompilePocketPC exception: ") + QString::fromUtf8(e.what()));
    FErrorText = QString::fromUtf8(e.what());
    return 0;
  }
}

// ---------------------------------------------------------------- registration

TCompileResult CompilePocketPcOutput(TCompileSession& session) {
  TPocketPcCompiler compiler(session.dm, &session);
  TCompileResult result;
  result.ok = compiler.CompilePocketPC() == 1;
  // A cancel takes precedence over any error text, and the fixed sentence serves failures that
  // recorded none, so a failed result always carries some reason.
  if (!result.ok) {
    result.message = compiler.FCancelled ? GetUIText(QStringLiteral("IDS_CANCEL"))
                     : compiler.FErrorText.isEmpty() ? QStringLiteral("The Pocket PC compile failed.")
                                                     : compiler.FErrorText;
    return result;
  }
  result.outputFile = compiler.FHelpFile;
  // On success the message holds the warnings, one to a line, and is empty when there were none. A
  // caller must therefore judge by ok and not by whether there is a message.
  result.message = compiler.FWarnings.join(u'\n');
  return result;
}

void RegisterPocketPcOutput(TOutputRegistry& outputs) {
  // The name is the same word CompilePocketPC passes to ApplyCommandLineIni. Each call builds a
  // compiler of its own, so nothing is carried from one run to the next through its fields.
  outputs.Add({QStringLiteral("pocketpc"), [](TCompileSession& session) { return CompilePocketPcOutput(session); }});
}

}  // namespace zeruzi
