// link_analyzer_test.cpp
//
// The link analyzer and the AutoLink settings as a person uses them in the
// real main window on the demo project: a page with a pasted link, a link
// whose row was deleted, a popup link whose target is now a topic, a link
// copied from another page, a link to a deleted page in a nested table and an
// address; links to a heading without a page of its own, with a page below
// it and with none. Tools > Reports > Link Analyzer repairs the rows, writes
// Reports/LinkAnalysis.rtf (read back as text through LibreOffice) and opens
// it; the real program's -linkanalyzer writes the same report. The options
// dialog keeps "Only report on Broken Links" as soon as it is clicked; the
// AutoLink settings dialog, from its menu and from the compile dialog, stores
// the switches and lists on OK and nothing on Cancel.
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include "formatdialogs/ui/preview_dialog.h"
#include "platform/richview/print/rvpreview.h"
#include "common/preview_texts.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "common/demo_window_test.h"
#include "compile/compile_registry.h"
#include "app/tq_smallforms.h"
#include "editing/autolink_defaults.h"
#include "editing/link_analysis_report.h"
#include "editing/link_analyzer.h"
#include "editing/ui/tq_AutoLinkSettings.h"
#include "editing/ui/tq_EditLink.h"
#include "main/settings_wiring.h"
#include "editing/ui/tq_LinkAnalyzer.h"
#include "pages/page_documents.h"
#include "platform/db/connection.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvstyle.h"
#include "platform/richview/rvtable.h"
#include "platform/sys/shell.h"
#include "platform/ui/scripted_responder.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

class LinkAnalyzerTest : public test::DemoWindowTest {
 protected:
  void SetUp() override {
    DemoWindowTest::SetUp();
    InstallShellLauncher(shell);
  }
  void TearDown() override {
    InstallShellLauncher(nullptr);
    DemoWindowTest::TearDown();
  }

  static int LinkStyle(rv::TRVStyle& style) {
    rv::TFontInfo f = style.TextStyles[0];
    f.Jump = true;
    f.Style = rv::fsUnderline;
    f.Color = 16711680;
    f.Standard = false;
    const int found = style.FindTextStyle(f, rv::rvscFull);
    return found >= 0 ? found : style.AddTextStyle(f);
  }
  // Appends "text" as a link paragraph with tag to data.
  static void AddLink(rv::TCustomRVData& data, rv::TRVStyle& style, const QString& text, const QString& tag) {
    data.AddNL(text, LinkStyle(style), 0);
    data.SetItemTag(data.ItemCount() - 1, tag);
  }
  int Row(const QString& from, const QString& to, const QString& type) {
    return dm->GetNewLinkID(from, to, type, {}, {}, {}, {}, u"0"_s);
  }
  QString Cs(const QString& title) {
    return Scalar(u"select ContextString from Topics where Title = ?"_s, {title}).toString();
  }

