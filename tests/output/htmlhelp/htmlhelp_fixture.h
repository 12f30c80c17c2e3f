// htmlhelp_fixture.h
//
// What the HTML Help tests share: a project made from the template with a
// heading, two topics (one excluded from HTML Help by its flag), a topic
// excluded by its conditions and a top-level reference page, keywords, a
// compiler with a fixed clock, and small document builders.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <set>
#include <vector>

#include "output/htmlhelp/htmlhelp_compiler.h"
#include "platform/ui/scripted_responder.h"
#include "common/page_document.h"
#include "store_fixture.h"

namespace zeruzi::test {

QByteArray ReadAll(const QString& path);
// Every path inside a compiled file.
std::set<QString> ChmEntries(const QString& file);
// Compares a written file with tests/data/htmlhelp/<goldenName>; ZERUZI_UPDATE_GOLDEN=1 rewrites it.
void CompareWithGolden(const QString& written, const QString& goldenName);

// One hotspot of a page picture: its kind (0 page, 1 popup, 2 macro, 4 hint
// only) and its target.
struct TSpotCase {
  int kind;
  QString target;
};
// A page holding the picture pic.png, shown at 20 x 10 of its 40 x 20, with
// one hotspot per target, side by side.
QByteArray PageWithHotImage(const std::vector<TSpotCase>& targets = {{0, QStringLiteral("Reference#Step1")},
                                                                     {1, QStringLiteral("Pop")},
                                                                     {4, QStringLiteral("just a hint")}});

// The headless Chromium found on the PATH, empty when there is none.
QString Chromium();
// The DOM Chromium holds after loading file and running its scripts.
QString DumpDom(const QString& file);

class HtmlHelpTest : public StoreTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::unique_ptr<THtmlHelpCompiler> NewCompiler();
  // The project's options stored and the project closed, then compiled to
  // HTML Help from a compile settings file as a build script does; the exit
  // code, with what the run printed in printed.
  int CompileFromSettingsFile(QString& printed);
  QString Out(const QString& name) const { return output + u'/' + name; }

  QString project, output;
};

}  // namespace zeruzi::test
