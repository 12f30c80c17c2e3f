// document_options_table_test.cpp
//
// Every option of the printable documents, set as a person sets it: a click
// (or typing) in the compile dialog's Documentation or PDF tab, or in the
// Documentation Options or PDF Options dialog followed by OK. Each row then
// compiles through the compile dialog's OK twice, once without the option's
// change and once with it, and looks at what the two files hold: PDF text
// (pdftotext), objects (qpdf --qdf), document information (pdfinfo) and
// protection (qpdf --show-encryption); Word RTF by its text; the printout by
// its stored document.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/ini_helpers.h"
#include "output/document/document_test_folders.h"
#include "app/plini.h"
#include "common/page_document.h"
#include "common/project_rows.h"
#include "compile/topic_rtf_writer.h"
#include "compile/ui/tq_compile.h"
#include "compile/ui/tq_compile_run.h"
#include "output/document/document_output.h"
#include "pdf_test_support.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvgraphic.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/sys/shell.h"
#include "platform/ui/modal.h"
#include "settings/outputs/document/rv_document_pager.h"
#include "settings/outputs/document/tq_doc.h"
#include "settings/outputs/document/tq_pdf.h"
#include "store/property_indexes.h"
#include "store/property_store.h"
#include "store_fixture.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// ---- What a person does --------------------------------------------------

void Settle() { QCoreApplication::processEvents(); }

template <typename T>
T* Widget(QDialog& d, const char* name) {
  T* w = d.findChild<T*>(QLatin1String(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

// A mouse click on a visible, enabled button: on the box of a check box or
// radio button, in the middle of anything else.
void ClickOn(QDialog& d, const char* name) {
  auto* button = Widget<QAbstractButton>(d, name);
  if (!button) return;
  Settle();
  EXPECT_TRUE(button->isVisible()) << name << " is not where a person could click it";
  EXPECT_TRUE(button->isEnabled()) << name << " is disabled";
  QPoint at = button->rect().center();
  QStyleOptionButton option;
  option.initFrom(button);
  if (qobject_cast<QCheckBox*>(button)) {
    at = button->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, button).center();
  } else if (qobject_cast<QRadioButton*>(button)) {
    at = button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button).center();
  }
  QTest::mouseClick(button, Qt::LeftButton, {}, at);
  Settle();
}

// The check box of a checkable group box, from the keyboard.
void ToggleGroup(QDialog& d, const char* name) {
  auto* group = Widget<QGroupBox>(d, name);
  if (!group) return;
  EXPECT_TRUE(group->isVisible()) << name;
  group->setFocus();
  QTest::keyClick(group, Qt::Key_Space);
  Settle();
}

// Replaces the text of a visible edit box (a line edit or a spin box) by typing.
void TypeInto(QDialog& d, const char* name, const QString& text) {
  QWidget* box = Widget<QWidget>(d, name);
  if (!box) return;
  Settle();
  EXPECT_TRUE(box->isVisible()) << name;
  QWidget* keys = box;
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(box)) keys = spin->findChild<QLineEdit*>();
  keys->setFocus();
  QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(keys, Qt::Key_Delete);
  QTest::keyClicks(keys, text);
  Settle();
}

// Chooses the entry of a visible selection box with the keyboard.
void ChooseEntry(QDialog& d, const char* name, const QString& entry) {
  auto* combo = Widget<QComboBox>(d, name);
  if (!combo) return;
  const int index = combo->findText(entry);
  ASSERT_GE(index, 0) << entry.toStdString();
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Home);
  for (int i = 0; i < index; ++i) QTest::keyClick(combo, Qt::Key_Down);
  Settle();
  EXPECT_EQ(combo->currentText(), entry);
}

// Clicks the tab of a tab widget that holds the page named page.
void ShowTabOf(QDialog& d, const char* page) {
  QWidget* target = Widget<QWidget>(d, page);
  if (!target) return;
  for (QWidget* w = target->parentWidget(); w; w = w->parentWidget()) {
    auto* tabs = qobject_cast<QTabWidget*>(w);
    if (!tabs) continue;
    const int index = tabs->indexOf(target);
    if (index < 0) continue;
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    Settle();
    EXPECT_EQ(tabs->currentIndex(), index) << page;
    return;
  }
  ADD_FAILURE() << page << " is on no tab";
}

// Types into one of the Documentation Options dialog's document editors.
void TypeDocument(QDialog& d, const char* editor, const QString& text) {
  auto* view = Widget<rv::TRichViewEditWidget>(d, editor);
  if (!view) return;
  Settle();
  EXPECT_TRUE(view->isVisible()) << editor;
  view->setFocus();
  QTest::keyClicks(view->viewport(), text);
  Settle();
}

// ---- What the compile wrote ---------------------------------------------

struct TOutput {
  QString file;
  QString copy;        // the file as this compile left it, for rendering later
  QByteArray bytes;
  QString text;        // PDF text, Word RTF source, or the printout's plain text
  QByteArray qdf;      // PDF objects, uncompressed and decrypted
  QString info;        // pdfinfo
  QString encryption;  // qpdf --show-encryption
  QStringList opened;  // what the shell was asked to open
  QStringList log;     // the compile's log lines

  int Count(const char* what) const { return int(qdf.isEmpty() ? bytes.count(what) : qdf.count(what)); }
  QString Info(const QString& key) const {
    const QRegularExpressionMatch m =
        QRegularExpression(u"^"_s + QRegularExpression::escape(key) + u":\\s*(.*)$"_s, QRegularExpression::MultilineOption)
            .match(info);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
  }
  int Pages() const { return Info(u"Pages"_s).toInt(); }
  bool Logged(const QString& part) const {
    return std::any_of(log.begin(), log.end(), [&part](const QString& line) { return line.contains(part); });
  }
};

// The file as LibreOffice lays it out, written as PDF into dir; empty without LibreOffice.
QString LibreOfficePdf(const QString& file, const QTemporaryDir& dir) {
  const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
  if (soffice.isEmpty()) return QString();
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(soffice, {u"-env:UserInstallation="_s + QUrl::fromLocalFile(dir.filePath(u"profile"_s)).toString(),
                          u"--headless"_s, u"--norestore"_s, u"--convert-to"_s, u"pdf"_s, u"--outdir"_s, dir.path(), file});
  process.waitForFinished(240000);
  return dir.filePath(QFileInfo(file).completeBaseName() + u".pdf"_s);
}

// Pixels of a colour, give or take, on the pages of the file as LibreOffice lays it out; -1 without LibreOffice.
int LibreOfficePixels(const QString& file, QRgb colour) {
  QTemporaryDir dir;
  const QString pdf = LibreOfficePdf(file, dir);
  if (pdf.isEmpty()) return -1;
  int count = 0;
  for (int number = 1; number <= 20; ++number) {
    const QImage page = RenderPage(pdf, 72, QString(), number);
    if (page.isNull()) break;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) {
        const QRgb p = page.pixel(x, y);
        if (std::abs(qRed(p) - qRed(colour)) < 40 && std::abs(qGreen(p) - qGreen(colour)) < 40 &&
            std::abs(qBlue(p) - qBlue(colour)) < 40)
          ++count;
      }
  }
  return count;
}

// ---- The rows ------------------------------------------------------------

using TDialogAct = std::function<void(QDialog&)>;
using TCheck = std::function<void(const TOutput& without, const TOutput& with)>;

struct TOptionRow {
  const char* name;        // the option as its dialog names it
  const char* tab;         // the compile dialog's tab: "PDF" or "Doc"
  TDialogAct base;         // set on the compile dialog for both compiles (may be empty)
  const char* form;        // "" (the compile dialog), "TfrmPDF" or "TfrmDoc"
  TDialogAct act;          // the change: on the compile dialog, or on the form before OK
  TCheck check;
};

std::ostream& operator<<(std::ostream& out, const TOptionRow& row) { return out << row.name; }

TDialogAct Clicks(std::initializer_list<const char*> names) {
  std::vector<const char*> list(names);
  return [list](QDialog& d) {
    for (const char* name : list) ClickOn(d, name);
  };
}

// ---- The project ---------------------------------------------------------

QImage Filled(int width, int height, QRgb color) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