  // The fixture page "Analyzer fixture" (context string AFIX); remembers the
  // rows it made in popupRow and copiedRow.
  void MakeFixturePage() {
    const QString target = Cs(u"Keywords and the index"_s);
    ASSERT_FALSE(target.isEmpty());
    const int gone = Row(u"AFIX"_s, target, u"T"_s);
    dm->db->Execute(u"DELETE FROM Links WHERE LinkID = ?"_s, {gone});
    popupRow = Row(u"AFIX"_s, target, u"P"_s);       // a popup link whose target is a topic
    copiedRow = Row(u"SOMEWHEREELSE"_s, target, u"T"_s);  // made on another page, pasted here
    const int deadPage = Row(u"AFIX"_s, u"NOSUCHPAGE"_s, u"T"_s);
    const int site = Row(u"AFIX"_s, u"http://example.com/"_s, u"I"_s);
    // A page of another help file: this project cannot tell, so it is not verified and not bad.
    const int external = dm->GetNewLinkID(u"AFIX"_s, u"ELSEWHERE"_s, u"T"_s, u"other.chm"_s, {}, {}, {}, u"0"_s);
    rv::TRichViewEdit edit;
    rv::TRVStyle& style = *edit.Style();
    edit.RVData()->AddNL(u"Links to check:"_s, 0, 0);
    AddLink(*edit.RVData(), style, u"pastedword"_s, u"WordBookmark12"_s);
    AddLink(*edit.RVData(), style, u"deletedrow"_s, QString::number(gone));
    AddLink(*edit.RVData(), style, u"popupnowtopic"_s, QString::number(popupRow));
    AddLink(*edit.RVData(), style, u"copiedlink"_s, QString::number(copiedRow));
    AddLink(*edit.RVData(), style, u"website"_s, QString::number(site));
    AddLink(*edit.RVData(), style, u"otherfile"_s, QString::number(external));
    // The link to a deleted page sits in a table inside a table cell.
    auto outer = std::make_unique<rv::TRVTableItemInfo>(1, 1);
    auto inner = std::make_unique<rv::TRVTableItemInfo>(1, 1);
    inner->Cells(0, 0)->Clear();
    outer->Cells(0, 0)->Clear();
    outer->Cells(0, 0)->AddItem(std::move(inner));
    edit.RVData()->AddItem(std::move(outer));
    edit.Format();
    auto* placed = static_cast<rv::TRVTableItemInfo*>(edit.RVData()->GetItem(edit.RVData()->ItemCount() - 1));
    rv::TCustomRVData* cell = static_cast<rv::TRVTableItemInfo*>(placed->Cells(0, 0)->GetItem(0))->Cells(0, 0);
    AddLink(*cell, style, u"deadpage"_s, QString::number(deadPage));
    edit.Format();
    QByteArray body;
    ASSERT_TRUE(StorePageDocument(edit, body));
    // The non-scrolling region holds a link too; it is read before the body.
    rv::TRichViewEdit top;
    AddLink(*top.RVData(), *top.Style(), u"toplink"_s, QString::number(Row(u"AFIX"_s, target, u"T"_s)));
    top.Format();
    QByteArray nonscroll;
    ASSERT_TRUE(StorePageDocument(top, nonscroll));
    dm->db->Execute(
        u"INSERT INTO Topics (Title, ContextString, RV, RVNonscroll, ParentID, Sequence) VALUES (?, ?, ?, ?, 0, 9999)"_s,
        {u"Analyzer fixture"_s, u"AFIX"_s, body, nonscroll});
  }

  // The report as text, through LibreOffice; empty (with the reason) when the conversion failed.
  QString ReportText(const QString& rtf, QString* why) {
    const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
    if (soffice.isEmpty()) {
      *why = u"soffice is not installed"_s;
      return {};
    }
    const QString out = tmp.filePath(u"report-text"_s);
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(soffice, {u"-env:UserInstallation="_s + QUrl::fromLocalFile(tmp.filePath(u"lo-profile"_s)).toString(),
                            u"--headless"_s, u"--norestore"_s, u"--convert-to"_s, u"txt:Text (encoded):UTF8"_s,
                            u"--outdir"_s, out, rtf});
    if (!process.waitForFinished(240000)) {
      process.kill();
      process.waitForFinished();
    }
    QFile text(QDir(out).filePath(QFileInfo(rtf).completeBaseName() + u".txt"_s));
    if (!text.open(QIODevice::ReadOnly)) {
      *why = QString::fromUtf8(process.readAll());
      return {};
    }
    return QString::fromUtf8(text.readAll());
  }

  // The link analyzer from its menu item, OK in its options dialog.
  // The report then shows in the program's own preview; its pages are counted.
  void RunFromMenu(bool brokenOnly) {
    previewedPages = 0;
    dialogs->ExpectForm(u"TfrmRVPreview"_s, [this](QDialog& d) {
      previewedPages = static_cast<fmt::TfrmRVPreview&>(d).rvpp->PageCount();
      return int(mrCancel);
    });
    dialogs->ExpectForm(u"TfrmLinkAnalyzer"_s, [this, brokenOnly](QDialog& d) {
      auto& form = static_cast<TfrmLinkAnalyzer&>(d);
      if (form.xbxBrokenOnly->isChecked() != brokenOnly) form.xbxBrokenOnly->click();
      Shot(&form, "link-analyzer-options");
      Click(form, "btnOK");
      return form.result();
    });
    Item("mnuLinkAnalyzer")->trigger();
    EXPECT_TRUE(dialogs->AllConsumed());
  }

  std::shared_ptr<RecordingShell> shell = std::make_shared<RecordingShell>();
  int popupRow = 0, copiedRow = 0, previewedPages = 0;
};

