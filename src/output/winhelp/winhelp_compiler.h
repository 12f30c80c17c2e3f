// winhelp_compiler.h
//
// The WinHelp output: turns the open project into WinHelp sources in the
// project's WinHelp folder and has the WinHelp compiler build the help file.
// Topic files (base + "001.rtf", at most 1000 topics each) and popup files
// (base + "P" + number + ".rtf", at most 50 popups each) are assembled in a
// work document with plain-text markers, written by the topic RTF writer with
// WinHelp hotspots and rewritten afterwards (winhelp_rewrite.h); the project
// file (.hpj), the contents file (.cnt) and the map files (.hh, .bas) are
// built as lines. Every file is written under a temporary name and renamed.
//
// The compiler is the program "Settings"/HCW names (a program path; it may be
// a wrapper script), run as {"/c", "/e", <project file>} in the WinHelp
// folder under the session's time-out and cancel flag. Without one, every
// source is still written and the result carries the message that names the
// setting: the sources are ready to compile elsewhere.
//
// Definitions: winhelp_compiler.cpp (the pass, the compiler run and the error
// log), winhelp_files.cpp (project, contents and map files),
// winhelp_links.cpp (link codes and the RTF of embedded controls).
#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "compile/compile_registry.h"

class QImage;

namespace zdb {
class TADODataSet;
class TDataSet;
}

namespace zeruzi {

class Tdm;
class TCompileSession;
class THtmlHelpCompiler;
struct TOutputPopup;

namespace rv {
class TCustomRichView;
class TRVControl;
class TRichViewEdit;
}  // namespace rv

// One row of the Windows table as the project file writes it.
struct TWinHelpWindow {
  QString name, title;
  int left = 0, top = 0, width = 0, height = 0;
  qint64 backColorScroll = 0, backColorNonscroll = 0;
  bool maximize = false, keepOnTop = false, autoSizeHeight = false;
  bool find = false, back = false, print = false, helpTopics = false, index = false, contents = false,
       browse = false, options = false;
};
// The [WINDOWS] line of a window: name="title",(l,t,w,h),flags,(rS),(rN)[,suffix].
QString WinHelpWindowLine(const TWinHelpWindow& w);

// The link code that follows a hotspot's text, from the fields of its Links row.
QString WinHelpLinkCode(const QString& linkType, const QString& linkToCS, const QString& bookmark,
                        const QString& window, const QString& helpFile);

// Writes picture as the WinHelp compiler reads it: a 24-bit BMP at path (a
// picture with transparent parts laid on white). False when it cannot.
bool SaveWinHelpBitmap(const QImage& picture, const QString& path);

// The error log rewritten: a header of three lines, then the compiler's lines
// without the warnings that do not matter (and their continuation lines).
QByteArray FilterWinHelpErrorLog(const QByteArray& log, const QString& headerLine);

// A project text box's stored form (UTF-16LE with byte-order mark, CR LF
// between lines) as lines; none when the text is empty or exactly "?".
QStringList WinHelpStoredTextLines(const QByteArray& stored);

// The topic RTF writer writes links as WinHelp hotspots while one of these lives.
struct TWinHelpHotspots {
  TWinHelpHotspots();
  ~TWinHelpHotspots();
  TWinHelpHotspots(const TWinHelpHotspots&) = delete;
  TWinHelpHotspots& operator=(const TWinHelpHotspots&) = delete;
  bool previous;
};

class TWinHelpCompiler {
 public:
  TWinHelpCompiler(Tdm& module, TCompileSession* session);
  ~TWinHelpCompiler();

  // The whole pass: 1 when it reached the compiler run (with or without a
  // help file, with or without a compiler), 0 when it stopped earlier.
  int Compile32bit();

  // The WinHelp popups of an HTML Help compile: popups (in their order) go
  // into folder/baseName + "Popups.rtf" with a "#" and a "$" footnote each,
  // the popups project file baseName + "Popups.hpj" names it, and the
  // compiler of "Settings"/HCW makes baseName + "Popups.hlp". False when a
  // source could not be saved (FErrorText); a missing compiler or help file
  // is told in FWarnings and the sources stay.
  // In a translation compile language names the language, lid its language
  // code and charset its character set: the popups help file's language and
  // character set lines and the code page of its sources are the language's.
  struct TPopupsLanguage {
    QString language, lid, charset;
  };
  bool WriteHtmlHelpPopups(const QString& folder, const QString& baseName, const std::vector<TOutputPopup>& popups,
                           const TPopupsLanguage& translation = {});
  QStringList FWarnings;

  // Clock of the generated headers; tests fix it.
  std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

