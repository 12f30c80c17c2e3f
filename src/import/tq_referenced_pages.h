// tq_referenced_pages.h
//
// Referenced pages: rows of the open project's Topics and Popups whose
// ReferencedProject names a register row and whose ReferencedID is the page's
// ID in that project. The refreshes here copy the current content of those
// pages from the slots of Tdm2 into the local rows, which stay the copies a
// compile falls back to when the other project cannot be read. The main
// window's refresh commands call these with dm and dm2.
#pragma once

#include <QString>
#include <QVariant>

namespace zeruzi {

class Tdm;
class Tdm2;

// Tree images the refresh gives referenced pages.
constexpr int kReferencedTopicImage = 55;
constexpr int kReferencedPopupImage = 56;
constexpr int kReferencedMissingImage = 58;

// "Preferences"/RefreshReferencedPagesWhenProjectOpens (1 or 0, default 1).
bool ReadRefreshReferencedPagesWhenProjectOpens();
void WriteRefreshReferencedPagesWhenProjectOpens(bool on);

// Opens the referenced projects and, unless the preference is off, copies
// the referenced topics and popups from them and recounts the register's
// UsedTopics and UsedPopups. A page whose project did not open keeps its row
// as it was; a page no longer in its project is marked with the missing image.
void InitialiseReferencedProjects(Tdm& store, Tdm2& second);

// The current value of one field of a referenced page, read through its
// project's slot (OpenReferencedProjects must have run): what a compile asks
// for each referenced page. Invalid when the project is not open or the page
// is gone; the caller then uses the copy its own row keeps.
QVariant CurrentReferencedValue(Tdm2& second, int registerId, int referencedId, bool topics, const QString& field);

// The same for the translated rows of one language, when the project's
// refresh-translated option is on.
void UpdateReferencedPagesInTranslationLanguage(Tdm& store, Tdm2& second, const QString& language);

}  // namespace zeruzi
