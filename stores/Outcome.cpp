#include "Outcome.h"

#include "base/Format.h"
#include "base/PlatformWords.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

namespace {
QString itemCount(qsizetype count) {
    return count == 1 ? QStringLiteral("1 item") : QString::number(count) + QStringLiteral(" items");
}
} // namespace

Outcome Outcome::from(const RemovalResult& result, bool permanent) {
    Outcome outcome{static_cast<int>(result.removed.size()),
                    result.freed,
                    result.failed,
                    permanent,
                    result.failedOtherwise,
                    result.failedMounted,
                    result.failedChanged};
    outcome.trashed = result.trashed;
    return outcome;
}

Outcome Outcome::fromPutBack(const PutBackResult& result) {
    Outcome outcome;
    outcome.removedCount = static_cast<int>(result.restored.size());
    outcome.failed = result.failed;
    outcome.putBack =
        PutBackPart{result.failedOccupied,  result.failedNoRecord, result.failedOtherFileSystem, result.failedChanged,
                    result.failedIntoTrash, result.failedLink,     result.failedNoRights,        result.failedGone};
    return outcome;
}

QString Outcome::headline() const {
    if (putBack) {
        if (removedCount == 0)
            return QStringLiteral("Nothing was put back");
        return QStringLiteral("Put back ") + itemCount(removedCount) + QStringLiteral(" from the Trash");
    }
    if (manager) {
        if (manager->status != AppSources::Removal::removed)
            return manager->appName + QStringLiteral(" was not removed");
        if (removedCount == 0)
            return QStringLiteral("Removed ") + manager->appName;
        return QStringLiteral("Removed ") + manager->appName + QStringLiteral(" and moved ") + itemCount(removedCount) +
               QStringLiteral(" (") + Format::bytes(freed) + QStringLiteral(") to the Trash");
    }
    if (removedCount == 0)
        return QStringLiteral("Nothing was removed");
    if (permanent)
        return QStringLiteral("Deleted ") + itemCount(removedCount) + QStringLiteral(", freeing ") +
               Format::bytes(freed);
    return QStringLiteral("Moved ") + itemCount(removedCount) + QStringLiteral(" (") + Format::bytes(freed) +
           QStringLiteral(") to the Trash");
}

// What the manager's answer means for the user, in one or two sentences.
QString Outcome::managerSentences() const {
    const QString leftInPlace = QStringLiteral(" The ticked files were left in place.");
    switch (manager->status) {
    case AppSources::Removal::removed:
        if (!manager->alsoRemoved.isEmpty())
            return QCoreApplication::translate("Outcome", "Also removed with it: %1.")
                       .arg(manager->alsoRemoved.join(QStringLiteral(", "))) +
                   QStringLiteral(" It cannot be put back from the Trash, but it can be installed again.");
        return QStringLiteral("It cannot be put back from the Trash, but it can be installed again.");
    case AppSources::Removal::refused:
        return QStringLiteral("The administrator's permission was not given.") + leftInPlace;
    case AppSources::Removal::gone:
        return manager->appName + QStringLiteral(" was no longer installed.") + leftInPlace;
    case AppSources::Removal::unavailable:
        return (manager->detail.isEmpty() ? QStringLiteral("Its manager could not be reached.") : manager->detail) +
               leftInPlace;
    case AppSources::Removal::cancelled:
        return QStringLiteral("The removal was cancelled before anything was removed.") + leftInPlace;
    case AppSources::Removal::failed:
        if (manager->planChanged)
            return manager->detail + QCoreApplication::translate("Outcome", ". Uninstall again to see what goes now.") +
                   leftInPlace;
        break;
    }
    QString failure = QStringLiteral("Its manager could not remove it");
    const QString reason = manager->detail.simplified();
    if (!reason.isEmpty())
        failure += QStringLiteral(": ") + (reason.endsWith(QLatin1Char('.')) ? reason.chopped(1) : reason);
    return failure + QLatin1Char('.') + leftInPlace;
}

// Why items stayed in the Trash, each cause named once with its count.
QString Outcome::putBackSentences() const {
    const auto count = [](const std::vector<Path>& items) { return static_cast<qsizetype>(items.size()); };
    const auto stayed = [](qsizetype n, const char* one, const char* many) {
        return itemCount(n) + QStringLiteral(" stayed in the Trash because ") + QString::fromUtf8(n == 1 ? one : many);
    };
    QStringList causes;
    qsizetype explained = 0;
    if (const qsizetype n = count(putBack->occupied); n > 0) {
        causes << stayed(n, "something else is at its place.", "something else is at their places.");
        explained += n;
    }
    if (const qsizetype n = count(putBack->noRecord); n > 0) {
        causes << stayed(n, "nothing records where it came from.", "nothing records where they came from.");
        explained += n;
    }
    if (const qsizetype n = count(putBack->otherFileSystem); n > 0) {
        causes << stayed(n, "its place is on another disk.", "their places are on another disk.");
        explained += n;
    }
    if (const qsizetype n = count(putBack->intoTrash); n > 0) {
        causes << stayed(n, "its place is inside a Trash.", "their places are inside a Trash.");
        explained += n;
    }
    if (const qsizetype n = count(putBack->link); n > 0) {
        causes << stayed(n, "the way to its place goes through a link that is not yours or leads elsewhere.",
                         "the way to their places goes through links that are not yours or lead elsewhere.");
        explained += n;
    }
    if (const qsizetype n = count(putBack->noRights); n > 0) {
        causes << stayed(n, "its place cannot be written to.", "their places cannot be written to.");
        explained += n;
    }
    if (const qsizetype n = count(putBack->gone); n > 0) {
        causes << itemCount(n) + (n == 1 ? QStringLiteral(" is") : QStringLiteral(" are")) +
                      QStringLiteral(" no longer in the Trash.");
        explained += n;
    }
    if (const qsizetype n = count(putBack->changed); n > 0) {
        causes << itemCount(n) + (n == 1 ? QStringLiteral(" has") : QStringLiteral(" have")) +
                      QStringLiteral(" changed since the scan and stayed in the Trash.");
        explained += n;
    }
    if (const qsizetype rest = count(failed) - explained; rest > 0)
        causes << itemCount(rest) + QStringLiteral(" could not be put back.");
    return causes.join(QLatin1Char(' '));
}

std::optional<QString> Outcome::detail() const {
    if (putBack) {
        if (failed.empty())
            return std::nullopt;
        return putBackSentences();
    }
    QStringList sentences;
    if (manager)
        sentences << managerSentences();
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
