#include "Platform.h"

#include "FileSystem.h"
#include "PropertyList.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <map>
#include <string>
#include <unistd.h>

namespace Platform {
namespace {

// The executable of a process as the kernel records it; none when it cannot be read (another
// user's process, a kernel thread, a process that just ended).
std::optional<Path> executableOf(const char* procEntry) {
    const std::string link = std::string("/proc/") + procEntry + "/exe";
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(link.c_str(), buffer, sizeof buffer);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer)
        return std::nullopt;
    return Path(std::string(buffer, static_cast<std::size_t>(length)));
}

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

bool isProcessNumber(const char* name) {
    if (*name == '\0')
        return false;
    for (const char* c = name; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9')
            return false;
    }
    return true;
}

} // namespace

std::optional<QString> ownBundleIdentifier() {
    // Our own executable does not move while we run: look once.
    static const std::optional<QString> identifier = []() -> std::optional<QString> {
        const std::optional<Path> executable = executableOf("self");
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
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr)
        return result;
    // Many processes may share one bundle; its dictionary is read once per call.
    std::map<Path, std::optional<QString>> identifiers;
    while (const dirent* entry = ::readdir(proc)) {
        if (!isProcessNumber(entry->d_name))
            continue;
        const std::optional<Path> executable = executableOf(entry->d_name);
        if (!executable)
            continue;
        const std::optional<Path> bundle = enclosingBundle(*executable);
        if (!bundle)
            continue;
        auto known = identifiers.find(*bundle);
        if (known == identifiers.end())
            known = identifiers.emplace(*bundle, bundleIdentifier(*bundle)).first;
        if (known->second == bundleID)
            result.push_back(static_cast<pid_t>(std::strtol(entry->d_name, nullptr, 10)));
    }
    ::closedir(proc);
    return result;
}

int requestQuit(const QString& bundleID) {
    int asked = 0;
    for (const pid_t pid : runningProcesses(bundleID)) {
        // A polite request the application may handle; never SIGKILL.
        if (::kill(pid, SIGTERM) == 0)
            ++asked;
    }
    return asked;
}

} // namespace Platform
