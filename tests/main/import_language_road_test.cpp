// import_language_road_test.cpp
//
// Help sources written in other languages, imported through the real
// wizards of the real main window as an author does it (File > Import, the
// wizard's visible fields and buttons): a Japanese HTML Help project and the
// .chm chmcmd makes of it, and HTML files in Russian, Greek, Chinese and
// Arabic. The new project speaks the source's language, its pages, titles,
// contents and keywords read as written, the text sits in Unicode text
// styles, and the help the real program compiles from the imported Japanese
// project, read back with chmlib, carries the Japanese text.
#include "common/demo_window_test.h"

#include "app/charsets.h"
#include "import/htmlfiles/tq_import_html_files.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvstyle.h"
#include "platform/ui/scripted_responder.h"
#include "store/property_indexes.h"
#include "settings/tq_newproject.h"
#include "store/tq_dm.h"
#include "store/tq_project.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

#include <chm_lib.h>

#include <gtest/gtest.h>

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// Text in a charset, encoded by Python's own codecs.
QByteArray Encoded(const QString& text, const char* charset) {
  QProcess python;
  python.start(u"python3"_s, {u"-c"_s, u"import sys; sys.stdout.buffer.write(sys.stdin.buffer.read().decode('utf-8')"
                                      u".encode(sys.argv[1]))"_s,
                             QString::fromLatin1(charset)});
  python.write(text.toUtf8());
  python.closeWriteChannel();
  EXPECT_TRUE(python.waitForFinished(30000));
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  return python.readAllStandardOutput();
}

// Bytes read as a browser reads them: in charset, character references
// resolved, by Python's codecs and HTML module.
QString Decoded(const QByteArray& bytes, const QString& charset) {
  QProcess python;
  python.start(u"python3"_s, {u"-c"_s, u"import sys, html; sys.stdout.buffer.write(html.unescape(sys.stdin.buffer.read()"
                                      u".decode(sys.argv[1], 'replace')).encode('utf-8'))"_s,
                             charset});
  python.write(bytes);
  python.closeWriteChannel();
  EXPECT_TRUE(python.waitForFinished(30000));
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  return QString::fromUtf8(python.readAllStandardOutput());
}

void Write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// One member of a compiled file, read by chmlib; empty when it is not there.
QByteArray ChmMember(const QString& chmPath, const QString& member) {
  QByteArray data;
  chmFile* chm = chm_open(QFile::encodeName(chmPath).constData());
  if (!chm) return data;
  chmUnitInfo unit;
  const QByteArray inside = (u'/' + member).toUtf8();
  if (chm_resolve_object(chm, inside.constData(), &unit) == CHM_RESOLVE_SUCCESS) {
    data.resize(qsizetype(unit.length));
    const LONGINT64 read = chm_retrieve_object(chm, &unit, reinterpret_cast<unsigned char*>(data.data()), 0,
                                               LONGINT64(unit.length));
    data.resize(qsizetype(std::max<LONGINT64>(read, 0)));
  }
  chm_close(chm);
  return data;
}

QStringList ChmPaths(const QString& chmPath) {
  QStringList paths;
  chmFile* chm = chm_open(QFile::encodeName(chmPath).constData());
  if (!chm) return paths;
  chm_enumerate(chm, CHM_ENUMERATE_ALL,
                [](chmFile*, chmUnitInfo* ui, void* context) {
                  static_cast<QStringList*>(context)->append(QString::fromUtf8(ui->path));
                  return CHM_ENUMERATOR_CONTINUE;
                },
                &paths);
  chm_close(chm);
  return paths;
}

// The charset an HTML file declares in its head, "" when none.
QString DeclaredCharset(const QByteArray& html) {
  static const QRegularExpression meta(u"<meta[^>]*charset\\s*=\\s*[\"']?([A-Za-z0-9_.:-]+)"_s,
                                       QRegularExpression::CaseInsensitiveOption);
  return meta.match(QString::fromLatin1(html.left(4096))).captured(1);
}

const QString kJapaneseTitle = u"漢字テストのヘルプ"_s;
const QString kFirstTitle = u"漢字テスト"_s;
const QString kFirstText = u"漢字テストの本文です。"_s;
const QString kSecondTitle = u"二ページ目"_s;
const QString kSecondText = u"メタなしの日本語ページ。"_s;
const QString kKeyword = u"索引の言葉"_s;