class DocumentCompile : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    InstallTopicRtfWriter();
    project = MakeProject(u"Guide"_s);
    Exec(project, u"DELETE FROM Topics"_s);
    // A heading with text of its own (an editable heading), two topics under
    // it, and a last topic.
    struct Row { int id, parent, seq; const char* title; const char* type; const char* cs; };
    const Row rows[] = {
        {1, 0, 1, "Getting Started", "H", "GettingStarted"},
        {2, 1, 1, "Intro", "T", "Intro"},
        {3, 1, 2, "Reference", "T", "Reference"},
        {4, 0, 2, "Last Words", "T", "LastWords"},
    };
    for (const Row& r : rows) {
      Exec(project, u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID) "
                    "VALUES (%1, %2, %3, '%4', '%5', '%6', %1)"_s
                        .arg(r.id).arg(r.parent).arg(r.seq).arg(QLatin1String(r.title)).arg(QLatin1String(r.type))
                        .arg(QLatin1String(r.cs)));
    }
    Exec(project, u"DELETE FROM KeysTopics"_s);
    // The keyword tree as the keyword dialogs make it: a Keys row beside each keyword's pages.
    Exec(project, u"DELETE FROM Keys"_s);
    Exec(project, u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (1, 0, 1, 'install')"_s);
    Exec(project, u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('install', 'Intro', 'x')"_s);
    Exec(project, u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('install', 'Reference', 'x')"_s);
    Exec(project, u"DELETE FROM Links"_s);
    Exec(project, u"INSERT INTO Links (LinkID, LinkToCS, LinkType, LinkFromCS) VALUES (900, 'Reference', 'T', 'Intro')"_s);
    Exec(project, u"INSERT INTO Links (LinkID, LinkToCS, LinkType, LinkFromCS) "
                  "VALUES (902, 'https://example.org/guide', 'I', 'Intro')"_s);
    Exec(project, u"INSERT INTO Links (LinkID, LinkToCS, LinkType, LinkFromCS) VALUES (903, 'Reference', 'P', 'Intro')"_s);
    ASSERT_TRUE(module->OpenProjectDatabase(project, false));

    TPropertyStore editable;
    editable.SetItem(PageProp::EditableHeading, u"Yes"_s);
    module->db->Execute(u"UPDATE Topics SET RV = ?, Properties = ? WHERE ID = 1"_s,
                        {PageDocument(u"Heading own words."_s), editable.ToStoredBytes()});
    module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 2"_s, {IntroPage()});
    module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 3"_s, {PageDocument(u"Reference body."_s)});
    module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 4"_s, {PageDocument(u"Closing body."_s)});
    // A known start: contents, index and page numbers in the footer; no
    // cover, foreword, appendix or back cover; no protection.
    module->db->Execute(
        u"UPDATE Documentation SET IncludeFrontPage = 0, IncludeForewordPage = 0, IncludeTOC = 1, IncludeIndex = 1, "
        "IncludeAppendix = 0, IncludeBackCover = 0, AddBlankAfterFP = 0, AddBlankAfterForeword = 0, "
        "AddBlankAfterTOC = 0, AddBlankAfterAppendix = 0, AddBlankAfterIndex = 0, IncludePageNumbers = 1, "
        "PNShowInHeader = 0, PageNumberFormat = 'Page [PAGE_NO]', TOCTitle = 'Contents', KTitle = 'Index', "
        "TOCShowPageNumbers = 1, LeftM = 20, RightM = 20, TopM = 20, BottomM = 20, HeaderSpacing = 10, "
        "FooterSpacing = 10, PDFTitle = '', PDFCompress = 1, PDFDisplaySinglePage = 1, PDFDisplayTwoPages = 0, "
        "PDFShowFullScreen = 0, PDFShowOutline = 1, PDFShowThumbs = 0, PDFHideToolbar = 0, PDFHideMenubar = 0, "
        "PDFHideNav = 0, PDFFitWindow = 0, PDFCenterWindow = 0, PDFUseProtection = 0, PDFKey40 = 1, PDFKey128 = 0, "
        "PDFPreventPrinting = 1, PDFPreventModifying = 1, PDFPreventCopying = 1, PDFPreventAnnotations = 1, "
        "PDFNonEmbeddedFonts = NULL"_s);
    module->dsDoc->Close();
    module->dsDoc->Open();
    module->SetProjectProperty(ProjectProp::OutputFileName, u"Guide"_s);
    module->SetProjectProperty(ProjectProp::HelpTitle, u"The Guide"_s);
    module->SetProjectProperty(ProjectProp::DocPageSize, u"2"_s);
    module->SetProjectProperty(ProjectProp::DocOrientation, u"0"_s);
    UseDocumentFolders(tmp.path());
    RegisterDocumentOutputs(outputs, &NewRichViewDocumentPager);
    shell = std::make_shared<RecordingShell>();
    InstallShellLauncher(shell);
    dialogs->Always(TDialogKind::MessageBox, u"IDS_COMPILE_FINISHED"_s, Ok());
    dialogs->Always(TDialogKind::ModalForm, u"RtfUpdatePageNumbers"_s, Ok());
  }
  void TearDown() override {
    InstallShellLauncher(nullptr);
    ForgetDocumentFolders();
    StoreTest::TearDown();
  }

  // "See the reference" (a page link), "Visit the web site" (an internet
  // link), "Show a popup" (a popup link), all blue, then a red BMP and a
  // green PNG picture.
  static QByteArray IntroPage() {
    rv::TRichViewEdit editor;
    rv::TFontInfo jump;
    jump.Jump = true;
    jump.Color = 0xFF0000;
    jump.Style = rv::fsUnderline;
    const int jumpStyle = editor.Style()->AddTextStyle(jump);
    rv::TCustomRVData& d = *editor.RVData();
    const auto link = [&](const QString& before, const QString& text, const QString& tag) {
      d.AddNL(before, 0, 0);
      d.Add(text, jumpStyle);
      d.SetItemTag(d.ItemCount() - 1, tag);
    };
    link(u"See "_s, u"the reference"_s, u"900"_s);
    link(u"Visit "_s, u"the web site"_s, u"902"_s);
    link(u"Show "_s, u"a popup"_s, u"903"_s);
    d.AddNL(u"Pictures:"_s, 0, 0);
    d.AddPicture(u"chart.bmp"_s, rv::TRVGraphic::FromImage(Filled(40, 30, qRgb(200, 0, 0)), u"TBitmap"_s), 0,
                 rv::rvvaBaseline);
    static_cast<rv::TRVGraphicItemInfo*>(d.GetItem(d.ItemCount() - 1))->ImageFileName = u"chart.bmp"_s;
    d.AddPicture(u"photo.png"_s, rv::TRVGraphic::FromImage(Filled(60, 20, qRgb(0, 160, 0)), u"TPNGObject"_s), 0,
                 rv::rvvaBaseline);
    static_cast<rv::TRVGraphicItemInfo*>(d.GetItem(d.ItemCount() - 1))->ImageFileName = u"photo.png"_s;
    return StoredDocument(editor);
  }

  // Opens the compile dialog on tab, does base and act there, presses OK.
  TOutput CompileThroughDialog(const char* tab, const TDialogAct& base, const TDialogAct& act) {
    shell->Calls.clear();
    const qsizetype logFrom = log.size();
    TfrmCompile form(*module, outputs);
    // The tab's Options buttons open what the Project menu opens.
    form.Hooks.ShowOutputOptions = [this, &form](const QString& name) {
      if (name == u"PDF"_s) ShowPdfOptions(*module, &form);
    };
    form.SelectOutput(QLatin1String(tab));
    bool compiled = false;
    dialogs->ExpectForm(u"TfrmCompile"_s, [&](QDialog& d) {
      d.show();
      Settle();
      if (base) base(d);
      if (act) act(d);
      ClickOn(d, "btnOK");
      compiled = d.result() == mrOk;
      return compiled ? int(mrOk) : int(mrCancel);
    });
    EXPECT_EQ(ExecModal(form, u"TfrmCompile"_s), mrOk) << "the compile did not finish";
    TOutput out;
    for (qsizetype i = logFrom; i < log.size(); ++i) out.log << log[i];
    for (const auto& call : shell->Calls) out.opened << call.target;
    const QRegularExpression written(u"Document written: (.*)$"_s);
    for (const QString& line : out.log) {
      const QRegularExpressionMatch m = written.match(line);
      if (m.hasMatch()) out.file = m.captured(1).trimmed();
    }
    if (out.file.isEmpty()) {
      ADD_FAILURE() << "no document was written:\n" << out.log.join(u'\n').toStdString();
      return out;
    }
    QFile file(out.file);
    if (file.open(QIODevice::ReadOnly)) out.bytes = file.readAll();
    out.copy = tmp.filePath(u"compile%1-"_s.arg(++compiles) + QFileInfo(out.file).fileName());
    EXPECT_TRUE(QFile::copy(out.file, out.copy));
    if (out.file.endsWith(u".pdf"_s)) {
      out.text = PdfText(out.file);
      out.qdf = QdfOf(out.file);
      out.info = QString::fromUtf8(RunTool(u"pdfinfo"_s, {out.file}).out);
      out.encryption = QString::fromUtf8(RunTool(u"qpdf"_s, {u"--show-encryption"_s, out.file}).out);
    } else if (out.file.endsWith(u".rtf"_s)) {
      out.text = QString::fromLatin1(out.bytes);
    } else {
      rv::TRichViewEdit printout;
      EXPECT_TRUE(printout.LoadRVF(out.file));
      out.text = printout.RVData()->GetPlainText(1000);
    }
    return out;
  }

  QString project;
  TOutputRegistry outputs;
  std::shared_ptr<RecordingShell> shell;
  int compiles = 0;
};

class DocumentOptionRows : public DocumentCompile, public ::testing::WithParamInterface<TOptionRow> {
 protected:
  // Compiles without the row's change and with it, and checks the two.
  void CompileWithoutAndWith();
  // With ZERUZI_SHOT_DIR set, the file the option changed is kept there, named after the row.
  void Keep(const TOutput& out) {
    if (!qEnvironmentVariableIsSet("ZERUZI_SHOT_DIR") || out.file.isEmpty()) return;
    QString name = QString::fromLatin1(GetParam().name).replace(QRegularExpression(u"[^A-Za-z0-9]+"_s), u"-"_s);
    QFile::copy(out.file, qEnvironmentVariable("ZERUZI_SHOT_DIR") + u'/' + name + u'.' + QFileInfo(out.file).suffix());
  }
};

// A compile settings file run has nobody to look at the result: the PDF is
// written but not opened, whatever "Display PDF file after compile" says.
TEST_F(DocumentCompile, ARunFromACompileSettingsFileWritesThePdfWithoutOpeningIt) {
  ASSERT_EQ(module->GetProjectProperty(ProjectProp::PdfDisplayAfterCompile), QString()) << "ticked: empty reads as on";
  const QString settings = tmp.filePath(u"run.ini"_s);
  QFile file(settings);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[Compile Options]\r\nFormatToCompileTo=PDF\r\nCloseAfterCompile=Y\r\n");
  file.close();
  bool displayTicked = false;
  dialogs->ExpectForm(u"TfrmCompile"_s, [&](QDialog& d) {
    auto& form = static_cast<TfrmCompile&>(d);
    displayTicked = form.xbxPDFDisplayPDF->isChecked();
    form.timerCheckCompileAgainTimer();  // the timer presses OK by itself
    return d.result();
  });
  quint8 compileAgain = 0;
  const TCompileRunOutcome outcome = RunCompileSettingsFile(*module, outputs, settings, nullptr, compileAgain);
  EXPECT_EQ(outcome.compiled, 1);
  EXPECT_TRUE(displayTicked);
  EXPECT_TRUE(QFileInfo(plIni.DirPDF + u"/Guide.pdf"_s).isFile());
  EXPECT_TRUE(shell->Calls.isEmpty()) << shell->Calls.value(0).target.toStdString();
}

TEST_P(DocumentOptionRows, TheDocumentShowsTheOption) { CompileWithoutAndWith(); }

void DocumentOptionRows::CompileWithoutAndWith() {
  for (const char* tool : {"qpdf", "pdftotext", "pdfinfo"}) {
    if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) GTEST_SKIP() << tool << " is not installed";
  }
  const TOptionRow& row = GetParam();
  const TOutput without = CompileThroughDialog(row.tab, row.base, nullptr);
  const QString form = QLatin1String(row.form);
  if (form.isEmpty()) {
    const TOutput with = CompileThroughDialog(row.tab, row.base, row.act);
    row.check(without, with);
    Keep(with);
    return;
  }
  dialogs->ExpectForm(form, [&row](QDialog& d) {
    d.show();
    Settle();
    row.act(d);
    ClickOn(d, "btnOK");
    return int(mrNone);
  });
  ASSERT_TRUE(form == u"TfrmPDF"_s ? ShowPdfOptions(*module) : ShowDocOptions(*module)) << "the options were not kept";
  const TOutput with = CompileThroughDialog(row.tab, row.base, nullptr);
  row.check(without, with);
  Keep(with);
}

// ---- Checks shared by rows -----------------------------------------------

// The page a text first appears on, from 1; 0 when on none.
int PageOf(const TOutput& out, const QString& text) {
  const QStringList pages = out.text.split(u'\f');
  for (int i = 0; i < pages.size(); ++i)
    if (pages[i].contains(text)) return i + 1;
  return 0;
}

// The Word RTF document's header or footer group ("{\\header", "{\\footer"), to its end.
QString Group(const TOutput& out, const char* word) {
  const qsizetype at = out.text.indexOf(QLatin1String(word) + u' ');
  if (at < 0) return QString();
  const qsizetype end = out.text.indexOf(u"}\r\n"_s, at);
  return out.text.mid(at, end < 0 ? -1 : end - at);
}

// Compressed streams: the fonts' always, the pages' when the document is compressed.
int Compressed(const TOutput& out) { return int(out.bytes.count("/FlateDecode")); }

// Whether the pages' drawing is compressed: uncompressed, the file shows its
// text operators as they stand.
bool PagesCompressed(const TOutput& out) {
  return !out.bytes.contains(" Tf\r\n") && !out.bytes.contains(" Tf\n");
}

// Where pdftotext finds a word on its page, in points from the top left; an
// empty rectangle when the word is on no page.
QRectF WordBox(const TOutput& out, const QString& word) {
  const QString xhtml = QString::fromUtf8(RunTool(u"pdftotext"_s, {u"-bbox"_s, out.copy, u"-"_s}).out);
  const QRegularExpression box(u"<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">"_s +
                               QRegularExpression::escape(word) + u"</word>"_s);
  const QRegularExpressionMatch m = box.match(xhtml);
  if (!m.hasMatch()) return {};
  return QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
}

// The catalog entry of a PDF ("/PageLayout /TwoColumnLeft") or a viewer preference.
bool Catalog(const TOutput& out, const char* entry) { return out.qdf.contains(entry); }

// The permission line qpdf shows for a protected document.
QString Permission(const TOutput& out, const QString& what) {
  const QRegularExpressionMatch m =
      QRegularExpression(QRegularExpression::escape(what) + u": (\\w+( \\w+)*)"_s).match(out.encryption);
  return m.hasMatch() ? m.captured(1) : QString();
}

// Turns protection on with a password in the PDF Options dialog.
void ProtectWithPassword(QDialog& d) {
  ShowTabOf(d, "tsProtection");
  ToggleGroup(d, "grpEnableProtection");
  TypeInto(d, "fldPassword", u"owner-pass"_s);
}