TEST_F(LinkAnalyzerTest, TheReportListsEveryLinkRepairsTheRowsAndCountsGoodAndBad) {
  Open();
  ASSERT_TRUE(Item("mnuLinkAnalyzer")->isEnabled());
  const TLinkAnalysis before = AnalyzeProjectLinks(*dm, {});
  ASSERT_TRUE(before.Error.isEmpty()) << before.Error.toStdString();
  MakeFixturePage();

  RunFromMenu(false);
  const QString report = LinkAnalysisReportFile(plIni.CurrentProjectDataPath);
  ASSERT_TRUE(QFileInfo::exists(report));
  EXPECT_GE(previewedPages, 1) << "the report is shown when written, in the program's own preview";
  EXPECT_TRUE(shell->Calls.isEmpty()) << "and not handed to another program";
  // The repairs are in the table.
  EXPECT_EQ(Scalar(u"select LinkType from Links where LinkID = ?"_s, {popupRow}).toString(), u"T"_s);
  EXPECT_EQ(Scalar(u"select LinkFromCS from Links where LinkID = ?"_s, {copiedRow}).toString(), u"AFIX"_s);

  // The same analysis now finds nothing left to repair; the fixture's links
  // add three bad and four good topic links (one into another help file)
  // and one good address.
  const TLinkAnalysis after = AnalyzeProjectLinks(*dm, {});
  EXPECT_EQ(after.RepairedFromCS + after.RepairedType, 0);
  EXPECT_EQ(after.Bad[lgTopics] - before.Bad[lgTopics], 3);
  EXPECT_EQ(after.Good[lgTopics] - before.Good[lgTopics], 4);
  EXPECT_EQ(after.Good[lgInternet] - before.Good[lgInternet], 1);
  EXPECT_EQ(after.Bad[lgInternet], 0) << "addresses are never counted as bad";

  // Beside the screenshots, for a person to open.
  if (const QString shots = qEnvironmentVariable("ZERUZI_SCREENSHOT_DIR"); !shots.isEmpty()) {
    QFile::remove(shots + u"/LinkAnalysis.rtf"_s);
    QFile::copy(report, shots + u"/LinkAnalysis.rtf"_s);
  }
  QString why;
  const QString text = ReportText(report, &why);
  if (text.isEmpty() && why.contains(u"not installed"_s)) GTEST_SKIP() << why.toStdString();
  ASSERT_FALSE(text.isEmpty()) << why.toStdString();
  for (const QString& expected :
       {u"Link Analyzer ["_s, u"[Topic]: Analyzer fixture"_s, u"...toplink..."_s, u"...pastedword..."_s,
        u"This link does not link to anything. It may be a pasted link from MS Word."_s, u"...deletedrow..."_s,
        u"This link no longer exists."_s, u"...deadpage..."_s, u"NOSUCHPAGE"_s, u"The destination page no longer exists."_s,
        u"...popupnowtopic..."_s, u"Keywords and the index"_s, u"Verified OK"_s, u"http://example.com/"_s,
        u"Check URLs manually."_s, u"other.chm::ELSEWHERE"_s, u"Summary"_s, u"Bad Links"_s, u"Good Links"_s}) {
    EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
  }
  // The summary's last row: all bad links, then all good ones.
  const QRegularExpression totals(QString::number(after.BadTotal()) + u"\\s+"_s + QString::number(after.GoodTotal()) +
                                  u"\\s*$"_s);
  EXPECT_TRUE(text.trimmed().contains(totals)) << text.right(400).toStdString();
  EXPECT_LT(text.indexOf(u"...toplink..."_s), text.indexOf(u"...pastedword..."_s)) << "the non-scrolling region first";

  // The real program writes the same report headless.
  const QString project = dm->ProjectFile();
  QFile::remove(report);
  Close();
  QString printed;
  EXPECT_EQ(RunProgram({project, u"-linkanalyzer"_s}, printed), 0) << printed.toStdString();
  EXPECT_TRUE(printed.contains(u"linkanalyzer: "_s)) << printed.toStdString();
  EXPECT_TRUE(printed.contains(QStringLiteral("(%1 good, %2 bad %3; 0 rows repaired)")
                                   .arg(after.GoodTotal())
                                   .arg(after.BadTotal())
                                   .arg(after.BadTotal() == 1 ? u"link"_s : u"links"_s)))
      << printed.toStdString();
  EXPECT_TRUE(QFileInfo::exists(report)) << "the report of the headless run";
  EXPECT_EQ(RunProgram({tmp.filePath(u"missing.mdb"_s), u"-linkanalyzer"_s}, printed), 2) << printed.toStdString();
}

