#pragma once

#include "Models.h"

#include <vector>

// The only part of the program that changes anything on disk. Each item is acted on in the given
// order; a failure affects only its own item. Safe on any thread.
namespace Remover {

RemovalResult moveToTrash(const std::vector<FoundFile>& items);
RemovalResult deletePermanently(const std::vector<FoundFile>& items);

} // namespace Remover
