// project_menu_rules.h
//
// What the Project menu offers when it opens: "Display..." as soon as one
// compiled output of the project exists, "View Error Log..." when a compiler
// left its error log. Decided from the output folders of the settings object
// and the project's output names, without a window.
#pragma once

#include <QString>

namespace zeruzi {

class TIniSettings;

struct TProjectOutputNames {
  QString baseName;      // the output base name (project item 7)
  QString webHomePage;   // the web site's home page file (item 49)
  QString pdfName;       // the PDF output name (item 33)
  QString pocketPcName;  // the Pocket PC output name (item 18)
};

struct TCompiledOutputs {
  bool display = false;
  bool errorLog = false;
};

TCompiledOutputs FindCompiledOutputs(const TIniSettings& folders, const TProjectOutputNames& names);

}  // namespace zeruzi