class ImportLanguageRoadTest : public DemoWindowTest {
 protected:
  // A Japanese help project: the project file, contents and index in
  // Shift-JIS as the language 0x411 names them, one page declaring its
  // charset and one declaring none.
  QString JapaneseProject(const QString& folder) {
    auto sjis = [](const QString& text) { return Encoded(QString(text).replace(u"\n"_s, u"\r\n"_s), "shift_jis"); };
    Write(folder + u"/ja.hhp"_s,
          sjis(u"[OPTIONS]\nCompiled file=ja.chm\nContents file=ja.hhc\nIndex file=ja.hhk\nDefault topic=page1.htm\n"
               u"Title="_s + kJapaneseTitle + u"\nLanguage=0x411 Japanese\n\n[FILES]\npage1.htm\npage2.htm\n"_s));
    Write(folder + u"/page1.htm"_s,
          sjis(u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=shift_jis\">"
               u"<title>"_s + kFirstTitle + u"</title></head><body><p>"_s + kFirstText + u"</p></body></html>"_s));
    Write(folder + u"/page2.htm"_s, sjis(u"<html><head><title>"_s + kSecondTitle + u"</title></head><body><p>"_s +
                                         kSecondText + u"</p></body></html>"_s));
    const QString entry = u"<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"%1\">"
                          u"<param name=\"Local\" value=\"%2\"></OBJECT>\n"_s;
    Write(folder + u"/ja.hhc"_s, sjis(u"<HTML><BODY><UL>\n"_s + entry.arg(kFirstTitle, u"page1.htm"_s) +
                                      entry.arg(kSecondTitle, u"page2.htm"_s) + u"</UL></BODY></HTML>"_s));
    Write(folder + u"/ja.hhk"_s,
          sjis(u"<HTML><BODY><UL>\n"_s + entry.arg(kKeyword, u"page2.htm"_s) + u"</UL></BODY></HTML>"_s));
    return folder + u"/ja.hhp"_s;
  }

  QString CompileChm(const QString& hhp) {
    QProcess chmcmd;
    chmcmd.setWorkingDirectory(QFileInfo(hhp).absolutePath());
    chmcmd.start(u"chmcmd"_s, {QFileInfo(hhp).fileName()});
    EXPECT_TRUE(chmcmd.waitForFinished(60000));
    const QString chm = QFileInfo(hhp).absolutePath() + u"/ja.chm"_s;
    EXPECT_TRUE(QFileInfo::exists(chm)) << chmcmd.readAll().toStdString();
    return chm;
  }

  // The language code of the project open in the window.
  QString ProjectLanguageCode() { return LanguageNameToLanguageCode(dm->GetProjectProperty(ProjectProp::HelpLanguage)); }

  // The text styles of the body editor's text items that are not Unicode.
  QStringList NonUnicodeTexts() {
    QStringList texts;
    const rv::TCustomRVData& data = *BodyEditor().RVData();
    const rv::TRVStyle& style = *BodyEditor().Style();
    for (int i = 0; i < data.ItemCount(); ++i) {
      const int styleNo = data.GetItem(i)->StyleNo();
      if (styleNo < 0 || data.GetItemText(i).trimmed().isEmpty()) continue;
      if (styleNo >= style.TextStyles.size() || !style.TextStyles[styleNo].Unicode) texts << data.GetItemText(i);
    }
    return texts;
  }

  // File > Import > HtmlHelp (CHM) Project with the source typed into its
  // field, into a new project named name in folder.
  void ImportHtmlHelp(const QString& source, bool compiled, const QString& name, const QString& folder) {
    if (compiled) dialogs->Expect(TDialogKind::MessageBox, u"IDS_YOUR_CHM_HAS_BEEN_DECOMPILED"_s, Ok());
    dialogs->Expect(TDialogKind::MessageBox, u"IDS_IMPORT_FINISHED"_s, Ok());
    dialogs->ExpectForm(u"frmImportHtmlHelp"_s, [&](QDialog& d) {
      d.show();
      QTest::keyClicks(d.findChild<QLineEdit*>(compiled ? u"fldCHM"_s : u"fldHHP"_s), source);
      Click(d, "btnNext");
      EXPECT_EQ(d.findChild<QStackedWidget*>()->currentWidget()->objectName(), u"tsProject"_s);
      // The help title proposed is the source's own, read in its language.
      EXPECT_EQ(d.findChild<QLineEdit*>(u"fldTitle"_s)->text(), kJapaneseTitle);
      auto* fldName = d.findChild<QLineEdit*>(u"fldProjectName"_s);
      fldName->setFocus();
      fldName->selectAll();
      QTest::keyClicks(fldName, name);
      // The title the source gave does not follow the name typed after it.
      EXPECT_EQ(d.findChild<QLineEdit*>(u"fldTitle"_s)->text(), kJapaneseTitle);
      auto* fldDir = d.findChild<QLineEdit*>(u"fldProjectDir"_s);
      fldDir->clear();
      QTest::keyClicks(fldDir, folder);
      Shot(&d, compiled ? "import_language_chm_wizard" : "import_language_hhp_wizard");
      Click(d, "btnNext");
      return d.result();
    });
    QAction* command = MenuCommand({u"File"_s, u"Import"_s, u"HtmlHelp (CHM) Project"_s});
    ASSERT_NE(command, nullptr);
    command->trigger();
    EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  }
};

