#pragma once

// What a failure of libflatpak, or of flatpak's system helper over D-Bus, means for a removal. Part of
// the flatpak module. libflatpak's GLib headers come before any Qt header.
#include <flatpak.h>

#include "apps/AppSources.h"

namespace FlatpakLibrary {

// By the error's domain and code alone (never its words, which are translated): libflatpak's own
// errors, GIO's, D-Bus errors, and those the helper's D-Bus peers (polkit) send by name.
AppSources::Removal statusOf(const GError* error);

// The status and the manager's own words, without the D-Bus name GLib puts before them.
AppSources::ManagerResult resultOf(const GError* error);

} // namespace FlatpakLibrary