// The report fits the page of the program's own preview: the Summary's
// "Good Links" column and its figures, and the date, are laid out inside the
// print area, none cut off at the right margin.
TEST_F(LinkAnalyzerTest, TheReportFitsThePreviewPage) {
  Open();
  std::vector<test::TDrawnText> drawn;
  QStringList past;
  dialogs->ExpectForm(u"TfrmRVPreview"_s, [&](QDialog& d) {
    auto& preview = static_cast<fmt::TfrmRVPreview&>(d);
    drawn = test::DrawnTexts(*preview.rvpp);
    past = test::TextsPastTheMargin(*preview.rvpp, drawn);
    Shot(&d, "link-analyzer-preview");
    return int(mrCancel);
  });
  dialogs->ExpectForm(u"TfrmLinkAnalyzer"_s, [](QDialog& d) {
    Click(d, "btnOK");
    return d.result();
  });
  Item("mnuLinkAnalyzer")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed());
  ASSERT_FALSE(drawn.empty());
  EXPECT_TRUE(past.isEmpty()) << past.join(u" | "_s).toStdString();
  QStringList texts;
  for (const test::TDrawnText& text : drawn) texts << text.Text;
  EXPECT_TRUE(texts.join(u' ').contains(u"Good Links"_s)) << texts.join(u'|').toStdString();
}

// Every row of the report ends at the right edge of the text width, whatever
// its columns' shares: rows that end a few twips apart make a reader draw a
// thin empty column at the right of the shorter ones.
TEST_F(LinkAnalyzerTest, EveryReportRowEndsAtTheTextWidth) {
  Open();
  MakeFixturePage();
  const QString rtf = QString::fromLatin1(LinkAnalysisRtf(AnalyzeProjectLinks(*dm, {})));
  const QStringList rows = rtf.split(u"\\trowd"_s).mid(1);
  ASSERT_GT(rows.size(), 5);
  QStringList ends;
  const QRegularExpression cellx(u"\\\\cellx(\\d+)"_s);
  for (const QString& row : rows) {
    QString last;
    for (const QRegularExpressionMatch& m : cellx.globalMatch(row.left(row.indexOf(u'\n')))) last = m.captured(1);
    ends << last;
  }
  ends.removeDuplicates();
  EXPECT_EQ(ends, QStringList{u"9638"_s}) << "A4 less two 2 cm margins, in twips";
}

// A heading without a page of its own is compiled into no page: a link to it
// opens the first page below it, and is good only when there is one.
TEST_F(LinkAnalyzerTest, ALinkToAHeadingWithoutAPageNamesThePageItOpens) {
  Open();
  const TLinkAnalysis before = AnalyzeProjectLinks(*dm, {});
  ASSERT_TRUE(before.Error.isEmpty()) << before.Error.toStdString();
  struct TPage { int id, parent, seq; const char* title; const char* type; const char* cs; };
  const TPage pages[] = {
      {9101, 0, 9990, "Chapter", "H", "HCHAPTER"}, {9102, 9101, 1, "Inner chapter", "H", "HINNER"},
      {9103, 9102, 1, "First section", "T", "HFIRST"}, {9104, 0, 9991, "Empty chapter", "H", "HEMPTY"},
  };
  for (const TPage& r : pages)
    dm->db->Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString) VALUES (?, ?, ?, ?, ?, ?)"_s,
                    {r.id, r.parent, r.seq, QString::fromLatin1(r.title), QString::fromLatin1(r.type), QString::fromLatin1(r.cs)});
  rv::TRichViewEdit edit;
  AddLink(*edit.RVData(), *edit.Style(), u"tochapter"_s, QString::number(Row(u"HLINKS"_s, u"HCHAPTER"_s, u"T"_s)));
  AddLink(*edit.RVData(), *edit.Style(), u"toempty"_s, QString::number(Row(u"HLINKS"_s, u"HEMPTY"_s, u"T"_s)));
  edit.Format();
  QByteArray body;
  ASSERT_TRUE(StorePageDocument(edit, body));
  dm->db->Execute(u"INSERT INTO Topics (Title, PageType, ContextString, RV, ParentID, Sequence) VALUES (?, 'T', ?, ?, 0, 9992)"_s,
                  {u"Heading links"_s, u"HLINKS"_s, body});

  RunFromMenu(false);
  const TLinkAnalysis after = AnalyzeProjectLinks(*dm, {});
  EXPECT_EQ(after.Good[lgTopics] - before.Good[lgTopics], 1);
  EXPECT_EQ(after.Bad[lgTopics] - before.Bad[lgTopics], 1);
  QString why;
  const QString text = ReportText(LinkAnalysisReportFile(plIni.CurrentProjectDataPath), &why);
  if (text.isEmpty() && why.contains(u"not installed"_s)) GTEST_SKIP() << why.toStdString();
  ASSERT_FALSE(text.isEmpty()) << why.toStdString();
  for (const QString& expected :
       {u"[Topic]: Heading links"_s, u"...tochapter..."_s,
        u"The heading has no page of its own: the link opens the first page below it, First section."_s,
        u"...toempty..."_s, u"Empty chapter"_s,
        u"The heading has no page of its own and no page below it: the link leads nowhere."_s}) {
    EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
  }
}