// A new project (and the demo) compress their PDF: the PDF tab shows "Compress
// your PDF Document" ticked. A look at the PDF Options through either button of
// the tab, cancelled, leaves the box ticked, and OK writes a compressed PDF
// and keeps the project's setting. Unticked by the author, the next PDF is
// uncompressed and the tab shows the box unticked from then on.
TEST_F(DocumentCompile, ALookAtThePdfOptionsLeavesCompressionAsTheProjectHasIt) {
  for (const char* tool : {"qpdf", "pdftotext", "pdfinfo"}) {
    if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) GTEST_SKIP() << tool << " is not installed";
  }
  module->db->Execute(u"UPDATE Documentation SET PDFCompress = 0"_s);  // as a new project stores it
  module->dsDoc->Close();
  module->dsDoc->Open();
  const auto storedNoCompression = [this] {
    return test::ValueFromProject(project, u"select PDFCompress from Documentation"_s).toBool();
  };
  for (const char* button : {"btnOptions", "btnPDFSpecificOptions"}) {
    SCOPED_TRACE(button);
    bool shownTicked = false, tickedAfterCancel = false;
    const TOutput out = CompileThroughDialog("PDF", nullptr, [&](QDialog& d) {
      shownTicked = Widget<QCheckBox>(d, "xbxPDFCompress")->isChecked();
      dialogs->ExpectForm(u"TfrmPDF"_s, [](QDialog& pdf) {
        pdf.show();
        Settle();
        ClickOn(pdf, "btnCancel");
        return int(mrNone);
      });
      ClickOn(d, button);
      EXPECT_TRUE(dialogs->AllConsumed()) << "the PDF Options were not shown";
      tickedAfterCancel = Widget<QCheckBox>(d, "xbxPDFCompress")->isChecked();
    });
    EXPECT_TRUE(shownTicked);
    EXPECT_TRUE(tickedAfterCancel) << "the cancelled options changed the box";
    EXPECT_TRUE(PagesCompressed(out));
    EXPECT_TRUE(out.bytes.startsWith("%PDF-1.5")) << out.bytes.left(8).constData();
    EXPECT_FALSE(storedNoCompression());
  }
  const TOutput compressed = CompileThroughDialog("PDF", nullptr, nullptr);
  const TOutput plain = CompileThroughDialog("PDF", nullptr, Clicks({"xbxPDFCompress"}));
  EXPECT_TRUE(PagesCompressed(compressed));
  EXPECT_FALSE(PagesCompressed(plain));
  EXPECT_GT(Compressed(compressed), Compressed(plain));
  EXPECT_EQ(plain.text, compressed.text);
  EXPECT_TRUE(storedNoCompression());
  bool shownUnticked = false;
  CompileThroughDialog("PDF", nullptr,
                       [&](QDialog& d) { shownUnticked = !Widget<QCheckBox>(d, "xbxPDFCompress")->isChecked(); });
  EXPECT_TRUE(shownUnticked) << "the tab shows what the author stored";
}

// Unticked on the tab, "Compress your PDF Document" stays unticked through a
// look at the PDF Options that is cancelled: what the author chose on screen
// holds until the compile dialog's own OK or Cancel.
TEST_F(DocumentCompile, ABoxUntickedOnTheTabStaysUntickedThroughACancelledLookAtThePdfOptions) {
  for (const char* tool : {"qpdf", "pdftotext", "pdfinfo"}) {
    if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) GTEST_SKIP() << tool << " is not installed";
  }
  for (const char* button : {"btnOptions", "btnPDFSpecificOptions"}) {
    SCOPED_TRACE(button);
    module->db->Execute(u"UPDATE Documentation SET PDFCompress = 0"_s);  // as a new project stores it
    module->dsDoc->Close();
    module->dsDoc->Open();
    bool untickedAfterCancel = false;
    const TOutput out = CompileThroughDialog("PDF", nullptr, [&](QDialog& d) {
      ClickOn(d, "xbxPDFCompress");
      ASSERT_FALSE(Widget<QCheckBox>(d, "xbxPDFCompress")->isChecked());
      dialogs->ExpectForm(u"TfrmPDF"_s, [](QDialog& pdf) {
        pdf.show();
        Settle();
        ClickOn(pdf, "btnCancel");
        return int(mrNone);
      });
      ClickOn(d, button);
      EXPECT_TRUE(dialogs->AllConsumed()) << "the PDF Options were not shown";
      untickedAfterCancel = !Widget<QCheckBox>(d, "xbxPDFCompress")->isChecked();
    });
    EXPECT_TRUE(untickedAfterCancel) << "the cancelled options ticked the box again";
    EXPECT_FALSE(PagesCompressed(out)) << "the PDF follows the box the author left unticked";
  }
}

// ---- The compile dialog's PDF tab ----------------------------------------

const TOptionRow kPdfTabRows[] = {
    {"Use Links in PDF", "PDF", {}, "", Clicks({"xbxPDFLinks"}),
     [](const TOutput& without, const TOutput& with) {
       // On: the page link, the internet link and the contents and index lines.
       EXPECT_GE(without.Count("/Subtype /Link"), 5);
       EXPECT_TRUE(without.qdf.contains("(https://example.org/guide)")) << "an internet link of the Links table";
       EXPECT_EQ(with.Count("/Subtype /Link"), 0);
       EXPECT_TRUE(with.text.contains(u"the reference"_s)) << "the link's text stays";
       EXPECT_TRUE(with.text.contains(u"the web site"_s));
       // Drawn as a link (blue), then as plain text.
       const auto bluePixels = [](const TOutput& out) {
         const QImage page = RenderPage(out.copy, 72, QString(), PageOf(out, u"the web site"_s));
         int blue = 0;
         for (int y = 0; y < page.height(); ++y)
           for (int x = 0; x < page.width(); ++x)
             if (qBlue(page.pixel(x, y)) > 150 && qRed(page.pixel(x, y)) < 90) ++blue;
         return blue;
       };
       EXPECT_GT(bluePixels(without), 20);
       EXPECT_EQ(bluePixels(with), 0);
     }},
    {"Print Editable Headings (PDF)", "PDF", {}, "", Clicks({"xbxPrintEditableHeadingsPDF"}),
     [](const TOutput& without, const TOutput& with) {
       EXPECT_FALSE(without.text.contains(u"Heading own words."_s)) << "a heading prints its title only";
       EXPECT_TRUE(without.text.contains(u"Getting Started"_s));
       EXPECT_TRUE(with.text.contains(u"Heading own words."_s));
     }},
    // The project stores PDFCompress set, which means no compression: the box
    // shows unticked, and ticking it compresses the pages.
    {"Compress your PDF Document", "PDF", {}, "",
     [](QDialog& d) {
       EXPECT_FALSE(Widget<QCheckBox>(d, "xbxPDFCompress")->isChecked()) << "the stored flag asks for no compression";
       ClickOn(d, "xbxPDFCompress");
     },
     [](const TOutput& without, const TOutput& with) {
       EXPECT_FALSE(PagesCompressed(without));
       EXPECT_TRUE(PagesCompressed(with));
       EXPECT_LT(Compressed(without), Compressed(with));
       EXPECT_EQ(with.text, without.text);
     }},
    {"PDF file name", "PDF", {}, "", [](QDialog& d) { TypeInto(d, "fldPDFFilename", u"Handbook"_s); },
     [](const TOutput& without, const TOutput& with) {
       EXPECT_EQ(QFileInfo(without.file).fileName(), u"Guide.pdf"_s);
       EXPECT_EQ(QFileInfo(with.file).fileName(), u"Handbook.pdf"_s);
     }},
    {"PDF title", "PDF", {}, "", [](QDialog& d) { TypeInto(d, "fldPDFTitle", u"Field Handbook"_s); },
     [](const TOutput& without, const TOutput& with) {
       EXPECT_EQ(without.Info(u"Title"_s), u"The Guide"_s);
       EXPECT_EQ(with.Info(u"Title"_s), u"Field Handbook"_s);
     }},
    {"Display PDF file after compile", "PDF", {}, "", Clicks({"xbxPDFDisplayPDF"}),
     [](const TOutput& without, const TOutput& with) {
       EXPECT_EQ(without.opened, QStringList{without.file}) << "opened once, by the dialog";
       EXPECT_TRUE(with.opened.isEmpty());
     }},
    {"Optimize Compile Time (PDF)", "PDF", {}, "", Clicks({"xbxPDFOptimize"}),
     [](const TOutput& without, const TOutput& with) {
       EXPECT_TRUE(without.Logged(u"Pages taken as prepared by an earlier compile: 0"_s));
       EXPECT_FALSE(with.Logged(u"Pages taken as prepared"_s)) << "every page is prepared anew";
       EXPECT_EQ(with.text, without.text);
     }},
};
INSTANTIATE_TEST_SUITE_P(PdfTab, DocumentOptionRows, ::testing::ValuesIn(kPdfTabRows));

// ---- The compile dialog's Documentation tab ------------------------------

const TDialogAct kWord = Clicks({"cbxDocRtf"});

// How often a picture of that width appears in the Word RTF as JPEG or PNG.
int Pictures(const TOutput& out, const char* kind, int width) {
  return int(out.bytes.count(QByteArray(kind) + "\\picw" + QByteArray::number(width)));
}

