/*
 * Rewrites a text by running the phrase table over it.
 */
#include "base/PlatformWords.h"

namespace PlatformWords {

QString say(QString text) {
    // Later phrases also match text that earlier replacements put in.
    for (const Phrase& phrase : table())
        text.replace(QString::fromUtf8(phrase.first), QString::fromUtf8(phrase.here));
    return text;
}

} // namespace PlatformWords
