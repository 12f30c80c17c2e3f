// unicode_outputs_road_test.cpp
//
// Text in six languages put into the demo's pages in the real main window as
// an author puts it there: the page title through the title dialog, a
// paragraph typed into the page editor and a keyword through Add on the
// Properties tab. The demo's text styles are not Unicode, which is where text
// used to turn into "?". The real program compiles the web site, the Pocket
// PC file (UTF-8 and 8-bit), the wxWidgets help book, the Word RTF document
// and the WinHelp sources; each file is read back the way its reader reads it
// (the browser by the page's declared charset, the help book by the charset
// its project file names, LibreOffice for RTF) and must hold the text as typed.
#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <iostream>

#include "app/globals.h"
#include "compile/compile_registry.h"
#include "output/htmlhelp/htmlhelp_output.h"
#include "output/pocketpc/pocketpc_compiler.h"
#include "platform/sys/shell.h"
#include "platform/ui/scripted_responder.h"
#include "app/tntpxedit.h"
#include "app/tq_smallforms.h"
#include "common/demo_window_test.h"
#include "mainwindow/structure/tq_change_title.h"
#include "mainwindow/tq_main.h"
#include "pageprops/ui/tq_main_props.h"
#include "platform/sys/codepage.h"
#include "platform/zip/zip.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

struct TLanguage {
  const char* name;
  QString title, paragraph, keyword;
};

const TLanguage kLanguages[] = {
    {"Russian", u"Компиляция справки"_s, u"Русский текст абзаца"_s, u"Справочник"_s},
    {"Polish", u"Zażółć gęślą jaźń"_s, u"Pchnąć w tę łódź jeża"_s, u"Łódź"_s},
    {"Greek", u"Ωμέγα κείμενο"_s, u"Ελληνική παράγραφος"_s, u"Λέξη"_s},
    {"Japanese", u"漢字テスト"_s, u"日本語の段落です"_s, u"索引語"_s},
    {"Simplified Chinese", u"帮助文件"_s, u"这是中文段落"_s, u"关键词"_s},
    {"Arabic", u"ملف المساعدة"_s, u"هذه فقرة عربية"_s, u"كلمة"_s},
};

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Character references, the few named entities the writers use and "\uXXXX"
// escapes of scripts, as a browser or a script engine reads them.
QString Unescape(QString text) {
  static const QRegularExpression reference(u"&#(x?)([0-9A-Fa-f]+);|\\\\u([0-9A-Fa-f]{4})"_s);
  QString out;
  qsizetype at = 0;
  for (auto it = reference.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out += text.mid(at, m.capturedStart() - at);
    const uint code = m.captured(3).isEmpty() ? m.captured(2).toUInt(nullptr, m.captured(1).isEmpty() ? 10 : 16)
                                               : m.captured(3).toUInt(nullptr, 16);
    const char32_t c = code;
    out += QString::fromUcs4(&c, 1);
    at = m.capturedEnd();
  }
  out += text.mid(at);
  out.replace(u"&nbsp;"_s, u" "_s).replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s).replace(u"&amp;"_s, u"&"_s);
  return out;
}

// The code page behind a charset name as pages and help books write it.
int CodePageOfCharset(QString name) {
  name = name.trimmed().toLower();
  if (name == u"utf-8"_s) return 65001;
  if (name == u"shift_jis"_s) return 932;
  if (name == u"gb2312"_s) return 936;
  if (name == u"big5"_s) return 950;
  if (name == u"euc-kr"_s) return 949;
  for (const QString& prefix : {u"windows-"_s, u"cp"_s})
    if (name.startsWith(prefix)) return name.mid(prefix.size()).toInt();
  return -1;
}

// An HTML page's text decoded by the charset its head declares.
QString DecodeByDeclaredCharset(const QByteArray& page, QString* charset = nullptr) {
  static const QRegularExpression declared(u"charset=\"?([A-Za-z0-9_-]+)"_s);
  const QRegularExpressionMatch m = declared.match(QString::fromLatin1(page.left(4000)));
  const QString name = m.hasMatch() ? m.captured(1) : u"windows-1252"_s;  // what a browser assumes
  if (charset) *charset = name;
  if (page.startsWith("\xef\xbb\xbf")) return QString::fromUtf8(page.mid(3));
  const int cp = CodePageOfCharset(name);
  return cp == 65001 ? QString::fromUtf8(page) : CodePageToWide(page, cp);
}