const TOptionRow kDocTabRows[] = {
    {"Type of Document: MS Word RTF Document", "Doc", {}, "", Clicks({"cbxDocRtf"}),
     [](const TOutput& without, const TOutput& with) {
       EXPECT_EQ(QFileInfo(without.file).fileName(), u"Guide.tqd"_s) << "a printable document by default";
       EXPECT_EQ(QFileInfo(with.file).fileName(), u"Guide.rtf"_s);
       EXPECT_TRUE(with.bytes.startsWith("{\\rtf1"));
     }},
    {"Documentation file name", "Doc", kWord, "", [](QDialog& d) { TypeInto(d, "fldDocFileName", u"Manual"_s); },
     [](const TOutput&, const TOutput& with) { EXPECT_EQ(QFileInfo(with.file).fileName(), u"Manual.rtf"_s); }},
    {"Convert any PNG images to JPG", "Doc", kWord, "", Clicks({"xbxExternalImages", "xbxConvertPngToJpg"}),
     [](const TOutput& without, const TOutput& with) {
       // Embedded pictures (Store Images Externally off in both).
       Q_UNUSED(without);
       EXPECT_EQ(Pictures(with, "\\pngblip", 60), 1) << "the PNG picture stays PNG";
       EXPECT_EQ(Pictures(with, "\\jpegblip", 40), 1) << "the BMP picture is still converted";
     }},
    {"Convert any PNG images to JPG (external pictures)", "Doc", kWord, "", Clicks({"xbxConvertPngToJpg"}),
     [](const TOutput& without, const TOutput& with) {
       // A linked picture is a PNG file whether or not the compile made it a
       // JPEG: LibreOffice leaves a linked JPEG file out of the document.
       const QString folder = QFileInfo(without.file).absolutePath();
       for (const TOutput* out : {&without, &with}) {
         EXPECT_TRUE(out->text.contains(u"INCLUDEPICTURE \"Guide_photo.png\""_s));
         EXPECT_FALSE(out->text.contains(u"Guide_photo.jpg"_s));
       }
       QFile png(folder + u"/Guide_photo.png"_s);
       ASSERT_TRUE(png.open(QIODevice::ReadOnly));
       EXPECT_TRUE(png.read(4) == QByteArray("\x89PNG", 4)) << "a PNG file";
       EXPECT_EQ(QImage(folder + u"/Guide_photo.png"_s).size(), QSize(60, 20));
       EXPECT_FALSE(QFileInfo::exists(folder + u"/Guide_photo.jpg"_s));
     }},
    {"Convert BMPs to JPGs (Word RTF)", "Doc", kWord, "", Clicks({"xbxExternalImages", "xbxRtfConvertBMPs2JPGs"}),
     [](const TOutput&, const TOutput& with) {
       EXPECT_EQ(Pictures(with, "\\jpegblip", 40), 0);
       EXPECT_TRUE(with.bytes.contains("\\dibitmap0")) << "the BMP picture stays a bitmap";
       EXPECT_EQ(Pictures(with, "\\jpegblip", 60), 1) << "the PNG picture is still converted";
     }},
    {"Convert BMPs to JPGs (printout)", "Doc", {}, "", Clicks({"xbxRtfConvertBMPs2JPGs"}),
     [](const TOutput& without, const TOutput& with) {
       EXPECT_EQ(without.bytes.count("TJPEGImage"), 1) << "the BMP picture is kept as JPEG";
       EXPECT_EQ(with.bytes.count("TJPEGImage"), 0);
     }},
    {"Print Editable Headings (Word RTF)", "Doc", kWord, "", Clicks({"xbxPrintEditableHeadingsRTF"}),
     [](const TOutput& without, const TOutput& with) {
       EXPECT_FALSE(without.text.contains(u"Heading own words."_s));
       EXPECT_TRUE(with.text.contains(u"Heading own words."_s));
     }},
    {"Print Editable Headings (printout)", "Doc", {}, "", Clicks({"xbxPrintEditableHeadingsRTF"}),
     [](const TOutput& without, const TOutput& with) {
       EXPECT_FALSE(without.text.contains(u"Heading own words."_s));
       EXPECT_TRUE(with.text.contains(u"Heading own words."_s));
     }},
    {"Store Images Externally", "Doc", kWord, "", Clicks({"xbxExternalImages"}),
     [](const TOutput& without, const TOutput& with) {
       EXPECT_EQ(without.bytes.count("INCLUDEPICTURE"), 2);
       EXPECT_EQ(with.bytes.count("INCLUDEPICTURE"), 0);
       EXPECT_EQ(with.bytes.count("\\jpegblip"), 2);
       // Word's reader draws both pictures kept as JPEG: the red BMP and the green PNG.
       const int red = LibreOfficePixels(with.copy, qRgb(200, 0, 0));
       if (red >= 0) {
         EXPECT_GT(red, 200);
         EXPECT_GT(LibreOfficePixels(with.copy, qRgb(0, 160, 0)), 200);
       }
     }},
    {"Save Style Names", "Doc", kWord, "", Clicks({"xbxSaveStyleNames"}),
     [](const TOutput& without, const TOutput& with) {
       EXPECT_FALSE(without.bytes.contains("{\\stylesheet"));
       EXPECT_TRUE(with.bytes.contains("{\\stylesheet"));
     }},
    {"Include Page Numbers", "Doc", kWord, "", Clicks({"grpIncludePageNumbers"}),
     [](const TOutput& without, const TOutput& with) {
       EXPECT_TRUE(Group(without, "{\\footer").contains(u"PAGE"_s));
       EXPECT_FALSE(with.text.contains(u"\\fldinst PAGE "_s));
     }},
    {"Show in Header", "Doc", kWord, "", Clicks({"cbxPNHeader"}),
     [](const TOutput& without, const TOutput& with) {
       EXPECT_FALSE(Group(without, "{\\header").contains(u"PAGE"_s));
       EXPECT_TRUE(Group(with, "{\\header").contains(u"PAGE"_s));
       EXPECT_FALSE(Group(with, "{\\footer").contains(u"PAGE"_s));
     }},
    {"Optimize Compile Time (documentation)", "Doc", kWord, "", Clicks({"xbxDocOptimize"}),
     [](const TOutput& without, const TOutput& with) {
       EXPECT_TRUE(without.Logged(u"Pages taken as prepared by an earlier compile: 0"_s));
       EXPECT_FALSE(with.Logged(u"Pages taken as prepared"_s));
     }},
};
INSTANTIATE_TEST_SUITE_P(DocTab, DocumentOptionRows, ::testing::ValuesIn(kDocTabRows));

// ---- The PDF Options dialog ----------------------------------------------

TDialogAct TypeInfo(const char* field, const QString& text) {
  return [field, text](QDialog& d) {
    ShowTabOf(d, "tsInfo");
    TypeInto(d, field, text);
  };
}
TDialogAct PreferenceClicks(std::initializer_list<const char*> names) {
  std::vector<const char*> list(names);
  return [list](QDialog& d) {
    ShowTabOf(d, "tsPreferences");
    for (const char* name : list) ClickOn(d, name);
  };
}
TDialogAct Protected(const char* box) {
  return [box](QDialog& d) {
    ProtectWithPassword(d);
    if (box) ClickOn(d, box);
  };
}
TCheck InfoIs(const char* key, const char* value) {
  return [key, value](const TOutput&, const TOutput& with) {
    EXPECT_EQ(with.Info(QLatin1String(key)), QLatin1String(value)) << with.info.toStdString();
  };
}
TCheck CatalogHas(const char* entry) {
  return [entry](const TOutput& without, const TOutput& with) {
    EXPECT_FALSE(Catalog(without, entry));
    EXPECT_TRUE(Catalog(with, entry)) << entry;
  };
}
// A permission of a protected document that the box, unticked, takes away.
TCheck Refused(const char* permission) {
  return [permission](const TOutput&, const TOutput& with) {
    EXPECT_EQ(Permission(with, QLatin1String(permission)), u"not allowed"_s) << with.encryption.toStdString();
  };
}

const TOptionRow kPdfOptionsRows[] = {
    {"PDF Options: Title", "PDF", {}, "TfrmPDF", TypeInfo("fldTitle", u"Options Title"_s), InfoIs("Title", "Options Title")},
    {"PDF Options: Subject", "PDF", {}, "TfrmPDF", TypeInfo("fldSubject", u"All about it"_s), InfoIs("Subject", "All about it")},
    {"PDF Options: Author", "PDF", {}, "TfrmPDF", TypeInfo("fldAuthor", u"Ann Author"_s), InfoIs("Author", "Ann Author")},
    {"PDF Options: Creator", "PDF", {}, "TfrmPDF", TypeInfo("fldCreator", u"Docs Team"_s), InfoIs("Creator", "Docs Team")},
    {"PDF Options: Keywords", "PDF", {}, "TfrmPDF", TypeInfo("fldKeywords", u"guide, help"_s), InfoIs("Keywords", "guide, help")},
    {"PDF Options: Compress", "PDF", {}, "TfrmPDF",
     [](QDialog& d) {
       ShowTabOf(d, "tsPreferences");
       EXPECT_FALSE(Widget<QCheckBox>(d, "xbxCompress")->isChecked()) << "the stored flag asks for no compression";
       ClickOn(d, "xbxCompress");
     },
     [](const TOutput& without, const TOutput& with) {
       EXPECT_FALSE(PagesCompressed(without));
       EXPECT_TRUE(PagesCompressed(with));
     }},
    // "Full screen" opens the pages alone, with neither outline nor thumbnails.
    {"PDF Options: Full screen", "PDF", {}, "TfrmPDF", PreferenceClicks({"cbxShowFullScreen"}),
     [](const TOutput& without, const TOutput& with) {
       EXPECT_TRUE(Catalog(without, "/PageMode /UseOutlines"));
       EXPECT_TRUE(Catalog(with, "/PageMode /UseNone")) << with.qdf.left(2000).toStdString();
       EXPECT_FALSE(Catalog(with, "/FullScreen"));
     }},
    // Printer adjustments move the edges of the rectangle every page is drawn
    // into by that many drawing units (96 to the inch, so 40 units are 30
    // points); both edges of a side by the same amount move the page unscaled.
    {"PDF Options: Printer adjustments left and right", "PDF", {}, "TfrmPDF",
     [](QDialog& d) {
       ShowTabOf(d, "tsPrinterAdjustments");
       TypeInto(d, "fldLeft", u"40"_s);
       TypeInto(d, "fldRight", u"40"_s);
     },
     [](const TOutput& without, const TOutput& with) {
       for (const QString& word : {u"Reference"_s, u"Contents"_s, u"Index"_s}) {
         const QRectF before = WordBox(without, word), after = WordBox(with, word);
         ASSERT_FALSE(before.isNull()) << word.toStdString();
         EXPECT_NEAR(after.left() - before.left(), 30, 2) << word.toStdString();
         EXPECT_NEAR(after.top(), before.top(), 1) << word.toStdString();
       }
     }},
    {"PDF Options: Printer adjustments top and bottom", "PDF", {}, "TfrmPDF",
     [](QDialog& d) {
       ShowTabOf(d, "tsPrinterAdjustments");
       TypeInto(d, "fldTop", u"40"_s);
       TypeInto(d, "fldBottom", u"40"_s);
     },
     [](const TOutput& without, const TOutput& with) {
       for (const QString& word : {u"Reference"_s, u"Contents"_s}) {
         const QRectF before = WordBox(without, word), after = WordBox(with, word);
         ASSERT_FALSE(before.isNull()) << word.toStdString();
         EXPECT_NEAR(after.top() - before.top(), 30, 2) << word.toStdString();
         EXPECT_NEAR(after.left(), before.left(), 1) << word.toStdString();
       }
     }},
    {"PDF Options: Display 2 pages", "PDF", {}, "TfrmPDF", PreferenceClicks({"cbxTwoPages"}),
     CatalogHas("/PageLayout /TwoColumnLeft")},
    {"PDF Options: Thumbnails", "PDF", {}, "TfrmPDF", PreferenceClicks({"cbxShowThumbnails"}), CatalogHas("/PageMode /UseThumbs")},
    {"PDF Options: Hide Toolbar", "PDF", {}, "TfrmPDF", PreferenceClicks({"xbxHideToolbar"}), CatalogHas("/HideToolbar true")},
    {"PDF Options: Hide Menubar", "PDF", {}, "TfrmPDF", PreferenceClicks({"xbxHideMenuBar"}), CatalogHas("/HideMenubar true")},
    {"PDF Options: Hide window controls", "PDF", {}, "TfrmPDF", PreferenceClicks({"xbxHideNav"}), CatalogHas("/HideWindowUI true")},
    {"PDF Options: Fit Window", "PDF", {}, "TfrmPDF", PreferenceClicks({"xbxFitWindow"}), CatalogHas("/FitWindow true")},
    {"PDF Options: Center Window", "PDF", {}, "TfrmPDF", PreferenceClicks({"xbxCenterWindow"}), CatalogHas("/CenterWindow true")},
    {"PDF Options: Add Bookmarks", "PDF", {}, "TfrmPDF", PreferenceClicks({"xbxAddBookmarks"}),
     [](const TOutput& without, const TOutput& with) {
       EXPECT_TRUE(without.qdf.contains("/Outlines"));
       EXPECT_FALSE(with.qdf.contains("/Title (Getting Started)"));
       EXPECT_TRUE(without.qdf.contains("/Title (Getting Started)"));
       // The contents page has a bookmark of its own, before the pages'.
       EXPECT_TRUE(without.qdf.contains("/Title (Contents)"));
       EXPECT_LT(without.qdf.indexOf("/Title (Contents)"), without.qdf.indexOf("/Title (Getting Started)"));
       EXPECT_FALSE(with.qdf.contains("/Title (Contents)"));
     }},
    {"PDF Options: Expand Bookmarks", "PDF", {}, "TfrmPDF", PreferenceClicks({"xbxExpandBookmarks"}),
     [](const TOutput& without, const TOutput& with) {
       // The heading's bookmark holds its two topics: open, then closed.
       EXPECT_TRUE(without.qdf.contains("/Count 2"));
       EXPECT_TRUE(with.qdf.contains("/Count -2"));
     }},
    {"PDF Options: fonts not embedded", "PDF", {}, "TfrmPDF",
     [](QDialog& d) {
       ShowTabOf(d, "tsFonts");
       auto* fonts = Widget<QListWidget>(d, "listFonts");
       ASSERT_NE(fonts, nullptr);
       // The family the body text is set in, as the font database names it.
       const QString family = QFontInfo(QFont(u"Arial"_s)).family();
       const QList<QListWidgetItem*> found = fonts->findItems(family, Qt::MatchExactly);
       ASSERT_FALSE(found.isEmpty()) << family.toStdString();
       fonts->scrollToItem(found.front());
       const QRect at = fonts->visualItemRect(found.front());
       QTest::mouseClick(fonts->viewport(), Qt::LeftButton, {}, at.center());
       ClickOn(d, "btnAddFont");
       EXPECT_EQ(Widget<QListWidget>(d, "listNonEmbed")->count(), 1);
     },
     [](const TOutput& without, const TOutput& with) {
       EXPECT_LT(with.Count("/FontFile2"), without.Count("/FontFile2"));
       EXPECT_TRUE(with.text.contains(u"Reference body."_s));
     }},
    {"PDF Options: Enable Protection", "PDF", {}, "TfrmPDF", Protected(nullptr),
     [](const TOutput& without, const TOutput& with) {
       EXPECT_TRUE(without.encryption.contains(u"File is not encrypted"_s)) << without.encryption.toStdString();
       EXPECT_TRUE(with.encryption.contains(u"R = 2"_s)) << "40-bit key by default: " << with.encryption.toStdString();
       EXPECT_TRUE(with.text.contains(u"Reference body."_s)) << "opens without a password";
     }},
    {"PDF Options: 128 bit key", "PDF", {}, "TfrmPDF", Protected("cbx128"),
     [](const TOutput&, const TOutput& with) {
       EXPECT_TRUE(with.encryption.contains(u"R = 3"_s)) << with.encryption.toStdString();
     }},
    {"PDF Options: Printing", "PDF", {}, "TfrmPDF", Protected("xbxPrinting"), Refused("print low resolution")},
    {"PDF Options: Modifying", "PDF", {}, "TfrmPDF", Protected("xbxModifying"), Refused("modify other")},
    {"PDF Options: Copying", "PDF", {}, "TfrmPDF", Protected("xbxCopying"), Refused("extract for any purpose")},
    {"PDF Options: Changing Annotations", "PDF", {}, "TfrmPDF", Protected("xbxAnnotations"), Refused("modify annotations")},
};
INSTANTIATE_TEST_SUITE_P(PdfOptions, DocumentOptionRows, ::testing::ValuesIn(kPdfOptionsRows));

