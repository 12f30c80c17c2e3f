// command.h
//
// TADOCommand: one statement with parameters, run through the connection's
// translator (schema statements, DELETE with :X).
#pragma once

#include "platform/db/params.h"

#include <QObject>
#include <QString>

namespace zdb {

class TADOConnection;

class TADOCommand : public QObject {
 public:
  explicit TADOCommand(QObject* owner = nullptr, const QString& name = {}) : QObject(owner) { setObjectName(name); }
  TADOConnection* Connection() const { return connection_; }
  void SetConnection(TADOConnection* c) { connection_ = c; }
  QString CommandText() const { return text_; }
  void SetCommandText(const QString& text) {
    text_ = text;
    params_.ParseSQL(text);
  }
  TParameters& Parameters() { return params_; }
  // Runs the statement; rows affected.
  int Execute();

 private:
  TADOConnection* connection_ = nullptr;
  QString text_;
  TParameters params_;
};

}  // namespace zdb