// The text LibreOffice reads from an RTF file, footnotes included (its HTML
// export keeps them), on one line.
QString OfficeText(const QString& rtf, const QString& work) {
  QProcess lo;
  const QString out = work + u"/lo-out"_s;
  lo.start(QStandardPaths::findExecutable(u"soffice"_s),
           {u"-env:UserInstallation="_s + QUrl::fromLocalFile(work + u"/lo-profile"_s).toString(), u"--headless"_s,
            u"--norestore"_s, u"--convert-to"_s, u"html"_s, u"--outdir"_s, out, rtf});
  if (!lo.waitForFinished(240000)) {
    lo.kill();
    lo.waitForFinished();
    return {};
  }
  static const QRegularExpression tag(u"<[^>]*>"_s);
  const QString html = QString::fromUtf8(ReadAll(out + u'/' + QFileInfo(rtf).completeBaseName() + u".html"_s));
  return Unescape(QString(html).remove(tag)).simplified();
}

// The DOM headless Chromium builds from a file.
QString ChromiumDom(const QString& file) {
  const QString chromium = QStandardPaths::findExecutable(u"chromium"_s);
  if (chromium.isEmpty()) return {};
  QProcess browser;
  QStringList args{u"--headless"_s, u"--no-sandbox"_s, u"--disable-gpu"_s, u"--allow-file-access-from-files"_s,
                   u"--virtual-time-budget=2000"_s};
  browser.start(chromium, args << u"--dump-dom"_s << QUrl::fromLocalFile(file).toString());
  if (!browser.waitForFinished(60000)) {
    browser.kill();
    browser.waitForFinished();
    return {};
  }
  return QString::fromUtf8(browser.readAllStandardOutput());
}