// A Japanese HTML Help project, from its .hhp and from the .chm chmcmd makes
// of it (whose system data carry the LCID 0x0411), becomes a Japanese
// project: pages, contents names, keywords and the help title read as
// written, each page in the charset it declares or else in Shift-JIS, the
// text in Unicode styles, and the help compiled from it carries the text.
TEST_F(ImportLanguageRoadTest, AJapaneseHtmlHelpProjectAndItsChmBecomeAJapaneseProject) {
  const QString hhp = JapaneseProject(tmp.path() + u"/source"_s);
  const QString chm = CompileChm(hhp);
  Open();
  struct TRow {
    QString source;
    bool compiled;
    QString name;
  };
  const TRow rows[] = {{hhp, false, u"FromHhp"_s}, {chm, true, u"FromChm"_s}};
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.name.toStdString());
    const QString folder = tmp.path() + u'/' + row.name;
    ImportHtmlHelp(row.source, row.compiled, row.name, folder);
    ASSERT_EQ(QFileInfo(dm->ProjectFile()).absoluteFilePath().toStdString(),
              QFileInfo(folder + u'/' + row.name + u".mdb"_s).absoluteFilePath().toStdString());
    project = dm->ProjectFile();

    EXPECT_EQ(ProjectLanguageCode(), u"0x0411"_s) << dm->GetProjectProperty(ProjectProp::HelpLanguage).toStdString();
    EXPECT_EQ(dm->GetProjectProperty(ProjectProp::HelpTitle), kJapaneseTitle);
    EXPECT_GT(PageId(kFirstTitle), 0);
    EXPECT_GT(PageId(kSecondTitle), 0);
    EXPECT_EQ(Scalar(u"select Title from KeysTopics where Keyword = ?"_s, {kKeyword}).toString(), kSecondTitle);
    // The first page is on screen, read in the charset it declares.
    EXPECT_TRUE(BodyText().contains(kFirstText)) << BodyText().toStdString();
    EXPECT_TRUE(NonUnicodeTexts().isEmpty()) << NonUnicodeTexts().join(u" | "_s).toStdString();
    // The page without a declaration is read in the language's code page.
    Select(PageId(kSecondTitle));
    EXPECT_TRUE(BodyText().contains(kSecondText)) << BodyText().toStdString();
    EXPECT_TRUE(NonUnicodeTexts().isEmpty()) << NonUnicodeTexts().join(u" | "_s).toStdString();
    Shot(row.compiled ? "import_language_chm_page" : "import_language_hhp_page");
  }

  // The imported project compiled by the real program with its text kept as
  // Unicode: the pages read back from the .chm in the charset they declare
  // hold the Japanese text, the heading of their non-scrolling region too.
  const QString imported = project;
  Close();
  const QString settings = tmp.path() + u"/compile-japanese.ini"_s;
  Write(settings, "[Compile Options]\r\nFormatToCompileTo=htmlhelp\r\n[HtmlHelp Options]\r\nConvertUnicodeToAnsi=N\r\n");
  QString printed;
  ASSERT_EQ(RunProgram({imported, u"-compile="_s + settings}, printed), 0) << printed.toStdString();
  const QFileInfoList compiled =
      QDir(QFileInfo(imported).absolutePath() + u"/HtmlHelp"_s).entryInfoList({u"*.chm"_s}, QDir::Files);
  ASSERT_EQ(compiled.size(), 1) << printed.toStdString();
  const QString output = compiled.first().absoluteFilePath();
  QString pages;
  for (const QString& path : ChmPaths(output)) {
    if (!path.endsWith(u".htm"_s) && !path.endsWith(u".html"_s)) continue;
    const QByteArray html = ChmMember(output, path.mid(1));
    const QString charset = DeclaredCharset(html);
    pages += Decoded(html, charset.isEmpty() ? u"cp1252"_s : charset);
  }
  static const QRegularExpression nonscroll(u"<div id=\"TQNonScroll\">.*?</div>"_s,
                                            QRegularExpression::DotMatchesEverythingOption);
  QStringList headings;
  for (auto it = nonscroll.globalMatch(pages); it.hasNext();) headings << it.next().captured(0);
  EXPECT_TRUE(pages.contains(kFirstText)) << pages.toStdString();
  EXPECT_TRUE(pages.contains(kSecondText)) << pages.toStdString();
  EXPECT_TRUE(headings.join(u'\n').contains(kSecondTitle)) << headings.join(u'\n').toStdString();
}

