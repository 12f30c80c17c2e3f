// html_help_tags.cpp
#include "editing/html_help_tags.h"

namespace zeruzi {
namespace {

// Converts between the values of a help tag and the text lines of its OBJECT element. For most
// kinds BuildTagLines writes three head lines, a line for each parameter and a closing line, and
// ReadTagLines finds the values again by line number, not by parameter name. The two must
// therefore agree on the order: a line added or moved in one needs the same change in the other.
// TLineReader throws TTagReadError for a missing line, which TagLinesReadable turns into false.
const QString kTab = QStringLiteral("\t");
const QString kClosing = QStringLiteral("</OBJECT>");
// This text is 33 characters long, the tab included, and ALinkNameOf cuts at that offset; a change
// here must change the number there.
const QString kALinkNameHead = QStringLiteral("\t<param name=\"ALink Name\" value=\"");

// A bare double quote would end the value attribute early. Unquoted is the way back, used on each
// value read.
QString Quoted(const QString& value) {
  QString out = value;
  return out.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
}

QString Unquoted(const QString& value) {
  QString out = value;
  return out.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
}

// Tells the kinds whose fifth line is the Button parameter. Splash and Index have Item1 there, and
// the other two are built without the common head.
bool HasButtonLine(const QString& kind) {
  return kind != TagKind::Splash && kind != TagKind::Index && kind != TagKind::Tag && kind != TagKind::ALinkName;
}

// The result is appended to the codebase line, so it starts with a space. For Index one percent
// flag serves both sides: 100 and 80 give " width=100% height=80%". A button with an empty caption
// shrinks to 12 by 12, and a hidden one gets no size.
QString SizeText(const TTagValues& v) {
  if (v.Kind == TagKind::Index) {
    const QString unit = v.IndexPercent ? QStringLiteral("%") : QString();
    return QStringLiteral(" width=") + v.IndexWidth + unit + QStringLiteral(" height=") + v.IndexHeight + unit;
  }
  if (!HasButtonLine(v.Kind) || v.Display == TTagDisplay::Hidden) return {};
  if (v.ButtonType == TTagButtonType::Caption && v.ButtonText.isEmpty()) return QStringLiteral(" width=12 height=12");
  return QStringLiteral(" width=100 height=100");
}

// Hidden is stored as an empty value, which ReadButton takes back as Hidden.
QString ButtonValue(const TTagValues& v) {
  if (v.Display == TTagDisplay::Hidden) return {};
  switch (v.ButtonType) {
    case TTagButtonType::Caption: return QStringLiteral("Text:") + v.ButtonText;
    case TTagButtonType::Bitmap: return QStringLiteral("Bitmap:") + v.ButtonText;
    case TTagButtonType::Icon: return QStringLiteral("Icon:") + v.ButtonText;
  }
  return {};
}

QString FlagsLine(const TTagValues& v) {
  return TagParamLine(QStringLiteral("Flags"), v.Force ? QStringLiteral("1") : QStringLiteral("0"));
}

// Title "Setup" and page "setup" with extension ".htm" give "Setup;setup.htm"; the alternative
// address follows as a third part when there is one.
QString RelatedTopicEntryText(const TRelatedTopicEntry& e, const QString& extension) {
  QString page = e.Page;
  // A page naming its file already (.htm also matches .html) keeps it.
  if (!extension.isEmpty() && !page.contains(extension, Qt::CaseInsensitive)) page += extension;
  QString entry = e.Title + QLatin1Char(';') + page;
  if (!e.AltUrl.isEmpty()) entry += QLatin1Char(';') + e.AltUrl;
  return entry;
}

// Both commas are written even when parts are empty, because the reader finds the parts by them.
QString ShortCutProgramText(const TTagValues& v) {
  return v.ScClass + QLatin1Char(',') + v.ScProgram + QLatin1Char(',') + v.ScParameters;
}

// Swaps the message name for its number: WM_COMMAND with an empty first value and 5 as the second
// gives "273,0,5". A name not in the table gives an empty text, which reads back as no message.
QString ShortCutMessageText(const TTagValues& v) {
  for (const TWindowMessage& m : ShortCutMessages()) {
    if (v.ScMessage != QLatin1String(m.Name)) continue;
    return QLatin1String(m.Number) + QLatin1Char(',') + (v.ScWparam.isEmpty() ? QStringLiteral("0") : v.ScWparam) +
           QLatin1Char(',') + (v.ScLparam.isEmpty() ? QStringLiteral("0") : v.ScLparam);
  }
  return {};
}

// A delay that is no whole number, empty included, becomes 2. BuildTagLines appends "000", so 2 is
// written as 2000.
QString SplashDelay(const QString& delay) {
  bool ok = false;
  delay.toInt(&ok);
  return ok ? delay : QStringLiteral("2");
}

// Line n (from 1) of the text; a missing line fails the reading.
class TLineReader {
 public:
  TLineReader(const QString& kind, const QStringList& lines) : FKind(kind), FLines(lines) {}
  const QString& Line(int n) const {
    if (n < 1 || n > FLines.size())
      throw TTagReadError(QStringLiteral("The %1 tag has %2 lines, line %3 is missing")
                              .arg(FKind)
                              .arg(FLines.size())
                              .arg(n)
                              .toStdString());
    return FLines[n - 1];
  }
  QString Value(int n) const { return TagParamValue(Line(n)); }
  int Count() const { return int(FLines.size()); }

