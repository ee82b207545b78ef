#pragma once

#include <functional>
#include <mutex>

// What the tests of the flatpak source look at from inside a removal. Free of libflatpak's headers.
namespace Flatpaks {

// The lock the listings take (FlatpakInstallations.h).
std::mutex& queryLock();

// Runs on the removing thread whenever a removal's transaction starts an operation: where flatpak's
// system helper asks for the administrator's consent. Empty (nothing runs) unless a test set one.
void setOperationStartedHook(std::function<void()> hook);

} // namespace Flatpaks
