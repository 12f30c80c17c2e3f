// document_output.h
//
// The printable document outputs as the compile driver sees them: "pdf" and
// "rtf", one compile routine over one pipeline (options, body, writer), the
// writers differing in what their file format needs. A failed run leaves no
// file behind (a document is written to a temporary file and committed whole)
// and says why.
#pragma once

#include "compile/compile_registry.h"
#include "compile/referenced_projects.h"
#include "output/document/document_pager.h"

#include <QString>

namespace zeruzi {

class TCompileSession;
class TDocumentBody;
struct TDocumentKind;
struct TDocumentOptions;

// Where the document of kind is written for the open project.
QString DocumentOutputFile(TCompileSession& session, const TDocumentKind& kind);

// One compile of the session's project into a document of kind.
TCompileResult CompileDocumentOutput(TCompileSession& session, const TDocumentKind& kind,
                                     const TDocumentPagerFactory& pagers,
                                     const TReferencedProjectsSource& referenced = {});

// The writers (pdf_document_writer.cpp, rtf_document_writer.cpp).
// The PDF writer lays the body and each section out with pagers of its own.
TCompileResult WritePdfDocument(TDocumentBody& body, const TDocumentOptions& options, const TDocumentPagerFactory& pagers,
                                const QString& fileName, TCompileSession* session);
TCompileResult WriteRtfDocument(TDocumentBody& body, const TDocumentOptions& options, const QString& fileName);
// The printout's document file (printable_document_writer.cpp), for the print preview.
TCompileResult WritePrintableDocument(TDocumentBody& body, const TDocumentOptions& options,
                                      const TDocumentPagerFactory& pagers, const QString& fileName);

// Registers "pdf" and "rtf" ("rtf" with the compile dialog's "Printable document"
// chosen makes the printout's document file); the pager factory lays out pages,
// and referenced gives the projects whose pages this project references.
void RegisterDocumentOutputs(TOutputRegistry& outputs, TDocumentPagerFactory pagers,
                             TReferencedProjectsSource referenced = {});

}  // namespace zeruzi
