// language_help_road_test.cpp
//
// Help in the language the author writes: on the demo in the real main
// window the help file's language is chosen in the HTML Help options, a page
// is renamed in the title dialog, a paragraph is typed into the page and a
// keyword added from it in the Add Keyword dialog; the real program compiles
// the help with chmcmd, and the .chm is read with chmlib: its contents and
// index in the code page of the language the project file names, the page in
// the character set it declares. The same for a translation's own help.
#include <QAction>
#include <QApplication>
#include <utility>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <chm_lib.h>

#include "app/globals.h"
#include "app/plini.h"
#include "common/demo_french.h"
#include "common/demo_window_test.h"
#include "main/settings_wiring.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "mainwindow/structure/tq_change_title.h"
#include "mainwindow/tq_main.h"
#include "pageprops/ui/tq_main_props.h"
#include "platform/db/connection.h"
#include "platform/sys/codepage.h"
#include "platform/ui/modal.h"
#include "platform/vt/vt_tree.h"
#include "store/property_indexes.h"
#include "store/property_store.h"
#include "store/tq_dm.h"
#include "translation/store/tr_language_create.h"
#include "translation/store/ui/tq_language_manager.h"
#include "mainwindow/tq_main_translation_pages.h"
#include "translation/lists/ui/tq_tr_list_view.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// One file inside a compiled help file; empty when it is not there.
QByteArray ChmFile(const QString& chmPath, const QString& inside) {
  QByteArray data;
  chmFile* chm = chm_open(QFile::encodeName(chmPath).constData());
  if (!chm) return data;
  chmUnitInfo unit{};
  if (chm_resolve_object(chm, inside.toUtf8().constData(), &unit) == CHM_RESOLVE_SUCCESS) {
    data.resize(qsizetype(unit.length));
    const LONGINT64 read = chm_retrieve_object(chm, &unit, reinterpret_cast<unsigned char*>(data.data()), 0,
                                               LONGINT64(unit.length));
    data.resize(qsizetype(read));
  }
  chm_close(chm);
  return data;
}

QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The Windows code page of the languages of these tests, as the help viewer
// reads a project file's Language= line.
int CodePageOfLanguageLine(const QByteArray& hhp) {
  const QRegularExpression line(u"\\r\\nLanguage=0x([0-9a-fA-F]{4})"_s);
  const auto match = line.match(QString::fromLatin1(hhp));
  if (!match.hasMatch()) return 0;
  switch (match.captured(1).toInt(nullptr, 16)) {
    case 0x0419: return 1251;
    case 0x0415: return 1250;
    case 0x0408: return 1253;
    case 0x0411: return 932;
    case 0x0804: return 936;
    case 0x0401: return 1256;
    default: return 1252;
  }
}

// A page as its browser reads it: in the character set its head declares.
QString DecodePage(const QByteArray& html) {
  const QRegularExpression declared(u"charset=([A-Za-z0-9_-]+)"_s);
  const QString charset = declared.match(QString::fromLatin1(html)).captured(1).toLower();
  if (charset == u"utf-8"_s) return QString::fromUtf8(html);
  if (charset == u"shift_jis"_s) return CodePageToWide(html, 932);
  if (charset == u"gb2312"_s || charset == u"gbk"_s) return CodePageToWide(html, 936);
  if (charset.startsWith(u"windows-"_s)) return CodePageToWide(html, charset.mid(8).toInt());
  return QString::fromLatin1(html);
}

// What the author wrote in one language.
struct TLanguageRow {
  const char* name;
  QString language;  // as the HTML Help options list it
  QString code;      // written after Language= in the project file
  QString title, keyword, paragraph;
};

