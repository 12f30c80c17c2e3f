// html_help_import_test.cpp
//
// The HTML Help import on what Debian's own tools make: a Japanese Sphinx
// project built by its htmlhelp builder (project, contents and index in
// cp932) and the same compiled by chmcmd, imported into projects made from
// the template. Titles read right, the tree keeps its nesting, the section
// entries of a page ("chapter.html#id2") open it at their anchors, and the index keyword
// leads to its page. A source that cannot be read leaves the project empty.
#include "import/html_help_import.h"

#include "app/charsets.h"
#include "app/globals.h"
#include "app/ui_texts.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "store/property_indexes.h"
#include "store/property_store.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

void Write(const QString& path, const QString& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text.toUtf8());
}

int RunTool(const QString& program, const QStringList& args, const QString& folder, QString& printed) {
  QProcess p;
  p.setWorkingDirectory(folder);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  if (!p.waitForFinished(120000)) return -1;
  printed = QString::fromLocal8Bit(p.readAll());
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
}

QString NewProject(const QString& folder) {
  QDir().mkpath(folder + u"/Images"_s);
  const QString path = folder + u"/p.mdb"_s;
  EXPECT_TRUE(QFile::copy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/Templates/MasterDatabase.mdb"_s, path));
  QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
  return path;
}

QStringList Rows(const QString& database, const QString& sql) {
  QStringList rows;
  zdb::TADOConnection db(nullptr, u"look"_s);
  db.Open(database);
  zdb::TADODataSet ds(nullptr, u"rows"_s);
  ds.SetConnection(&db);
  ds.SetCommandText(sql);
  ds.Open();
  for (; !ds.Eof(); ds.Next()) {
    QStringList fields;
    for (int i = 0; i < ds.FieldCount(); ++i) fields << ds.Fields(i).AsString();
    rows << fields.join(u" | "_s);
  }
  return rows;
}

TEST(HtmlHelpImport, JapaneseSphinxProjectFromItsHhpAndItsChm) {
  QTemporaryDir dir;
  const QString src = dir.filePath(u"src"_s);
  Write(src + u"/conf.py"_s,
        u"project = 'テスト'\nlanguage = 'ja'\nhtmlhelp_basename = 'jaguide'\n"
        u"extensions = ['sphinxcontrib.htmlhelp']\n"_s);
  Write(src + u"/index.rst"_s, u"ようこそ\n========\n\n.. toctree::\n\n   chapter\n\n本文です。\n"_s);
  Write(src + u"/chapter.rst"_s,
        u"第一章\n======\n\n.. index:: 索引語\n\n章の本文。\n\n第一節\n------\n\n節の本文。\n\n"
        u"第二節\n------\n\n:doc:`index` に戻る。\n"_s);
  const QString out = dir.filePath(u"out"_s);
  QString printed;
  ASSERT_EQ(RunTool(u"/usr/bin/sphinx-build"_s, {u"-q"_s, u"-b"_s, u"htmlhelp"_s, src, out}, dir.path(), printed), 0)
      << printed.toStdString();
  ASSERT_TRUE(QFileInfo::exists(out + u"/jaguide.hhp"_s)) << printed.toStdString();
  RunTool(u"chmcmd"_s, {u"jaguide.hhp"_s}, out, printed);
  ASSERT_TRUE(QFileInfo::exists(out + u"/jaguide.chm"_s)) << printed.toStdString();

  for (const QString& source : {out + u"/jaguide.hhp"_s, out + u"/jaguide.chm"_s}) {
    SCOPED_TRACE(source.toStdString());
    THtmlHelpImportRequest request;
    request.source = source;
    request.database = NewProject(dir.filePath(QFileInfo(source).suffix()));
    request.imagesFolder = QFileInfo(request.database).absolutePath() + u"/Images"_s;
    request.fallbackCodePage = 1252;  // the pages declare cp932 themselves
    const THtmlHelpImportResult result = ImportHtmlHelp(request);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.title, u"テスト  ドキュメント"_s);
    // The welcome page at the top, the chapter once after it with its
    // sections below it (they open it at their anchors), the general index
    // of [FILES] at the end.
    EXPECT_EQ(Rows(request.database, u"select t.Title, t.PageType, coalesce(p.Title, '') from Topics t "
                                     u"left join Topics p on p.ID = t.ParentID order by t.ID"_s),
              (QStringList{u"テスト  ドキュメント | T | "_s, u"第一章 | H | "_s, u"第一節 | T | 第一章"_s,
                           u"第二節 | T | 第一章"_s, u"索引 | T | "_s}));
    EXPECT_EQ(Rows(request.database, u"select k.Keyword, t.Title from KeysTopics k "
                                     u"join Topics t on t.ContextString = k.ContextString"_s),
              QStringList{u"索引語 | 第一章"_s});
    // The welcome page's file "index.html" gives a name the web site keeps
    // for its home page: the page takes the next free one.
    EXPECT_EQ(result.firstContextString, u"index1"_s);
    // The chapter's link back to the welcome page.
    EXPECT_TRUE(Rows(request.database, u"select LinkFromCS, LinkToCS from Links where LinkType = 'T'"_s)
                    .contains(u"chapter | index1"_s));
  }
}