TEST_F(LinkAnalyzerTest, BrokenOnlyListsTheBadLinksAndKeepsTheChoiceFromTheClick) {
  Open();
  MakeFixturePage();
  const QString report = LinkAnalysisReportFile(plIni.CurrentProjectDataPath);
  {
    TfrmLinkAnalyzer form(plIni.IniFile, report);
    form.show();
    EXPECT_FALSE(form.labClickLoadReport->isVisible()) << "no report yet";
    EXPECT_FALSE(form.xbxBrokenOnly->isChecked()) << "no setting yet";
    form.xbxBrokenOnly->click();
    form.reject();
  }
  EXPECT_TRUE(IniReadBool(plIni.IniFile, u"Preferences"_s, u"ReportOnBrokenLinksOnly"_s)) << "kept although cancelled";

  RunFromMenu(true);
  TLinkAnalyzerOptions brokenOnly;
  brokenOnly.BrokenOnly = true;
  const TLinkAnalysis analysis = AnalyzeProjectLinks(*dm, brokenOnly);
  for (const TAnalysedPage& page : analysis.Pages) {
    for (const TAnalysedLink& link : page.Links) EXPECT_FALSE(link.Good) << link.Text.toStdString();
  }
  EXPECT_GT(analysis.GoodTotal(), 0) << "good links are still counted";

  TfrmLinkAnalyzer again(plIni.IniFile, report);
  again.show();
  EXPECT_TRUE(again.xbxBrokenOnly->isChecked());
  ASSERT_TRUE(again.labClickLoadReport->isVisible()) << "the last report is offered";
  shell->Calls.clear();
  again.labClickLoadReportClick();
  ASSERT_EQ(shell->Calls.size(), 1);
  EXPECT_EQ(QFileInfo(shell->Calls[0].target).fileName(), u"LinkAnalysis.rtf"_s);
}

