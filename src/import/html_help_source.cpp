// html_help_source.cpp
//
// The sitemap reader walks the tags once: "<UL>" opens a level below the last
// entry, "</UL>" closes it, an OBJECT of type "text/sitemap" collects its
// PARAM elements until "</OBJECT>" and then becomes an entry of the open level.
// Nesting is bounded so a hostile file cannot exhaust the stack of the
// readers that walk the tree.
#include "import/html_help_source.h"

#include "app/entities.h"
#include "import/html_importer.h"
#include "platform/chm/chm.h"
#include "platform/sys/paths.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace zeruzi {

namespace {

constexpr int kMaxSitemapDepth = 64;

// The attributes of a tag, names in lower case, values as written: a title
// or keyword is decoded otherwise than a file name (SitemapText).
QHash<QString, QString> Attributes(const QString& tag) {
  static const QRegularExpression re(QStringLiteral("([A-Za-z_:-]+)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"));
  QHash<QString, QString> attributes;
  for (auto it = re.globalMatch(tag); it.hasNext();) {
    const auto m = it.next();
    for (int i = 2; i <= 4; ++i)
      if (m.capturedStart(i) >= 0) {
        attributes.insert(m.captured(1).toLower(), m.captured(i));
        break;
      }
  }
  return attributes;
}

// A title or keyword of a contents or index entry: the named entities of the
// check routine first, so an escaped "&amp;lt;" ends as "<" and bare names
// such as "copy;" are caught; then the numeric references and the HTML names
// the routine does not know, which would otherwise show as written.
QString SitemapText(const QString& value) { return DecodeHtmlEntities(CheckCharacterEntityValues(value)); }

}  // namespace

int CodePageOfLcid(int lcid) {
  switch (lcid & 0x3FF) {
    case 0x11: return 932;   // Japanese
    case 0x12: return 949;   // Korean
    case 0x04: return (lcid == 0x404 || lcid == 0xC04 || lcid == 0x1404) ? 950 : 936;  // Chinese
    case 0x19: case 0x02: case 0x22: case 0x23: case 0x2F: return 1251;  // Cyrillic
    case 0x05: case 0x0E: case 0x15: case 0x18: case 0x1A: case 0x1B: case 0x24: return 1250;
    case 0x08: return 1253;  // Greek
    case 0x1F: return 1254;  // Turkish
    case 0x0D: return 1255;  // Hebrew
    case 0x01: case 0x20: case 0x29: return 1256;  // Arabic script
    case 0x25: case 0x26: case 0x27: return 1257;  // Baltic
    case 0x2A: return 1258;  // Vietnamese
    case 0x1E: return 874;   // Thai
    default: return 1252;
  }
}

bool ReadHhpFile(const QString& path, THtmlHelpProject& project) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  // The options are ASCII; file names follow the help file's language.
  QString section;
  QList<QByteArray> lines = bytes.split('\n');
  int codePage = 1252;
  for (const QByteArray& raw : lines) {
    const QByteArray line = raw.trimmed();
    if (line.toLower().startsWith("language=")) {
      bool ok = false;
      const int lcid = line.mid(9).trimmed().split(' ').value(0).toInt(&ok, 0);
      if (ok) codePage = CodePageOfLcid(lcid), project.lcid = lcid;
    }
  }
  for (const QByteArray& raw : lines) {
    const QString line = DecodeHtmlBytes(raw, codePage).trimmed();
    if (line.isEmpty() || line.startsWith(u';')) continue;
    if (line.startsWith(u'[') && line.endsWith(u']')) {
      section = line.mid(1, line.size() - 2).toUpper();
      continue;
    }
    if (section == u"OPTIONS") {
      const qsizetype eq = line.indexOf(u'=');
      if (eq < 0) continue;
      const QString key = line.left(eq).trimmed().toLower();
      const QString value = ForeignToNativePath(line.mid(eq + 1).trimmed());
      if (key == u"title") project.title = value;
      else if (key == u"contents file") project.contentsFile = value;
      else if (key == u"index file") project.indexFile = value;
      else if (key == u"default topic") project.defaultTopic = value;
      else if (key == u"compiled file") project.compiledFile = value;
      else if (key == u"full-text search") project.fullTextSearch = value.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0;
    } else if (section == u"FILES") {
      project.files << ForeignToNativePath(line);
    }
  }
  return true;
}