// An English Sphinx project as an author migrating would bring it: sections
// with cross references, a picture, an index with a sub-entry. Every link to
// a section lands on an anchor of its page, the picture arrives, and the
// index keeps its sub-entry below its keyword.
TEST(HtmlHelpImport, EnglishSphinxProjectKeepsItsSectionsPicturesAndIndex) {
  QTemporaryDir dir;
  const QString src = dir.filePath(u"src"_s);
  Write(src + u"/conf.py"_s,
        u"project = 'Guide'\nhtmlhelp_basename = 'guide'\nextensions = ['sphinxcontrib.htmlhelp']\n"_s);
  Write(src + u"/index.rst"_s,
        u"Welcome\n=======\n\n.. toctree::\n\n   chapter\n\nSee :ref:`setup-steps` first.\n\n"
        u".. image:: dot.png\n"_s);
  Write(src + u"/chapter.rst"_s,
        u"Chapter\n=======\n\n.. index::\n   single: settings; network\n   single: settings\n\nIntro.\n\n"
        u".. _setup-steps:\n\nSetup steps\n-----------\n\nDo it.\n\nMore\n----\n\nBack to :doc:`index`.\n"_s);
  QImage dot(6, 6, QImage::Format_RGB32);
  dot.fill(Qt::darkGreen);
  ASSERT_TRUE(dot.save(src + u"/dot.png"_s));
  const QString out = dir.filePath(u"out"_s);
  QString printed;
  ASSERT_EQ(RunTool(u"/usr/bin/sphinx-build"_s, {u"-q"_s, u"-b"_s, u"htmlhelp"_s, src, out}, dir.path(), printed), 0)
      << printed.toStdString();
  THtmlHelpImportRequest request;
  request.source = out + u"/guide.hhp"_s;
  request.database = NewProject(dir.filePath(u"p"_s));
  request.imagesFolder = QFileInfo(request.database).absolutePath() + u"/Images"_s;
  const THtmlHelpImportResult result = ImportHtmlHelp(request);
  ASSERT_TRUE(result.ok) << result.error.toStdString();
  EXPECT_TRUE(QFileInfo::exists(request.imagesFolder + u"/dot.png"_s));
  // The chapter's sections are entries below it that open it at their anchors.
  EXPECT_EQ(Rows(request.database, u"select Title from Topics order by ID"_s),
            (QStringList{u"Guide  documentation"_s, u"Chapter"_s, u"Setup steps"_s, u"More"_s, u"Index"_s}));
  const QString chapterAnchors = Rows(request.database, u"select Bookmarks from Topics where Title = 'Chapter'"_s).value(0);
  for (const char* section : {"Setup steps", "More"}) {
    TPropertyStore store;
    {
      zdb::TADOConnection db(nullptr, u"section"_s);
      db.Open(request.database);
      zdb::TADODataSet ds(nullptr, u"section"_s);
      ds.SetConnection(&db);
      ds.SetCommandText(u"select Properties from Topics where Title = '"_s + QString::fromUtf8(section) + u"'"_s);
      ds.Open();
      ASSERT_FALSE(ds.Eof()) << section;
      store.LoadFromStoredBytes(ds.Fields(0).AsBytes());
    }
    EXPECT_EQ(store.Item(PageProp::IsExternalFile), u"Yes"_s) << section;
    const QString target = store.Item(PageProp::ExternalFile);
    EXPECT_TRUE(target.startsWith(u"chapter.htm"_s)) << target.toStdString();
    EXPECT_TRUE(chapterAnchors.split(u"\r\n"_s).contains(target.section(u'#', 1))) << target.toStdString();
  }
  // Every link to an anchor finds it in the page it names.
  const QStringList anchored = Rows(request.database,
                                    u"select l.LinkToCS, l.Bookmark, coalesce(t.Bookmarks, '') from Links l "
                                    u"join Topics t on t.ContextString = l.LinkToCS where l.Bookmark <> ''"_s);
  EXPECT_FALSE(anchored.isEmpty());
  for (const QString& row : anchored) {
    const QStringList f = row.split(u" | "_s);
    EXPECT_TRUE(f.value(2).split(u"\r\n"_s).contains(f.value(1))) << row.toStdString();
  }
  EXPECT_TRUE(Rows(request.database, u"select k.Keyword || ' < ' || p.Keyword from Keys k join Keys p on p.ID = k.ParentID"_s)
                  .contains(u"network < settings"_s))
      << Rows(request.database, u"select Keyword, ParentID from Keys"_s).join(u"; "_s).toStdString();
}