// Every file under folder whose name matches one of the patterns.
QStringList FilesUnder(const QString& folder, const QStringList& patterns) {
  QStringList files;
  for (QDirIterator it(folder, patterns, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) files << it.next();
  files.sort();
  return files;
}

// The pages and the contents and index of the help book under folder, each
// read in the charset the book's project file names; every page must name
// that charset too.
struct TBookText {
  QString charset, pages, contents;
};
TBookText ReadBook(const QString& folder) {
  TBookText read;
  const QStringList books = FilesUnder(folder + u"/wxWidgets"_s, {u"*.htb"_s});
  EXPECT_EQ(books.size(), 1);
  if (books.isEmpty()) return read;
  TZipStatus status{};
  auto book = TZipArchive::Open(books.first(), &status);
  EXPECT_TRUE(book);
  if (!book) return read;
  for (const QString& member : book->MemberNames()) {
    QByteArray bytes;
    if (member.endsWith(u".hhp"_s) && book->Read(member, bytes) == TZipStatus::Ok) {
      static const QRegularExpression line(u"(?m)^Charset=(\\S+)"_s);
      read.charset = line.match(QString::fromLatin1(bytes)).captured(1);
    }
  }
  const int codePage = CodePageOfCharset(read.charset);
  EXPECT_GT(codePage, 0) << "Charset=" << read.charset.toStdString();
  if (codePage <= 0) return read;
  for (const QString& member : book->MemberNames()) {
    QByteArray bytes;
    if (book->Read(member, bytes) != TZipStatus::Ok) continue;
    if (bytes.startsWith("\xef\xbb\xbf")) bytes = bytes.mid(3);
    const QString text = Unescape(codePage == 65001 ? QString::fromUtf8(bytes) : CodePageToWide(bytes, codePage));
    if (member.endsWith(u".html"_s)) {
      QString declared;
      DecodeByDeclaredCharset(bytes, &declared);
      EXPECT_EQ(CodePageOfCharset(declared), codePage) << member.toStdString() << " declares " << declared.toStdString();
      read.pages += text;
    }
    if (member.endsWith(u".hhc"_s) || member.endsWith(u".hhk"_s)) read.contents += text;
  }
  return read;
}

class UnicodeOutputsRoadTest : public test::DemoWindowTest {
 protected:
  // The title dialog reached by the title's "..." button on the Properties
  // tab; the new title typed over the old one, OK.
  void TypeTitle(const QString& title) {
    dialogs->ExpectForm(u"TfrmChangeTitle"_s, [title](QDialog& d) {
      auto& form = static_cast<TfrmChangeTitle&>(d);
      form.fldTitle->selectAll();
      test::TypeKeys(form.fldTitle, title);
      QTest::mouseClick(form.btnOK, Qt::LeftButton);
      return form.result();
    });
    ShowProperties(window->frmMainProps->tsPPGeneral);
    QToolButton* dots = window->frmMainProps->btnPPTitle;
    ASSERT_TRUE(dots->isVisible() && dots->isEnabled());
    QTest::mouseClick(dots, Qt::LeftButton);
    QCoreApplication::processEvents();
    window->pcRtf->setCurrentWidget(window->tsRvEdit);
    QCoreApplication::processEvents();
  }
  // Add on the Properties tab's keywords page, the keyword typed into the prompt, OK.
  void TypeKeyword(const QString& keyword) {
    dialogs->ExpectForm(u"TfrmGetResponse"_s, [keyword](QDialog& d) {
      auto& prompt = static_cast<TfrmGetResponse&>(d);
      test::TypeKeys(prompt.editText, keyword);
      QTest::mouseClick(prompt.btnOK, Qt::LeftButton);
      return prompt.result();
    });
    ShowProperties(window->frmMainProps->tsKeywords);
    QPushButton* add = window->frmMainProps->btnAddKeyword;
    ASSERT_TRUE(add->isVisible() && add->isEnabled());
    QTest::mouseClick(add, Qt::LeftButton);
    QCoreApplication::processEvents();
    window->pcRtf->setCurrentWidget(window->tsRvEdit);
    QCoreApplication::processEvents();
  }
  void ShowProperties(QWidget* sheet) {
    window->pcRtf->setCurrentWidget(window->tsProperties);
    window->frmMainProps->pcProperties->setCurrentWidget(sheet);
    QCoreApplication::processEvents();
  }
  // The real program compiles the demo from a compile settings file.
  void CompileFromSettings(const char* output, QString& printed) {
    const QString settings = tmp.path() + u"/compile-"_s + QLatin1String(output) + u".ini"_s;
    QFile f(settings);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Compile Options]\r\nFormatToCompileTo=" + QByteArray(output) + "\r\n");
    f.close();
    const int code = RunProgram({project, u"-compile="_s + settings}, printed);
    ASSERT_EQ(code, 0) << output << ": " << printed.toStdString();
  }
  QString Folder() const { return QFileInfo(project).absolutePath(); }

  // F8, the output's button, the box clicked into the wanted state, OK; the
  // compile says it finished.
  void CompileInTheWindow(const char* outputButton, const char* box, bool on) {
    dialogs->ExpectForm(u"TfrmCompile"_s, [outputButton, box, on](QDialog& d) {
      auto* output = d.findChild<QAbstractButton*>(QString::fromLatin1(outputButton));
      EXPECT_NE(output, nullptr) << outputButton;
      if (output) QTest::mouseClick(output, Qt::LeftButton);
      auto* check = d.findChild<QCheckBox*>(QString::fromLatin1(box));
      EXPECT_NE(check, nullptr) << box;
      if (check) {
        for (QWidget* w = check; w && w != &d; w = w->parentWidget()) {
          auto* tabs = w->parentWidget() ? qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()) : nullptr;
          if (tabs && tabs->indexOf(w) >= 0) tabs->setCurrentWidget(w);
        }
        EXPECT_TRUE(check->isVisible() && check->isEnabled()) << box;
        if (check->isChecked() != on) check->click();
        EXPECT_EQ(check->isChecked(), on) << box;
      }
      auto* ok = d.findChild<QAbstractButton*>(u"btnOK"_s);
      EXPECT_NE(ok, nullptr);
      if (ok) QTest::mouseClick(ok, Qt::LeftButton);
      return d.result();
    });
    dialogs->Expect(TDialogKind::MessageBox, u"IDS_COMPILE_FINISHED"_s, Ok());
    window->activateWindow();
    Key(Qt::Key_F8);
    ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  }
};

