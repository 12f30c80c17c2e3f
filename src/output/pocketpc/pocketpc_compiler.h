// pocketpc_compiler.h
//
// The Pocket PC output: the whole project as one HTML 3.2 help file for the
// Pocket PC help viewer, in the project's PocketPC folder. The file holds, one
// after the other, a head with one KEYWORD line per topic, the contents, every
// page in contents order and the keyword index, the parts separated by the
// viewer's break comments. Beside it go the pictures the pages show, each as a
// 24-bit bitmap at its shown size under the extension "2bp", and on request
// the link file (base name + ".lnk") that points to the help file in the
// device's \windows\ folder.
//
// Each page is written on its own by the topic HTML writer (font markup, no
// style sheet) with this output's handlers for embedded controls and links:
// topic links point into the one file, every other link kind becomes plain
// text in a look of its own (other links sharing its text style keep theirs),
// and the text between the markers of a condition not in use is removed once
// all pages are joined. The anchors of the pages are kept by tree position in
// a table that grows with the tree. A node whose page row cannot be read is
// skipped; Cancel is honoured between nodes, before anything is written.
// A translation is compiled from its language database into the language's
// own PocketPC folder with the translated titles, pages, keywords and
// variables; the index still finds pages by the project's keywords.
//
// Definitions: pocketpc_compiler.cpp (the pass and the file),
// pocketpc_pages.cpp (page documents, controls, links and pictures),
// pocketpc_look.cpp (names, looks and link targets).
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "compile/compile_registry.h"

namespace zdb {
class TADODataSet;
}

namespace zeruzi {

class Tdm;
class TCompileSession;

namespace rv {
class TCustomRichView;
class TCustomRVData;
class TRVControl;
class TRichViewEdit;
}  // namespace rv

// The names of one compile from the file-name field: the base name is the text
// before the first "."; the file is base + ".htm" (version 2002 or later) or
// ".htp" (version 2.0).
struct TPocketPcNames {
  QString base, file;
};
TPocketPcNames PocketPcNames(const QString& fileNameField, bool version2002);
// The link file's line: the length of "\windows\" + file, "#", "\windows\" + file.
QString PocketPcLinkLine(const QString& file);

// One look group's stored values (font, size, colour, style, alignment).
struct TPocketPcLookValues {
  QString font, size, colour, style, alignment;
};
// The HTML size of a point size: "1" for 8, "2" for 10, "3" for 12, "4" for
// 14, "5" for 18, "6" for 24; "" for any other.
QString PocketPcHtmlSize(int points);
// What a group opens and closes: the FONT element, then B, I, U by the style's
// characters (only when it holds more than two), then a DIV for "R" or "C";
// closing in reverse order. Values are taken as they stand (already corrected).
struct TPocketPcLook {
  QString open, close;
};
TPocketPcLook PocketPcLook(const QString& font, int points, const QString& colour, const QString& style,
                           const QString& alignment);

// The target of a link of the Links table: a topic link into the help file
// (file + "#" + context string, or the bookmark's name before " ["), another
// help file's topic, or "" for a topic opening in a window or frame and for
// every other link kind.
QString PocketPcLinkTarget(const QString& linkType, const QString& linkToCS, const QString& bookmark,
                           const QString& frame, const QString& window, const QString& helpFile, const QString& file);

// The picture's HTML as the page shows it (address already built): an
// optional link around an img element with its attributes.
struct TPocketPcPicture {
  QString address;
  int border = 0, alignment = 0, hSpacing = 0, vSpacing = 0;
  QString altRes, altText, url, target, event, style;
};
QString PocketPcPictureHtml(const TPocketPcPicture& picture);

class TPocketPcCompiler {
 public:
  TPocketPcCompiler(Tdm& module, TCompileSession* session);
  ~TPocketPcCompiler();

  // The whole pass: 1 when the help file was written, 0 otherwise (FErrorText
  // says why; empty after Cancel).
  int CompilePocketPC();

  QString FFolder;       // the output folder
  QString FHelpFile;     // the written help file
  QString FLinkFile;     // the written link file, "" when none
  QString FErrorText;
  bool FCancelled = false;
  QStringList FWarnings;  // pictures left out
  QStringList FMissingPictures;  // their names

 private:
  struct TNode {
    int index = 0;  // tree position
    int id = 0;
    int level = 0;
    QString pageType, contextString, title;  // title prepared for the file
    QString rawTitle;                        // as stored, for the page's own markers
    QString helpId;
    int imageIndex = 0;
    bool excluded = false;
    bool translated = false;  // a translated row exists (translations only)
    QByteArray properties;
  };
  struct TLinkRow {
    QString type, linkToCS, bookmark, frame, window, helpFile;
  };

  bool PrepareRun();
  bool LoadNodes();
  TPocketPcLook GroupLook(int fontProp, int sizeProp, int colourProp, int styleProp, int alignProp, bool corrected);
  QString LinkBar();
  QString VariableText(const QString& variable, const QString& fallbackKey);
  void AddHead(QStringList& lines);
  void AddContents(QStringList& lines);
  bool AddPages(QStringList& lines);
  void AddIndex(QStringList& lines);
  bool SaveFiles(const QStringList& lines);

  // Pages (pocketpc_pages.cpp).
  bool PageHtml(const TNode& node, const QByteArray& body, const QByteArray& region, QString& html);
  bool AppendDocument(rv::TRichViewEdit& editor, const QByteArray& stored, const TNode& node, bool region,
                      QString& html);
  // Also a link to a page no longer in the project, named in the end message.
  void DeletePopupLinks(rv::TCustomRichView& editor, rv::TCustomRVData& data, QHash<int, int>& plainStyles,
                        const QString& title);
  void InstallHandlers(rv::TCustomRichView& editor);
  std::optional<QString> ControlHtml(const rv::TRVControl& control);
  QString PictureHtml(const rv::TRVControl& control);
  bool WritePicture(const QString& source, const QString& target, int width, int height, bool copyAsItIs);
  QString LinkUrl(const QString& tag);
  static QString RemoveConditionalText(const QString& text, const QSet<QString>& conditionIds);

  bool Cancelled();
  void ShowStatus(const QString& text);
  void Warn(const QString& textKey, const QString& argument = {});
  QString Prop(int index) const;

  Tdm& dm;
  TCompileSession* Session;
  TPocketPcNames FNames;
  QString FImagesFolder;  // sub-folder name, "" for none
  QString FTitle;         // the help title as HTML
  QString FLinkBar;
  std::vector<TNode> FNodes;
  // The anchor of each written page by tree position; grows with the tree.
  std::vector<QString> FAnchors;
  QHash<int, TLinkRow> FLinks;
  QSet<QString> FConditionsNotInUse;
  QHash<QString, QString> FWrittenPictures;  // source + size to the name written
  bool FNonscroll = false;
  QString FCurrentPage;
  // Compiling a translation: its language ("" for the project's own) and the
  // connection that holds its translated rows.
  QString FLanguage;
  std::unique_ptr<zdb::TADODataSet> OpenTranslated(const QString& sql) const;
};

// Registers "pocketpc" with the compile driver.
void RegisterPocketPcOutput(TOutputRegistry& outputs);
TCompileResult CompilePocketPcOutput(TCompileSession& session);

}  // namespace zeruzi
