#include "Platform.h"

#include "FileSystem.h"
#include "Processes.h"
#include "PropertyList.h"

#include <map>
#include <string>
#include <unistd.h>

namespace Platform {
namespace {

// The nearest enclosing folder named "*.app"; none when the executable lies in no bundle.
std::optional<Path> enclosingBundle(const Path& executable) {
    for (Path folder = executable.parent_path(); folder.has_relative_path(); folder = folder.parent_path()) {
        if (FileSystem::extension(folder.filename().native()) == "app")
            return folder;
    }
    return std::nullopt;
}

std::optional<QString> bundleIdentifier(const Path& bundle) {
    const std::optional<QVariantMap> dictionary = PropertyList::readDictionary(bundle / "Contents/Info.plist");
    if (!dictionary)
        return std::nullopt;
    return PropertyList::text(*dictionary, QStringLiteral("CFBundleIdentifier"));
}

} // namespace

std::optional<QString> ownBundleIdentifier() {
    // Our own executable does not move while we run: look once.
    static const std::optional<QString> identifier = []() -> std::optional<QString> {
        const std::optional<Path> executable = Processes::ownExecutable();
        if (!executable)
            return std::nullopt;
        const std::optional<Path> bundle = enclosingBundle(*executable);
        if (!bundle)
            return std::nullopt;
        return bundleIdentifier(*bundle);
    }();
    return identifier;
}

std::vector<pid_t> runningProcesses(const QString& bundleID) {
    std::vector<pid_t> result;
    if (bundleID.isEmpty())
        return result;
    // Many processes may share one bundle; its dictionary is read once per call.
    std::map<Path, std::optional<QString>> identifiers;
    Processes::forEach([&](pid_t pid, const Path& executable) {
        const std::optional<Path> bundle = enclosingBundle(executable);
        if (!bundle)
            return;
        auto known = identifiers.find(*bundle);
        if (known == identifiers.end())
            known = identifiers.emplace(*bundle, bundleIdentifier(*bundle)).first;
        if (known->second == bundleID)
            result.push_back(pid);
    });
    return result;
}

int requestQuit(const QString& bundleID) {
    return Processes::requestQuit(runningProcesses(bundleID));
}

} // namespace Platform
