// word_count_report.h
//
// The word count's detailed report: an RTF file in the project's Reports
// folder with a title table, one table per counted section (items shaded
// alternately, a total row) and a summary table, readable by any word
// processor. The counting itself is word_count.cpp.
#pragma once

#include <QString>

namespace zeruzi {

struct TWordCountResult;

// The RTF text of the report; savedTo is named in its closing lines.
QByteArray WordCountReportRtf(const TWordCountResult& result, const QString& projectName, const QString& savedTo);

// Writes the report into folder (created when missing) under the name
// "Word Count <date and time>.rtf" and returns its full path; "" with error
// set when it could not be written.
QString WriteWordCountReport(const TWordCountResult& result, const QString& projectName, const QString& folder,
                             QString* error);

}  // namespace zeruzi