// A set without contents (as DocBook or Texinfo HTML becomes one) lists its
// pages in file-name order; their own "next" links give the reading order,
// from the default page on, and pages outside the chain follow as listed.
TEST(HtmlHelpImport, PagesWithoutContentsFollowTheirOwnNextLinks) {
  QTemporaryDir dir;
  const QString src = dir.filePath(u"set"_s);
  auto page = [&](const QString& file, const QString& title, const QString& next) {
    Write(src + u'/' + file, u"<html><head><title>"_s + title + u"</title>"_s +
                                 (next.isEmpty() ? QString() : u"<link rel=\"next\" href=\""_s + next + u"\" title=\"n\">"_s) +
                                 u"</head><body><p>"_s + title + u" text</p></body></html>"_s);
  };
  page(u"a-start.html"_s, u"Start"_s, u"z-first.html"_s);
  page(u"m-last.html"_s, u"Last"_s, QString());
  page(u"q-loose.html"_s, u"Loose"_s, QString());
  page(u"z-first.html"_s, u"First chapter"_s, u"sub/second.html#top"_s);
  page(u"sub/second.html"_s, u"Second chapter"_s, u"../m-last.html"_s);
  Write(src + u"/set.hhp"_s, u"[OPTIONS]\r\nDefault topic=a-start.html\r\nTitle=Set\r\n\r\n[FILES]\r\n"
                             u"a-start.html\r\nm-last.html\r\nq-loose.html\r\nsub\\second.html\r\nz-first.html\r\n"_s);
  THtmlHelpImportRequest request;
  request.source = src + u"/set.hhp"_s;
  request.database = NewProject(dir.filePath(u"p"_s));
  request.imagesFolder = QFileInfo(request.database).absolutePath() + u"/Images"_s;
  const THtmlHelpImportResult result = ImportHtmlHelp(request);
  ASSERT_TRUE(result.ok) << result.error.toStdString();
  EXPECT_EQ(Rows(request.database, u"select Title from Topics order by Sequence"_s),
            (QStringList{u"Start"_s, u"First chapter"_s, u"Second chapter"_s, u"Last"_s, u"Loose"_s}));
}

