#include "Outcome.h"

#include "Format.h"
#include "PlatformWords.h"

#include <QStringList>

#include <algorithm>

namespace {
QString itemCount(qsizetype count) {
    return count == 1 ? QStringLiteral("1 item") : QString::number(count) + QStringLiteral(" items");
}
} // namespace

Outcome Outcome::from(const RemovalResult& result, bool permanent) {
    return Outcome{static_cast<int>(result.removed.size()),
                   result.freed,
                   result.failed,
                   permanent,
                   result.failedOtherwise,
                   result.failedMounted,
                   result.failedChanged};
}

QString Outcome::headline() const {
    if (removedCount == 0)
        return QStringLiteral("Nothing was removed");
    if (permanent)
        return QStringLiteral("Deleted ") + itemCount(removedCount) + QStringLiteral(", freeing ") +
               Format::bytes(freed);
    return QStringLiteral("Moved ") + itemCount(removedCount) + QStringLiteral(" (") + Format::bytes(freed) +
           QStringLiteral(") to the Trash");
}

std::optional<QString> Outcome::detail() const {
    QStringList sentences;
    if (removedCount > 0 && !permanent)
        sentences << QStringLiteral("Empty the Trash to free the space.");
    if (!failed.empty()) {
        const qsizetype otherwise =
            std::min(static_cast<qsizetype>(failedOtherwise.size()), static_cast<qsizetype>(failed.size()));
        const qsizetype needRights = static_cast<qsizetype>(failed.size()) - otherwise;
        QStringList causes;
        if (needRights > 0)
            causes << (needRights == 1 ? QStringLiteral("1 item needs")
                                       : QString::number(needRights) + QStringLiteral(" items need")) +
                          QStringLiteral(" administrator rights.");
        // The causes the user can act on are named; the rest could not be removed.
        const qsizetype mounted = std::min(static_cast<qsizetype>(failedMounted.size()), otherwise);
        const qsizetype changed = std::min(static_cast<qsizetype>(failedChanged.size()), otherwise - mounted);
        const qsizetype unexplained = otherwise - mounted - changed;
        if (unexplained > 0)
            causes << itemCount(unexplained) + QStringLiteral(" could not be removed.");
        if (mounted > 0)
            causes << itemCount(mounted) + (mounted == 1 ? QStringLiteral(" holds") : QStringLiteral(" hold")) +
                          QStringLiteral(" a mounted file system and stayed in place.");
        if (changed > 0)
            causes << itemCount(changed) + (changed == 1 ? QStringLiteral(" has") : QStringLiteral(" have")) +
                          QStringLiteral(" changed since the scan and stayed in place.");
        sentences << causes.join(QLatin1Char(' ')) +
                         PlatformWords::say(QStringLiteral(" Reveal them in Finder to remove them by hand."));
    }
    if (sentences.isEmpty())
        return std::nullopt;
    return sentences.join(QLatin1Char(' '));
}
