// make_templates.cpp
//
// zeruzi-templates --out <folder>: writes the page templates the program
// ships into folder, each a pair of documents in the template file format
// (page_templates.h). Every template puts "[Title]" in its non-scrolling
// region, so a new page shows its own title there; the bodies give the
// author a start: a plain page, a page with an introduction and a note, and
// a page for a procedure.
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <functional>

#include "formatting/page_templates.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvstyle.h"

namespace {

using namespace zeruzi;

// Text styles: 0 normal, 1 title, 2 bold, 3 note.
// Paragraph styles: 0 normal, 1 title, 2 note box, 3 step.
void Styles(rv::TRVStyle& style, rv::TColor titleColour, rv::TColor titleBack) {
  rv::TFontInfo normal;
  normal.FontName = QStringLiteral("Arial");
  normal.Size = 10;
  normal.Color = 0;
  normal.Unicode = true;
  rv::TFontInfo title = normal;
  title.Size = 14;
  title.Style = rv::fsBold;
  title.Color = titleColour;
  rv::TFontInfo bold = normal;
  bold.Style = rv::fsBold;
  rv::TFontInfo note = normal;
  note.Style = rv::fsItalic;
  style.TextStyles = {normal, title, bold, note};
  rv::TParaInfo plain;
  rv::TParaInfo heading;
  heading.SpaceBefore = 4;
  heading.SpaceAfter = 4;
  heading.Background.Color = titleBack;
  heading.Background.BorderOffsets = {4, 4, 4, 4};
  rv::TParaInfo box;
  box.SpaceBefore = 8;
  box.SpaceAfter = 8;
  box.Border.Style = rv::rvbSingle;
  box.Border.Color = 0x808080;
  box.Border.BorderOffsets = {4, 4, 4, 4};
  box.Background.Color = 0xE1FFFF;  // pale yellow
  box.Background.BorderOffsets = {4, 4, 4, 4};
  rv::TParaInfo step;
  step.LeftIndent = 24;
  step.FirstIndent = -16;
  step.SpaceAfter = 4;
  style.ParaStyles = {plain, heading, box, step};
}

bool Write(const QString& folder, const QString& name, rv::TColor titleColour, rv::TColor titleBack,
           const std::function<void(rv::TCustomRVData&)>& body) {
  rv::TRVStyle style;
  Styles(style, titleColour, titleBack);
  rv::TRichView nonscroll(nullptr, &style);
  nonscroll.RVData()->AddNL(QString::fromLatin1(kTitlePlaceholder), 1, 1);
  nonscroll.Format();
  rv::TRichView scroll(nullptr, &style);
  body(*scroll.RVData());
  scroll.Format();
  return SaveTemplateFile(nonscroll, TemplateNonscrollPath(folder, name)) &&
         SaveTemplateFile(scroll, TemplateBodyPath(folder, name));
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  const int at = args.indexOf(QStringLiteral("--out"));
  if (at < 0 || at + 1 >= args.size()) {
    std::fprintf(stderr, "usage: zeruzi-templates --out <folder>\n");
    return 2;
  }
  const QString folder = args.at(at + 1);
  if (!QDir().mkpath(folder)) {
    std::fprintf(stderr, "cannot create %s\n", qPrintable(folder));
    return 1;
  }
  const rv::TColor navy = 0x800000, white = 0xFFFFFF, paleBlue = 0xFAEBD7;
  bool ok = Write(folder, QStringLiteral("NavyTitle"), navy, rv::clNone, [](rv::TCustomRVData& d) {
    d.AddNL(QStringLiteral("Type the text of [Title] here."), 0, 0);
  });
  ok = Write(folder, QStringLiteral("Plain"), 0, rv::clNone, [](rv::TCustomRVData& d) { d.AddNL(QString(), 0, 0); }) && ok;
  ok = Write(folder, QStringLiteral("Banner"), white, navy, [](rv::TCustomRVData& d) {
    d.AddNL(QStringLiteral("Say in a sentence or two what [Title] is about."), 0, 0);
    d.AddNL(QStringLiteral("Note: put what the reader must not miss here."), 3, 2);
  }) && ok;
  ok = Write(folder, QStringLiteral("Procedure"), navy, paleBlue, [](rv::TCustomRVData& d) {
    d.AddNL(QStringLiteral("Say when the reader needs to do this."), 0, 0);
    d.AddNL(QStringLiteral("To do this:"), 2, 0);
    d.AddNL(QStringLiteral("1.\tFirst step."), 0, 3);
    d.AddNL(QStringLiteral("2.\tSecond step."), 0, 3);
    d.AddNL(QStringLiteral("3.\tThird step."), 0, 3);
  }) && ok;
  if (!ok) {
    std::fprintf(stderr, "cannot write the templates into %s\n", qPrintable(folder));
    return 1;
  }
  return 0;
}
