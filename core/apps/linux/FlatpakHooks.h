#pragma once

#include <functional>
#include <mutex>

// What the tests of the flatpak source look at from inside a removal. Free of libflatpak's headers:
// each call goes to the flatpak module (Modules.h), loading it first.
namespace Flatpaks {

// The lock the module's listings take (FlatpakInstallations.h); without the module, a lock no listing
// takes.
std::mutex& queryLock();

// Runs on the removing thread whenever a removal's transaction starts an operation: where flatpak's
// system helper asks for the administrator's consent. Empty (nothing runs) unless a test set one;
// without the module, never.
void setOperationStartedHook(std::function<void()> hook);

} // namespace Flatpaks
