// flyover_output.cpp
//
// Flyover popups of the HTML Help compile: a popup shows its formatted text
// beside its link while the mouse rests on the link. The popups are written
// as pages of their own before the page pass; a popup link then takes the
// body of its popup page into the page being written (collected per page and
// put before the page's end) and calls the flyover script. The script and its
// style sheet are the templates folder's files, else the program's own, with
// the values of the current theme filled in. A theme that cannot be found
// gives the values a new theme has, so no placeholder reaches a page.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/program_folders.h"
#include "output/htmlhelp/htmlhelp_compiler.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

const QString kSection = QStringLiteral("Flyover Popups");

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool SaveBytes(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Replaces the first placeholder (any case) at or after from; returns where the search goes on.
qsizetype ReplaceFirst(QByteArray& text, const QByteArray& placeholder, const QByteArray& value, qsizetype from) {
  const qsizetype at = text.toUpper().indexOf(placeholder.toUpper(), from);
  if (at < 0) return from;
  text.replace(at, placeholder.size(), value);
  return at + value.size();
}

// The popup's page has its own style sheet, whose class names the page it is
// shown in uses for other looks (its heading, say). Its classes are renamed
// with the flyover's id, and its rules scoped to the flyover, so its text
// keeps the popup's look whatever page shows it.
QString PopupClassesRenamed(const QString& html, const QString& prefix) {
  static const QRegularExpression classes(QStringLiteral("(class\\s*=\\s*\"?)(rv(?:ts|ps|ls)-?\\d+)"),
                                          QRegularExpression::CaseInsensitiveOption);
  QString out = html;
  out.replace(classes, QStringLiteral("\\1") + prefix + QStringLiteral("\\2"));
  return out;
}

QString PopupStyleScoped(const QString& page, const QString& id, const QString& prefix) {
  static const QRegularExpression styleBlock(QStringLiteral("<style[^>]*>(.*?)</style>"),
                                             QRegularExpression::CaseInsensitiveOption |
                                                 QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression comment(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression className(QStringLiteral("\\.(rv(?:ts|ps|ls)-?\\d+)"));
  const qsizetype bodyAt = page.indexOf(QLatin1String("<body"), 0, Qt::CaseInsensitive);
  QString sheet;
  for (auto blocks = styleBlock.globalMatch(bodyAt >= 0 ? page.left(bodyAt) : page); blocks.hasNext();)
    sheet += blocks.next().captured(1) + u'\n';
  sheet.remove(comment).remove(QStringLiteral("<!--")).remove(QStringLiteral("-->"));
  QString scoped;
  for (const QString& rule : sheet.split(u'}')) {
    const qsizetype open = rule.indexOf(u'{');
    if (open < 0) continue;
    const QString selectors = rule.left(open).trimmed();
    const QString declarations = rule.mid(open + 1).trimmed();
    if (selectors.isEmpty() || selectors.startsWith(u'@') || declarations.isEmpty()) continue;
    QStringList within;
    for (QString selector : selectors.split(u',')) {
      selector = selector.trimmed();
      if (selector.isEmpty()) continue;
      selector.replace(className, QStringLiteral(".") + prefix + QStringLiteral("\\1"));
      within << (selector.compare(QLatin1String("body"), Qt::CaseInsensitive) == 0 ? u'#' + id
                                                                                  : u'#' + id + u' ' + selector);
    }
    if (!within.isEmpty()) scoped += within.join(QStringLiteral(", ")) + QStringLiteral(" { ") + declarations + QStringLiteral(" }\r\n");
  }
  return scoped;
}

}  // namespace

QString FlyoverThemesFolder() { return ThemesFolder(); }

bool THtmlHelpCompiler::UsesFlyovers() const {
  return WebsiteMode ? FWebsiteFlyovers : PopupKind() == QLatin1String("Flyover");
}

QStringList THtmlHelpCompiler::PlaceFlyoverSupport() {
  QStringList listed;
  if (!PlaceSupportScript(QStringLiteral("TQFlyoverPopups.js"), true) ||
      !PlaceSupportScript(QStringLiteral("TQFlyoverPopupStyle.css"), true)) {
    return listed;
  }
  listed << QStringLiteral("TQFlyoverPopups.js") << QStringLiteral("TQFlyoverPopupStyle.css");
  QString theme = dm.GetProjectProperty(ProjectProp::FlyoverTheme).trimmed();
  if (theme.isEmpty()) {
    theme = QStringLiteral("Long Arrow Pale Blue");
    dm.SetProjectProperty(ProjectProp::FlyoverTheme, theme);
  }
  const QString folder = FlyoverThemesFolder();
  QString file = JoinPath(folder, theme + QStringLiteral(".HelpTheme"));
  if (!QFileInfo::exists(file)) {
    MainLog().LogError(QStringLiteral("The Theme was not found: ") + file);
    file.clear();  // read as a new theme
  }
  const auto text = [&](const char* key, const char* newTheme) {
    return file.isEmpty() ? QString::fromLatin1(newTheme)
                          : IniReadString(file, kSection, QString::fromLatin1(key), QString::fromLatin1(newTheme)).trimmed();
  };
  const auto number = [&](const char* key, int newTheme) {
    return QByteArray::number(file.isEmpty() ? newTheme : IniReadInteger(file, kSection, QString::fromLatin1(key), newTheme));
  };
  bool showArrow = text("ShowArrowImage", "Y") == QLatin1String("Y");
  const auto arrow = [&](const char* key) -> QByteArray {
    // The image goes into the output's Images folder, named as the theme names it.
    const QString value = text(key, "");
    if (value.isEmpty()) return {};
    const QString relative = QString(value).replace(u'\\', u'/');
    const QString source = JoinPath(folder, relative);
    if (file.isEmpty() || !QFileInfo(source).isFile()) {
      showArrow = false;
      return {};
    }
    const QString target = JoinPath(JoinPath(FDestination, QStringLiteral("Images")), QFileInfo(relative).fileName());
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::remove(target);
    if (!QFile::copy(source, target)) MainLog().LogError(QStringLiteral("Could not copy ") + source);
    const QString name = QStringLiteral("Images/") + QFileInfo(relative).fileName();
    listed << name;
    return name.toUtf8();
  };
  const QByteArray down = arrow("ArrowDownImage");
  const QByteArray up = arrow("ArrowUpImage");

  const QString scriptPath = JoinPath(FDestination, QStringLiteral("TQFlyoverPopups.js"));
  QByteArray script = ReadBytes(scriptPath);
  qsizetype at = 0;
  at = ReplaceFirst(script, "[$SHOW_ARROW]", showArrow ? "1" : "0", at);
  at = ReplaceFirst(script, "[$DOWN_ARROW]", down, at);
  at = ReplaceFirst(script, "[$UP_ARROW]", up, at);
  at = ReplaceFirst(script, "[$ARROW_HEIGHT_TO_REVEAL]", number("HeightOfArrowToReveal", 11), at);
  at = ReplaceFirst(script, "[$DISTANCE_FROM_LINK]", number("DistanceFromLink", 0), at);
  at = ReplaceFirst(script, "[$OPERA_ADJUSTMENT]", number("OPERA_ADJUSTMENT", 1), at);
  ReplaceFirst(script, "[$IE_ADJUSTMENT]", number("IE_ADJUSTMENT", 6), at);
  if (!SaveBytes(scriptPath, script)) MainLog().LogError(QStringLiteral("Could not write ") + scriptPath);

  // Values that end up in the style sheet are kept to what a style sheet value may hold.
  const auto cssValue = [](const QString& value) {
    QByteArray out;
    for (const QChar c : value) {
      if (c.isLetterOrNumber() || c == u'#' || c == u'-' || c == u'.') out += char(c.unicode() < 0x80 ? c.unicode() : '_');
    }
    return out;
  };
  const QString stylePath = JoinPath(FDestination, QStringLiteral("TQFlyoverPopupStyle.css"));
  QByteArray style = ReadBytes(stylePath);
  at = 0;
  at = ReplaceFirst(style, "[$PADDING]", number("Padding", 5), at);
  at = ReplaceFirst(style, "[$BORDER_WIDTH]", number("BorderWidth", 1), at);
  at = ReplaceFirst(style, "[$BORDER_STYLE]", cssValue(text("BorderStyle", "solid")), at);
  at = ReplaceFirst(style, "[$BORDER_COLOR]", cssValue(text("BorderColor", "#000000")), at);
  at = ReplaceFirst(style, "[$BACKGROUND_COLOR]", cssValue(text("BackgroundColor", "#d5e5fa")), at);
  // The filter draws the shadow in the help viewer, box-shadow in other browsers.
  ReplaceFirst(style, "[$ADD_SHADOW]",
               text("ShowShadow", "Y") == QLatin1String("Y")
                   ? "box-shadow: 4px 4px 5px gray;\r\nfilter: progid:DXImageTransform.Microsoft.Shadow(color=gray,direction=135,Strength=5);\r\n}"
                   : "}",
               at);
  if (!SaveBytes(stylePath, style)) MainLog().LogError(QStringLiteral("Could not write ") + stylePath);
  return listed;
}

QString THtmlHelpCompiler::FlyoverLink(const QString& contextString, const QString& width, QString& extras) {
  ++FFlyoverCount;
  const QString id = QStringLiteral("TQFlyoverPopup") + QString::number(FFlyoverCount);
  const QByteArray page = ReadBytes(PageFile(contextString));
  const qsizetype body = page.toLower().indexOf("<body");
  const qsizetype open = body >= 0 ? page.indexOf('>', body) : -1;
  const qsizetype close = open >= 0 ? page.toLower().indexOf("</body>", open) : -1;
  const QByteArray text = close > open ? page.mid(open + 1, close - open - 1) : QByteArray();
  if (!text.trimmed().isEmpty()) {
    const QString prefix = id + u'_';
    const QString style = PopupStyleScoped(QString::fromLatin1(page), id, prefix);
    FFlyoverHtml += QStringLiteral("<div id=\"") + id + QStringLiteral("\" class=\"TQFlyoverPopupStyle\" style=\"width: ") +
                    width + QStringLiteral("px\">") +
                    (style.isEmpty() ? QString() : QStringLiteral("<style type=\"text/css\">\r\n") + style + QStringLiteral("</style>")) +
                    PopupClassesRenamed(QString::fromLatin1(text), prefix) + QStringLiteral("\r\n</div>\r\n");
  }
  extras = QStringLiteral("onMouseover=\"TQDisplayFlyoverPopup('") + id + QStringLiteral("',") + width +
           QStringLiteral(")\" onMouseout=\"TQHideFlyoverPopup()\"");
  return QStringLiteral("JavaScript:void(0);");
}

}  // namespace zeruzi