class LanguageHelpRoadTest : public DemoWindowTest {
 protected:
  void SetUp() override {
    qputenv("ZERUZI_PROGRAM_DATA_DIR", QByteArray(ZERUZI_PROGRAM_DATA_DIR));
    DemoWindowTest::SetUp();
  }
  void OpenWindow() {
    Open();
    InstallSettingsDialogs(*window);
  }
  // Project > HtmlHelp Compiler Options: the language (and the character
  // set, when given) picked from their lists, OK.
  void ChooseHelpLanguage(const QString& language, const QString& charset = {}) {
    dialogs->ExpectForm(u"TfrmHHP"_s, [language, charset](QDialog& d) {
      for (const auto& [name, text] : {std::pair{u"cmbLanguage"_s, language}, std::pair{u"cmbCharset"_s, charset}}) {
        if (text.isEmpty()) continue;
        auto* combo = d.findChild<QComboBox*>(name);
        EXPECT_NE(combo, nullptr);
        if (!combo) continue;
        const int index = combo->findText(text);
        EXPECT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
      }
      QTest::mouseClick(d.findChild<QPushButton*>(u"btnOK"_s), Qt::LeftButton);
      return d.result();
    });
    window->Action(u"mnuProjectHtmlHelpOptions"_s)->trigger();
    ASSERT_TRUE(dialogs->AllConsumed());
  }
  // The title's "..." button on the Properties tab of the page, the new
  // title typed in the title dialog, OK.
  void RenamePage(int id, const QString& title) {
    Select(id);
    dialogs->ExpectForm(u"TfrmChangeTitle"_s, [title](QDialog& d) {
      auto& form = static_cast<TfrmChangeTitle&>(d);
      form.fldTitle->selectAll();
      TypeKeys(form.fldTitle, title);
      QTest::mouseClick(form.btnOK, Qt::LeftButton);
      return form.result();
    });
    window->pcRtf->setCurrentWidget(window->tsProperties);
    window->frmMainProps->pcProperties->setCurrentWidget(window->frmMainProps->tsPPGeneral);
    QCoreApplication::processEvents();
    QToolButton* dots = window->frmMainProps->btnPPTitle;
    ASSERT_TRUE(dots->isVisible() && dots->isEnabled());
    QTest::mouseClick(dots, Qt::LeftButton);
    QCoreApplication::processEvents();
    window->pcRtf->setCurrentWidget(window->tsRvEdit);
    ASSERT_TRUE(dialogs->AllConsumed());
    EXPECT_EQ(Scalar(u"select Title from Topics where ID = ?"_s, {id}).toString(), title);
  }
  // The paragraph typed at the start of the page; the typed words selected
  // and made a keyword of the page in the Add Keyword dialog, its text typed.
  void TypeParagraphAndKeyword(int id, const QString& paragraph, const QString& keyword) {
    Select(id);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    StartOfBody();
    TypeKeys(QApplication::focusWidget(), paragraph);
    EXPECT_TRUE(BodyText().contains(paragraph)) << BodyText().left(200).toStdString();
    Key(Qt::Key_Return);
    Key(Qt::Key_Up);
    Key(Qt::Key_End, Qt::ShiftModifier);
    dialogs->ExpectForm(u"TfrmAddKeyword"_s, [keyword](QDialog& d) {
      auto* field = d.findChild<QLineEdit*>(u"fldKeyword"_s);
      field->selectAll();
      TypeKeys(field, keyword);
      d.findChild<QPushButton*>(u"btnOK"_s)->click();
      return d.result();
    });
    emit window->popRV->aboutToShow();
    Item("mnuPopAddKeyword")->trigger();
    ASSERT_TRUE(dialogs->AllConsumed());
    EXPECT_EQ(Scalar(u"select count(*) from Keys where Keyword = ?"_s, {keyword}).toInt(), 1);
  }
  QString HtmlHelpFolder() const { return QFileInfo(project).absolutePath() + u"/HtmlHelp"_s; }
};