  // What the pass did, for the result and the tests.
  QString FFolder, FBaseName;
  QStringList FRtfFiles;
  QString FHelpFile, FErrFile;
  QString FErrorText;     // why the pass stopped (result 0)
  QString FNoticeText;    // the pass ended without a help file: why
  bool FHelpFileMade = false;
  // Largest number of topics and popups per file.
  int TopicsPerFile = 1000;
  int PopupsPerFile = 50;

 private:
  // One compiled page as the loops read it.
  struct TPage {
    int id = 0;
    QString title, contextString;
    int helpId = 0;
    QString modified;
    QString browseId, browseName;
    QByteArray properties, body, region;
    bool bodyStored = false;
  };
  bool PrepareRun();
  bool WriteTopicFiles();
  bool WritePopupFiles();
  bool WriteRtfFile(bool popups);
  // Writes rvAll as a WinHelp RTF file (empties it); false after the message.
  bool RenderRtf(const QString& path, QByteArray& rtf);
  void LoadConditionsAndLinks();
  QStringList PopupsProjectFile(const QString& rtfName, const QStringList& map, const TPopupsLanguage& translation) const;
  bool RewriteRtfFiles();
  bool SaveFile(const QString& path, const QByteArray& bytes);
  void AddTopic(const TPage& page);
  void AddPopup(const TPage& page, const QString& title);
  bool AppendStored(const QByteArray& stored, bool joinFirstParagraph, bool isBody, const TPage& page,
                    const QString& title, const char* centred, const char* right);
  void AppendMarkerText(const QString& text);
  void InstallWriterEvents(rv::TCustomRichView& view);
  QString ComponentRtf(const rv::TRVControl& control);
  QString LinkCode(int linkId);
  // The links of a page's document to a page or popup no longer in the
  // project: named in the end message and made plain text, as WinHelp has no
  // topic for them to jump to.
  void PlainLinksToGonePages(rv::TRichViewEdit& work, const QString& title);
  QString PictureName(const rv::TRVControl& control);

  // Files around the topic files (winhelp_files.cpp).
  void BeginProjectFile();
  QByteArray FinishProjectFile();
  QByteArray ContentsFile();
  void AddMapLines(const QString& contextString, int helpId);
  bool SaveMapFiles();
  QByteArray Encode(const QStringList& lines) const;
  QString NowText() const;
  QString Prop(int index) const;
  QByteArray StoredProjectField(const QString& field) const;
  QString Replaced(const QString& text, const TPage& page) const;

  // Compiler run and what follows it.
  int RunCompiler();
  void Warn(const QString& textKey, const QString& argument = {});
  void ShowStatus(const QString& text) const;
  bool Cancelled() const;

  Tdm& dm;
  TCompileSession* Session;
  std::unique_ptr<rv::TRichViewEdit> rvAll;
  bool FPendingPageBreak = false;
  int FInFile = 0;
  int FBrowseCounter = 1;
  int FLastTopicHelpID = 0;
  bool FAutoBrowse = false;
  QStringList FProject;   // the project file's lines; "[#$RTFFILES]" marks the file list
  QStringList FHh, FBas;  // map files' lines
  bool FWriteHh = false, FWriteBas = false;
  QString FBasPrefix;
  QStringList FConditionsNotInUse;
  int FCodePage = 1252;
  std::unique_ptr<zdb::TADODataSet> FLinks;
  // A translation compile: the language loaded in the main window, else empty.
  // Titles and pages come from the language's rows, the sources go to its
  // WinHelp folder (the map files stay in the project's).
  QString FTrLanguage;
  struct TTranslatedTopic {
    QString title;
    bool excluded = false;
  };
  QHash<int, TTranslatedTopic> FTrTopics;
  QHash<QString, QString> FTrProject;  // text fields of the language's TranslatedProject row
  QByteArray FTrCitation;
  bool LoadTranslation();
  std::unique_ptr<zdb::TDataSet> OpenTranslated(const QString& sql) const;
  // A text of the project file: the language's field in a translation compile, else the property.
  QString ProjectText(int property, const char* translatedField) const;
  // Picture files the written RTF names, each once, for a [Bitmaps] section.
  QStringList FPictures;
};

// The program "Settings"/HCW names, when it is an executable file; else empty.
QString ConfiguredWinHelpCompiler();

// Why the configured WinHelp compiler cannot be used, in the words of the
// Program Settings box that names it: empty, or a program that cannot run.
QString WinHelpCompilerSettingProblem(const QString& program);

// The WinHelp popup kind of the HTML Help output (THtmlHelpHooks::WriteWinHelpPopups).
bool WriteWinHelpPopupSources(THtmlHelpCompiler& compiler, const std::vector<TOutputPopup>& popups);

// Registers "winhelp" with the compile driver.
void RegisterWinHelpOutput(TOutputRegistry& outputs);
TCompileResult CompileWinHelpOutput(TCompileSession& session);

}  // namespace zeruzi