// A Texinfo manual's pages, as texi2any writes them, compiled by chmcmd
// without contents: the pages are titled without the manual's name every
// title of theirs ends with.
TEST(HtmlHelpImport, TexinfoPagesLoseTheManualsNameFromTheirTitles) {
  QTemporaryDir dir;
  const QString src = dir.filePath(u"set"_s);
  auto page = [&](const QString& file, const QString& title, const QString& next) {
    Write(src + u'/' + file, u"<!DOCTYPE html>\n<html>\n<!-- Created by GNU Texinfo 6.8 -->\n<head>\n<title>"_s + title +
                                 u" (libdemo: the demonstration library)</title>\n<link href=\""_s + next +
                                 u"\" rel=\"next\" title=\"n\">\n</head>\n<body><div class=\"chapter\" id=\"x\">"
                                 u"<h2 class=\"chapter\">"_s + title + u"</h2><p>Text.</p></div></body></html>"_s);
  };
  page(u"index.html"_s, u"Top"_s, u"Introduction.html"_s);
  page(u"Introduction.html"_s, u"Introduction"_s, u"Using-libdemo.html"_s);
  page(u"Using-libdemo.html"_s, u"Using libdemo"_s, QString());
  Write(src + u"/demo.hhp"_s, u"[OPTIONS]\r\nCompiled file=demo.chm\r\nDefault topic=index.html\r\nTitle=libdemo\r\n\r\n"
                              u"[FILES]\r\nIntroduction.html\r\nUsing-libdemo.html\r\nindex.html\r\n"_s);
  QString printed;
  RunTool(u"chmcmd"_s, {u"demo.hhp"_s}, src, printed);
  ASSERT_TRUE(QFileInfo::exists(src + u"/demo.chm"_s)) << printed.toStdString();
  THtmlHelpImportRequest request;
  request.source = src + u"/demo.chm"_s;
  request.database = NewProject(dir.filePath(u"p"_s));
  request.imagesFolder = QFileInfo(request.database).absolutePath() + u"/Images"_s;
  const THtmlHelpImportResult result = ImportHtmlHelp(request);
  ASSERT_TRUE(result.ok) << result.error.toStdString();
  EXPECT_EQ(Rows(request.database, u"select Title from Topics order by Sequence"_s),
            (QStringList{u"Top"_s, u"Introduction"_s, u"Using libdemo"_s}));
}

// Pages whose files are named outside ASCII: they keep their titles, and
// their context strings (the names of their files in every output) are ASCII.
TEST(HtmlHelpImport, PagesNamedOutsideAsciiGetAsciiContextStrings) {
  QTemporaryDir dir;
  const QString src = dir.filePath(u"src"_s);
  Write(src + u"/Übersicht.htm"_s, u"<html><head><title>Übersicht</title></head><body><p>Text</p></body></html>"_s);
  Write(src + u"/Справка.htm"_s, u"<html><head><title>Справка</title></head><body><p>Text</p></body></html>"_s);
  Write(src + u"/guide.hhc"_s,
        u"<html><body><ul>"
        u"<li><object type=\"text/sitemap\"><param name=\"Name\" value=\"Übersicht\">"
        u"<param name=\"Local\" value=\"Übersicht.htm\"></object>"
        u"<li><object type=\"text/sitemap\"><param name=\"Name\" value=\"Справка\">"
        u"<param name=\"Local\" value=\"Справка.htm\"></object>"
        u"</ul></body></html>"_s);
  Write(src + u"/guide.hhp"_s,
        u"[OPTIONS]\r\nContents file=guide.hhc\r\nTitle=Guide\r\n[FILES]\r\nÜbersicht.htm\r\nСправка.htm\r\n"_s);
  THtmlHelpImportRequest request;
  request.source = src + u"/guide.hhp"_s;
  request.database = NewProject(dir.filePath(u"project"_s));
  request.imagesFolder = QFileInfo(request.database).absolutePath() + u"/Images"_s;
  request.fallbackCodePage = 65001;
  const THtmlHelpImportResult result = ImportHtmlHelp(request);
  ASSERT_TRUE(result.ok) << result.error.toStdString();
  EXPECT_EQ(Rows(request.database, u"select Title, ContextString from Topics order by ID"_s),
            (QStringList{u"Übersicht | Ubersicht"_s, u"Справка | Spravka"_s}));
}

