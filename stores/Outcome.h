#pragma once

#include "apps/AppSources.h"
#include "base/Models.h"
#include "cleanup/SystemJunk.h"
#include "trash/Remover.h"

#include <QCoreApplication>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// One removal as the user is told about it. Its texts are worked out from the four fields on every read.
struct Outcome {
    int removedCount = 0;
    std::int64_t freed = 0;   // bytes, as the remover added them up
    std::vector<Path> failed; // not removed, in the order they were tried
    bool permanent = false;   // deleted for good rather than moved to the Trash
    // The failed items whose cause was not a lack of rights (a subset of `failed`): the detail never
    // claims that they need administrator rights.
    std::vector<Path> failedOtherwise = {};
    // Of those, the items holding a mounted file system, and those that changed since they were listed.
    std::vector<Path> failedMounted = {};
    std::vector<Path> failedChanged = {};

    // What an application's manager did when it was asked to remove the application; absent when no
    // manager was asked. The files moved only when it removed the application.
    struct ManagerPart {
        QString appName;
        AppSources::Removal status = AppSources::Removal::failed;
        QString detail;
        // The other packages it removed with it; with `planChanged`, those it would have taken along
        // had it not stopped (nothing was removed).
        QStringList alsoRemoved = {};
        bool planChanged = false;
        friend bool operator==(const ManagerPart&, const ManagerPart&) = default;
    };
    std::optional<ManagerPart> manager = std::nullopt;

    // Where the moved items are in the Trash (RemovalResult::trashed): what Put Back restores.
    std::vector<Path> trashed = {};

    // A put back rather than a removal: `removedCount` counts the items put back, `failed` those that
    // stayed in the Trash, and these subsets of `failed` say why.
    struct PutBackPart {
        std::vector<Path> occupied;        // something else is at the original place
        std::vector<Path> noRecord;        // nothing says where it came from
        std::vector<Path> otherFileSystem; // its place is on another file system
        std::vector<Path> changed;         // not the entry that was listed
        std::vector<Path> intoTrash = {};  // its place is inside a Trash
        std::vector<Path> link = {};       // a link on the way is not the user's own
        std::vector<Path> noRights = {};   // its place cannot be reached or written
        std::vector<Path> gone = {};       // no longer in the Trash
        friend bool operator==(const PutBackPart&, const PutBackPart&) = default;
    };
    std::optional<PutBackPart> putBack = std::nullopt;

    // A removal from the System category: what the system's tools did, item by item.
    struct SystemPart {
        int movedToTrash = 0; // of the removed items, those the Trash took
        std::vector<SystemJunk::ItemFailure> failures;
        friend bool operator==(const SystemPart&, const SystemPart&) = default;
    };
    std::optional<SystemPart> system = std::nullopt;

    // `permanent` is true only for a removal from the Trash category.
    static Outcome from(const RemovalResult& result, bool permanent);
    static Outcome fromPutBack(const PutBackResult& result);
    static Outcome fromSystem(const SystemJunk::Removal& removal);

    // Whether the items this removal moved can be offered for putting back.
    bool canPutBack() const { return !permanent && !putBack && !trashed.empty(); }

    // One line, always present.
    QString headline() const;
    // A second line; absent when there is nothing more to say.
    std::optional<QString> detail() const;

    friend bool operator==(const Outcome&, const Outcome&) = default;

private:
    QString managerSentences() const;
    QString putBackSentences() const;
    QString systemHeadline() const;
    QString systemSentences() const;

    // The texts are read in the window's language; the headless reports load no translation.
    Q_DECLARE_TR_FUNCTIONS(Outcome)
};