// HTML files in four languages, each imported by File > Import > Html Files
// into a new project: the title proposed in the wizard, the page in the
// editor and its text styles, and the new project's language, taken from the
// page's lang attribute or else from the language of its charset.
TEST_F(ImportLanguageRoadTest, HtmlFilesInOtherLanguagesKeepTheirTextAndNameTheProjectLanguage) {
  struct TRow {
    const char* name;
    const char* charset;  // the bytes of the file
    QString head;         // the html element and the head up to the title
    QString title, text;
    QString languageCode;
  };
  const TRow rows[] = {
      {"Russian", "cp1251",
       u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">"_s,
       u"Компиляция справки"_s, u"Текст страницы на русском языке."_s, u"0x0419"_s},
      {"Greek", "utf-8", u"<html lang=\"el\"><head><meta charset=\"utf-8\">"_s, u"Ωμέγα κείμενο"_s,
       u"Ελληνικό κείμενο σελίδας."_s, u"0x0408"_s},
      {"Chinese", "gb2312", u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"_s,
       u"帮助文件"_s, u"这是中文帮助页面。"_s, u"0x0804"_s},
      {"Arabic", "utf-8", u"<html lang=\"ar\" dir=\"rtl\"><head><meta charset=\"utf-8\">"_s, u"ملف المساعدة"_s,
       u"هذا نص الصفحة بالعربية."_s, u"0x0401"_s},
  };
  Open();
  for (const TRow& row : rows) {
    const QString name = QString::fromLatin1(row.name);
    SCOPED_TRACE(row.name);
    const QString source = tmp.path() + u"/site-"_s + name;
    Write(source + u"/page.htm"_s, Encoded(row.head + u"<title>"_s + row.title + u"</title></head><body><h1>"_s +
                                               row.title + u"</h1><p>"_s + row.text + u"</p></body></html>"_s,
                                           row.charset));
    const QString folder = tmp.path() + u'/' + name;
    dialogs->Expect(TDialogKind::PickFolder, u"fdHtmlFiles"_s, Path(source));
    dialogs->ExpectForm(u"frmImportHtmlFiles"_s, [&](QDialog& d) {
      auto& form = static_cast<TfrmImportHtmlFiles&>(d);
      form.show();
      Click(form, "btnFolder");
      form.fldFilename->clear();
      QTest::keyClicks(form.fldFilename, u"*.htm"_s);
      Click(form, "btnNext");
      EXPECT_EQ(form.pc->currentWidget(), form.tsTopics);
      EXPECT_EQ(form.vt->topLevelItemCount(), 1);
      if (form.vt->topLevelItemCount() > 0) { EXPECT_EQ(form.vt->topLevelItem(0)->text(0), row.title); }
      Click(form, "btnNext");
      EXPECT_EQ(form.pc->currentWidget(), form.tsMethod);
      form.rbtnCreateProject->click();
      EXPECT_TRUE(form.rbtnCreateProject->isChecked());
      form.fldProjectName->clear();
      QTest::keyClicks(form.fldProjectName, name);
      form.fldProjectDir->clear();
      QTest::keyClicks(form.fldProjectDir, folder);
      Click(form, "btnNext");
      return form.result();
    });
    QAction* command = MenuCommand({u"File"_s, u"Import"_s, u"HTML Files"_s});
    ASSERT_NE(command, nullptr);
    command->trigger();
    EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
    ASSERT_EQ(QFileInfo(dm->ProjectFile()).absoluteFilePath().toStdString(),
              QFileInfo(folder + u'/' + name + u".mdb"_s).absoluteFilePath().toStdString());
    project = dm->ProjectFile();

    EXPECT_EQ(ProjectLanguageCode(), row.languageCode)
        << dm->GetProjectProperty(ProjectProp::HelpLanguage).toStdString();
    EXPECT_GT(PageId(row.title), 0);
    EXPECT_TRUE(BodyText().contains(row.text)) << BodyText().toStdString();
    EXPECT_TRUE(NonUnicodeTexts().isEmpty()) << NonUnicodeTexts().join(u" | "_s).toStdString();
    Shot((u"import_language_html_"_s + name).toLatin1().constData());
  }
}

