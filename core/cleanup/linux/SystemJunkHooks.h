#pragma once

#include "cleanup/linux/SystemPackages.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// What the System category asks the application managers, replaceable so that tests can list and
// remove refs and revisions of their own without a flatpak installation or snapd.
namespace SystemJunk::detail {

struct Managers {
    std::function<std::vector<SystemPackages::UnusedRef>()> unusedFlatpakRefs;
    std::function<SystemPackages::Outcome(const SystemPackages::UnusedRef&)> removeFlatpakRef;
    std::function<std::vector<SystemPackages::SnapRevision>()> disabledSnapRevisions;
    std::function<SystemPackages::Outcome(const SystemPackages::SnapRevision&)> removeSnapRevision;
};

// The managers asked from now on: these, or SystemPackages' own again for none.
void setManagers(std::optional<Managers> managers);

// The bytes in journalctl --disk-usage's answer ("… take up 3.9G in the file system."; units are
// powers of 1024), or none when it holds no figure.
std::optional<std::int64_t> parseDiskUsage(const QByteArray& output);

} // namespace SystemJunk::detail
