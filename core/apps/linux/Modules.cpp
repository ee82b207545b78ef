#include "apps/linux/Modules.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <sys/stat.h>

// Set by the build: BRINDLEWICK_MODULE_BUILD (what a module must have been built as),
// BRINDLEWICK_BUILD_TREE and BRINDLEWICK_BUILD_MODULE_DIR (the build tree and its module folder),
// BRINDLEWICK_MODULE_DIR_FROM_BINDIR (the private library folder as seen from the program's folder once
// installed, "../lib/brindlewick") and BRINDLEWICK_INSTALL_MODULE_DIR (that folder under the configured
// prefix).

namespace Modules {
namespace {

std::optional<Path> realPath(const char* path) {
    char buffer[PATH_MAX];
    if (::realpath(path, buffer) == nullptr)
        return std::nullopt;
    return Path(buffer);
}

bool isRegularFile(const Path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

struct Loaded {
    std::once_flag once;
    Module* module = nullptr;
    QString error;
};

Loaded& loaded(Kind kind) {
    // Never destroyed: a thread may still ask while the process ends.
    static auto* modules = new std::array<Loaded, 2>();
    return (*modules)[static_cast<std::size_t>(kind)];
}

QString textOf(const char* text) {
    return text != nullptr ? QString::fromLocal8Bit(text) : QString();
}

void loadInto(Kind kind, Loaded& into) {
    const std::string name = fileName(kind);
    for (const Path& folder : folders()) {
        const Path path = folder / name;
        if (!isRegularFile(path))
            continue;
        // The first folder that has the module decides: one that cannot be loaded there is not looked
        // for elsewhere, where it may be another installation's.
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            into.error = textOf(::dlerror());
            return;
        }
        // The C interface hands over a plain address; that it is the factory is the module's word.
        auto factory = reinterpret_cast<BrindlewickModuleFactory>(::dlsym(handle, BRINDLEWICK_MODULE_FACTORY_NAME));
        Module* module = factory != nullptr ? factory(BRINDLEWICK_MODULE_BUILD) : nullptr;
        if (module == nullptr) {
            into.error = QStringLiteral("%1 belongs to another build.").arg(QString::fromStdString(path.native()));
            ::dlclose(handle);
            return;
        }
        // Never closed: its object lives as long as the process.
        into.module = module;
        return;
    }
    into.error = QStringLiteral("%1 is not installed.").arg(QString::fromStdString(name));
}

} // namespace

std::string fileName(Kind kind) {
    switch (kind) {
    case Kind::flatpak:
        return "libbrindlewick-flatpak.so";
    case Kind::appImage:
        return "libbrindlewick-appimage.so";
    }
    return {};
}

std::vector<Path> folders() {
    std::vector<Path> result;
    const char* chosen = std::getenv("BRINDLEWICK_MODULE_DIR");
    if (chosen != nullptr && *chosen != '\0') {
        // Only an absolute folder: a relative one would be the working directory's.
        if (chosen[0] == '/')
            result.emplace_back(chosen);
        return result;
    }
    const std::optional<Path> program = realPath("/proc/self/exe");
    // A program of the build tree uses the modules built beside it, never an installed copy's.
    const std::optional<Path> buildTree = realPath(BRINDLEWICK_BUILD_TREE);
    if (program && buildTree && program->native().starts_with(buildTree->native() + "/"))
        result.emplace_back(BRINDLEWICK_BUILD_MODULE_DIR);
    if (program)
        result.push_back((program->parent_path() / BRINDLEWICK_MODULE_DIR_FROM_BINDIR).lexically_normal());
    const Path configured(BRINDLEWICK_INSTALL_MODULE_DIR);
    if (configured.is_absolute() && std::find(result.begin(), result.end(), configured) == result.end())
        result.push_back(configured);
    return result;
}

Module* load(Kind kind) {
    Loaded& module = loaded(kind);
    std::call_once(module.once, [&] { loadInto(kind, module); });
    return module.module;
}

FlatpakModule* flatpak() {
    // The flatpak module's factory makes a FlatpakModule; the base class crosses the C interface.
    return static_cast<FlatpakModule*>(load(Kind::flatpak));
}

QString loadError(Kind kind) {
    load(kind);
    return loaded(kind).error;
}

} // namespace Modules
