// html_help_tags.h
//
// The HTML text of the HTML Help viewer's controls that authors put into
// pages (tag objects): the eleven kinds, the lines built from the tag
// editor's values, and those lines read back into the values. Values that
// the program itself puts between double quotes have their quotes written as
// &quot; and read back as quotes; the free text of a TAG object stays as the
// author typed it. No widgets: the tag editor dialog and the main window's
// commands sit above this.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace zeruzi {

// The kinds, as a tag object's HHType holds them.
namespace TagKind {
inline const QString Tag = QStringLiteral("TAG");
inline const QString ShortCut = QStringLiteral("ShortCut");
inline const QString RelatedTopics = QStringLiteral("Related Topics");
inline const QString CloseWindow = QStringLiteral("CloseWindow");
inline const QString ALinkSearch = QStringLiteral("ALinkSearch");
inline const QString ALinkName = QStringLiteral("ALinkName");
inline const QString Splash = QStringLiteral("Splash");
inline const QString WinHelp = QStringLiteral("WinHelp");
inline const QString KLink = QStringLiteral("KLink");
inline const QString Index = QStringLiteral("Index");
inline const QString TCard = QStringLiteral("TCard");
}  // namespace TagKind

// Every kind, in the order of the Insert menu.
QStringList AllTagKinds();

enum class TTagDisplay { Hidden, AsButton };
enum class TTagButtonType { Caption, Bitmap, Icon };

struct TRelatedTopicEntry {
  QString Title, Page, AltUrl;
  bool operator==(const TRelatedTopicEntry&) const = default;
};

// The values of one tag, as the tag editor holds them. Only those of the
// tag's kind matter.
struct TTagValues {
  QString Kind;
  TTagDisplay Display = TTagDisplay::AsButton;
  TTagButtonType ButtonType = TTagButtonType::Caption;
  QString ButtonText;       // the caption, or the picture file
  bool Menu = false, Force = false;  // KLink, ALink search, Related Topics
  QStringList Keywords;     // KLink keywords, ALink names
  QString ChmFile;          // KLink, ALink search
  QList<TRelatedTopicEntry> Topics;
  // ShortCut
  QString ScClass, ScProgram, ScParameters, ScMessage, ScWparam, ScLparam, ScErrorPage;
  // WinHelp
  bool WinHelpPopup = false;
  QString WinHelpFile, WinHelpWindow, WinHelpId;
  // Splash: the picture and the delay in whole seconds
  QString SplashBitmap, SplashDelay;
  // TCard
  QString TcWparam, TcLparam;
  // Index
  QString IndexPath, IndexWidth, IndexHeight;
  bool IndexPercent = false;
  // ALinkName
  QString ALinkName;
  // TAG: the author's text, line by line
  QStringList FreeText;

  bool operator==(const TTagValues&) const = default;
};

// The fixed head of every object and the extension related-topic pages get.
struct TTagSettings {
  QString ObjectID = QStringLiteral("hhctrl type=\"application/x-oleobject\"");
  QString ClassID = QStringLiteral("clsid:adb880a6-d8ff-11cf-9377-00aa003b7a11");
  QString Codebase = QStringLiteral("hhctrl.ocx#Version=4,73,8412,0");
  QString HtmlExtension = QStringLiteral(".htm");
};

// The window messages a ShortCut can send, name and number, in list order.
struct TWindowMessage {
  const char* Name;
  const char* Number;
};
const QList<TWindowMessage>& ShortCutMessages();

// A tab, <PARAM name="name" value="value">, with the quotes of value as &quot;.
QString TagParamLine(const QString& name, const QString& value);
// The value of a PARAM line: what follows the first value=" up to the line's
// last two characters (from the seventh character when there is none), with
// &quot; back as a quote.
QString TagParamValue(const QString& line);

// The lines of the tag (a TAG gives its free text as it stands).
QStringList BuildTagLines(const TTagValues& values, const TTagSettings& settings);

// Thrown when a tag's text is shorter than its kind's layout.
class TTagReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// The values of a tag of that kind read from its lines; an unknown kind gives
// empty Related Topics values (what the editor opens on).
TTagValues ReadTagLines(const QString& kind, const QStringList& lines);

// The name of an ALink name object (its second line) and that object's lines
// with the name replaced; both throw TTagReadError on fewer than two lines.
QString ALinkNameOf(const QStringList& lines);
QStringList WithALinkName(QStringList lines, const QString& name);

// True when the lines fit the kind's layout, so ReadTagLines would not throw.
bool TagLinesReadable(const QString& kind, const QStringList& lines);

}  // namespace zeruzi
