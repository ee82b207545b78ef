#include "base/Platform.h"

#include "apps/linux/Processes.h"
#include "base/PropertyList.h"
#include "fs/Paths.h"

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

namespace {

// This user's processes whose executable lies inside a bundle with this identifier, held.
std::vector<Processes::Process> bundleProcesses(const QString& bundleID) {
    if (bundleID.isEmpty())
        return {};
    // Many processes may share one bundle; its dictionary is read once per call.
    std::map<Path, std::optional<QString>> identifiers;
    return Processes::find([&](const Processes::Process& process) {
        const std::optional<Path> executable = process.executable();
        const std::optional<Path> bundle = executable ? enclosingBundle(*executable) : std::nullopt;
        if (!bundle)
            return false;
        auto known = identifiers.find(*bundle);
        if (known == identifiers.end())
            known = identifiers.emplace(*bundle, bundleIdentifier(*bundle)).first;
        return known->second == bundleID;
    });
}

} // namespace

std::vector<pid_t> runningProcesses(const QString& bundleID) {
    std::vector<pid_t> result;
    for (const Processes::Process& process : bundleProcesses(bundleID))
        result.push_back(process.pid());
    return result;
}

int requestQuit(const QString& bundleID) {
    // Found afresh and asked through the pidfds that held them while they were found.
    return Processes::requestQuit(bundleProcesses(bundleID));
}

} // namespace Platform
