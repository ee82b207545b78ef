#include "Reports.h"

#include <ostream>

namespace Reports {

void selfTest(std::ostream& out)
{
    out << "moveToTrash removed=0 failed=0 originalGone=false testFileDeletedFromTrash=false\n"; // placeholder
}

} // namespace Reports
