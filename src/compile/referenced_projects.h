// referenced_projects.h
//
// What a compile needs of the projects whose pages this project references:
// opening them, the current value of a referenced page's field, a project's
// Links and the database file of each register row. Outputs ask through this
// interface; the second data module (import/) answers it, and start-up hands
// that answer to the outputs, so no output depends on the import library.
#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace zdb {
class TDataSet;
}

namespace zeruzi {

class Tdm;

class TReferencedProjects {
 public:
  virtual ~TReferencedProjects() = default;

  // Opens the projects of the register; false only when an error escaped. A
  // project that is missing or cannot be read is simply not available.
  virtual bool Open() = 0;
  // The current value of a field of page referencedId in the project of
  // register row registerId; invalid when that project or page is not available.
  virtual QVariant CurrentValue(int registerId, int referencedId, bool topics, const QString& field) = 0;
  // The same in that project's translation into language (a field of its
  // TranslatedTopics row); invalid when that translation or page is not available.
  virtual QVariant CurrentTranslatedValue(int registerId, int referencedId, const QString& language,
                                          const QString& field) = 0;
  // The open Links data set of a referenced project, or nullptr.
  virtual zdb::TDataSet* Links(int registerId) = 0;
  // Register ID to the project's database file, for every register row that names one.
  virtual QHash<int, QString> ProjectFiles() = 0;
};

// Gives one compile of module the projects it references; an empty source, or
// a null answer, leaves every referenced page to the copy this project keeps.
using TReferencedProjectsSource = std::function<std::unique_ptr<TReferencedProjects>(Tdm& module)>;

}  // namespace zeruzi