// ---- The Documentation Options dialog ------------------------------------

TDialogAct Layout(std::function<void(QDialog&)> act) {
  return [act](QDialog& d) {
    ClickOn(d, "btnWinHelp");
    act(d);
  };
}
TDialogAct LayoutClicks(std::initializer_list<const char*> names) {
  std::vector<const char*> list(names);
  return Layout([list](QDialog& d) {
    for (const char* name : list) ClickOn(d, name);
  });
}
TDialogAct Section(const char* button, std::function<void(QDialog&)> act) {
  return [button, act](QDialog& d) {
    ClickOn(d, button);
    act(d);
  };
}
TCheck MorePages(int more) {
  return [more](const TOutput& without, const TOutput& with) { EXPECT_EQ(with.Pages(), without.Pages() + more); };
}
TCheck RtfHas(const char* word) {
  return [word](const TOutput& without, const TOutput& with) {
    EXPECT_FALSE(without.bytes.contains(word)) << word;
    EXPECT_TRUE(with.bytes.contains(word)) << word;
  };
}
TCheck TextAppears(const QString& text) {
  return [text](const TOutput& without, const TOutput& with) {
    EXPECT_FALSE(without.text.contains(text)) << text.toStdString();
    EXPECT_TRUE(with.text.contains(text)) << text.toStdString();
  };
}

const TOptionRow kDocOptionsRows[] = {
    {"Documentation Options: left margin", "Doc", kWord, "TfrmDoc",
     Layout([](QDialog& d) { TypeInto(d, "fldLeft", u"30"_s); }), RtfHas("\\margl1701")},
    {"Documentation Options: right margin", "Doc", kWord, "TfrmDoc",
     Layout([](QDialog& d) { TypeInto(d, "fldRight", u"30"_s); }), RtfHas("\\margr1701")},
    {"Documentation Options: top margin", "Doc", kWord, "TfrmDoc",
     Layout([](QDialog& d) { TypeInto(d, "fldTop", u"30"_s); }), RtfHas("\\margt1701")},
    {"Documentation Options: bottom margin", "Doc", kWord, "TfrmDoc",
     Layout([](QDialog& d) { TypeInto(d, "fldBottom", u"30"_s); }), RtfHas("\\margb1701")},
    {"Documentation Options: header distance", "Doc", kWord, "TfrmDoc",
     Layout([](QDialog& d) { TypeInto(d, "fldHeaderGap", u"15"_s); }), RtfHas("\\headery850")},
    {"Documentation Options: footer distance", "Doc", kWord, "TfrmDoc",
     Layout([](QDialog& d) { TypeInto(d, "fldFooterGap", u"15"_s); }), RtfHas("\\footery850")},
    {"Documentation Options: left margin (PDF)", "PDF", {}, "TfrmDoc",
     Layout([](QDialog& d) { TypeInto(d, "fldLeft", u"60"_s); }),
     [](const TOutput& without, const TOutput& with) {
       // The body text starts further right on the page.
       const auto leftmostInk = [](const TOutput& out) {
         const QImage page = RenderPage(out.copy, 72, QString(), PageOf(out, u"Reference body."_s));
         for (int x = 0; x < page.width(); ++x)
           for (int y = page.height() / 20; y < page.height() * 9 / 10; ++y)
             if (qGray(page.pixel(x, y)) < 160) return x;
         return -1;
       };
       // The margins lay the page out in millimetres, and as plain numbers of
       // drawing units (96 to the inch) they inset the rectangle the A4 page
       // is drawn into, scaled: 20 mm (right 20) and 60 mm at 72 pixels per inch.
       const auto inkAt = [](double leftMM, double rightMM) {
         const double width = 595.0 * 96 / 72, scale = (width - leftMM - rightMM) / width;
         return (leftMM + leftMM * 96 / 25.4 * scale) * 72 / 96;
       };
       EXPECT_NEAR(leftmostInk(without), inkAt(20, 20), 4);
       EXPECT_NEAR(leftmostInk(with), inkAt(60, 20), 4);
     }},
    {"Documentation Options: Front Cover", "PDF", {}, "TfrmDoc", LayoutClicks({"xbxIncludeCoverPage"}), MorePages(1)},
    {"Documentation Options: blank after Front Cover", "PDF", {}, "TfrmDoc",
     LayoutClicks({"xbxIncludeCoverPage", "xbxAddBlankAfterFP"}), MorePages(2)},
    {"Documentation Options: Foreword", "PDF", {}, "TfrmDoc", LayoutClicks({"xbxIncludeForeword"}), MorePages(1)},
    {"Documentation Options: blank after Foreword", "PDF", {}, "TfrmDoc",
     LayoutClicks({"xbxIncludeForeword", "xbxAddBlankAfterForeword"}), MorePages(2)},
    {"Documentation Options: Table of Contents", "PDF", {}, "TfrmDoc", LayoutClicks({"xbxIncludeTOC"}),
     [](const TOutput& without, const TOutput& with) {
       EXPECT_EQ(PageOf(without, u"Contents"_s), 1);
       EXPECT_EQ(PageOf(with, u"Contents"_s), 0);
       EXPECT_FALSE(with.text.contains(u"install"_s)) << "no index without contents";
     }},
    {"Documentation Options: blank after Contents", "PDF", {}, "TfrmDoc", LayoutClicks({"xbxAddBlankAfterTOC"}),
     MorePages(1)},
    {"Documentation Options: Appendix", "PDF", {}, "TfrmDoc", LayoutClicks({"xbxIncludeAppendix"}), MorePages(1)},
    {"Documentation Options: blank after Appendix", "PDF", {}, "TfrmDoc",
     LayoutClicks({"xbxIncludeAppendix", "xbxAddBlankAfterAppendix"}), MorePages(2)},
    {"Documentation Options: Index", "PDF", {}, "TfrmDoc", LayoutClicks({"xbxIncludeIndex"}),
     [](const TOutput& without, const TOutput& with) {
       EXPECT_GT(PageOf(without, u"install"_s), 0);
       EXPECT_EQ(PageOf(with, u"install"_s), 0);
       EXPECT_EQ(with.Pages(), without.Pages() - 1);
     }},
    {"Documentation Options: Back Cover", "PDF", {}, "TfrmDoc", LayoutClicks({"xbxIncludeBackCover"}), MorePages(1)},
    {"Documentation Options: blank after Index", "PDF", {}, "TfrmDoc",
     LayoutClicks({"xbxIncludeBackCover", "xbxAddBlankAfterIndex"}), MorePages(2)},
    {"Documentation Options: page size", "PDF", {}, "TfrmDoc",
     Layout([](QDialog& d) { ChooseEntry(d, "fldPageSize", u"Letter"_s); }),
     [](const TOutput& without, const TOutput& with) {
       EXPECT_TRUE(without.Info(u"Page size"_s).startsWith(u"595"_s)) << without.Info(u"Page size"_s).toStdString();
       EXPECT_TRUE(with.Info(u"Page size"_s).startsWith(u"612 x 792"_s)) << with.Info(u"Page size"_s).toStdString();
     }},
    {"Documentation Options: landscape", "PDF", {}, "TfrmDoc", LayoutClicks({"xbxLandscape"}),
     [](const TOutput&, const TOutput& with) {
       EXPECT_TRUE(with.Info(u"Page size"_s).startsWith(u"842"_s)) << with.Info(u"Page size"_s).toStdString();
     }},
    {"Documentation Options: contents title", "PDF", {}, "TfrmDoc",
     Section("btnTOC", [](QDialog& d) { TypeInto(d, "fldTocTitle", u"Table of Things"_s); }),
     TextAppears(u"Table of Things"_s)},
    {"Documentation Options: contents page numbers", "Doc", kWord, "TfrmDoc",
     Section("btnTOC", [](QDialog& d) { ClickOn(d, "xbxTocShowPageNumbers"); }),
     [](const TOutput& without, const TOutput& with) {
       EXPECT_GT(without.bytes.count("PAGEREF"), with.bytes.count("PAGEREF"));
     }},
    {"Documentation Options: index title", "PDF", {}, "TfrmDoc",
     Section("btnIndex", [](QDialog& d) { TypeInto(d, "fldKTitle", u"Keyword List"_s); }),
     TextAppears(u"Keyword List"_s)},
    {"Documentation Options: Include Page Numbers", "PDF", {}, "TfrmDoc",
     Section("btnHelpText",
             [](QDialog& d) {
               ShowTabOf(d, "tsHeader");
               ToggleGroup(d, "grpIncludePageNumbers");
             }),
     [](const TOutput& without, const TOutput& with) {
       EXPECT_TRUE(without.text.contains(u"Page 2"_s));
       EXPECT_FALSE(with.text.contains(u"Page 2"_s));
     }},
    {"Documentation Options: page number format", "PDF", {}, "TfrmDoc",
     Section("btnHelpText",
             [](QDialog& d) {
               ShowTabOf(d, "tsHeader");
               TypeInto(d, "fldPageNumberFormat", u"Sheet [PAGE_NO] of [PAGE_TOTAL]"_s);
             }),
     [](const TOutput&, const TOutput& with) { EXPECT_TRUE(with.text.contains(u"Sheet 2 of "_s)) << with.text.toStdString(); }},
    {"Documentation Options: page numbers in the header", "Doc", kWord, "TfrmDoc",
     Section("btnHelpText",
             [](QDialog& d) {
               ShowTabOf(d, "tsHeader");
               ClickOn(d, "cbxPNHeader");
             }),
     [](const TOutput&, const TOutput& with) { EXPECT_TRUE(Group(with, "{\\header").contains(u"PAGE"_s)); }},
    {"Documentation Options: page number bold", "Doc", kWord, "TfrmDoc",
     Section("btnHelpText",
             [](QDialog& d) {
               ShowTabOf(d, "tsHeader");
               ClickOn(d, "btnPNBold");
             }),
     [](const TOutput& without, const TOutput& with) {
       EXPECT_FALSE(Group(without, "{\\footer").contains(u"\\b "_s));
       EXPECT_TRUE(Group(with, "{\\footer").contains(u"\\b "_s)) << Group(with, "{\\footer").toStdString();
     }},
    {"Documentation Options: page number size", "Doc", kWord, "TfrmDoc",
     Section("btnHelpText",
             [](QDialog& d) {
               ShowTabOf(d, "tsHeader");
               TypeInto(d, "fldPNSize", u"16"_s);
             }),
     [](const TOutput& without, const TOutput& with) {
       EXPECT_TRUE(Group(without, "{\\footer").contains(u"\\fs18"_s));
       EXPECT_TRUE(Group(with, "{\\footer").contains(u"\\fs32"_s)) << Group(with, "{\\footer").toStdString();
     }},
    {"Documentation Options: page number italic and underlined", "Doc", kWord, "TfrmDoc",
     Section("btnHelpText",
             [](QDialog& d) {
               ShowTabOf(d, "tsHeader");
               ClickOn(d, "btnPNItalic");
               ClickOn(d, "btnPNUnderline");
             }),
     [](const TOutput& without, const TOutput& with) {
       EXPECT_FALSE(Group(without, "{\\footer").contains(u"\\i\\ul "_s));
       EXPECT_TRUE(Group(with, "{\\footer").contains(u"\\i\\ul "_s)) << Group(with, "{\\footer").toStdString();
     }},
    {"Documentation Options: page number alignment", "Doc", kWord, "TfrmDoc",
     Section("btnHelpText",
             [](QDialog& d) {
               ShowTabOf(d, "tsHeader");
               ClickOn(d, "btnPNAlignRight");
             }),
     [](const TOutput&, const TOutput& with) { EXPECT_TRUE(Group(with, "{\\footer").contains(u"\\qr"_s)); }},
    {"Documentation Options: header document", "PDF", {}, "TfrmDoc",
     Section("btnHelpText",
             [](QDialog& d) {
               ShowTabOf(d, "tsHeader");
               TypeDocument(d, "rvHeader", u"Company Header"_s);
             }),
     TextAppears(u"Company Header"_s)},
    {"Documentation Options: footer document", "PDF", {}, "TfrmDoc",
     Section("btnHelpText",
             [](QDialog& d) {
               ShowTabOf(d, "tsHeader");
               TypeDocument(d, "rvFooter", u"Company Footer"_s);
             }),
     TextAppears(u"Company Footer"_s)},
    {"Documentation Options: front cover document", "PDF", {}, "TfrmDoc",
     [](QDialog& d) {
       LayoutClicks({"xbxIncludeCoverPage"})(d);
       ClickOn(d, "btnFrontCover");
       TypeDocument(d, "rvFrontCover", u"Cover words"_s);
     },
     [](const TOutput&, const TOutput& with) { EXPECT_EQ(PageOf(with, u"Cover words"_s), 1); }},
    {"Documentation Options: foreword document", "PDF", {}, "TfrmDoc",
     [](QDialog& d) {
       LayoutClicks({"xbxIncludeForeword"})(d);
       ClickOn(d, "btnForeword");
       TypeDocument(d, "rvForeword", u"Foreword words"_s);
     },
     [](const TOutput&, const TOutput& with) { EXPECT_EQ(PageOf(with, u"Foreword words"_s), 1); }},
    {"Documentation Options: appendix document", "PDF", {}, "TfrmDoc",
     [](QDialog& d) {
       LayoutClicks({"xbxIncludeAppendix"})(d);
       ClickOn(d, "btnAppendix");
       TypeDocument(d, "rvAppendix", u"Appendix words"_s);
     },
     [](const TOutput&, const TOutput& with) {
       EXPECT_GT(PageOf(with, u"Appendix words"_s), PageOf(with, u"Closing body."_s));
     }},
    {"Documentation Options: back cover document", "PDF", {}, "TfrmDoc",
     [](QDialog& d) {
       LayoutClicks({"xbxIncludeBackCover"})(d);
       ClickOn(d, "btnBackCover");
       TypeDocument(d, "rvBackCover", u"Back cover words"_s);
     },
     [](const TOutput&, const TOutput& with) { EXPECT_EQ(PageOf(with, u"Back cover words"_s), with.Pages()); }},
};
INSTANTIATE_TEST_SUITE_P(DocOptions, DocumentOptionRows, ::testing::ValuesIn(kDocOptionsRows));

