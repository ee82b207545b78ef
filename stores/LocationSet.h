#pragma once

#include "Types.h"

#include <set>

// A tick set: items are identified by their location.
using LocationSet = std::set<Path>;