// Japanese HTML files imported by File > Import > Html Files into the
// project open now: the demo keeps the language its pages are written in,
// and a project just made by File > New Project, which has no page and so no
// language of its own yet, takes the files' language.
TEST_F(ImportLanguageRoadTest, HtmlFilesGiveTheirLanguageToAProjectThatHasNoneOfItsOwnYet) {
  const QString source = tmp.path() + u"/site-japanese"_s;
  Write(source + u"/page.htm"_s,
        Encoded(u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=shift_jis\"><title>"_s + kFirstTitle +
                    u"</title></head><body><p>"_s + kFirstText + u"</p></body></html>"_s,
                "shift_jis"));
  const auto importIntoTheOpenProject = [&] {
    dialogs->Expect(TDialogKind::PickFolder, u"fdHtmlFiles"_s, Path(source));
    dialogs->ExpectForm(u"frmImportHtmlFiles"_s, [&](QDialog& d) {
      auto& form = static_cast<TfrmImportHtmlFiles&>(d);
      form.show();
      Click(form, "btnFolder");
      form.fldFilename->clear();
      QTest::keyClicks(form.fldFilename, u"*.htm"_s);
      Click(form, "btnNext");
      Click(form, "btnNext");
      EXPECT_EQ(form.pc->currentWidget(), form.tsMethod);
      EXPECT_TRUE(form.rbtnCurrenProject->isChecked());
      Click(form, "btnNext");
      return form.result();
    });
    QAction* command = MenuCommand({u"File"_s, u"Import"_s, u"HTML Files"_s});
    ASSERT_NE(command, nullptr);
    command->trigger();
    EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  };

  Open();
  const QString demoLanguage = ProjectLanguageCode();
  importIntoTheOpenProject();
  EXPECT_GT(PageId(kFirstTitle), 0);
  EXPECT_EQ(ProjectLanguageCode(), demoLanguage);

  const QString folder = tmp.path() + u"/Fresh"_s;
  // The New Project dialog as the program's start-up wires it.
  window->Project->Hooks.AskNewProject = [](const TNewProjectAnswer& preset, bool saveAs) {
    return AskNewProject(preset, saveAs, {}, nullptr);
  };
  dialogs->ExpectForm(u"TfrmNewProject"_s, [&](QDialog& d) {
    auto* name = d.findChild<QLineEdit*>(u"fldProjectName"_s);
    auto* place = d.findChild<QLineEdit*>(u"fldProjectDir"_s);
    name->setFocus();
    QTest::keyClicks(name, u"Fresh"_s);
    place->setFocus();
    place->selectAll();
    QTest::keyClicks(place, folder);
    QTest::mouseClick(d.findChild<QPushButton*>(u"btnOK"_s), Qt::LeftButton);
    return d.result();
  });
  Item("mnuFileNewProject")->trigger();
  QCoreApplication::processEvents();
  ASSERT_EQ(QFileInfo(dm->ProjectFile()).absoluteFilePath(), QFileInfo(folder + u"/Fresh.mdb"_s).absoluteFilePath())
      << Dump(dialogs->Shown());
  project = dm->ProjectFile();
  EXPECT_EQ(ProjectLanguageCode(), u"0x0409"_s);
  importIntoTheOpenProject();
  EXPECT_EQ(ProjectLanguageCode(), u"0x0411"_s) << dm->GetProjectProperty(ProjectProp::HelpLanguage).toStdString();
  Select(PageId(kFirstTitle));
  EXPECT_TRUE(BodyText().contains(kFirstText)) << BodyText().toStdString();
  Shot("import_language_html_into_new_project");

  // The help compiled from it is Japanese: its project file names the language.
  Close();
  QString printed;
  ASSERT_EQ(CompileToHtmlHelp(project, printed), 0) << printed.toStdString();
  QFile hhp(folder + u"/HtmlHelp/Fresh.hhp"_s);
  ASSERT_TRUE(hhp.open(QIODevice::ReadOnly)) << printed.toStdString();
  const QString written = QString::fromLatin1(hhp.readAll());
  EXPECT_TRUE(QRegularExpression(u"Language=0x0?411 "_s).match(written).hasMatch()) << written.toStdString();
}

}  // namespace
}  // namespace zeruzi::test