// ---- Page breaks and title lines -----------------------------------------

// The fixture's pages and a second heading with two topics, the second of
// them set not to start a new page (page property 31 as the page-properties
// panel stores it); the Reference page has a non-scrolling region in white
// text. Documentation Options use the non-scrolling region, as a new project does.
class DocumentLayoutRows : public DocumentOptionRows {
 protected:
  void SetUp() override {
    DocumentOptionRows::SetUp();
    if (HasFatalFailure()) return;
    struct Row { int id, parent, seq; const char* title; const char* body; };
    const Row rows[] = {{5, 0, 3, "More Help", nullptr}, {6, 5, 1, "Answers", "Answers body."},
                        {7, 5, 2, "Questions", "Questions body."}};
    for (const Row& r : rows) {
      module->db->Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                          {r.id, r.parent, r.seq, QLatin1String(r.title), r.body ? u"T"_s : u"H"_s,
                           QString::fromLatin1(r.title).remove(u' '), r.id});
      if (r.body) module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = ?"_s, {PageDocument(QLatin1String(r.body)), r.id});
    }
    TPropertyStore sameSheet;
    sameSheet.SetItem(PageProp::DocNoNewPage, u"Y"_s);
    module->db->Execute(u"UPDATE Topics SET Properties = ? WHERE ID = 7"_s, {sameSheet.ToStoredBytes()});
    rv::TRichViewEdit banner;
    rv::TFontInfo white;
    white.Color = rv::clWhite;
    white.Size = 12;
    banner.RVData()->AddNL(u"Banner of the reference page"_s, banner.Style()->AddTextStyle(white), 0);
    module->db->Execute(u"UPDATE Topics SET RVNonscroll = ? WHERE ID = 3"_s, {StoredDocument(banner)});
    ASSERT_TRUE(module->dsDoc->FieldByName(u"UseExistingNonscroll"_s).AsBoolean());
  }
};

TEST_P(DocumentLayoutRows, TheDocumentShowsTheOption) { CompileWithoutAndWith(); }

// The text of each sheet: the PDF's pages; Word RTF as LibreOffice lays it
// out; the printout's paragraphs, split where a paragraph starts a new page.
QStringList Sheets(const TOutput& out) {
  if (out.file.endsWith(u".pdf"_s)) return out.text.split(u'\f');
  if (out.file.endsWith(u".rtf"_s)) {
    QTemporaryDir dir;
    const QString pdf = LibreOfficePdf(out.copy, dir);
    if (pdf.isEmpty()) return {};
    return PdfText(pdf).split(u'\f');
  }
  rv::TRichViewEdit printout;
  EXPECT_TRUE(printout.LoadRVF(out.copy));
  QStringList sheets{QString()};
  rv::TCustomRVData& data = *printout.RVData();
  for (int i = 0; i < data.ItemCount(); ++i) {
    if (i > 0 && data.GetItem(i)->PageBreakBefore) sheets << QString();
    sheets.back() += data.GetItemText(i) + u'\n';
  }
  return sheets;
}

// The last sheet a text is on, from 1 (the pages come after the contents
// that name them); 0 when on none.
int LastSheetOf(const QStringList& sheets, const QString& text) {
  for (int i = int(sheets.size()) - 1; i >= 0; --i)
    if (sheets[i].contains(text)) return i + 1;
  return 0;
}

// Texts of the pages in contents order, by page.
const char* const kPageTexts[] = {"Getting Started", "Pictures:", "Reference body.", "Closing body.",
                                  "More Help", "Answers body.", "Questions body."};

// With the change, each page's text is on the sheet its number says, counted
// from the first page's; without it every page is on the first page's sheet.
TCheck SheetsAre(std::vector<int> sheetOfPage) {
  return [sheetOfPage](const TOutput& without, const TOutput& with) {
    const QStringList before = Sheets(without), after = Sheets(with);
    if (after.isEmpty()) GTEST_SKIP() << "LibreOffice is not installed";
    const int start = LastSheetOf(before, u"Getting Started"_s), first = LastSheetOf(after, u"Getting Started"_s);
    ASSERT_GT(start, 0);
    ASSERT_GT(first, 0);
    for (size_t i = 0; i < sheetOfPage.size(); ++i) {
      const QString text = QLatin1String(kPageTexts[i]);
      EXPECT_EQ(LastSheetOf(before, text), start) << text.toStdString() << ": no page breaks before the change";
      EXPECT_EQ(LastSheetOf(after, text) - first, sheetOfPage[i]) << text.toStdString() << "\n"
                                                                 << after.join(u"\n-----\n"_s).toStdString();
    }
  };
}
// Headings only: the second heading starts a sheet, its topics follow it.
const std::vector<int> kHeadingSheets = {0, 0, 0, 0, 1, 1, 1};
// Topics only: the first topic after a heading stays with it, the heading
// after a topic does not break, the page that asks not to start a sheet does not.
const std::vector<int> kTopicSheets = {0, 0, 1, 2, 2, 2, 2};
// Topics, and the first topic after a heading too.
const std::vector<int> kFirstTopicSheets = {0, 1, 2, 3, 3, 4, 4};

// A word's boxes in the PDF (points, from the top left of its page), from pdftotext -bbox.
struct TWordBox {
  int page;
  QRectF box;
};
std::vector<TWordBox> WordBoxes(const TOutput& out, const QString& word) {
  const QString html = QString::fromUtf8(RunTool(u"pdftotext"_s, {u"-bbox"_s, out.copy, u"-"_s}).out);
  std::vector<TWordBox> boxes;
  int page = 0;
  const QRegularExpression tag(u"<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"_s);
  for (auto it = tag.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(0).startsWith(u"<page"_s)) {
      ++page;
      continue;
    }
    if (m.captured(5) != word) continue;
    boxes.push_back({page, QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                  QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
  }
  return boxes;
}
// The word's tallest box: a title's, where the word is also in smaller text.
TWordBox TallestBox(const TOutput& out, const QString& word) {
  TWordBox tallest{0, QRectF()};
  for (const TWordBox& b : WordBoxes(out, word))
    if (b.box.height() > tallest.box.height()) tallest = b;
  EXPECT_GT(tallest.page, 0) << word.toStdString() << " is not in the PDF";
  return tallest;
}

// Pixels inside a box of a page (72 per inch) that are red, or dark.
int PixelsIn(const TOutput& out, const TWordBox& word, bool red) {
  const QImage page = RenderPage(out.copy, 72, QString(), word.page);
  int count = 0;
  const QRect area = word.box.toAlignedRect().intersected(page.rect());
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = page.pixel(x, y);
      if (red ? qRed(p) > 150 && qGreen(p) < 90 && qBlue(p) < 90 : qGray(p) < 110) ++count;
    }
  return count;
}