 private:
  QString FKind;
  // Held by reference, so the list must outlive the reader.
  const QStringList& FLines;
};

// An empty value leaves the button type and text at their defaults. A prefix other than Text or
// Icon counts as a bitmap. The cut is at the first colon, so "Text:Go: now" gives "Go: now".
void ReadButton(const TLineReader& r, TTagValues& v) {
  const QString value = r.Value(5);
  if (value.isEmpty()) {
    v.Display = TTagDisplay::Hidden;
    return;
  }
  v.Display = TTagDisplay::AsButton;
  if (value.startsWith(QLatin1String("Text"))) v.ButtonType = TTagButtonType::Caption;
  else if (value.startsWith(QLatin1String("Icon"))) v.ButtonType = TTagButtonType::Icon;
  else v.ButtonType = TTagButtonType::Bitmap;
  const qsizetype colon = value.indexOf(QLatin1Char(':'));
  v.ButtonText = colon < 0 ? value : value.mid(colon + 1);
}

// Splits text at its first separator: the part before it goes to head and
// text keeps the rest; false (nothing changed) when there is none.
bool TakeHead(QString& text, QChar separator, QString& head) {
  const qsizetype at = text.indexOf(separator);
  if (at < 0) return false;
  head = text.left(at);
  text = text.mid(at + 1);
  return true;
}

void ReadSearch(const TLineReader& r, TTagValues& v, const QString& menuCommand, int firstItem) {
  v.Menu = r.Value(4) == menuCommand;
  ReadButton(r, v);
  v.Force = r.Value(6) == QLatin1String("1");
  if (firstItem == 8) v.ChmFile = r.Value(7);
  for (int n = firstItem; n < r.Count(); ++n) v.Keywords << r.Value(n);
}

}  // namespace

QStringList AllTagKinds() {
  return {TagKind::Tag,       TagKind::ShortCut, TagKind::RelatedTopics, TagKind::CloseWindow,
          TagKind::ALinkSearch, TagKind::ALinkName, TagKind::Splash,     TagKind::WinHelp,
          TagKind::KLink,     TagKind::Index,    TagKind::TCard};
}

const QList<TWindowMessage>& ShortCutMessages() {
  static const QList<TWindowMessage> messages = {{"WM_CLOSE", "16"},     {"WM_COMMAND", "273"}, {"WM_NOTIFY", "78"},
                                                 {"WM_PASTE", "770"},    {"WM_SETTEXT", "12"},  {"WM_SYSCOMMAND", "274"},
                                                 {"WM_TCARD", "82"}};
  return messages;
}

QString TagParamLine(const QString& name, const QString& value) {
  return kTab + QStringLiteral("<PARAM name=\"") + name + QStringLiteral("\" value=\"") + Quoted(value) +
         QStringLiteral("\">");
}

// Takes what stands between value=" and the last two characters, the closing quote and bracket. A
// line without value=" is cut from position 6 instead. The max matters because a negative length
// would make mid return everything to the end.
QString TagParamValue(const QString& line) {
  const qsizetype at = line.indexOf(QLatin1String("value=\""));
  const qsizetype start = at < 0 ? 6 : at + 7;
  return Unquoted(line.mid(start, std::max<qsizetype>(0, line.size() - start - 2)));
}

QStringList BuildTagLines(const TTagValues& v, const TTagSettings& s) {
  if (v.Kind == TagKind::Tag) return v.FreeText;
  if (v.Kind == TagKind::ALinkName)
    return {QStringLiteral("<OBJECT type=\"application/x-oleobject\" classid=\"clsid:1e2a7bd0-dab9-11d0-b93a-00c04fc99f9e\">"),
            kALinkNameHead + Quoted(v.ALinkName) + QStringLiteral("\">"), kClosing};
  QStringList lines;
  lines << QStringLiteral("<OBJECT id=") + s.ObjectID;
  lines << kTab + QStringLiteral("classid=\"") + s.ClassID + QLatin1Char('"');
  lines << kTab + QStringLiteral("codebase=\"") + s.Codebase + QLatin1Char('"') + SizeText(v) + QLatin1Char('>');
  auto param = [&lines](const char* name, const QString& value) { lines << TagParamLine(QLatin1String(name), value); };
  auto button = [&] { param("Button", ButtonValue(v)); };
  if (v.Kind == TagKind::TCard) {
    param("Command", QStringLiteral("TCard"));
    button();
    param("Item1", v.TcWparam);
    param("Item2", v.TcLparam);
  } else if (v.Kind == TagKind::Index) {
    param("Command", QStringLiteral("Index"));
    param("Item1", v.IndexPath);
  } else if (v.Kind == TagKind::KLink || v.Kind == TagKind::ALinkSearch) {
    const QString command = v.Kind == TagKind::KLink ? QStringLiteral("KLink") : QStringLiteral("ALink");
    param("Command", v.Menu ? command + QStringLiteral(", MENU") : command);
    button();
    lines << FlagsLine(v);
    param("Item1", v.ChmFile);
    for (int k = 0; k < v.Keywords.size(); ++k) lines << TagParamLine(QStringLiteral("Item%1").arg(k + 2), v.Keywords[k]);
  } else if (v.Kind == TagKind::WinHelp) {
    param("Command", v.WinHelpPopup ? QStringLiteral("WinHelp, Popup") : QStringLiteral("WinHelp"));
    button();
    QString file = v.WinHelpFile;
    // A window is added for a jump but not for a popup: "a.hlp" and "main" give "a.hlp>main".
    if (!v.WinHelpPopup && !v.WinHelpWindow.isEmpty()) file += QLatin1Char('>') + v.WinHelpWindow;
    param("Item1", file);
    param("Item2", v.WinHelpId);
  } else if (v.Kind == TagKind::Splash) {
    lines[2] = kTab + QStringLiteral("codebase=\"") + s.Codebase + QStringLiteral("\">");
    param("Command", QStringLiteral("Splash"));
    param("Item1", v.SplashBitmap);
    param("Item2", SplashDelay(v.SplashDelay) + QStringLiteral("000"));
  } else if (v.Kind == TagKind::CloseWindow) {
    param("Command", QStringLiteral("Close"));
    button();
  } else if (v.Kind == TagKind::RelatedTopics) {
    param("Command", v.Menu ? QStringLiteral("Related Topics, MENU") : QStringLiteral("Related Topics"));
    button();
    lines << FlagsLine(v);
    for (int k = 0; k < v.Topics.size(); ++k)
      lines << TagParamLine(QStringLiteral("Item%1").arg(k + 1), RelatedTopicEntryText(v.Topics[k], s.HtmlExtension));
  } else if (v.Kind == TagKind::ShortCut) {
    param("Command", QStringLiteral("ShortCut"));
    button();
    param("Item1", ShortCutProgramText(v));
    param("Item2", ShortCutMessageText(v));
    param("Window", v.ScErrorPage);
  }
  lines << kClosing;
  return lines;
}

// The kind alone decides which lines are read and how. Values that are not found keep the defaults
// of TTagValues, while a list too short for its kind throws.
TTagValues ReadTagLines(const QString& kind, const QStringList& lines) {
  TTagValues v;
  v.Kind = kind;
  const TLineReader r(kind, lines);
  if (kind == TagKind::Tag) {
    v.FreeText = lines;
  } else if (kind == TagKind::ALinkName) {
    v.ALinkName = ALinkNameOf(lines);
  } else if (kind == TagKind::ShortCut) {
    ReadButton(r, v);
    // Class and program are taken off the front in turn, and the rest is the parameters, further
    // commas included: "A,b.exe,/x,/y" gives "A", "b.exe" and "/x,/y".
    QString program = r.Value(6);
    TakeHead(program, u',', v.ScClass);
    TakeHead(program, u',', v.ScProgram);
    v.ScParameters = program;
    QString message = r.Value(7), number;
    if (TakeHead(message, u',', number)) {
      // A number not in the table leaves ScMessage at its default; the two values after it are
      // still read.
      for (const TWindowMessage& m : ShortCutMessages())
        if (number == QLatin1String(m.Number)) v.ScMessage = QLatin1String(m.Name);
      TakeHead(message, u',', v.ScWparam);
      v.ScLparam = message;
    }
    v.ScErrorPage = r.Value(8);
  } else if (kind == TagKind::CloseWindow) {
    ReadButton(r, v);
  } else if (kind == TagKind::WinHelp) {
    ReadButton(r, v);
    v.WinHelpPopup = r.Value(4) == QLatin1String("WinHelp, Popup");
    QString file = r.Value(6);
    // Without a ">" TakeHead changes nothing, so file still holds the whole value.
    if (TakeHead(file, u'>', v.WinHelpFile)) v.WinHelpWindow = file;
    else v.WinHelpFile = file;
    v.WinHelpId = r.Value(7);
  } else if (kind == TagKind::Index) {
    const QString head = r.Line(3);
    const qsizetype w = head.indexOf(QLatin1String("width="));
    if (w >= 0) {
      // Drops the closing bracket, so "100% height=80%" remains of the line's end. The width is
      // the part before the space, without its percent sign. Up to four characters of the height
      // are read, enough for "100%", and its percent sign sets IndexPercent for both sides.
      const QString size = head.mid(w + 6).chopped(1);
      v.IndexWidth = size.section(QLatin1Char(' '), 0, 0);
      if (v.IndexWidth.endsWith(QLatin1Char('%'))) v.IndexWidth.chop(1);
      const qsizetype h = size.indexOf(QLatin1String("height="));
      if (h >= 0) v.IndexHeight = size.mid(h + 7, 4);
      if (v.IndexHeight.contains(QLatin1Char('%'))) {
        v.IndexHeight.chop(1);
        v.IndexPercent = true;
      }
    }
    v.IndexPath = r.Value(5);
  } else if (kind == TagKind::TCard) {
    ReadButton(r, v);
    v.TcWparam = r.Value(6);
    v.TcLparam = r.Value(7);
  } else if (kind == TagKind::KLink) {
    ReadSearch(r, v, QStringLiteral("KLink, MENU"), 8);
  } else if (kind == TagKind::ALinkSearch) {
    ReadSearch(r, v, QStringLiteral("ALink, MENU"), 8);
  } else if (kind == TagKind::Splash) {
    v.SplashBitmap = r.Value(5);
    // Takes off the three zeros BuildTagLines added, so "2000" reads as 2. The min is needed
    // because chopped must not get more than the text's length.
    v.SplashDelay = r.Value(6).chopped(std::min<qsizetype>(3, r.Value(6).size()));
  } else if (kind == TagKind::RelatedTopics) {
    v.Menu = r.Value(4) == QLatin1String("Related Topics, MENU");
    ReadButton(r, v);
    v.Force = r.Value(6) == QLatin1String("1");
    for (int n = 7; n < r.Count(); ++n) {
      QString rest = r.Value(n);
      TRelatedTopicEntry e;
      // "Setup;setup.htm;alt.htm" fills title, page and alternative address. With no semicolon the
      // whole value is the title, and rest is cleared so that it does not become the page as well.
      if (!TakeHead(rest, u';', e.Title)) {
        e.Title = rest;
        rest.clear();
      }
      if (!TakeHead(rest, u';', e.Page)) e.Page = rest;
      else e.AltUrl = rest;
      v.Topics << e;
    }
  } else {
    // An object of no known kind opens as an empty Related Topics tag.
    v.Kind = TagKind::RelatedTopics;
  }
  return v;
}

QString ALinkNameOf(const QStringList& lines) {
  const TLineReader r(TagKind::ALinkName, lines);
  const QString& line = r.Line(2);
  return Unquoted(line.mid(33, std::max<qsizetype>(0, line.size() - 33 - 2)));
}

QStringList WithALinkName(QStringList lines, const QString& name) {
  const TLineReader r(TagKind::ALinkName, lines);
  // Called just for its check: it throws on a list of fewer than two lines before lines[1] is
  // overwritten.
  r.Line(2);
  lines[1] = kALinkNameHead + Quoted(name) + QStringLiteral("\">");
  return lines;
}

// Does a full reading and discards the result. It tests whether the needed lines exist, not what
// they say, so an unknown kind gives true. Exceptions of other types pass through to the caller.
bool TagLinesReadable(const QString& kind, const QStringList& lines) {
  try {
    ReadTagLines(kind, lines);
    return true;
  } catch (const TTagReadError&) {
    return false;
  }
}

}  // namespace zeruzi
