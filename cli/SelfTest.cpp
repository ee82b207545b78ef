#include "Reports.h"

#include "base/Models.h"
#include "fs/Entries.h"
#include "fs/Paths.h"
#include "fs/Reading.h"
#include "trash/Remover.h"
#include "trash/Trash.h"

#include <QUuid>

#include <ostream>
#include <string>

namespace Reports {

void selfTest(std::ostream& out) {
    const std::string name =
        "Brindlewick-selftest-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString() + ".txt";
    const Path testFile = FileSystem::home() / name;
    // A failed write shows up below as a failed move of a file that is not there.
    FileSystem::writeFile(testFile, "self test");

    const RemovalResult result = Remover::moveToTrash({FoundFile{testFile, 9, QStringLiteral("Test"), std::nullopt}});
    const bool originalGone = !FileSystem::exists(testFile);
    // Looked up by its own name in the home Trash, not where the move says it went; deleting it from
    // there takes its .trashinfo along.
    const bool deletedFromTrash = FileSystem::removeItem(FileSystem::homeTrashFiles() / name);

    out << "moveToTrash removed=" << result.removed.size() << " failed=" << result.failed.size()
        << " originalGone=" << (originalGone ? "true" : "false")
        << " testFileDeletedFromTrash=" << (deletedFromTrash ? "true" : "false") << '\n';
}

} // namespace Reports
