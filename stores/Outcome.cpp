/*
 * Turns the results of removals and put backs into one record, and that record into text for the
 * user. from(), fromSystem() and fromPutBack() copy counts and failure lists; headline() then
 * gives one line, and detail() the sentences below it, or nothing when there is nothing to add.
 * Which of the optional parts `putBack`, `system` and `manager` is set decides the wording, and a
 * plain removal has none of them. The text is worked out anew on each call, from the stored fields
 * alone.
 */
#include "Outcome.h"

#include "base/Format.h"
#include "base/PlatformWords.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

namespace {
// One item has its own text, and other counts, zero included, go through Qt's %n plural, which
// takes an int.
QString itemCount(qsizetype count) {
    return count == 1 ? Outcome::tr("1 item") : Outcome::tr("%n items", nullptr, static_cast<int>(count));
}

// Each cause is a whole sentence for one item and one for several, so that a language makes its verb agree.
QString counted(qsizetype n, const QString& one, const QString& many) {
    return n == 1 ? one : many;
}
} // namespace

Outcome Outcome::from(const RemovalResult& result, bool permanent) {
    // Filled by position, so this order has to follow the order in which Outcome declares its
    // members.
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

Outcome Outcome::fromSystem(const SystemJunk::Removal& removal) {
    // The tools' removals are not marked permanent. Setting `system` afterwards sends both
    // headline() and detail() to the system wording, which reads `system->failures` and not the
    // `failed` lists.
    Outcome outcome = from(removal.result, false);
    outcome.system = SystemPart{removal.movedToTrash, removal.failures};
    return outcome;
}

Outcome Outcome::fromPutBack(const PutBackResult& result) {
    Outcome outcome;
    outcome.removedCount = static_cast<int>(result.restored.size());
    // `failed` holds the items that stayed, and the part below sorts them by cause.
    // putBackSentences() gives those found under no cause a general sentence.
    outcome.failed = result.failed;
    // Also filled by position: two lists swapped here would give the user the wrong reason.
    outcome.putBack =
        PutBackPart{result.failedOccupied,  result.failedNoRecord, result.failedOtherFileSystem, result.failedChanged,
                    result.failedIntoTrash, result.failedLink,     result.failedNoRights,        result.failedGone};
    return outcome;
}

QString Outcome::headline() const {
    // The special kinds are tested before the plain wording, since they share `removedCount` with
    // it: for a put back it counts restored items, which must not read as removed.
    if (putBack) {
        if (removedCount == 0)
            return tr("Nothing was put back");
        return tr("Put back %1 from the Trash").arg(itemCount(removedCount));
    }
    if (system)
        return systemHeadline();
    if (manager) {
        // The manager's status speaks for the application, while `removedCount` counts the files
        // moved along with it. An application removed with no files is "Removed X"; with 3 files,
        // the second half of the sentence is added.
        if (manager->status != AppSources::Removal::removed)
            return tr("%1 was not removed").arg(manager->appName);
        if (removedCount == 0)
            return tr("Removed %1").arg(manager->appName);
        // The three values go in with a single arg() call, so a "%2" inside an application's name
        // is not taken for a place marker.
        return tr("Removed %1 and moved %2 (%3) to the Trash")
            .arg(manager->appName, itemCount(removedCount), Format::bytes(freed));
    }
    if (removedCount == 0)
        return tr("Nothing was removed");
    if (permanent)
        return tr("Deleted %1, freeing %2").arg(itemCount(removedCount), Format::bytes(freed));
    return tr("Moved %1 (%2) to the Trash").arg(itemCount(removedCount), Format::bytes(freed));
}

// What the manager's answer means for the user, in one or two sentences.
QString Outcome::managerSentences() const {
    // Starts with a space so that it can be appended straight to a finished sentence. The
    // `removed` case does not use it.
    const QString leftInPlace = QLatin1Char(' ') + tr("The ticked files were left in place.");
    switch (manager->status) {
    case AppSources::Removal::removed:
        if (!manager->alsoRemoved.isEmpty())
            return tr("Also removed with it: %1.").arg(manager->alsoRemoved.join(QStringLiteral(", "))) +
                   QLatin1Char(' ') + tr("It cannot be put back from the Trash, but it can be installed again.");
        return tr("It cannot be put back from the Trash, but it can be installed again.");
    case AppSources::Removal::refused:
        return tr("The administrator's permission was not given.") + leftInPlace;
    case AppSources::Removal::gone:
        return tr("%1 was no longer installed.").arg(manager->appName) + leftInPlace;
    case AppSources::Removal::unavailable:
        // The manager's own explanation is shown as it stands, and the general sentence steps in
        // only when there is none.
        return (manager->detail.isEmpty() ? tr("Its manager could not be reached.") : manager->detail) + leftInPlace;
    case AppSources::Removal::cancelled:
        return tr("The removal was cancelled before anything was removed.") + leftInPlace;
    case AppSources::Removal::failed:
        // The text appended here brings its own full stop, so `detail` is expected to come without
        // one. Other failures leave the switch for the general wording below.
        if (manager->planChanged)
            return manager->detail + tr(". Uninstall again to see what goes now.") + leftInPlace;
        break;
    }
    // Line breaks and runs of spaces from a tool's message become single spaces, so it fits inside
    // a sentence.
    const QString reason = manager->detail.simplified();
    if (reason.isEmpty())
        return tr("Its manager could not remove it.") + leftInPlace;
    // The sentence ends with its own full stop, so one at the end of the reason is dropped: "Disk
    // is full." becomes "...could not remove it: Disk is full."
    return tr("Its manager could not remove it: %1.")
               .arg(reason.endsWith(QLatin1Char('.')) ? reason.chopped(1) : reason) +
           leftInPlace;
}

// Why items stayed in the Trash, each cause named once with its count.
QString Outcome::putBackSentences() const {
    // The sizes are made signed, so that the subtraction at the end can go below zero instead of
    // wrapping round to a huge count.
    const auto count = [](const std::vector<Path>& items) { return static_cast<qsizetype>(items.size()); };
    QStringList causes;
    // Counts the items given a cause so far. A cause added to this list must add its count here
    // too, or its items are mentioned again in the general sentence at the end.
    qsizetype explained = 0;
    if (const qsizetype n = count(putBack->occupied); n > 0) {
        causes << counted(n, tr("1 item stayed in the Trash because something else is at its place."),
                          tr("%n items stayed in the Trash because something else is at their places.", nullptr,
                             static_cast<int>(n)));
        explained += n;
    }
    if (const qsizetype n = count(putBack->noRecord); n > 0) {
        causes << counted(n, tr("1 item stayed in the Trash because nothing records where it came from."),
                          tr("%n items stayed in the Trash because nothing records where they came from.", nullptr,
                             static_cast<int>(n)));
        explained += n;
    }
    if (const qsizetype n = count(putBack->otherFileSystem); n > 0) {
        causes << counted(
            n, tr("1 item stayed in the Trash because its place is on another disk."),
            tr("%n items stayed in the Trash because their places are on another disk.", nullptr, static_cast<int>(n)));
        explained += n;
    }
    if (const qsizetype n = count(putBack->intoTrash); n > 0) {
        causes << counted(
            n, tr("1 item stayed in the Trash because its place is inside a Trash."),
            tr("%n items stayed in the Trash because their places are inside a Trash.", nullptr, static_cast<int>(n)));
        explained += n;
    }
    if (const qsizetype n = count(putBack->link); n > 0) {
        causes << counted(n,
                          tr("1 item stayed in the Trash because the way to its place goes through a link that is not "
                             "yours or leads elsewhere."),
                          tr("%n items stayed in the Trash because the way to their places goes through links that "
                             "are not yours or lead elsewhere.",
                             nullptr, static_cast<int>(n)));
        explained += n;
    }
    if (const qsizetype n = count(putBack->noRights); n > 0) {
        causes << counted(n, tr("1 item stayed in the Trash because its place cannot be written to."),
                          tr("%n items stayed in the Trash because their places cannot be written to.", nullptr,
                             static_cast<int>(n)));
        explained += n;
    }
    // The one cause where nothing stayed behind, hence a sentence that does not say the item is
    // still in the Trash.
    if (const qsizetype n = count(putBack->gone); n > 0) {
        causes << counted(n, tr("1 item is no longer in the Trash."),
                          tr("%n items are no longer in the Trash.", nullptr, static_cast<int>(n)));
        explained += n;
    }
    if (const qsizetype n = count(putBack->changed); n > 0) {
        causes << counted(
            n, tr("1 item has changed since the scan and stayed in the Trash."),
            tr("%n items have changed since the scan and stayed in the Trash.", nullptr, static_cast<int>(n)));
        explained += n;
    }
    // With 5 failures, 2 of them occupied and 1 gone, `explained` is 3 and the general sentence
    // speaks of 2 items. Should an item be listed under two causes, the difference may fall to
    // zero or below, and the sentence is left out.
    if (const qsizetype rest = count(failed) - explained; rest > 0)
        causes << counted(rest, tr("1 item could not be put back."),
                          tr("%n items could not be put back.", nullptr, static_cast<int>(rest)));
    return causes.join(QLatin1Char(' '));
}

namespace {

// Who acted on an item, as the outcome names them.
QString actorName(SystemJunk::Actor actor) {
    // Program names are not translated. There is no default case, so a compiler that checks enum
    // switches can point out a new actor; a value outside the list gives an empty name.
    switch (actor) {
    case SystemJunk::Actor::trash:
        return QCoreApplication::translate("Outcome", "The Trash");
    case SystemJunk::Actor::packages:
        return QStringLiteral("apt-get");
    case SystemJunk::Actor::journal:
        return QStringLiteral("journalctl");
    case SystemJunk::Actor::administrator:
        return QStringLiteral("pkexec");
    case SystemJunk::Actor::flatpak:
        return QStringLiteral("Flatpak");
    case SystemJunk::Actor::snapd:
        return QStringLiteral("snapd");
    }
    return {};
}

} // namespace

QString Outcome::systemHeadline() const {
    // Has to come before the comparison below: with nothing removed both counts are 0, they would
    // match, and the line would read as a move of 0 items.
    if (removedCount == 0)
        return QStringLiteral("Nothing was removed");
    // Equal counts mean the whole removal went to the Trash. With 4 removed and 1 of them in the
    // Trash, the wording falls to "Removed 4 items".
    if (system->movedToTrash == removedCount)
        return QStringLiteral("Moved ") + itemCount(removedCount) + QStringLiteral(" (") + Format::bytes(freed) +
               QStringLiteral(") to the Trash");
    // The count replaces %n during translation, and arg() then puts the size in place of %1.
    return (removedCount == 1
                ? QCoreApplication::translate("Outcome", "Removed 1 item, freeing %1")
                : QCoreApplication::translate("Outcome", "Removed %n items, freeing %1", nullptr, removedCount))
        .arg(Format::bytes(freed));
}

// What the system's tools did, and who kept what in place.
QString Outcome::systemSentences() const {
    QStringList sentences;
    const int moved = system->movedToTrash;
    // With 5 removed and 5 moved, the plain advice is enough. With 5 removed and 2 moved, the
    // sentence has to say that 2 of them are in the Trash, as the rest are gone for good.
    if (moved > 0 && moved == removedCount)
        sentences << tr("Empty the Trash to free the space.");
    else if (moved > 0)
        sentences << (moved == 1
                          ? QCoreApplication::translate("Outcome",
                                                        "1 of them went to the Trash; empty it to free its space.")
                          : QCoreApplication::translate("Outcome",
                                                        "%n of them went to the Trash; empty it to free their space.",
                                                        nullptr, moved));
    int refused = 0;
    int changed = 0;
    // Each tool that could not act, with its own words, once.
    std::vector<std::pair<QString, QString>> failedBy;
    // Runs parallel to `failedBy`: the same index gives the number of items for that tool and
    // message, so the two have to grow together.
    std::vector<int> failedCounts;
    for (const SystemJunk::ItemFailure& failure : system->failures) {
        switch (failure.failure) {
        case SystemJunk::Failure::refused:
            ++refused;
            // `continue` goes to the next failure, so declined and changed items are only counted
            // and their actor and message are not used. The `break` further down leaves just the
            // switch and carries on to the grouping.
            continue;
        case SystemJunk::Failure::changed:
            ++changed;
            continue;
        case SystemJunk::Failure::unavailable:
        case SystemJunk::Failure::failed:
            break;
        }
        // Whitespace is evened out before comparing, so messages that differ only in line breaks
        // fall into one group. Three failures of apt-get with the same words give one sentence
        // about 3 items; a different message starts a second one.
        const std::pair<QString, QString> key{actorName(failure.actor), failure.message.simplified()};
        const auto known = std::find(failedBy.begin(), failedBy.end(), key);
        if (known == failedBy.end()) {
            failedBy.push_back(key);
            failedCounts.push_back(1);
        } else {
            ++failedCounts[static_cast<std::size_t>(known - failedBy.begin())];
        }
    }
    if (refused > 0)
        sentences << (refused == 1
                          ? QCoreApplication::translate("Outcome",
                                                        "The administrator declined, so 1 item stayed in place.")
                          : QCoreApplication::translate("Outcome",
                                                        "The administrator declined, so %n items stayed in place.",
                                                        nullptr, refused));
    if (changed > 0)
        sentences << (changed == 1
                          ? QCoreApplication::translate("Outcome", "1 item changed since the scan and stayed in place.")
                          : QCoreApplication::translate(
                                "Outcome", "%n items changed since the scan and stayed in place.", nullptr, changed));
    for (std::size_t i = 0; i < failedBy.size(); ++i) {
        const auto& [who, words] = failedBy[i];
        const int n = failedCounts[i];
        // Only the tool's name goes through arg(). Its message is joined on afterwards, so a
        // percent sign in it cannot be mistaken for a place marker.
        QString sentence = (n == 1 ? QCoreApplication::translate("Outcome", "%1 could not remove 1 item")
                                   : QCoreApplication::translate("Outcome", "%1 could not remove %n items", nullptr, n))
                               .arg(who);
        if (!words.isEmpty())
            sentence += QStringLiteral(": ") + (words.endsWith(QLatin1Char('.')) ? words.chopped(1) : words);
        // Closes the sentence whether or not a message was added; a full stop that ended the
        // message was cut off above, so there is just one.
        sentences << sentence + QLatin1Char('.');
    }
    return sentences.join(QLatin1Char(' '));
}

std::optional<QString> Outcome::detail() const {
    // System removals and put backs have complete texts of their own and return here. A manager's
    // removal goes on, because files moved or failed along with it are told in the same way as for
    // a plain removal.
    if (system) {
        const QString sentences = systemSentences();
        if (sentences.isEmpty())
            return std::nullopt;
        return sentences;
    }
    if (putBack) {
        if (failed.empty())
            return std::nullopt;
        return putBackSentences();
    }
    QStringList sentences;
    if (manager)
        sentences << managerSentences();
    // A permanent removal has freed its space already, so the advice is left out for it.
    if (removedCount > 0 && !permanent)
        sentences << tr("Empty the Trash to free the space.");
    if (!failed.empty()) {
        // Capped at the number of failures, so that the count of items needing rights cannot turn
        // negative.
        const qsizetype otherwise =
            std::min(static_cast<qsizetype>(failedOtherwise.size()), static_cast<qsizetype>(failed.size()));
        // Failures not listed in `failedOtherwise` are put down to missing rights. With 6
        // failures, 4 of them otherwise, 2 need rights; if 1 of the 4 is mounted and 2 have
        // changed, 1 is left unexplained.
        const qsizetype needRights = static_cast<qsizetype>(failed.size()) - otherwise;
        QStringList causes;
        if (needRights > 0)
            causes << counted(needRights, tr("1 item needs administrator rights."),
                              tr("%n items need administrator rights.", nullptr, static_cast<int>(needRights)));
        // The causes the user can act on are named; the rest could not be removed.
        const qsizetype mounted = std::min(static_cast<qsizetype>(failedMounted.size()), otherwise);
        // Limited to what the mounted items leave over, so the three counts add up to `otherwise`
        // and the unexplained rest is zero or more.
        const qsizetype changed = std::min(static_cast<qsizetype>(failedChanged.size()), otherwise - mounted);
        const qsizetype unexplained = otherwise - mounted - changed;
        if (unexplained > 0)
            causes << counted(unexplained, tr("1 item could not be removed."),
                              tr("%n items could not be removed.", nullptr, static_cast<int>(unexplained)));
        if (mounted > 0)
            causes << counted(
                mounted, tr("1 item holds a mounted file system and stayed in place."),
                tr("%n items hold a mounted file system and stayed in place.", nullptr, static_cast<int>(mounted)));
        if (changed > 0)
            causes << counted(
                changed, tr("1 item has changed since the scan and stayed in place."),
                tr("%n items have changed since the scan and stayed in place.", nullptr, static_cast<int>(changed)));
        // The counts above add up to the number of failures, so at least one cause precedes this
        // advice.
        sentences << causes.join(QLatin1Char(' ')) + QLatin1Char(' ') +
                         PlatformWords::say(tr("Reveal them in Finder to remove them by hand."));
    }
    // Reached with nothing to say when, for example, a permanent removal had no failures.
    if (sentences.isEmpty())
        return std::nullopt;
    return sentences.join(QLatin1Char(' '));
}
