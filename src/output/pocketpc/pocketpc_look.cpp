// pocketpc_look.cpp
//
// The pure pieces of the Pocket PC file: its names, the look of a group as
// font markup, link targets and the HTML of a picture.
#include "output/pocketpc/pocketpc_compiler.h"

namespace zeruzi {

namespace {

// A value the program puts in double quotes: a quote in it would end the attribute.
QString Quoted(const QString& text) {
  // Only the double quote is replaced. An ampersand passes through unchanged, so an entity already
  // in the text is not escaped a second time.
  QString t = text;
  t.replace(u'"', QStringLiteral("&quot;"));
  return t;
}

}  // namespace

TPocketPcNames PocketPcNames(const QString& fileNameField, bool version2002) {
  TPocketPcNames names;
  // Surrounding blanks go first, then everything from the first dot on: " guide.v2.chm " gives the
  // base "guide" and, for version 2002, the file "guide.htm". An empty field, or one that starts
  // with a dot, leaves the base empty and the file a bare extension.
  names.base = fileNameField.trimmed().section(u'.', 0, 0);
  names.file = names.base + (version2002 ? QStringLiteral(".htm") : QStringLiteral(".htp"));
  return names;
}

QString PocketPcLinkLine(const QString& file) {
  // The count covers the folder prefix as well as the name: "guide.htm" has 9 characters and the
  // prefix 9, so the line is "18#\windows\guide.htm".
  const QString target = QStringLiteral("\\windows\\") + file;
  return QString::number(target.size()) + u'#' + target;
}

QString PocketPcHtmlSize(int points) {
  switch (points) {
    case 8: return QStringLiteral("1");
    case 10: return QStringLiteral("2");
    case 12: return QStringLiteral("3");
    case 14: return QStringLiteral("4");
    case 18: return QStringLiteral("5");
    case 24: return QStringLiteral("6");
    default: return {};
  }
}

TPocketPcLook PocketPcLook(const QString& font, int points, const QString& colour, const QString& style,
                           const QString& alignment) {
  TPocketPcLook look;
  look.open = QStringLiteral("<FONT face=\"") + Quoted(font) + QStringLiteral("\" size=") + PocketPcHtmlSize(points) +
              QStringLiteral(" color=") + colour + u'>';
  QString close = QStringLiteral("</FONT>");
  // The length test also protects the indexing below, which reads positions 0 to 2. Characters
  // after the third are ignored.
  if (style.size() > 2) {
    const char* const tags[] = {"B", "I", "U"};
    for (int i = 0; i < 3; ++i) {
      if (style[i] != u'1') continue;
      look.open += u'<' + QLatin1String(tags[i]) + u'>';
      // Prepending keeps the closing tags in reverse order of the opening ones. Style "101" with
      // alignment "R" opens FONT, B, U, DIV and closes DIV, U, B, FONT.
      close.prepend(QStringLiteral("</") + QLatin1String(tags[i]) + u'>');
    }
  }
  if (alignment == QLatin1String("R") || alignment == QLatin1String("C")) {
    look.open += alignment == QLatin1String("R") ? QStringLiteral("<DIV align=right>") : QStringLiteral("<DIV align=center>");
    close.prepend(QStringLiteral("</DIV>"));
  }
  look.close = close;
  return look;
}

QString PocketPcLinkTarget(const QString& linkType, const QString& linkToCS, const QString& bookmark,
                           const QString& frame, const QString& window, const QString& helpFile, const QString& file) {
  if (linkType != QLatin1String("T")) return {};
  // The viewer shows one page at a time: a topic meant for a window or frame has nowhere to open.
  if (!frame.isEmpty() || !window.isEmpty()) return {};
  // The bookmark is tested before the help file, so a link that has both stays in this file and
  // its context string is not used. With "guide.htm", the bookmark "Intro [Page 3]" becomes
  // "guide.htm#Intro"; without " [" the whole text is the anchor.
  if (!bookmark.isEmpty()) {
    const qsizetype cut = bookmark.indexOf(QLatin1String(" ["));
    return file + u'#' + (cut >= 0 ? bookmark.left(cut) : bookmark);
  }
  if (!helpFile.isEmpty()) return helpFile + u'#' + linkToCS;
  return file + u'#' + linkToCS;
}

QString PocketPcPictureHtml(const TPocketPcPicture& p) {
  // The position in this table is the stored alignment number, so the order must not change. Each
  // entry brings its own spaces because it is appended directly after the previous attribute.
  static const char* const kAlignments[] = {nullptr,     " align=\"left\" ",     " align=\"right\" ",
                                            " align=\"top\" ",     " align=\"texttop\" ", " align=\"middle\" ",
                                            " align=\"absmiddle\" ", " align=\"baseline\" ", " align=\"bottom\" ",
                                            " align=\"absbottom\" ", " align=\"center\" "};
  QString open, close;
  // Target and event belong to the link element, so both are dropped when there is no URL.
  if (!p.url.isEmpty()) {
    open = QStringLiteral("<a href=\"") + Quoted(p.url) + u'"';
    if (!p.target.isEmpty()) open += QStringLiteral(" target=\"") + Quoted(p.target) + u'"';
    if (!p.event.isEmpty()) open += u' ' + p.event;  // the author's own script, as typed
    open += u'>';
    close = QStringLiteral("</a>");
  }
  QString html = open + QStringLiteral("<img border=\"") + QString::number(p.border) + QStringLiteral("\" src=\"") +
                 Quoted(p.address) + u'"';
  if (!p.altRes.isEmpty()) html += QStringLiteral(" lowsrc=\"") + Quoted(p.altRes) + QStringLiteral("\" ");
  if (!p.altText.isEmpty()) html += QStringLiteral(" alt=\"") + Quoted(p.altText) + QStringLiteral("\" ");
  // The range check keeps the null entry at 0 and numbers past the table's end from being read;
  // such values write no align attribute. It must grow with the table.
  if (p.alignment >= 1 && p.alignment <= 10) html += QLatin1String(kAlignments[p.alignment]);
  if (p.hSpacing > 0) html += QStringLiteral(" hspace=\"") + QString::number(p.hSpacing) + QStringLiteral("\" ");
  if (p.vSpacing > 0) html += QStringLiteral(" vspace=\"") + QString::number(p.vSpacing) + QStringLiteral("\" ");
  if (!p.style.isEmpty()) html += QStringLiteral(" style=\"") + Quoted(p.style) + u'"';
  return html + u'>' + close;
}

}  // namespace zeruzi