TEST_F(LinkAnalyzerTest, AutoLinkSettingsStoreOnOkAndNothingOnCancel) {
  Open();
  ASSERT_TRUE(Item("mnuAutoLinkSettings")->isEnabled());
  dm->SetProjectProperty(ProjectProp::AutoLinkDefaultsStored, u"No"_s);
  dialogs->ExpectForm(u"TfrmAutoLinkSettings"_s, [this](QDialog& d) {
    auto& form = static_cast<TfrmAutoLinkSettings&>(d);
    for (QCheckBox* box : {form.xbxSearchTitles, form.xbxSearchKeywords, form.xbxFirstOccurence, form.xbxSearchUrls,
                           form.xbxSearchEmail, form.xbxIgnoreNonscroll})
      EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_EQ(form.pc->currentWidget(), form.tsRules);
    Shot(&form, "autolink-settings");
    form.pc->setCurrentWidget(form.tsURLS);
    Shot(&form, "autolink-settings-urls");
    EXPECT_TRUE(form.rvNetPrefixes->toPlainText().startsWith(u"http:\nwww.\nhttps:\nmailto:"_s))
        << form.rvNetPrefixes->toPlainText().toStdString();
    form.xbxSearchUrls->setChecked(false);
    form.rvIgnore->setPlainText(u"  Leave me alone \n\nNot this either"_s);
    Click(form, "btnOK");
    return form.result();
  });
  Item("mnuAutoLinkSettings")->trigger();
  ASSERT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(dm->GetProjectProperty(ProjectProp::AutoLinkDefaultsStored), u"Yes"_s);
  EXPECT_EQ(dm->GetProjectProperty(ProjectProp::AutoLinkUrls), u"No"_s);
  EXPECT_EQ(dm->GetProjectProperty(ProjectProp::AutoLinkTitles), u"Yes"_s);
  TAutoLinkSettings stored = ReadAutoLinkSettings(*dm);
  EXPECT_EQ(stored.Exceptions, QStringList({u"Leave me alone"_s, u"Not this either"_s}));
  EXPECT_EQ(stored.InternetPrefixes.size(), 4) << "the defaults are not added twice";
  EXPECT_EQ(stored.EmailExtensions.size(), 9);

  // Cancel after changes stores nothing; the log link without a log says where it looked.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_DOCUMENT_FILE_NOT_FOUND"_s, Ok());
  dialogs->ExpectForm(u"TfrmAutoLinkSettings"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmAutoLinkSettings&>(d);
    EXPECT_FALSE(form.xbxSearchUrls->isChecked());
    form.xbxSearchTitles->setChecked(false);
    form.rvCustom->setPlainText(u"Phrase=page.html"_s);
    form.labClickLoadReportClick();
    Click(form, "btnCancel");
    return form.result();
  });
  Item("mnuAutoLinkSettings")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(dm->GetProjectProperty(ProjectProp::AutoLinkTitles), u"Yes"_s);
  EXPECT_TRUE(ReadAutoLinkSettings(*dm).Custom.isEmpty());
  const auto& shown = dialogs->Shown();
  const auto notFound = std::find_if(shown.begin(), shown.end(), [](const ScriptedResponder::Record& r) {
    return r.request.textKey == u"IDS_MSG_DOCUMENT_FILE_NOT_FOUND"_s;
  });
  ASSERT_NE(notFound, shown.end());
  EXPECT_TRUE(notFound->request.text.contains(u"AutoLinkLog.txt"_s)) << notFound->request.text.toStdString();
}

TEST_F(LinkAnalyzerTest, TheCompileDialogsAutoLinkButtonOpensTheSettings) {
  Open();
  const TOutputRegistry outputs;  // the dialog alone; nothing is compiled
  window->UseOutputs(outputs);
  bool opened = false;
  dialogs->ExpectForm(u"TfrmCompile"_s, [](QDialog& d) {
    Click(d, "labAutolinks");
    Click(d, "btnCancel");
    return d.result();
  });
  dialogs->ExpectForm(u"TfrmAutoLinkSettings"_s, [&opened](QDialog& settings) {
    opened = true;
    Click(settings, "btnCancel");
    return settings.result();
  });
  Item("mnuCompile")->trigger();
  EXPECT_TRUE(opened);
  EXPECT_TRUE(dialogs->AllConsumed());
}

// Cancel in the progress window stops the run: no report is written or
// shown, and the progress window goes.
TEST_F(LinkAnalyzerTest, CancelInTheProgressWindowStopsTheRunWithoutAReport) {
  Open();
  ASSERT_NE(window->frmProgress, nullptr);
  const QString report = LinkAnalysisReportFile(plIni.CurrentProjectDataPath);
  QString status;
  dialogs->ExpectForm(u"TfrmLinkAnalyzer"_s, [this, &status](QDialog& d) {
    // Pressed while the first page is analysed.
    QTimer::singleShot(0, window.get(), [this, &status] {
      status = window->frmProgress->labStatus->text();
      EXPECT_TRUE(window->frmProgress->isVisible());
      window->frmProgress->btnCancelCompile->click();
    });
    Click(d, "btnOK");
    return d.result();
  });
  Item("mnuLinkAnalyzer")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_FALSE(status.isEmpty()) << "the progress window names the page being read";
  EXPECT_FALSE(QFileInfo::exists(report));
  EXPECT_TRUE(shell->Calls.isEmpty());
  EXPECT_FALSE(window->frmProgress->isVisible());
}

