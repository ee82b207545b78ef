#include "Reports.h"

#include <ostream>

namespace Reports {

void cleanupDump(std::ostream& /*out*/)
{
    // placeholder until the cleanup engine lands
}

} // namespace Reports