// Each row: the language chosen, a page renamed, a paragraph and a keyword
// typed, the help compiled; the .chm names the title and the keyword in the
// language's code page and the page shows title and paragraph.
TEST_F(LanguageHelpRoadTest, TitleKeywordAndParagraphReachTheHelpInEveryLanguage) {
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  const TLanguageRow rows[] = {
      {"Russian", u"Russian"_s, u"0x0419"_s, u"Компиляция справки"_s, u"справка"_s, u"Текст страницы"_s},
      {"Polish", u"Polish"_s, u"0x0415"_s, u"Zażółć gęślą jaźń"_s, u"źdźbło"_s, u"Łódź i Kraków"_s},
      {"Greek", u"Greek"_s, u"0x0408"_s, u"Ωμέγα κείμενο"_s, u"λέξη"_s, u"Ελληνικό κείμενο"_s},
      {"Japanese", u"Japanese"_s, u"0x0411"_s, u"漢字テスト"_s, u"索引"_s, u"日本語の本文"_s},
      {"Simplified Chinese", u"Chinese (PRC)"_s, u"0x0804"_s, u"帮助文件"_s, u"关键词"_s, u"中文正文"_s},
      {"Arabic", u"Arabic (Saudi Arabia)"_s, u"0x0401"_s, u"ملف المساعدة"_s, u"فهرس"_s, u"نص عربي"_s},
  };
  OpenWindow();
  QList<int> pages;
  {
    zdb::TADOConnection db(nullptr, u"look"_s);
    db.Open(project);
    zdb::TADODataSet ds(nullptr, u"pages"_s);
    ds.SetConnection(&db);
    ds.SetCommandText(u"select ID from Topics where PageType = 'T' and ImageIndex <> 46 order by ID"_s);
    ds.Open();
    for (; !ds.Eof() && pages.size() < 6; ds.Next()) pages << ds.Fields(0).AsInteger();
  }
  ASSERT_EQ(pages.size(), 6);
  for (int r = 0; r < 6; ++r) {
    const TLanguageRow& row = rows[r];
    SCOPED_TRACE(row.name);
    if (!window) OpenWindow();
    ChooseHelpLanguage(row.language);
    RenamePage(pages[r], row.title);
    TypeParagraphAndKeyword(pages[r], row.paragraph, row.keyword);
    window->btnSaveProjectClick();
    const QString base = dm->GetProjectProperty(ProjectProp::OutputFileName);
    const QString cs = Scalar(u"select ContextString from Topics where ID = ?"_s, {pages[r]}).toString();
    Close();

    QString printed;
    ASSERT_EQ(CompileToHtmlHelp(project, printed), 0) << printed.toStdString();
    const QString chm = HtmlHelpFolder() + u'/' + base + u".chm"_s;
    ASSERT_GT(QFileInfo(chm).size(), 0) << printed.toStdString();
    // With ZERUZI_SCREENSHOT_DIR set, each help file stays there for a person to open.
    if (const QString shots = qEnvironmentVariable("ZERUZI_SCREENSHOT_DIR"); !shots.isEmpty()) {
      QDir().mkpath(shots);
      const QString kept = shots + u"/help-"_s + QString::fromLatin1(row.name).replace(u' ', u'-') + u".chm"_s;
      QFile::remove(kept);
      QFile::copy(chm, kept);
    }
    const QByteArray hhp = ReadFile(HtmlHelpFolder() + u'/' + base + u".hhp"_s);
    EXPECT_TRUE(hhp.contains(("\r\nLanguage=" + row.code + u' ').toLatin1())) << hhp.constData();
    const int codePage = CodePageOfLanguageLine(hhp);
    const QString hhc = CodePageToWide(ChmFile(chm, u'/' + base + u".hhc"_s), codePage);
    const QString hhk = CodePageToWide(ChmFile(chm, u'/' + base + u".hhk"_s), codePage);
    EXPECT_TRUE(hhc.contains(u"<param name=\"Name\" value=\""_s + row.title + u"\">"_s)) << hhc.toStdString();
    EXPECT_TRUE(hhk.contains(u"<param name=\"Name\" value=\""_s + row.keyword + u"\">"_s)) << hhk.toStdString();
    const QString page = DecodePage(ChmFile(chm, u'/' + cs + u".html"_s));
    EXPECT_TRUE(page.contains(u"<title>"_s + row.title + u"</title>"_s)) << page.left(800).toStdString();
    EXPECT_TRUE(page.mid(page.indexOf(u"<body"_s)).contains(row.paragraph)) << page.toStdString();
    // A name of an earlier row the code page cannot hold is told once, by name.
    if (r == 1) {
      EXPECT_TRUE(printed.contains(u"cannot hold"_s)) << printed.toStdString();
      EXPECT_TRUE(printed.contains(u'\n' + rows[0].keyword)) << printed.toStdString();
      EXPECT_TRUE(printed.contains(u'\n' + rows[0].title)) << printed.toStdString();
      EXPECT_FALSE(printed.contains(u'\n' + row.keyword)) << printed.toStdString();
      EXPECT_EQ(printed.count(u"cannot hold"_s), 1) << printed.toStdString();
      EXPECT_TRUE(hhk.contains(u"<param name=\"Name\" value=\"???????\">"_s)) << hhk.toStdString();
    }
  }
}