// A translation run reads the pages of one language from the translation
// store (translated titles, translated documents) and the links and target
// titles from the project; pages of other languages are not read. Without an
// open translation store the run says so.
TEST_F(LinkAnalyzerTest, ATranslationRunAnalysesThePagesOfItsLanguage) {
  Open();
  DeleteTheDemoLanguage();
  TLinkAnalyzerOptions german;
  german.TranslationLanguage = u"German"_s;
  EXPECT_FALSE(AnalyzeProjectLinks(*dm, german).Error.isEmpty()) << "no translation is open";

  const QString store = tmp.filePath(u"German.mdb"_s);
  ASSERT_TRUE(QFile::copy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/Templates/TrMaster.mdb"_s, store));
  QFile::setPermissions(store, QFile::ReadOwner | QFile::WriteOwner);
  ASSERT_TRUE(dm->OpenTranslationDatabase(store));
  const QString target = Cs(u"Keywords and the index"_s);
  const int good = Row(u"TRFIX"_s, target, u"T"_s);
  const int gone = Row(u"TRFIX"_s, target, u"T"_s);
  dm->db->Execute(u"DELETE FROM Links WHERE LinkID = ?"_s, {gone});
  const auto page = [](const QList<QPair<QString, int>>& links) {
    rv::TRichViewEdit edit;
    for (const auto& [text, id] : links) AddLink(*edit.RVData(), *edit.Style(), text, QString::number(id));
    edit.Format();
    QByteArray stored;
    EXPECT_TRUE(StorePageDocument(edit, stored));
    return stored;
  };
  const QString insert = u"INSERT INTO TranslatedTopics (ID, ParentID, Sequence, TrLanguage, TranslatedTitle, ContextString, "
                         "RVTranslation) VALUES (?, 0, ?, ?, ?, 'TRFIX', ?)"_s;
  dm->dbTr->Execute(insert, {1000, 1, u"German"_s, u"Analysator"_s, page({{u"gut"_s, good}, {u"weg"_s, gone}})});
  dm->dbTr->Execute(insert, {1000, 1, u"French"_s, u"Analyseur"_s, page({{u"parti"_s, gone}})});

  const TLinkAnalysis analysis = AnalyzeProjectLinks(*dm, german);
  ASSERT_TRUE(analysis.Error.isEmpty()) << analysis.Error.toStdString();
  ASSERT_EQ(analysis.Pages.size(), 1);
  EXPECT_EQ(analysis.Pages[0].Title, u"Analysator"_s);
  ASSERT_EQ(analysis.Pages[0].Links.size(), 2);
  EXPECT_EQ(analysis.Pages[0].Links[0].LinksTo, u"Keywords and the index"_s) << "the project's title of the target";
  EXPECT_TRUE(analysis.Pages[0].Links[0].Good);
  EXPECT_FALSE(analysis.Pages[0].Links[1].Good);
  EXPECT_EQ(analysis.Bad[lgTopics], 1) << "the French page is not read";
  EXPECT_TRUE(LinkAnalysisRtf(analysis).contains("] German")) << "the report names the language";
}

// The HTML Help options' "..." beside the default topic: the link dialog
// over the contents tree, titled "Pick Topic"; OK puts the page's context
// string into the field, Cancel leaves it.
TEST_F(LinkAnalyzerTest, TheDefaultTopicIsPickedInTheLinkDialog) {
  Open();
  InstallSettingsDialogs(*window);
  const QString target = Cs(u"Keywords and the index"_s);
  // Every form is queued before the first shows: the script of one must not
  // add to the queue while it runs.
  QString picked;
  dialogs->ExpectForm(u"TfrmHHP"_s, [&picked](QDialog& options) {
    Click(options, "fldDefaultTopicButton");
    picked = options.findChild<QLineEdit*>(u"fldDefaultTopic"_s)->text();
    Click(options, "fldDefaultTopicButton");
    EXPECT_EQ(options.findChild<QLineEdit*>(u"fldDefaultTopic"_s)->text(), picked) << "Cancel keeps the field";
    Click(options, "btnCancel");
    return options.result();
  });
  dialogs->ExpectForm(u"TfrmEditLink"_s, [this](QDialog& d) {
    auto& form = static_cast<TfrmEditLink&>(d);
    EXPECT_EQ(form.windowTitle(), u"Pick Topic"_s);
    const QList<QTreeWidgetItem*> found =
        form.vtC->findItems(u"Keywords and the index"_s, Qt::MatchExactly | Qt::MatchRecursive);
    EXPECT_EQ(found.size(), 1);
    if (found.isEmpty()) return int(QDialog::Rejected);
    form.vtC->setCurrentItem(found.first());
    Click(form, "btnOK");
    return form.result();
  });
  dialogs->ExpectForm(u"TfrmEditLink"_s, [](QDialog& d) {
    Click(d, "btnCancel");
    return d.result();
  });
  Item("mnuProjectHtmlHelpOptions")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(picked, target);
}

}  // namespace
}  // namespace zeruzi
