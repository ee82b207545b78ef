#pragma once

// The runtimes and extensions no installed application uses, and their removal, inside the flatpak
// module (Modules.h). libflatpak's GLib headers come before any Qt header.
#include "apps/linux/FlatpakInstallations.h"

#include "apps/AppSources.h"
#include "apps/linux/Modules.h"

namespace FlatpakLibrary {

// What FlatpakModule::unusedRefs() answers.
std::vector<Modules::UnusedFlatpakRef> unusedRefs();

// What FlatpakModule::removeUnusedRef() answers.
AppSources::ManagerResult removeUnusedRef(const Path& installation, const QString& ref);

} // namespace FlatpakLibrary