// The language of the new project: the project file's own when it names
// one (its pages' charsets do not overrule it), else the one its pages tell.
TEST(HtmlHelpImport, TheProjectTakesTheSourcesLanguageElseItsPages) {
  // The language is stored by its name in the program's own language.
  QFile english(u":/translations/ENGLISH.txt"_s);
  ASSERT_TRUE(english.open(QIODevice::ReadOnly));
  CreateUITextTables();
  *SL_UI_TEXTS = ReadUITextResource(english.readAll());
  const QByteArray privet = "\xcf\xf0\xe8\xe2\xe5\xf2";  // "Привет" in windows-1251
  struct TCase {
    const char* name;
    QByteArray language;  // the project file's Language line
    QByteArray page;
    QString languageCode;
  };
  const TCase cases[] = {
      {"the project file's language", "Language=0x419 Russian\r\n", "<html><body><p>" + privet + "</p></body></html>",
       u"0x0419"_s},
      {"a page's charset does not overrule it", "Language=0x408 Greek\r\n",
       "<html><head><meta charset=\"windows-1251\"></head><body><p>" + privet + "</p></body></html>", u"0x0408"_s},
      {"the pages' charset", "", "<html><head><meta charset=\"windows-1251\"></head><body><p>" + privet + "</p></body></html>",
       u"0x0419"_s},
      {"the pages' lang", "", "<html lang=\"el\"><head><meta charset=\"utf-8\"></head><body><p>\xce\xa9</p></body></html>",
       u"0x0408"_s},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const auto write = [&](const QString& name, const QByteArray& bytes) {
      QFile f(dir.filePath(name));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    };
    write(u"s.hhp"_s, "[OPTIONS]\r\nTitle=Source\r\n" + c.language + "\r\n[FILES]\r\npage.htm\r\n");
    write(u"page.htm"_s, c.page);
    THtmlHelpImportRequest request;
    request.source = dir.filePath(u"s.hhp"_s);
    request.database = NewProject(dir.filePath(u"p"_s));
    request.fallbackCodePage = 1252;
    const THtmlHelpImportResult result = ImportHtmlHelp(request);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    zdb::TADOConnection db(nullptr, u"language"_s);
    db.Open(request.database);
    zdb::TADODataSet project(nullptr, u"project"_s);
    project.SetConnection(&db);
    project.SetCommandText(u"select Properties from Project"_s);
    project.Open();
    TPropertyStore properties;
    properties.LoadFromStoredBytes(project.Fields(0).AsBytes());
    project.Close();
    db.Close();
    EXPECT_EQ(LanguageNameToLanguageCode(properties.Item(ProjectProp::HelpLanguage)), c.languageCode)
        << properties.Item(ProjectProp::HelpLanguage).toStdString();
    EXPECT_FALSE(properties.Item(ProjectProp::CharsetName).isEmpty());
    EXPECT_EQ(result.lcid, c.languageCode.toInt(nullptr, 16));
  }
  FreeUITextTables();
}

TEST(HtmlHelpImport, UnreadableSourcesSaySoAndWriteNothing) {
  QTemporaryDir dir;
  Write(dir.filePath(u"junk.chm"_s), u"not a compiled help file"_s);
  Write(dir.filePath(u"empty.hhp"_s), u"[OPTIONS]\r\nTitle=Nothing\r\n"_s);
  struct Case {
    const char* name;
    QString source;
  };
  const Case cases[] = {
      {"missing file", dir.filePath(u"missing.hhp"_s)},
      {"not a chm", dir.filePath(u"junk.chm"_s)},
      {"no pages", dir.filePath(u"empty.hhp"_s)},
  };
  for (const Case& c : cases) {
    THtmlHelpImportRequest request;
    request.source = c.source;
    request.database = NewProject(dir.filePath(QString::fromLatin1(c.name)));
    const THtmlHelpImportResult result = ImportHtmlHelp(request);
    EXPECT_FALSE(result.ok) << c.name;
    EXPECT_FALSE(result.error.isEmpty()) << c.name;
    EXPECT_TRUE(Rows(request.database, u"select ID from Topics"_s).isEmpty()) << c.name;
  }
}

}  // namespace
}  // namespace zeruzi
