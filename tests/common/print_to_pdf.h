// print_to_pdf.h
//
// A dialog responder that answers the print dialog with a PDF file as the
// printer and passes every other dialog on, so what a print command sends to
// paper can be read back with pdftotext.
#pragma once

#include <QPrinter>
#include <QString>

#include <memory>
#include <utility>

#include "platform/ui/modal.h"

namespace zeruzi::test {

class PrintToPdf : public IDialogResponder {
 public:
  PrintToPdf(QString path, std::shared_ptr<IDialogResponder> rest) : FPath(std::move(path)), FRest(std::move(rest)) {}
  TDialogAnswer Respond(TDialogRequest& request) override {
    if (request.kind != TDialogKind::Print || !request.printer) return FRest->Respond(request);
    request.printer->setOutputFormat(QPrinter::PdfFormat);
    request.printer->setOutputFileName(FPath);
    TDialogAnswer answer;
    answer.result = mrOk;
    return answer;
  }

 private:
  QString FPath;
  std::shared_ptr<IDialogResponder> FRest;
};

}  // namespace zeruzi::test
