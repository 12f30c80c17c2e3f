// rtf_fixture.h
//
// Documents the RTF writer tests share: a page with every kind of content the
// WinHelp and Word outputs meet (styles, links, Unicode, lists with a restart,
// a table with merged cells and a nested table, pictures, a line, a control),
// and small helpers to write a document to bytes.
#pragma once

#include "compile/topic_rtf_writer.h"

#include <QByteArray>

namespace zeruzi::test {

// Editor options and switches of the two program callers.
inline constexpr rv::TRVRTFOptions kWinHelpRtfOptions =
    rv::rvrtfSaveStyleSheet | rv::rvrtfDuplicateUnicode | rv::rvrtfSaveEMFAsWMF | rv::rvrtfSaveJpegAsJpeg;
inline constexpr rv::TRVRTFOptions kWordRtfOptions = rv::rvrtfSaveEMFAsWMF | rv::rvrtfSaveJpegAsJpeg;

// Fills rv (which keeps its own style sheet) with the shared fixture page and
// sets its link and control handlers for the given caller.
void BuildRtfFixture(rv::TRichView& rv, bool winHelp);

// Small pictures made in code, in the class's file format.
rv::TRVGraphic TestPicture(const QString& className, int width, int height);

// The document written with the options (formatted first); empty on failure.
QByteArray WriteRtf(rv::TRichView& rv, const TTopicRtfOptions& options = {}, bool* ok = nullptr);

}  // namespace zeruzi::test