// Horizontal lines across most of the print area (50 mm and more at 72 per
// inch) on the page of a text: each run of rows holding one counts once.
int LongLines(const TOutput& out, const QString& onPageOf) {
  const QImage page = RenderPage(out.copy, 72, QString(), LastSheetOf(out.text.split(u'\f'), onPageOf));
  int lines = 0;
  bool inLine = false;
  for (int y = 0; y < page.height(); ++y) {
    int run = 0, longest = 0;
    for (int x = 0; x < page.width(); ++x) {
      run = qGray(page.pixel(x, y)) < 200 ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    const bool line = longest > 142;
    if (line && !inLine) ++lines;
    inLine = line;
  }
  return lines;
}

TDialogAct HelpTextTitles(std::function<void(QDialog&)> act) {
  return Section("btnHelpText", [act](QDialog& d) {
    ShowTabOf(d, "tsHeadngTopicTitles");
    // The title settings apply when the pages' own title lines are printed.
    ClickOn(d, "cbxUseTitle");
    act(d);
  });
}

const TOptionRow kLayoutRows[] = {
    {"Compile dialog: Topics start on new page (PDF)", "PDF", {}, "",
     Clicks({"btnDoc", "xbxAddPageBreakAfterTopic", "btnPDF"}), SheetsAre(kTopicSheets)},
    {"Compile dialog: Headings start on new page (PDF)", "PDF", {}, "",
     Clicks({"btnDoc", "xbxAddPageBreakAfterHeading", "btnPDF"}), SheetsAre(kHeadingSheets)},
    {"Compile dialog: First Topic after Heading starts on new page (PDF)", "PDF", {}, "",
     Clicks({"btnDoc", "xbxAddPageBreakAfterTopic", "xbxFirstTopicAfterHeadingStartsNewPage", "btnPDF"}),
     SheetsAre(kFirstTopicSheets)},
    {"Compile dialog: Topics start on new page (Word RTF)", "Doc", kWord, "", Clicks({"xbxAddPageBreakAfterTopic"}),
     SheetsAre(kTopicSheets)},
    {"Compile dialog: Headings and first topics start on new pages (printout)", "Doc", {}, "",
     Clicks({"xbxAddPageBreakAfterHeading", "xbxAddPageBreakAfterTopic", "xbxFirstTopicAfterHeadingStartsNewPage"}),
     SheetsAre({0, 1, 2, 3, 4, 5, 5})},
    {"Documentation Options: topics start on new page", "PDF", {}, "TfrmDoc",
     HelpTextTitles([](QDialog& d) { ClickOn(d, "xbxAddPageBreakAfterTopic"); }), SheetsAre(kTopicSheets)},
    {"Documentation Options: headings start on new page", "PDF", {}, "TfrmDoc",
     HelpTextTitles([](QDialog& d) { ClickOn(d, "xbxAddPageBreakAfterHeading"); }), SheetsAre(kHeadingSheets)},
    {"Documentation Options: topic title 28 pt", "PDF", {}, "TfrmDoc",
     HelpTextTitles([](QDialog& d) { ChooseEntry(d, "fldHTTSize", u"28"_s); }),
     [](const TOutput& without, const TOutput& with) {
       const double before = TallestBox(without, u"Last"_s).box.height(), after = TallestBox(with, u"Last"_s).box.height();
       EXPECT_NEAR(after / before, 2.0, 0.25) << before << " -> " << after;
       // The heading keeps its own size.
       EXPECT_NEAR(TallestBox(with, u"More"_s).box.height(), TallestBox(without, u"More"_s).box.height(), 0.5);
     }},
    {"Documentation Options: topic title colour, italic, right-aligned", "PDF", {}, "TfrmDoc",
     HelpTextTitles([](QDialog& d) {
       ChooseEntry(d, "cobHTTColor", u"Red"_s);
       ClickOn(d, "btnHTTItalic");
       ClickOn(d, "btnHTTAlignRight");
     }),
     [](const TOutput& without, const TOutput& with) {
       const TWordBox before = TallestBox(without, u"Words"_s), after = TallestBox(with, u"Words"_s);
       EXPECT_EQ(PixelsIn(without, before, true), 0);
       EXPECT_GT(PixelsIn(with, after, true), 20) << "a red title";
       // The print area's edges move with the printer adjustments (PDF
       // Options): left-aligned starts near the left edge, right-aligned
       // ends near the right one.
       EXPECT_LT(before.box.left(), 110) << "left-aligned before";
       EXPECT_GT(after.box.right(), 500) << "ends at the right margin";
       EXPECT_GT(after.box.left() - before.box.left(), 200) << "moved to the right";
       EXPECT_FALSE(RunTool(u"pdffonts"_s, {without.copy}).out.contains("Bold Italic"));
       EXPECT_TRUE(RunTool(u"pdffonts"_s, {with.copy}).out.contains("Bold Italic"));
     }},
    {"Documentation Options: topic title font and underline", "PDF", {}, "TfrmDoc",
     HelpTextTitles([](QDialog& d) {
       // The font box takes a typed name, as a person picks a font from a long list.
       auto* font = Widget<QComboBox>(d, "fldHTTFont");
       ASSERT_TRUE(font && font->isEditable() && font->isVisible());
       font->lineEdit()->setFocus();
       QTest::keyClick(font->lineEdit(), Qt::Key_A, Qt::ControlModifier);
       QTest::keyClicks(font->lineEdit(), u"DejaVu Serif"_s);
       QTest::keyClick(font->lineEdit(), Qt::Key_Tab);
       Settle();
       EXPECT_EQ(font->currentText(), u"DejaVu Serif"_s);
       ClickOn(d, "btnHTTUnderline");
     }),
     [](const TOutput& without, const TOutput& with) {
       EXPECT_FALSE(RunTool(u"pdffonts"_s, {without.copy}).out.contains("DejaVu Serif"));
       EXPECT_TRUE(RunTool(u"pdffonts"_s, {with.copy}).out.contains("DejaVu Serif Bold"));
       // The underline: a dark row across the title word, under its letters.
       const auto underlined = [](const TOutput& out) {
         const TWordBox word = TallestBox(out, u"Words"_s);
         const QImage page = RenderPage(out.copy, 72, QString(), word.page);
         const QRect area = word.box.toAlignedRect().adjusted(0, 0, 0, 3).intersected(page.rect());
         for (int y = area.top() + area.height() / 2; y <= area.bottom(); ++y) {
           int dark = 0;
           for (int x = area.left(); x <= area.right(); ++x) dark += qGray(page.pixel(x, y)) < 140;
           if (dark > area.width() * 9 / 10) return true;
         }
         return false;
       };
       EXPECT_FALSE(underlined(without));
       EXPECT_TRUE(underlined(with));
     }},
    {"Documentation Options: topic title 28 pt (printout)", "Doc", {}, "TfrmDoc",
     HelpTextTitles([](QDialog& d) { ChooseEntry(d, "fldHTTSize", u"28"_s); }),
     [](const TOutput& without, const TOutput& with) {
       const auto titleSize = [](const TOutput& out) {
         rv::TRichViewEdit printout;
         EXPECT_TRUE(printout.LoadRVF(out.copy));
         const rv::TCustomRVData& data = *printout.RVData();
         for (int i = data.ItemCount() - 1; i >= 0; --i)
           if (data.GetItemText(i) == u"Last Words"_s) return printout.Style()->TextStyles[data.GetItemStyle(i)].Size;
         return 0;
       };
       EXPECT_EQ(titleSize(without), 14);
       EXPECT_EQ(titleSize(with), 28);
     }},
    {"Documentation Options: heading title 36 pt, centred, not bold", "PDF", {}, "TfrmDoc",
     HelpTextTitles([](QDialog& d) {
       ChooseEntry(d, "fldHTHSize", u"36"_s);
       ClickOn(d, "btnHTHAlignCenter");
       ClickOn(d, "btnHTHBold");
     }),
     [](const TOutput& without, const TOutput& with) {
       const TWordBox before = TallestBox(without, u"More"_s), after = TallestBox(with, u"More"_s);
       EXPECT_NEAR(after.box.height() / before.box.height(), 36.0 / 16, 0.3);
       const TWordBox help = TallestBox(with, u"Help"_s);
       EXPECT_NEAR((after.box.left() + help.box.right()) / 2, 595.0 / 2, 8) << "centred between the margins";
       EXPECT_LT(before.box.left(), 100);
     }},
    {"Documentation Options: horizontal lines under heading and topic titles", "PDF", {}, "TfrmDoc",
     HelpTextTitles([](QDialog& d) {
       ClickOn(d, "xbxHTHAddLine");
       ClickOn(d, "xbxHTTAddLine");
     }),
     [](const TOutput& without, const TOutput& with) {
       // The pages run on one sheet: a line under each of its seven titles.
       EXPECT_EQ(LongLines(with, u"Closing body."_s), LongLines(without, u"Closing body."_s) + 7);
     }},
    {"Documentation Options: Don't add headings", "PDF", {}, "TfrmDoc",
     HelpTextTitles([](QDialog& d) { ClickOn(d, "xbxDoNotAddHeadings"); }),
     [](const TOutput& without, const TOutput& with) {
       // The contents still names the heading; the page no longer does.
       EXPECT_EQ(without.text.count(u"More Help"_s), 2);
       EXPECT_EQ(with.text.count(u"More Help"_s), 1);
       EXPECT_TRUE(with.text.contains(u"Answers body."_s));
     }},
    {"Documentation Options: the page's non-scrolling region as its title", "PDF", {}, "TfrmDoc",
     Section("btnHelpText",
             [](QDialog& d) {
               ShowTabOf(d, "tsHeadngTopicTitles");
               ClickOn(d, "cbxUseTitle");
             }),
     [](const TOutput& without, const TOutput& with) {
       // Used: the region stands for the title, its white text printed in the title colour (black).
       EXPECT_TRUE(without.text.contains(u"Banner of the reference page"_s));
       EXPECT_GT(PixelsIn(without, TallestBox(without, u"Banner"_s), false), 20) << "white text prints dark";
       EXPECT_EQ(without.text.count(u"Reference"_s), with.text.count(u"Reference"_s) - 1) << "no title line";
       // Pages without a region keep their title line.
       EXPECT_EQ(without.text.count(u"Last Words"_s), 2);
       EXPECT_FALSE(with.text.contains(u"Banner of the reference page"_s));
     }},
    {"Documentation Options: blank lines after heading and topic titles", "PDF", {}, "TfrmDoc",
     Layout([](QDialog& d) {
       TypeInto(d, "fldLinesAfterTopics", u"6"_s);
       TypeInto(d, "fldLinesAfterHeadings", u"4"_s);
     }),
     [](const TOutput& without, const TOutput& with) {
       const auto gap = [](const TOutput& out, const QString& title, const QString& next) {
         return TallestBox(out, next).box.top() - TallestBox(out, title).box.bottom();
       };
       // Five more empty lines of the 10 pt text after a topic's title, three after a heading's.
       const double topic = gap(with, u"Last"_s, u"Closing"_s) - gap(without, u"Last"_s, u"Closing"_s);
       EXPECT_GT(topic, 5 * 10.0);
       EXPECT_LT(topic, 5 * 14.0);
       const double heading = gap(with, u"More"_s, u"Answers"_s) - gap(without, u"More"_s, u"Answers"_s);
       EXPECT_GT(heading, 3 * 10.0);
       EXPECT_LT(heading, 3 * 14.0);
     }},
    {"Documentation Options: text and line after the help text", "PDF", {}, "TfrmDoc",
     Layout([](QDialog& d) {
       TypeInto(d, "fldTextAfterHelpText", u"END OF PAGE MARKER"_s);
       ClickOn(d, "btnAHTCenter");
       ClickOn(d, "xbxAddHLineAHT");
     }),
     [](const TOutput& without, const TOutput& with) {
       EXPECT_FALSE(without.text.contains(u"END OF PAGE MARKER"_s));
       // After each page with text of its own: five topics (the headings print their titles only).
       EXPECT_EQ(with.text.count(u"END OF PAGE MARKER"_s), 5) << with.text.toStdString();
       const std::vector<TWordBox> ends = WordBoxes(with, u"END"_s), markers = WordBoxes(with, u"MARKER"_s);
       ASSERT_FALSE(ends.empty());
       ASSERT_FALSE(markers.empty());
       EXPECT_NEAR((ends[0].box.left() + markers[0].box.right()) / 2, 595.0 / 2, 8) << "centred";
       EXPECT_EQ(LongLines(with, u"Closing body."_s), LongLines(without, u"Closing body."_s) + 5);
     }},
    {"Documentation Options: text after the help text (Word RTF)", "Doc", kWord, "TfrmDoc",
     Layout([](QDialog& d) { TypeInto(d, "fldTextAfterHelpText", u"END OF PAGE MARKER"_s); }),
     [](const TOutput&, const TOutput& with) {
       const QStringList sheets = Sheets(with);
       if (sheets.isEmpty()) GTEST_SKIP() << "LibreOffice is not installed";
       EXPECT_EQ(sheets.join(u'\n').count(u"END OF PAGE MARKER"_s), 5) << sheets.join(u"\n-----\n"_s).toStdString();
     }},
    {"Documentation Options: topic title 28 pt (Word RTF)", "Doc", kWord, "TfrmDoc",
     HelpTextTitles([](QDialog& d) { ChooseEntry(d, "fldHTTSize", u"28"_s); }), RtfHas("\\fs56")},
};
INSTANTIATE_TEST_SUITE_P(Layout, DocumentLayoutRows, ::testing::ValuesIn(kLayoutRows));

// A compile settings file's page-break keys go before what the project
// stores; without them the stored boxes ("Yes"/"No", as the dialogs store
// them) decide.
TEST_F(DocumentCompile, TheSettingsFilesPageBreakKeysDecideWherePagesStart) {
  const struct {
    const char* stored;  // properties 41 and 42
    const char* keys;    // the [RTF Options] lines
    int introSheet, referenceSheet;  // counted from the heading's sheet
  } cases[] = {
      {"Yes", "", 0, 1},
      {"Yes", "HeadingsStartOnNewPage=N\r\nTopicsStartOnNewPage=N\r\n", 0, 0},
      {"No", "", 0, 0},
      {"No", "TopicsStartOnNewPage=Y\r\n", 0, 1},
      {"No", "TopicsStartOnNewPage=Y\r\nFirstTopicAfterHeadingStartsOnNewPage=Y\r\n", 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " / " + c.keys);
    module->SetProjectProperty(ProjectProp::DocHeadingsNewPage, QLatin1String(c.stored));
    module->SetProjectProperty(ProjectProp::DocTopicsNewPage, QLatin1String(c.stored));
    const QString settings = tmp.filePath(u"run.ini"_s);
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray("[Compile Options]\r\nFormatToCompileTo=PDF\r\nCloseAfterCompile=Y\r\n[RTF Options]\r\n") + c.keys);
    file.close();
    QFile::remove(plIni.DirPDF + u"/Guide.pdf"_s);
    dialogs->ExpectForm(u"TfrmCompile"_s, [](QDialog& d) {
      static_cast<TfrmCompile&>(d).timerCheckCompileAgainTimer();
      return d.result();
    });
    quint8 compileAgain = 0;
    ASSERT_EQ(RunCompileSettingsFile(*module, outputs, settings, nullptr, compileAgain).compiled, 1);
    const QStringList sheets = PdfText(plIni.DirPDF + u"/Guide.pdf"_s).split(u'\f');
    const int heading = LastSheetOf(sheets, u"Getting Started"_s);
    ASSERT_GT(heading, 0);
    EXPECT_EQ(LastSheetOf(sheets, u"Pictures:"_s) - heading, c.introSheet);
    EXPECT_EQ(LastSheetOf(sheets, u"Reference body."_s) - heading, c.referenceSheet);
  }
}




