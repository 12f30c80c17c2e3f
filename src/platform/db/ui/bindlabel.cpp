// bindlabel.cpp
#include "platform/db/ui/bindlabel.h"

#include "platform/db/datasource.h"

#include <QLabel>
#include <QPointer>

namespace zdb {

// Sets the label's text once, then again whenever the source signals a change, looking the field
// up afresh each time. A closed or empty data set, or no such field, gives empty text. The label
// is the connections' context object, so Qt drops them with it.
void BindLabel(QLabel* label, TDataSource* source, const QString& fieldName) {
  const QPointer<QLabel> guarded(label);
  const auto update = [guarded, source, fieldName] {
    if (!guarded) return;
    TDataSet* ds = source->DataSet();
    TField* f = ds && ds->Active() && !ds->IsEmpty() ? ds->FindField(fieldName) : nullptr;
    guarded->setText(f ? f->DisplayText() : QString());
  };
  QObject::connect(source, &TDataSource::dataSetChanged, label, update);
  QObject::connect(source, &TDataSource::rowChanged, label, update);
  QObject::connect(source, &TDataSource::rowUpdated, label, update);
  QObject::connect(source, &TDataSource::rowRemoved, label, update);
  QObject::connect(source, &TDataSource::fieldChanged, label, [update](TField*) { update(); });
  update();
}

}  // namespace zdb