// The HTML Help tab's "Convert Unicode to Ansi" and "Use International
// Character Set" as a compile settings file sets them, on a Russian help
// with the character set GREEK, whose page has Latin, Cyrillic and Greek
// letters in its title and Cyrillic typed into it: the page is in the code
// page of the language, or with the international character set in that of
// the character set, and what its code page cannot hold is written as
// character references; the project remembers the box.
TEST_F(LanguageHelpRoadTest, AnsiAndInternationalCharacterSetBoxesDecideThePagesText) {
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  OpenWindow();
  ChooseHelpLanguage(u"Russian"_s, u"GREEK"_s);
  const int id = PageId(u"Welcome to Zeruzi"_s);
  ASSERT_GT(id, 0);
  RenamePage(id, u"Жук café Ωμέγα"_s);
  Select(id);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  StartOfBody();
  TypeKeys(QApplication::focusWidget(), u"café Жук Ωμέγα "_s);
  window->btnSaveProjectClick();
  const QString base = dm->GetProjectProperty(ProjectProp::OutputFileName);
  const QString cs = Scalar(u"select ContextString from Topics where ID = ?"_s, {id}).toString();
  Close();
  const struct {
    const char* name;
    QByteArray keys;
    QString charset;
    QStringList kept;
    QString property6;
  } cases[] = {
      {"no 8-bit conversion", "ConvertUnicodeToAnsi=N\r\nUserInternationalCharacterSet=N\r\n", u"windows-1251"_s,
       {u"<title>Жук caf&#233; &#937;&#956;&#941;&#947;&#945;</title>"_s, u"Жук "_s}, u"N"_s},
      {"8-bit in the international character set", "ConvertUnicodeToAnsi=Y\r\nUserInternationalCharacterSet=Y\r\n",
       u"windows-1253"_s, {u"<title>&#1046;&#1091;&#1082; caf&#233; Ωμέγα</title>"_s}, u"Y"_s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString settings = tmp.path() + u"/boxes.ini"_s;
    {
      QFile f(settings);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("[Compile Options]\r\nFormatToCompileTo=htmlhelp\r\n[HtmlHelp Options]\r\n" + c.keys);
    }
    QString printed;
    ASSERT_EQ(RunProgram({project, u"-compile="_s + settings}, printed), 0) << printed.toStdString();
    const QString chm = HtmlHelpFolder() + u'/' + base + u".chm"_s;
    const QByteArray bytes = ChmFile(chm, u'/' + cs + u".html"_s);
    ASSERT_FALSE(bytes.isEmpty()) << printed.toStdString();
    EXPECT_TRUE(bytes.toLower().contains(("charset=" + c.charset).toLatin1())) << bytes.left(600).constData();
    const QString page = DecodePage(bytes);
    for (const QString& text : c.kept) EXPECT_TRUE(page.contains(text)) << page.toStdString();
    TPropertyStore store;
    store.LoadFromStoredBytes(Scalar(u"select Properties from Project"_s).toByteArray());
    EXPECT_EQ(store.Item(ProjectProp::InternationalCharset), c.property6);
  }
}

// A translation into Russian and into Polish compiled by the real program:
// its contents and index are in the code page of the translation's language.
TEST_F(LanguageHelpRoadTest, TranslatedHelpKeepsCyrillicAndPolishLetters) {
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  const struct {
    const char* name;
    QString language, lid, title, keyword;
  } rows[] = {
      {"Russian", u"Russian"_s, u"0x0419"_s, u"Компиляция \"A&B\""_s, u"добро"_s},
      {"Polish", u"Polish"_s, u"0x0415"_s, u"Zażółć gęślą jaźń"_s, u"Łódź"_s},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Open();
    RemoveShippedFrench(*dm);
    TNewTrLanguage request;
    request.language = row.language;
    request.lid = row.lid;
    ASSERT_TRUE(AddTranslationLanguage(*dm, request).ok);
    dm->Hooks.LoadTranslationLanguage(row.language);
    const QString languageFolder = plIni.CurrentTrProjectDataPath;
    dm->dbTr->Execute(u"UPDATE TranslatedTopics SET TranslatedTitle = ? WHERE OriginalTitle = 'Welcome to Zeruzi'"_s,
                      {row.title});
    dm->dbTr->Execute(u"UPDATE TranslatedKeys SET KeywordTranslated = ? WHERE ID = "
                      "(SELECT MIN(ID) FROM TranslatedKeys)"_s,
                      {row.keyword});
    dm->SetProjectProperty(ProjectProp::LastTranslationLanguage, row.language);
    window->btnSaveProjectClick();
    const QString base = dm->GetProjectProperty(ProjectProp::OutputFileName);
    Close();
    const QString settings = tmp.path() + u"/compile-translation.ini"_s;
    {
      QFile f(settings);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("[Compile Options]\r\nFormatToCompileTo=htmlhelp\r\n[Translations]\r\nCompileTranslation=Y\r\n");
    }
    QString printed;
    ASSERT_EQ(RunProgram({project, u"-compile="_s + settings}, printed), 0) << printed.toStdString();
    const QString folder = languageFolder + u"/HtmlHelp/"_s;
    const QString chm = folder + base + u".chm"_s;
    ASSERT_GT(QFileInfo(chm).size(), 0) << printed.toStdString();
    const QByteArray hhp = ReadFile(folder + base + u".hhp"_s);
    EXPECT_TRUE(hhp.contains(("\r\nLanguage=" + row.lid + u' ').toLatin1())) << hhp.constData();
    const int codePage = CodePageOfLanguageLine(hhp);
    const QString hhc = CodePageToWide(ChmFile(chm, u'/' + base + u".hhc"_s), codePage);
    const QString hhk = CodePageToWide(ChmFile(chm, u'/' + base + u".hhk"_s), codePage);
    QString named = row.title;
    named.replace(u"&"_s, u"&amp;"_s).replace(u"\""_s, u"''"_s);
    EXPECT_TRUE(hhc.contains(u"<param name=\"Name\" value=\""_s + named + u"\">"_s)) << hhc.toStdString();
    EXPECT_TRUE(hhk.contains(u"<param name=\"Name\" value=\""_s + row.keyword + u"\">"_s)) << hhk.toStdString();
    const QString cs = Scalar(u"select ContextString from Topics where Title = 'Welcome to Zeruzi'"_s).toString();
    const QString page = DecodePage(ChmFile(chm, u'/' + cs + u".html"_s));
    QString titled = row.title;
    titled.replace(u"&"_s, u"&amp;"_s);
    EXPECT_TRUE(page.contains(u"<title>"_s + titled + u"</title>"_s)) << page.left(800).toStdString();
  }
}

// Each row: the language added in the Language Manager's add dialog, a page's
// title and a paragraph typed into the translation editors and a keyword on
// the Translations tab's index, saved with the toolbar's Save button; the
// translation compiled by the real program. Its .chm under the language's
// folder names title and keyword in the code page of the language its project
// file names, and the page shows title and paragraph.
TEST_F(LanguageHelpRoadTest, TranslationTypedInTheTranslationEditorsReachesItsHelp) {
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  // The program opens a project on its first language in name order, and so
  // compiles that one from the command line: each row's language sorts
  // before those of the rows above it.
  const TLanguageRow rows[] = {
      {"Russian", u"Russian"_s, u"0x0419"_s, u"Компиляция справки"_s, u"справка"_s, u"Текст страницы"_s},
      {"Polish", u"Polish"_s, u"0x0415"_s, u"Zażółć gęślą jaźń"_s, u"źdźbło"_s, u"Łódź i Kraków"_s},
      {"Japanese", u"Japanese"_s, u"0x0411"_s, u"漢字テスト"_s, u"索引"_s, u"日本語の本文"_s},
      {"Greek", u"Greek"_s, u"0x0408"_s, u"Ωμέγα κείμενο"_s, u"λέξη"_s, u"Ελληνικό κείμενο"_s},
      {"Simplified Chinese", u"Chinese (PRC)"_s, u"0x0804"_s, u"帮助文件"_s, u"关键词"_s, u"中文正文"_s},
      {"Arabic", u"Arabic (Saudi Arabia)"_s, u"0x0401"_s, u"ملف المساعدة"_s, u"فهرس"_s, u"نص عربي"_s},
  };
  for (const TLanguageRow& row : rows) {
    SCOPED_TRACE(row.name);
    OpenWindow();
    // The demo's own French would sort before them all: it goes first.
    if (&row == rows) DeleteTheDemoLanguage();
    const int id = PageId(u"Welcome to Zeruzi"_s);
    ASSERT_GT(id, 0);
    // Translations > Language Manager > Add: the language picked, OK; the manager closes by itself.
    dialogs->ExpectForm(u"TfrmLanguageManager"_s, [](QDialog& d) {
      QTest::mouseClick(d.findChild<QPushButton*>(u"btnAddLanguage"_s), Qt::LeftButton);
      return d.result();
    });
    dialogs->ExpectForm(u"TfrmLanguages"_s, [&row](QDialog& d) {
      auto& add = static_cast<TfrmLanguages&>(d);
      const int index = add.cmbLanguage->findText(row.language);
      EXPECT_GE(index, 0) << row.language.toStdString();
      add.cmbLanguage->setCurrentIndex(index);
      EXPECT_EQ(add.fldLID->text().toLower(), row.code);
      QTest::mouseClick(add.btnOK, Qt::LeftButton);
      return add.result();
    });
    QAction* manager = Item("mnuLanguageManager");
    ASSERT_NE(manager, nullptr);
    manager->trigger();
    ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
    ASSERT_EQ(dm->mw.fldTrLanguage, row.language);
    const QString languageFolder = plIni.CurrentTrProjectDataPath;

    // The Translations tab: the page clicked, its title and paragraph typed.
    window->pcMain->setCurrentWidget(window->tsTranslations);
    QCoreApplication::processEvents();
    auto* pages = window->TrPages;
    ASSERT_NE(pages, nullptr);
    auto* tabs = window->pcTranslations;
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->widget(i)->isAncestorOf(pages->vtTrT)) tabs->setCurrentIndex(i);
    QCoreApplication::processEvents();
    {
      TVTree& list = *pages->vtTrT;
      TVNode* node = list.Model().FindNodeByTableID(id);
      ASSERT_NE(node, nullptr);
      list.ScrollIntoView(node);
      QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.GetDisplayRect(node, 1, false).center());
      QCoreApplication::processEvents();
    }
    ASSERT_EQ(pages->fldTrTitleOriginal->text(), u"Welcome to Zeruzi"_s);
    pages->fldTrTitle->setFocus();
    pages->fldTrTitle->selectAll();
    TypeKeys(pages->fldTrTitle, row.title);
    EXPECT_EQ(pages->fldTrTitle->text(), row.title);
    QTest::mouseClick(pages->rvTrScrollView->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QTest::keyClick(pages->rvTrScrollView, Qt::Key_Home, Qt::ControlModifier);
    TypeKeys(pages->rvTrScrollView, row.paragraph);
    QTest::keyClick(pages->rvTrScrollView, Qt::Key_Return);
    EXPECT_TRUE(pages->rvTrScroll.RVData()->GetPlainText().contains(row.paragraph));

    // The index part: the first keyword clicked, its translation typed.
    TfrmMainTrList* index = tabs->findChild<TfrmMainTrList*>(u"tsTrIndex"_s);
    ASSERT_NE(index, nullptr);
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->widget(i) == index || tabs->widget(i)->isAncestorOf(index)) tabs->setCurrentIndex(i);
    QCoreApplication::processEvents();
    const int keyId = ScalarIn(dm->dbTr->DatabasePath(), u"select min(ID) from TranslatedKeys"_s).toInt();
    {
      TVTree& tree = *index->vtTr;
      TVNode* node = tree.Model().FindNodeByTableID(keyId);
      ASSERT_NE(node, nullptr);
      tree.ScrollIntoView(node);
      QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.GetDisplayRect(node, 1, false).center());
      QCoreApplication::processEvents();
    }
    index->fldTranslated[0]->setFocus();
    index->fldTranslated[0]->selectAll();
    TypeKeys(index->fldTranslated[0], row.keyword);
    EXPECT_EQ(index->fldTranslated[0]->text(), row.keyword);

    // Saved with the toolbar's Save button, the translated page's changes
    // with it and without a question.
    auto* save = window->findChild<QToolButton*>(u"btnSaveProject"_s);
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
    EXPECT_EQ(dm->GetProjectProperty(ProjectProp::LastTranslationLanguage), row.language);
    const QString base = dm->GetProjectProperty(ProjectProp::OutputFileName);
    const QString cs = Scalar(u"select ContextString from Topics where ID = ?"_s, {id}).toString();
    Close();

    const QString settings = tmp.path() + u"/compile-translation.ini"_s;
    {
      QFile f(settings);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("[Compile Options]\r\nFormatToCompileTo=htmlhelp\r\n[Translations]\r\nCompileTranslation=Y\r\n");
    }
    QString printed;
    ASSERT_EQ(RunProgram({project, u"-compile="_s + settings}, printed), 0) << printed.toStdString();
    // No code page of these languages lacks a letter of its own text.
    EXPECT_FALSE(printed.contains(u"cannot hold"_s)) << printed.toStdString();
    const QString folder = languageFolder + u"/HtmlHelp/"_s;
    const QString chm = folder + base + u".chm"_s;
    ASSERT_GT(QFileInfo(chm).size(), 0) << printed.toStdString();
    const QByteArray hhp = ReadFile(folder + base + u".hhp"_s);
    EXPECT_TRUE(hhp.contains(("\r\nLanguage=" + row.code + u' ').toLatin1())) << hhp.constData();
    const int codePage = CodePageOfLanguageLine(hhp);
    const QString hhc = CodePageToWide(ChmFile(chm, u'/' + base + u".hhc"_s), codePage);
    const QString hhk = CodePageToWide(ChmFile(chm, u'/' + base + u".hhk"_s), codePage);
    EXPECT_TRUE(hhc.contains(u"<param name=\"Name\" value=\""_s + row.title + u"\">"_s)) << hhc.toStdString();
    EXPECT_TRUE(hhk.contains(u"<param name=\"Name\" value=\""_s + row.keyword + u"\">"_s)) << hhk.toStdString();
    const QString page = DecodePage(ChmFile(chm, u'/' + cs + u".html"_s));
    EXPECT_TRUE(page.contains(u"<title>"_s + row.title + u"</title>"_s)) << page.left(800).toStdString();
    EXPECT_TRUE(page.mid(page.indexOf(u"<body"_s)).contains(row.paragraph)) << page.toStdString();
  }
}

}  // namespace
}  // namespace zeruzi::test
