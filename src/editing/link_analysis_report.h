// link_analysis_report.h
//
// The link analyzer's report as an RTF document: a title bar with the project
// name and the date, one heading and one table of links per page (topics,
// then the popups section), and the summary of bad and good links per group.
// Written to "LinkAnalysis.rtf" in the project's Reports folder through a
// QSaveFile, so a failed write leaves the previous report as it was.
#pragma once

#include <QByteArray>
#include <QString>

namespace zeruzi {

struct TLinkAnalysis;

// The report document. Texts come from the UI texts of the current language.
QByteArray LinkAnalysisRtf(const TLinkAnalysis& analysis);

// <project (or translation) data folder>Reports/LinkAnalysis.rtf
QString LinkAnalysisReportFile(const QString& projectDataPath);

// Creates the Reports folder as needed and replaces the report. False, with
// error set, when the folder or the file cannot be written.
bool WriteLinkAnalysisReport(const TLinkAnalysis& analysis, const QString& reportFile, QString* error = nullptr);

// One line for a log or a terminal: the report file and the counts.
QString LinkAnalysisSummaryLine(const TLinkAnalysis& analysis, const QString& reportFile);

}  // namespace zeruzi
