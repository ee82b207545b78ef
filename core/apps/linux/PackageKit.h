#pragma once

#include "apps/AppSources.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

// A small client of PackageKit on the system bus: the few transactions the package source needs.
// Every call blocks until PackageKit has finished, waiting in a local event loop of the calling
// thread (a worker's), which wakes on the transaction's signals and on a short timer that looks at
// the cancel flag; it may be called from several threads at once.
namespace PackageKit {

// PackageKit's codes as its D-Bus interface carries them (pk-enum.h): those the package source tells
// apart. Any other value may come too.
enum ErrorCode : uint {
    errorUnknown = 0,
    errorPackageNotInstalled = 7,
    errorPackageNotFound = 8,
    errorTransactionCancelled = 17,
    errorCannotRemoveSystemPackage = 20,
    errorNotAuthorized = 48,
};
enum Exit : uint {
    exitUnknown = 0,
    exitSuccess = 1,
    exitFailed = 2,
    exitCancelled = 3,
    exitKilled = 6,
    exitCancelledPriority = 9,
};

// D-Bus error names this client answers with itself, where no call could say one: no system bus,
// and PackageKit leaving the bus while a transaction ran.
inline constexpr const char* kNoBus = "org.freedesktop.DBus.Error.NoServer";
inline constexpr const char* kServiceLeft = "org.freedesktop.DBus.Error.NameHasNoOwner";
// A transaction that did not end by itself: it did not finish in time, or it went on after it was
// asked to stop (nobody knows whether it removed anything).
inline constexpr const char* kNoEnd = "org.freedesktop.DBus.Error.Timeout";

// How a transaction ended, in PackageKit's own terms; the package source maps them (PackageSource.h).
struct Answer {
    // The D-Bus error of the call that failed, or one of the names above; empty when every call went
    // through and the transaction finished.
    QString dbusError;
    // The transaction's first ErrorCode signal, when it sent one.
    std::optional<uint> errorCode;
    // Its Finished signal's exit; exitUnknown when it did not finish.
    uint exit = exitUnknown;
    // PackageKit's (or the bus's) own words; may be empty.
    QString detail;
    // The package ids PackageKit reported: the installed ones for resolveInstalled, the ones that
    // would go (or went) for remove.
    QStringList packageIds;
    // Cancel() was sent to the transaction on the caller's request.
    bool cancelSent = false;

    bool succeeded() const { return dbusError.isEmpty() && !errorCode && exit == exitSuccess; }
};

// Whether PackageKit is on the system bus or can be started there.
bool available();

// The ids ("name;version;arch;data") of the installed packages of that name.
Answer resolveInstalled(const QString& packageName);

// Removes the packages (with whatever depends on them, never autoremoving others); with `simulate`
// only reports what would be removed. A real removal may ask the administrator through polkit. With
// a progress object, the transaction's Percentage goes into it, and the transaction is cancelled
// (PackageKit's Cancel) once it asks so.
Answer remove(const QStringList& packageIds, bool simulate, AppSources::UninstallProgress* progress = nullptr);

// The package name of a PackageKit package id.
QString nameOfId(const QString& packageId);

// Runs on the removing thread once PackageKit has accepted a real removal's RemovePackages call (the
// transaction is then PackageKit's to run or to cancel). Empty (nothing runs) unless a test set one.
void setRemovalStartedHook(std::function<void()> hook);

} // namespace PackageKit
