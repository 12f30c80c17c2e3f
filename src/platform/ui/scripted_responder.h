// scripted_responder.h
//
// The responder tests install in place of a user: it answers requests from a
// script stated up front, records every request with what a user would have
// seen, and treats anything unscripted as a fault of the test. Also the small
// helpers that let a script fill a live form and press its buttons, so the
// form's own handlers (and their checks) run.
#pragma once

#include <QColor>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/modal.h"

namespace zeruzi {

class ScriptedResponder : public IDialogResponder {
 public:
  struct Record {
    TDialogRequest request;
    TDialogAnswer answer;
    bool expected = true;
  };
  enum class Unexpected { Fail, AnswerSafely };

  // Queues one answer. match is compared with the request's text key, then its
  // form name, then looked for inside its text; entries with the same match are
  // used in the order queued.
  ScriptedResponder& Expect(TDialogKind kind, const QString& match, TDialogAnswer answer);
  // Queues a script for a modal form; it gets the live dialog and returns the
  // modal result (a done() the form calls itself wins).
  ScriptedResponder& ExpectForm(const QString& match, std::function<int(QDialog&)> act);
  // A standing answer used whenever no queued entry matches.
  ScriptedResponder& Always(TDialogKind kind, const QString& match, TDialogAnswer answer);
  ScriptedResponder& OnUnexpected(Unexpected policy);
  // Called for each unexpected request under the Fail policy; the test main
  // turns it into a failure of the running test.
  void SetUnexpectedHandler(std::function<void(const Record&)> handler);

  TDialogAnswer Respond(TDialogRequest& request) override;

  const std::vector<Record>& Shown() const { return FShown; }
  std::vector<Record> UnexpectedRecords() const;
  bool AllConsumed() const;
  void Reset();

 private:
  struct TEntry {
    TDialogKind kind;
    QString match;
    TDialogAnswer answer;
    std::function<int(QDialog&)> act;
    bool used = false;
  };
  static bool Matches(const TEntry& entry, const TDialogRequest& request);

  std::vector<TEntry> FQueue;
  std::vector<TEntry> FAlways;
  std::vector<Record> FShown;
  Unexpected FPolicy = Unexpected::Fail;
  std::function<void(const Record&)> FUnexpectedHandler;
};

// One line per record: kind, form, caption, text and the answer given.
std::string Dump(const std::vector<ScriptedResponder::Record>& records);

void SetText(QDialog& dialog, const char* objectName, const QString& text);
void SetChecked(QDialog& dialog, const char* objectName, bool checked);
void Click(QDialog& dialog, const char* objectName);

TDialogAnswer Yes();
TDialogAnswer No();
TDialogAnswer Ok();
TDialogAnswer Cancel();
TDialogAnswer Path(QString path);
TDialogAnswer ColorAnswer(QColor color);

}  // namespace zeruzi