// ---- Options with checks of their own ------------------------------------

// A PDF file name that names a drive or a folder is refused with the reason,
// the name field focused for correcting it, the dialog open and no file
// written, neither under the name as typed nor under its last part; an empty
// name is refused the same way.
TEST_F(DocumentCompile, APdfFileNameThatIsAPathIsRefusedWithItsReason) {
  const struct {
    const char* typed;
    const char* textKey;
  } cases[] = {
      {"C:Handbook", "IDS_PDF_FILE_NAME_IS_PATH"},
      {"manuals/Handbook", "IDS_PDF_FILE_NAME_IS_PATH"},
      {"..\\Handbook", "IDS_PDF_FILE_NAME_IS_PATH"},
      {"", "IDS_PDF_FILE_NAME_EMPTY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    dialogs->Expect(TDialogKind::MessageBox, QLatin1String(c.textKey), Ok());
    TfrmCompile form(*module, outputs);
    form.SelectOutput(u"PDF"_s);
    bool stayedOpen = false, focused = false;
    dialogs->ExpectForm(u"TfrmCompile"_s, [&](QDialog& d) {
      d.show();
      Settle();
      TypeInto(d, "fldPDFFilename", QString::fromLatin1(c.typed));
      ClickOn(d, "btnOK");
      stayedOpen = d.result() == 0 && d.isVisible();
      focused = d.focusWidget() == Widget<QLineEdit>(d, "fldPDFFilename");
      return int(mrCancel);
    });
    ExecModal(form, u"TfrmCompile"_s);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(focused) << "the name field has the focus";
    EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
    EXPECT_TRUE(QDir(plIni.DirPDF).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty())
        << QDir(plIni.DirPDF).entryList().join(u' ').toStdString();
  }
  // A compile settings file's name is refused as well, with the reason in the
  // compile's result instead of a file under another name.
  TCompileSession session(*module, outputs);
  session.Controls.SetText(u"fldPDFFilename"_s, u"C:Handbook"_s);
  const TCompileResult result = session.Compile(u"pdf"_s);
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.message.contains(u"full path"_s)) << result.message.toStdString();
  EXPECT_FALSE(QFileInfo::exists(plIni.DirPDF + u"/Handbook.pdf"_s));
}

// "Reduce image width by" of PDF Options: a picture wider than the page less
// its margins and the reduction shrinks to that width, keeping its shape.
TEST_F(DocumentCompile, AWidePictureKeepsNarrowerByTheImageReductionOfPdfOptions) {
  {
    rv::TRichViewEdit editor;
    rv::TCustomRVData& d = *editor.RVData();
    d.AddNL(u"Closing body."_s, 0, 0);
    d.AddPicture(u"wide.png"_s, rv::TRVGraphic::FromImage(Filled(600, 60, qRgb(0, 0, 255)), u"TPNGObject"_s), 0,
                 rv::rvvaBaseline);
    static_cast<rv::TRVGraphicItemInfo*>(d.GetItem(d.ItemCount() - 1))->ImageFileName = u"wide.png"_s;
    module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 4"_s, {StoredDocument(editor)});
  }
  // The picture's width and height on its page, in pixels at 72 per inch.
  const auto drawn = [](const TOutput& out) {
    const QImage page = RenderPage(out.copy, 72, QString(), PageOf(out, u"Closing body."_s));
    // The picture is a solid blue band: rows with a long run of blue, not
    // the underlined links on the same page.
    int left = page.width(), right = -1, top = page.height(), bottom = -1;
    for (int y = 0; y < page.height(); ++y) {
      int runStart = -1;
      for (int x = 0; x <= page.width(); ++x) {
        const QRgb p = x < page.width() ? page.pixel(x, y) : 0;
        const bool blue = x < page.width() && qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60;
        if (blue && runStart < 0) runStart = x;
        if (!blue && runStart >= 0) {
          if (x - runStart >= 100)
            left = std::min(left, runStart), right = std::max(right, x - 1), top = std::min(top, y), bottom = std::max(bottom, y);
          runStart = -1;
        }
      }
    }
    return right < 0 ? QSize() : QSize(right - left + 1, bottom - top + 1);
  };
  const TOutput without = CompileThroughDialog("PDF", nullptr, nullptr);
  dialogs->ExpectForm(u"TfrmPDF"_s, [](QDialog& d) {
    d.show();
    Settle();
    ShowTabOf(d, "tsPrinterAdjustments");
    EXPECT_EQ(Widget<QSpinBox>(d, "fldReduceImagesBy")->value(), 100);
    TypeInto(d, "fldReduceImagesBy", u"300"_s);
    ClickOn(d, "btnOK");
    return int(mrNone);
  });
  ASSERT_TRUE(ShowPdfOptions(*module));
  const TOutput with = CompileThroughDialog("PDF", nullptr, nullptr);
  const QSize before = drawn(without), after = drawn(with);
  ASSERT_TRUE(before.isValid() && after.isValid()) << "the blue picture is on the page";
  // 600 pixels fit the A4 page less 20 + 20 and 100; less 300 leaves 453.
  EXPECT_NEAR(double(after.width()) / before.width(), 453.0 / 600.0, 0.03) << before.width() << " " << after.width();
  EXPECT_NEAR(double(after.width()) / after.height(), 10.0, 1.0) << "its shape is kept";
}

// An internet address typed as plain text in a page becomes a link of its
// own where links are wanted ("Use Links in PDF"), and stays text without.
TEST_F(DocumentCompile, AnAddressTypedInAPageIsALinkOnlyWhereLinksAreWanted) {
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 4"_s,
                      {PageDocument(u"Closing body, see http://example.com/typed for more."_s)});
  const TOutput with = CompileThroughDialog("PDF", nullptr, nullptr);
  const TOutput without = CompileThroughDialog("PDF", nullptr, Clicks({"xbxPDFLinks"}));
  EXPECT_TRUE(with.qdf.contains("(http://example.com/typed)")) << "a link to the typed address";
  EXPECT_FALSE(without.qdf.contains("(http://example.com/typed)"));
  EXPECT_TRUE(without.text.contains(u"http://example.com/typed"_s));
}

// The Word document's contents and index show their page numbers only once
// the word processor updates its fields: the compile says so after it
// finished, until the author ticks the box that silences it.
TEST_F(DocumentCompile, TheWordDocumentTellsHowItsPageNumbersAreFilledInUntilSilenced) {
  QStringList told;
  dialogs->ExpectForm(u"TfrmCheckBoxQuestion"_s, [&told](QDialog& d) {
    for (const QLabel* label : d.findChildren<QLabel*>()) told << label->text();
    ClickOn(d, "xbxDontAskAgain");
    ClickOn(d, "btnOK");
    return d.result();
  });
  const size_t before = dialogs->Shown().size();
  const TOutput first = CompileThroughDialog("Doc", Clicks({"cbxDocRtf"}), nullptr);
  EXPECT_TRUE(first.file.endsWith(u".rtf"_s));
  EXPECT_TRUE(told.join(u' ').contains(u"F9"_s)) << told.join(u' ').toStdString();
  // After the compile's own message.
  QStringList order;
  for (size_t i = before; i < dialogs->Shown().size(); ++i) {
    const auto& r = dialogs->Shown()[i].request;
    order << (r.textKey.isEmpty() ? r.formName : r.textKey);
  }
  EXPECT_LT(order.indexOf(u"IDS_COMPILE_FINISHED"_s), order.indexOf(u"RtfUpdatePageNumbers"_s)) << order.join(u' ').toStdString();
  // Silenced: the next compile says nothing more than that it finished.
  const size_t second = dialogs->Shown().size();
  CompileThroughDialog("Doc", Clicks({"cbxDocRtf"}), nullptr);
  for (size_t i = second; i < dialogs->Shown().size(); ++i)
    EXPECT_NE(dialogs->Shown()[i].request.formName, u"TfrmCheckBoxQuestion"_s);
  EXPECT_TRUE(dialogs->AllConsumed());
  // A printout has page numbers of its own and nothing to tell.
  const size_t third = dialogs->Shown().size();
  CompileThroughDialog("Doc", nullptr, nullptr);
  for (size_t i = third; i < dialogs->Shown().size(); ++i)
    EXPECT_NE(dialogs->Shown()[i].request.formName, u"TfrmCheckBoxQuestion"_s);
  IniWriteBool(plIni.IniFile, u"CheckBoxQuestions"_s, u"RtfUpdatePageNumbers"_s, false);
}

// A compile settings file's "Compress" key says what the file gets, as the
// compile dialog's box does: "Y" compresses the pages, anything else not,
// whatever the project stored before.
TEST_F(DocumentCompile, TheCompressKeyOfACompileSettingsFileSaysWhatTheFileGets) {
  const struct {
    const char* value;
    bool compressed;
  } cases[] = {{"Y", true}, {"N", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const QString settings = tmp.filePath(u"run.ini"_s);
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[Compile Options]\r\nFormatToCompileTo=PDF\r\nCloseAfterCompile=Y\r\n[PDF Options]\r\nCompress=" +
               QByteArray(c.value) + "\r\n");
    file.close();
    dialogs->ExpectForm(u"TfrmCompile"_s, [](QDialog& d) {
      static_cast<TfrmCompile&>(d).timerCheckCompileAgainTimer();  // the timer presses OK by itself
      return d.result();
    });
    quint8 compileAgain = 0;
    ASSERT_EQ(RunCompileSettingsFile(*module, outputs, settings, nullptr, compileAgain).compiled, 1);
    TOutput out;
    QFile pdf(plIni.DirPDF + u"/Guide.pdf"_s);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    out.bytes = pdf.readAll();
    EXPECT_EQ(PagesCompressed(out), c.compressed);
  }
}

}  // namespace
}  // namespace zeruzi::test