TEST_F(UnicodeOutputsRoadTest, TextInEveryLanguageReachesEveryOutputAsTyped) {
  // The compiled files stay for a person to look at.
  if (qEnvironmentVariableIsSet("ZERUZI_KEEP_TEST_FILES")) {
    tmp.setAutoRemove(false);
    std::cout << "Files kept in " << tmp.path().toStdString() << std::endl;
  }
  Open();
  const QStringList demoPages = {u"Welcome to Zeruzi"_s, u"Writing pages"_s, u"Tables and pictures"_s,
                                 u"Expandable paragraphs"_s, u"Compiling your help"_s, u"Keywords and the index"_s};
  QList<int> ids;
  for (const QString& title : demoPages) ids << PageId(title);
  ASSERT_FALSE(ids.contains(0));
  for (int i = 0; i < 6; ++i) {
    const TLanguage& language = kLanguages[i];
    SCOPED_TRACE(language.name);
    Select(ids[i]);
    TypeTitle(language.title);
    ASSERT_TRUE(dialogs->AllConsumed());
    EXPECT_EQ(Scalar(u"select Title from Topics where ID = ?"_s, {ids[i]}).toString(), language.title);
    StartOfBody();
    test::TypeKeys(Body(), language.paragraph);
    Key(Qt::Key_Return);
    EXPECT_TRUE(BodyText().contains(language.paragraph)) << BodyText().toStdString();
    Key(Qt::Key_S, Qt::ControlModifier);
    TypeKeyword(language.keyword);
    ASSERT_TRUE(dialogs->AllConsumed());
  }
  Close();

  QString winHelpPrinted;
  for (const char* output : {"website", "pocketpc", "wxwidgets", "rtf", "winhelp"}) {
    QString printed;
    CompileFromSettings(output, printed);
    if (QByteArray(output) == "winhelp") winHelpPrinted = printed;
  }
  const QString work = tmp.path();
  const bool chromium = !QStandardPaths::findExecutable(u"chromium"_s).isEmpty();
  const bool office = !QStandardPaths::findExecutable(u"soffice"_s).isEmpty();

  // The web site: each page decoded by the charset it declares (a page
  // opened on its own moves into the site's frames, so the browser cannot
  // show it alone), the keyword index as the browser shows it, the contents
  // data and the search records.
  QHash<QString, QString> sitePages;  // paragraph -> page text
  for (const QString& file : FilesUnder(Folder() + u"/Website"_s, {u"*.html"_s})) {
    const QByteArray bytes = ReadAll(file);
    QString declared;
    const QString text = Unescape(DecodeByDeclaredCharset(bytes, &declared));
    for (const TLanguage& language : kLanguages) {
      if (!text.contains(language.paragraph)) continue;
      sitePages.insert(language.paragraph, text);
      // A page that names no charset is read in whatever the browser
      // guesses: it must hold nothing but ASCII.
      if (!bytes.contains("charset=")) {
        EXPECT_FALSE(std::any_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) >= 0x80; })) << file.toStdString();
      }
    }
  }
  const QString keywordsDom = chromium ? ChromiumDom(Folder() + u"/Website/TQKeywords.html"_s) : QString();
  const QString searchData = Unescape(QString::fromUtf8(ReadAll(Folder() + u"/Website/TQSearch.js"_s)));
  const QString contentsData = Unescape(QString::fromUtf8(ReadAll(Folder() + u"/Website/TQTocTab.js"_s)));

  // The Pocket PC file as the browser reads it.
  const QStringList pocketFiles = FilesUnder(Folder() + u"/PocketPC"_s, {u"*.htm"_s, u"*.html"_s});
  ASSERT_FALSE(pocketFiles.isEmpty());
  const QString pocketDom = chromium ? ChromiumDom(pocketFiles.first()) : QString();

  // The help book: its pages and contents read in the charset its project file names.
  const TBookText bookRead = ReadBook(Folder());
  const QString& bookText = bookRead.pages;
  const QString& bookContents = bookRead.contents;

  // The Word RTF document and the WinHelp topics as LibreOffice reads them.
  const QStringList documents = FilesUnder(Folder() + u"/Documentation"_s, {u"*.rtf"_s});
  const QString wordText = office && !documents.isEmpty() ? OfficeText(documents.first(), work) : QString();
  QString winHelpText;
  for (const QString& rtf : FilesUnder(Folder() + u"/WinHelp"_s, {u"*.rtf"_s}))
    if (office) winHelpText += OfficeText(rtf, work);

  for (const TLanguage& language : kLanguages) {
    SCOPED_TRACE(language.name);
    EXPECT_TRUE(sitePages.contains(language.paragraph)) << "no web page holds the paragraph";
    const QString page = sitePages.value(language.paragraph);
    EXPECT_TRUE(page.contains(u"<title>"_s + language.title + u"</title>"_s)) << page.left(600).toStdString();
    EXPECT_TRUE(contentsData.contains(u'"' + language.title + u'"')) << contentsData.toStdString();
    if (chromium) {
      EXPECT_TRUE(keywordsDom.contains(language.keyword)) << keywordsDom.toStdString();
      EXPECT_TRUE(pocketDom.contains(language.title)) << pocketDom.left(3000).toStdString();
      EXPECT_TRUE(pocketDom.contains(language.paragraph));
      EXPECT_TRUE(pocketDom.contains(language.keyword));
    }
    EXPECT_TRUE(searchData.contains(language.title)) << searchData.left(3000).toStdString();

    EXPECT_TRUE(bookText.contains(language.title)) << bookText.left(3000).toStdString();
    EXPECT_TRUE(bookText.contains(language.paragraph));
    EXPECT_TRUE(bookContents.contains(language.title)) << bookContents.toStdString();
    EXPECT_TRUE(bookContents.contains(language.keyword));
    if (office) {
      EXPECT_TRUE(wordText.contains(language.title)) << wordText.left(3000).toStdString();
      EXPECT_TRUE(wordText.contains(language.paragraph));
      EXPECT_TRUE(wordText.contains(language.keyword));
      // The title and keyword footnotes of the topic.
      EXPECT_TRUE(winHelpText.contains(QRegularExpression(u"\\$ ?"_s + language.title + u" K"_s)))
          << winHelpText.right(1500).toStdString();
      EXPECT_TRUE(winHelpText.contains(QRegularExpression(u"K ?[^#$]*"_s + language.keyword)));
      EXPECT_TRUE(winHelpText.contains(language.paragraph));
    }
    // The demo's language is English: its WinHelp contents file is 8-bit
    // Western, which none of these titles fit; the compile names each one.
    EXPECT_TRUE(winHelpPrinted.contains(language.title)) << winHelpPrinted.toStdString();
  }

  // From the compile dialog in the window: the Pocket PC file without
  // "Save as UTF-8" is 8-bit, and the help book with its contents and index
  // saved as Unicode names UTF-8, which its pages must then be.
  Open();
  TOutputRegistry outputs;
  RegisterWxWidgetsOutput(outputs);
  RegisterPocketPcOutput(outputs);
  window->UseOutputs(outputs);
  auto shell = std::make_shared<RecordingShell>();
  InstallShellLauncher(shell);
  CompileInTheWindow("btnPocketPC", "xbxPPSaveAsUTF8", false);
  CompileInTheWindow("btnWx", "xbxWxSaveContentsAsUnicode", true);
  InstallShellLauncher(nullptr);
  Close();
  const QByteArray eightBit = ReadAll(pocketFiles.first());
  EXPECT_FALSE(eightBit.startsWith("\xef\xbb\xbf")) << "still UTF-8";
  const QString eightBitDom = chromium ? ChromiumDom(pocketFiles.first()) : QString();
  const TBookText unicodeBook = ReadBook(Folder());
  EXPECT_EQ(unicodeBook.charset, u"UTF-8"_s);
  for (const TLanguage& language : kLanguages) {
    SCOPED_TRACE(language.name);
    if (chromium) {
      for (const QString& text : {language.title, language.paragraph, language.keyword})
        EXPECT_TRUE(eightBitDom.contains(text)) << text.toStdString() << "\n" << eightBitDom.left(3000).toStdString();
    }
    EXPECT_TRUE(unicodeBook.pages.contains(language.title));
    EXPECT_TRUE(unicodeBook.pages.contains(language.paragraph)) << unicodeBook.pages.left(3000).toStdString();
    EXPECT_TRUE(unicodeBook.contents.contains(language.keyword));
  }
}

}  // namespace
}  // namespace zeruzi
