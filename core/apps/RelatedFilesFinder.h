#pragma once

#include "base/Models.h"

#include <QString>

#include <optional>
#include <vector>

// Finds the items that belong to one application. Stateless; any thread.
namespace RelatedFilesFinder {

struct Location {
    Path path;
    QString group;
    bool matchesAppName = false;

    friend bool operator==(const Location&, const Location&) = default;
};

// The 31 folders searched, in order; built afresh on every call.
std::vector<Location> locations();
// The application bundle first, then every related item in search order. An application of another
// source is searched for in this platform's own places, among the applications installed now.
std::vector<FoundFile> find(const AppInfo& app);
// The same among the given installed applications: an item that another of them could own by its
// names is never offered.
std::vector<FoundFile> find(const AppInfo& app, const std::vector<AppInfo>& installed);

// Whether an identifier is specific enough to claim the names it begins ("com.vendor" is, "com" is
// not): it has at least two non-empty parts. Equal names match whatever the length.
bool claimsLongerNames(const QString& identifier);
// The identifier a UUID-named container folder records for itself, or none.
std::optional<QString> containerIdentifier(const Path& location);
// The comparable form of an entry name: lower-cased, known endings removed.
QString stem(const QString& name);

} // namespace RelatedFilesFinder
