#pragma once

#include "apps/linux/Source.h"
#include "base/Types.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The sources that need a heavy library (libflatpak with ostree and curl, libappimage with squashfuse
// and librsvg) live in modules of their own, loaded the first time one of them is asked, so that a
// process that never lists applications never maps those libraries. Each module is a shared object
// exporting one C function, `brindlewick_module`, which hands over the module's one object.
// A module carries its own copy of what it uses of the core, hidden inside it: nothing but the objects
// below crosses between it and the program.
namespace Modules {

// What every module hands over: its source of applications, alive until the process ends.
class Module {
public:
    virtual ~Module() = default;
    Module() = default;
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    virtual AppSources::Source& source() = 0;
};

// A runtime or extension that no installed application uses (libflatpak's list of unused refs), as
// the flatpak module lists it for the System category (cleanup/linux/SystemPackages.h).
struct UnusedFlatpakRef {
    QString ref;            // "runtime/org.example.Platform/x86_64/23.08"
    QString name;           // "org.example.Platform"
    QString installationId; // "user", or the system installation's id ("default", ...)
    bool systemInstallation = false;
    Path installation; // the installation's folder
    Path deployPath;   // the ref's active deploy folder
};

// The flatpak module also answers the Leftovers category's and the System category's questions, and
// the tests' hooks.
class FlatpakModule : public Module {
public:
    // What Flatpaks::installedAppIds() answers (apps/Flatpaks.h).
    virtual std::optional<std::vector<QString>> installedAppIds() = 0;
    // The lock its listings take, and the hook run when a removal's transaction starts an operation
    // (apps/linux/FlatpakHooks.h).
    virtual std::mutex& queryLock() = 0;
    virtual void setOperationStartedHook(std::function<void()> hook) = 0;
    // Every installation's unused refs, the user's installation first; an installation that cannot be
    // read contributes none.
    virtual std::vector<UnusedFlatpakRef> unusedRefs() = 0;
    // Uninstalls one unused ref of the installation at `installation` with a transaction (through the
    // system helper for a system-wide one), after checking that it is still installed there and still
    // unused; otherwise removes nothing (`gone`, or `failed` with the reason).
    virtual AppSources::ManagerResult removeUnusedRef(const Path& installation, const QString& ref) = 0;
};

enum class Kind : std::uint8_t { flatpak, appImage };

// The module's file name, "libbrindlewick-flatpak.so".
std::string fileName(Kind kind);

// The folders a module is looked for in, in order: $BRINDLEWICK_MODULE_DIR alone when it is set;
// otherwise the build tree's module folder when this program runs from its build tree, then the
// installation's private library folder beside the program's own folder, then the one the build was
// configured to install to. Every one absolute: never the working directory.
std::vector<Path> folders();

// The module, loaded (once, whichever thread asks first) from the first folder that has it; null when
// it is nowhere, cannot be loaded (a library it needs is missing), or belongs to another build. The
// answer is kept for the life of the process.
Module* load(Kind kind);
FlatpakModule* flatpak();

// Why the module could not be loaded (the loader's own words), loading it first; empty when it is.
QString loadError(Kind kind);

} // namespace Modules

// The one function a module exports: its object, or null when `build` is not the build it was made by
// (a module of another version left in the folder is never used).
extern "C" {
using BrindlewickModuleFactory = Modules::Module* (*)(const char* build);
}
#define BRINDLEWICK_MODULE_FACTORY_NAME "brindlewick_module"