bool ReadChmSystem(const TChmArchive& archive, THtmlHelpProject& project) {
  QByteArray data;
  if (!archive.Read(QStringLiteral("#SYSTEM"), data) || data.size() < 4) return false;
  auto word = [&](qsizetype at) { return int(quint8(data[at])) | int(quint8(data[at + 1])) << 8; };
  // First the LCID, so the texts can be decoded by it.
  std::vector<std::pair<int, QByteArray>> records;
  for (qsizetype at = 4; at + 4 <= data.size();) {
    const int code = word(at), length = word(at + 2);
    at += 4;
    if (at + length > data.size()) break;
    records.emplace_back(code, data.mid(at, length));
    at += length;
  }
  for (const auto& [code, value] : records)
    if (code == 4 && value.size() >= 4) {
      project.lcid = int(quint8(value[0])) | int(quint8(value[1])) << 8;
      // After the language and the double-byte flag: whether the file was
      // built with its full-text search.
      if (value.size() >= 12) project.fullTextSearch = value.mid(8, 4) != QByteArray(4, '\0');
    }
  const int codePage = CodePageOfLcid(project.lcid);
  for (const auto& [code, value] : records) {
    QByteArray text = value;
    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0) text.truncate(nul);
    const QString s = ForeignToNativePath(DecodeHtmlBytes(text, codePage));
    switch (code) {
      case 0: project.contentsFile = s; break;
      case 1: project.indexFile = s; break;
      case 2: project.defaultTopic = s; break;
      case 3: project.title = DecodeHtmlBytes(text, codePage); break;
      default: break;
    }
  }
  return true;
}

std::vector<THhcEntry> ReadSitemap(const QByteArray& bytes, int codePage) {
  const QString text = DecodeHtmlBytes(bytes, codePage);
  std::vector<THhcEntry> top;
  // The open levels: each holds the list entries of that level go into.
  std::vector<std::vector<THhcEntry>*> levels{&top};
  int ignoredLevels = 0;
  bool inObject = false, sitemapObject = false;
  THhcEntry current;
  static const QRegularExpression tag(QStringLiteral("<(/?)([A-Za-z!]+)([^>]*)>"));
  bool seenFirstList = false;
  for (auto it = tag.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const bool end = !m.captured(1).isEmpty();
    const QString name = m.captured(2).toLower();
    if (name == u"ul") {
      if (!end) {
        if (!seenFirstList) {  // the outermost list is the top level itself
          seenFirstList = true;
          continue;
        }
        std::vector<THhcEntry>& open = *levels.back();
        if (open.empty() || int(levels.size()) >= kMaxSitemapDepth) {
          ++ignoredLevels;  // a list without an entry to hang it on joins the open level
        } else {
          levels.push_back(&open.back().children);
        }
      } else if (ignoredLevels > 0) {
        --ignoredLevels;
      } else if (levels.size() > 1) {
        levels.pop_back();
      }
    } else if (name == u"object") {
      if (!end) {
        inObject = true;
        sitemapObject = DecodeHtmlEntities(Attributes(m.captured(3)).value(QStringLiteral("type")))
                            .compare(u"text/sitemap", Qt::CaseInsensitive) == 0;
        current = THhcEntry();
      } else if (inObject) {
        inObject = false;
        if (sitemapObject && (!current.name.isEmpty() || !current.locals.isEmpty()))
          levels.back()->push_back(std::move(current));
      }
    } else if (name == u"param" && inObject && sitemapObject) {
      const QHash<QString, QString> attrs = Attributes(m.captured(3));
      const QString pname = DecodeHtmlEntities(attrs.value(QStringLiteral("name"))).toLower();
      const QString value = attrs.value(QStringLiteral("value"));
      // Index entries of some writers name their keyword "Keyword".
      if ((pname == u"name" || pname == u"keyword") && current.name.isEmpty()) {
        current.name = SitemapText(value).trimmed();
      } else if (pname == u"local") {
        const QString file = DecodeHtmlEntities(value).trimmed();
        if (!file.isEmpty()) current.locals << ForeignToNativePath(file);
      }
    }
  }
  return top;
}

}  // namespace zeruzi
