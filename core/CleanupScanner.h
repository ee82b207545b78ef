#pragma once

#include "Models.h"

#include <QString>

#include <optional>
#include <vector>

// Finds the items of one cleanup category. Stateless and safe to run from several threads at once.
namespace CleanupScanner {

// The items of one category, each larger than zero bytes, largest first (stable).
std::vector<FoundFile> scan(CleanCategory category);
// The same, with the present moment given (age thresholds and relative notes are measured from it).
std::vector<FoundFile> scan(CleanCategory category, Date now);

// Whether the Trash can be listed right now (a Trash never used counts as readable and empty).
bool canReadTrash();

} // namespace CleanupScanner
