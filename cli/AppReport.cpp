#include "Reports.h"

#include <ostream>

namespace Reports {

void appReport(const std::string& path, std::ostream& out)
{
    out << "Not an application: " << path << "\n"; // placeholder until the app inventory lands
}

} // namespace Reports
