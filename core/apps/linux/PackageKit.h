#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// A small client of PackageKit on the system bus: the few transactions the package source needs.
// Every call blocks until PackageKit has finished (it runs its own local event loop), so it belongs
// on a worker thread; it may be called from several threads at once.
namespace PackageKit {

enum class Outcome : std::uint8_t {
    done,         // the transaction finished with success
    unavailable,  // no system bus, or PackageKit is neither running nor startable on it
    refused,      // the administrator's consent was not given
    notInstalled, // PackageKit said the package is not installed
    failed,       // any other error; `detail` has PackageKit's words
};

struct Answer {
    Outcome outcome = Outcome::failed;
    QString detail;
    // The package ids PackageKit reported: the installed ones for resolveInstalled, the ones that
    // would go (or went) for remove.
    QStringList packageIds;
    // Its error code's name ("not-authorized", ...) when it sent one.
    QString errorName;
};

// Whether PackageKit is on the system bus or can be started there.
bool available();

// The ids ("name;version;arch;data") of the installed packages of that name.
Answer resolveInstalled(const QString& packageName);

// Removes the packages (with whatever depends on them, never autoremoving others); with `simulate`
// only reports what would be removed. A real removal may ask the administrator through polkit.
Answer remove(const QStringList& packageIds, bool simulate);

// The package name of a PackageKit package id.
QString nameOfId(const QString& packageId);

} // namespace PackageKit
