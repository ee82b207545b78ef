#pragma once

#include <QString>

#include <span>

// The program's texts are written once, in the words of the platform it was first made for. Words
// that are false on the platform it runs on ("Finder", "this Mac", a settings pane that does not
// exist here) are replaced from one table per platform, phrase by phrase, so that the sentences keep
// their structure, plurals and numbers. Category titles and the headless reports never pass through
// here: scripts read them.
namespace PlatformWords {

struct Phrase {
    const char* first; // as the text is written
    const char* here;  // what this platform says instead
};

// This platform's table, in the order the replacements are made (longer phrases before the shorter
// ones they contain).
std::span<const Phrase> table();

// The text with every phrase of the table replaced.
QString say(QString text);

} // namespace PlatformWords
