// autolink_defaults.h
//
// The AutoLink settings of a project and the defaults a project gets before
// its first compile: the six Yes/No switches (project properties 156 to 160
// and 182) and the four lists of the Project row (Internet prefixes, e-mail
// endings, exceptions, custom phrases), each stored as a rich-text document
// with one entry per paragraph. One store that the settings dialog and the
// compile both read and write.
#pragma once

#include <QStringList>

namespace zeruzi {

class Tdm;

struct TAutoLinkSettings {
  bool Titles = true, Keywords = true, FirstOnly = true, Urls = true, Email = true, IgnoreNonscroll = true;
  QStringList InternetPrefixes, EmailExtensions, Exceptions, Custom;
};

// A switch is on unless its property is "No".
TAutoLinkSettings ReadAutoLinkSettings(Tdm& dm);
// Writes the switches as "Yes"/"No" and the four lists into the Project row at
// once. False (logged) when the row could not be written.
bool WriteAutoLinkSettings(Tdm& dm, const TAutoLinkSettings& settings);

// "http:", "www.", "https:", "mailto:" and ".com", ".biz", ".info", ".co.uk",
// ".net", ".us", ".fr", ".de", ".nl" are added, each on a line of its own;
// switches that are "No" stay "No", the others become "Yes". Property 155
// becomes "Yes" only once all this is stored, so a failed write is tried
// again at the next compile. Does nothing when 155 is already "Yes".
void AutoLinkAddDefaultProperties(Tdm& dm);

}  // namespace zeruzi
