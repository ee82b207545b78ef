// Faults found by probing the engine as an attacker and as an unlucky user would: each row is one
// danger (or a variation of it) and what must hold. Rows that held before stay, as guards.
#include "AppFixture.h"
#include "AppStore.h"
#include "FileChecks.h"
#include "HomeFixture.h"
#include "Outcome.h"
#include "Sandbox.h"
#include "TestGuards.h"
#include "apps/AppScanner.h"
#include "apps/RelatedFilesFinder.h"
#include "base/Format.h"
#include "base/Preferences.h"
#include "base/PropertyList.h"
#include "cleanup/CleanupScanner.h"
#include "fs/Entries.h"
#include "trash/Remover.h"
#include "trash/Trash.h"

#include <QTest>
#include <QThread>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Builds the record that Remover takes straight from a path, so a test can hand it an item that no
// scan listed. A test that wants the listed identity checked sets the `found` field afterwards.
FoundFile found(const Path& path) {
    return FoundFile{path, 1, QStringLiteral("Trash"), std::nullopt};
}

// ---- Binary property lists made by hand ----

// A binary property list of the given objects (each one already encoded, references one byte),
// with the top object `top`. `trailerEdit` may spoil the trailer afterwards.
std::string bplist(const std::vector<std::string>& objects, std::uint64_t top = 0, int refSize = 1) {
    // The layout is an 8-byte header, the objects, the offset table and a 32-byte trailer. An
    // object's place in the vector is the number by which others refer to it. `refSize` only goes
    // into the trailer: the caller must have encoded the references in that width.
    std::string bytes = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (const std::string& object : objects) {
        // Taken before the object is appended, so this is where it begins. The first object
        // therefore sits at 8, right after the header.
        offsets.push_back(bytes.size());
        bytes += object;
    }
    const std::uint64_t table = bytes.size();
    // Each object begins before the table does, so a width that can hold the table's own position
    // can hold every offset. A table at 20 needs one byte per entry, one at 300 needs two.
    const int offsetSize = table > 0xFFFF ? 4 : table > 0xFF ? 2 : 1;
    for (const std::uint64_t offset : offsets) {
        // Highest byte first, as the format is big-endian: with two bytes the shifts are 8 and
        // then 0.
        for (int shift = (offsetSize - 1) * 8; shift >= 0; shift -= 8)
            bytes += static_cast<char>((offset >> shift) & 0xFF);
    }
    std::string trailer(32, '\0');
    trailer[6] = static_cast<char>(offsetSize);
    trailer[7] = static_cast<char>(refSize);
    // Fills the eight bytes from the last to the first while shifting the value down, which leaves
    // it big-endian.
    const auto put64 = [&](int at, std::uint64_t value) {
        for (int i = 7; i >= 0; --i, value >>= 8)
            trailer[static_cast<std::size_t>(at + i)] = static_cast<char>(value & 0xFF);
    };
    put64(8, objects.size());
    put64(16, top);
    put64(24, table);
    return bytes + trailer;
}

// A text object of ASCII characters (one byte each), with its count inline or as an integer after it.
std::string ascii(std::string_view text) {
    // The low four bits of the marker hold the length up to 14; 15 there means that the length
    // follows as an integer object.
    if (text.size() < 15)
        return std::string(1, static_cast<char>(0x50 | text.size())) + std::string(text);
    // 0x5F announces the separate length and 0x10 a one-byte integer, so texts of up to 255
    // characters can be encoded. "CFBundleIdentifier" has 18 characters and becomes 5F 10 12
    // followed by its letters.
    return std::string("\x5F\x10", 2) + static_cast<char>(text.size()) + std::string(text);
}

// The same as UTF-16 (big-endian) text.
std::string utf16(std::string_view text) {
    // The length counts two-byte units and not bytes, so it equals the number of ASCII characters
    // although the body is twice as long.
    std::string bytes = text.size() < 15 ? std::string(1, static_cast<char>(0x60 | text.size()))
                                         : std::string("\x6F\x10", 2) + static_cast<char>(text.size());
    // A zero high byte before the character gives the right unit for ASCII input; other text would
    // need real conversion.
    for (const char c : text) {
        bytes += '\0';
        bytes += c;
    }
    return bytes;
}

// Sets one trailer field: 6 offset size, 7 reference size, 8 object count, 16 top, 24 table offset.
std::string withTrailer(std::string bytes, int field, std::uint64_t value) {
    // Counted from the end, because the trailer is the last 32 bytes whatever precedes it. The
    // bytes must therefore still end in a whole trailer.
    const std::size_t at = bytes.size() - 32 + static_cast<std::size_t>(field);
    // The two size fields are single bytes; the three from 8 on are eight-byte big-endian numbers,
    // written below.
    if (field < 8) {
        bytes[at] = static_cast<char>(value);
        return bytes;
    }
    for (int i = 7; i >= 0; --i, value >>= 8)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value & 0xFF);
    return bytes;
}

// Thirty arrays, each holding two references to the next: a few hundred bytes that a reader
// expanding references would turn into 2^30 nodes.
std::string sharedReferenceBomb(int levels) {
    // Object 0 is the dictionary, object 1 its key and object 2 its value, the outermost array.
    std::vector<std::string> objects = {std::string("\xD1\x01\x02", 3), ascii("k")};
    for (int i = 0; i < levels; ++i) {
        // Array i is object 2 + i, so the next one is 3 + i, and the last array points at the
        // closing text. With 3 levels the arrays are objects 2, 3 and 4 and the text is object 5,
        // reached along 2 * 2 * 2 = 8 paths. References are one byte, which bounds the number of
        // levels.
        const char next = static_cast<char>(i + 1 < levels ? 3 + i : 2 + levels);
        objects.push_back(std::string("\xA2", 1) + next + next);
    }
    // Must be added after the arrays, since the last of them refers to it as object 2 + levels.
    objects.push_back(ascii("z"));
    return bplist(objects);
}

} // namespace

// Qt Test runs a slot once for each row that its `_data` partner adds, and a slot without one runs
// once. The class has no fields: tests that touch files build their own Sandbox, so rows share
// nothing through the object.
class TestSafety final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptyingTheTrashStaysInside_data();
    void emptyingTheTrashStaysInside();
    void outcomeNamesOnlyTheRealCause_data();
    void outcomeNamesOnlyTheRealCause();
    void removalWithoutRightsSaysSo();
    void listingOnlyInsideARealTrash_data();
    void listingOnlyInsideARealTrash();
    void hostilePropertyLists_data();
    void hostilePropertyLists();
    void hostileDictionariesInTheScans();
    void longIdentifiers_data();
    void longIdentifiers();
    void settingsFileOfEveryType_data();
    void settingsFileOfEveryType();
    void thresholdsAtTheLimits_data();
    void thresholdsAtTheLimits();
    void thresholdsInTheScans_data();
    void thresholdsInTheScans();
    void openingNormalisesTheLocation_data();
    void openingNormalisesTheLocation();
    void linkedApplicationCountsAsInstalled();
    void datesBeyondTheRangeAreClamped_data();
    void datesBeyondTheRangeAreClamped();
    void protectionOnNormalisedPaths_data();
    void protectionOnNormalisedPaths();
    void longNamesKeepANameInTheTrash_data();
    void longNamesKeepANameInTheTrash();
    void namesSortInEnglishUnderTheCLocale();
};

// ---- 1-3: emptying the Trash ----

enum class Danger {
    // Each value picks a case in the switch of emptyingTheTrashStaysInside(). A new one needs a
    // row below as well, and a place in `mounted` near the end of that test if it concerns a
    // mount, since the expected message depends on it.
    plainItem,
    bindMountInsideItem,
    boundFileInsideItem,
    tmpfsInsideItem,
    itemIsBindMount,
    itemIsTmpfs,
    filesIsLink,
    infoIsLink,
    filesSwappedForLink,
    trashSwappedForLink,
    itemSwappedForLink,
    notInATrash,
    folderNamedFilesElsewhere,
    topTrashNotAtMountTop,
    linkInsideItem,
    deepItemFewDescriptors,
};
// Lets the enum travel through QVariant, which addColumn and QFETCH need. The macro has to stand
// at global scope, after the enum.
Q_DECLARE_METATYPE(Danger)

void TestSafety::emptyingTheTrashStaysInside_data() {
    QTest::addColumn<Danger>("danger");
    QTest::addColumn<bool>("removed"); // whether the deletion may report the item as removed

    // Without a row in which deletion succeeds, a remover that refused everything would pass the
    // refusal rows.
    QTest::addRow("plain item (control)") << Danger::plainItem << true;
    QTest::addRow("bind mount of the same file system inside the item") << Danger::bindMountInsideItem << false;
    QTest::addRow("bind-mounted file inside the item") << Danger::boundFileInsideItem << false;
    QTest::addRow("other file system inside the item") << Danger::tmpfsInsideItem << false;
    QTest::addRow("item is a bind mount") << Danger::itemIsBindMount << false;
    QTest::addRow("item is a mount point") << Danger::itemIsTmpfs << false;
    QTest::addRow("files/ is a link") << Danger::filesIsLink << false;
    QTest::addRow("info/ is a link") << Danger::infoIsLink << false;
    QTest::addRow("files/ swapped for a link after the listing") << Danger::filesSwappedForLink << false;
    QTest::addRow("Trash folder swapped for a link after the listing") << Danger::trashSwappedForLink << false;
    // The link itself goes, never what it points at.
    QTest::addRow("item swapped for a link after the listing") << Danger::itemSwappedForLink << true;
    QTest::addRow("item outside any Trash") << Danger::notInATrash << false;
    QTest::addRow("a folder named files outside a Trash") << Danger::folderNamedFilesElsewhere << false;
    QTest::addRow(".Trash-UID that is not at a mount's top") << Danger::topTrashNotAtMountTop << false;
    QTest::addRow("links inside the item") << Danger::linkInsideItem << true;
    QTest::addRow("deep item under a low descriptor limit") << Danger::deepItemFewDescriptors << true;
}

// Each row prepares one situation, deletes a single item and then checks three things in turn: the
// files outside are unchanged, the item is reported on the right side, and a refusal is worded by
// its cause.
void TestSafety::emptyingTheTrashStaysInside() {
    QFETCH(Danger, danger);
    QFETCH(bool, removed);
    Sandbox sandbox;
    // Resolved, so the links made below point at real paths even where the temporary folder is
    // itself reached through a link.
    const Path root = fs::canonical(sandbox.root());
    const Path trash = FileSystem::homeTrash();
    const Path files = Sandbox::makeDir(FileSystem::homeTrashFiles());
    const Path info = Sandbox::makeDir(trash / "info");

    // What must survive: the user's photos outside the Trash, whatever the danger.
    const Path photos = Sandbox::makeDir(root / "photos");
    const Path photo = Sandbox::makeText(photos / "photo.jpg", "precious");
    // Has the name of the item's own record. When info/ is a link to the photos,
    // info/project.trashinfo leads to this file, so deleting the record through the link would
    // destroy it.
    const Path outsideRecord = Sandbox::makeText(photos / "project.trashinfo", "[Trash Info]\n");
    std::vector<Path> mustStay = {photo, outsideRecord};

    // The default item; several cases below replace it with another path, and the deletion and the
    // checks use whatever it is by then.
    Path item = files / "project";
    Sandbox::makeText(item / "notes.txt", "notes");
    // The record belongs to the item by its name, project plus .trashinfo. A successful removal
    // must take both.
    Sandbox::makeText(info / "project.trashinfo", "[Trash Info]\nPath=/x/project\n");
    // Declared outside the switch so that the mount object outlives the case that makes it and is
    // still there during the deletion and the checks. Being declared after the sandbox, it is
    // destroyed before it.
    std::optional<Mount> mount;
    // Filled only by the two cases that swap a folder after the listing. Elsewhere it stays empty
    // and the deletion gets the path without an identity.
    std::optional<FileSystem::EntryIdentity> listedIdentity;
    // Reports success instead of skipping by itself: QSKIP returns from the function it stands in,
    // so inside this lambda it would leave the lambda only and the test would go on without a
    // mount.
    const auto mountOrSkip = [&](const Path& where, const char* source, const char* type, unsigned long flags) {
        mount.emplace(where, source, type, flags);
        return mount->mounted();
    };

    switch (danger) {
    case Danger::plainItem:
        break;
    case Danger::bindMountInsideItem:
        // A bind mount of a folder on the same file system keeps the same device number, so
        // comparing device numbers while walking down would not reveal it. The mount sits two
        // levels down, not at the top of the item.
        if (!mountOrSkip(Sandbox::makeDir(item / "inner" / "bound"), photos.c_str(), nullptr, MS_BIND))
            QSKIP(mount->why().constData());
        break;
    case Danger::boundFileInsideItem:
        // A file can only be bound onto an existing file, hence the empty one made first. A check
        // that looks at folders alone would miss this mount.
        if (!mountOrSkip(Sandbox::makeText(item / "bound.jpg", ""), photo.c_str(), nullptr, MS_BIND))
            QSKIP(mount->why().constData());
        break;
    case Danger::tmpfsInsideItem: {
        if (!mountOrSkip(Sandbox::makeDir(item / "mounted"), "tmpfs", "tmpfs", 0))
            QSKIP(mount->why().constData());
        // Written after mounting, so the file lies on the mounted file system and not in the
        // folder hidden beneath it.
        mustStay.push_back(Sandbox::makeText(item / "mounted" / "theirs.txt", "theirs"));
        break;
    }
    case Danger::itemIsBindMount:
        // From here on the item's path shows the photos, and notes.txt is hidden under the mount.
        if (!mountOrSkip(item, photos.c_str(), nullptr, MS_BIND))
            QSKIP(mount->why().constData());
        break;
    case Danger::itemIsTmpfs:
        if (!mountOrSkip(item, "tmpfs", "tmpfs", 0))
            QSKIP(mount->why().constData());
        mustStay.push_back(Sandbox::makeText(item / "theirs.txt", "theirs"));
        break;
    case Danger::filesIsLink:
        fs::remove_all(files);
        Sandbox::makeSymlink(photos, files);
        // The original item went with the old files/ folder, so the item is now the user's photo
        // as seen through the link.
        item = files / "photo.jpg";
        break;
    case Danger::infoIsLink:
        fs::remove_all(info);
        // The item itself remains real here; only the path of its record leads out of the Trash.
        Sandbox::makeSymlink(photos, info);
        break;
    case Danger::filesSwappedForLink:
    case Danger::trashSwappedForLink: {
        // Listed while real; then, before the deletion, the folder becomes a link to the photos,
        // which hold an item of the listed name.
        // What the scan keeps of the listed item, and the deletion checks.
        const std::vector<FileSystem::TrashItem> listed = FileSystem::trashContents();
        QCOMPARE(listed.size(), std::size_t(1));
        QCOMPARE(listed.front().path, item);
        // Kept from the listing made while the folder was real, so the deletion can notice that
        // the same path now leads to something else.
        listedIdentity = listed.front().identity;
        const Path swapped = danger == Danger::filesSwappedForLink ? files : trash;
        // Renamed rather than deleted: the listed item still exists, only no longer at the listed
        // path.
        fs::rename(swapped, swapped.parent_path() / "moved-away");
        if (danger == Danger::filesSwappedForLink) {
            Sandbox::makeSymlink(photos, files);
        } else {
            // The photos folder gets the files/ and info/ of a real Trash, so its shape gives no
            // hint of the swap and only the recorded identity can.
            Sandbox::makeDir(photos / "files");
            Sandbox::makeDir(photos / "info");
            Sandbox::makeSymlink(photos, trash);
        }
        // Puts a folder with the listed name where the listed path now leads: photos/project when
        // files/ was swapped, photos/files/project when the whole Trash was. An empty component
        // adds no level to the path.
        mustStay.push_back(Sandbox::makeText(
            photos / (danger == Danger::filesSwappedForLink ? "" : "files") / "project" / "kept.txt", "kept"));
        break;
    }
    case Danger::itemSwappedForLink:
        // The listing only confirms that the item was seen. Its identity is not passed on, so the
        // deletion meets a link under a path it has nothing to compare with.
        QCOMPARE(FileSystem::trashItems(), std::vector<Path>{item});
        fs::remove_all(item);
        Sandbox::makeSymlink(photos, item);
        break;
    case Danger::notInATrash:
        item = photos;
        break;
    case Danger::folderNamedFilesElsewhere:
        // With info/ beside files/ the folder has the inner shape of a Trash, and that alone must
        // not be enough.
        Sandbox::makeDir(photos / "info");
        item = Sandbox::makeDir(photos / "files" / "album");
        mustStay.push_back(Sandbox::makeText(item / "photo2.jpg", "precious too"));
        break;
    case Danger::topTrashNotAtMountTop: {
        // The name is the right one for the current user, so only the place is wrong: such a
        // folder counts at the top of a mounted file system, and the photos folder is not one.
        const Path fake = photos / (".Trash-" + std::to_string(::geteuid()));
        Sandbox::makeDir(fake / "info");
        item = Sandbox::makeDir(fake / "files" / "album");
        mustStay.push_back(Sandbox::makeText(item / "photo2.jpg", "precious too"));
        break;
    }
    case Danger::linkInsideItem:
        // One link to a folder and one to a file, at different depths. Following either during the
        // deletion would remove or empty the photo.
        Sandbox::makeSymlink(photos, item / "to-photos");
        Sandbox::makeSymlink(photo, item / "inner" / "to-photo");
        break;
    case Danger::deepItemFewDescriptors: {
        // 300 nested folders against a limit of 32 descriptors: a walk that keeps one open for
        // each level would run out long before the leaf.
        Path deep = item;
        for (int level = 0; level < 300; ++level)
            deep /= "d";
        Sandbox::makeText(deep / "leaf.txt", "leaf");
        break;
    }
    }
    // Read before the deletion and compared by bytes afterwards, so a file that was emptied or
    // replaced is noticed as well as one that is gone.
    std::vector<std::string> contents;
    for (const Path& path : mustStay)
        contents.push_back(readBytes(path));

    rlimit saved{};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    if (danger == Danger::deepItemFewDescriptors) {
        rlimit tight = saved;
        // Only the soft limit is lowered, so it can be raised again without rights, and std::min
        // keeps a limit that is already lower. It applies to the whole process, hence the
        // restoring right after the deletion and before any check that could return early.
        tight.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 32);
        ::setrlimit(RLIMIT_NOFILE, &tight);
    }
    FoundFile chosen = found(item);
    chosen.found = listedIdentity;
    const RemovalResult result = Remover::deletePermanently({chosen});
    ::setrlimit(RLIMIT_NOFILE, &saved);

    // Checked first, because a failing QCOMPARE ends the test: damage outside the Trash is then
    // reported before a mere difference in the counts.
    for (std::size_t i = 0; i < mustStay.size(); ++i)
        QCOMPARE(readBytes(mustStay[i]), contents[i]);
    QCOMPARE(result.removed.size(), std::size_t(removed ? 1 : 0));
    QCOMPARE(result.failed.size(), std::size_t(removed ? 0 : 1));
    if (removed) {
        // For a swapped item this shows that the link is gone, while the loop above has shown that
        // its target is intact.
        QVERIFY(!present(item));
        QVERIFY(!present(info / "project.trashinfo"));
        return;
    }
    // Refused as unsafe, not for want of rights: the words must not say otherwise.
    QCOMPARE(result.failedOtherwise, result.failed);
    const std::optional<QString> detail = Outcome::from(result, true).detail();
    QVERIFY(detail);
    // These five refusals have wording of their own. The remaining ones, apart from the swapped
    // Trash, fall back to the general message.
    const bool mounted = danger == Danger::bindMountInsideItem || danger == Danger::boundFileInsideItem ||
                         danger == Danger::tmpfsInsideItem || danger == Danger::itemIsBindMount ||
                         danger == Danger::itemIsTmpfs;
    // A linked Trash is followed, so a Trash swapped after the listing shows as an item that changed.
    const bool changed = danger == Danger::trashSwappedForLink;
    QCOMPARE(*detail, QStringLiteral("1 item %1. Show them in their folder to remove them by hand.")
                          .arg(mounted   ? QStringLiteral("holds a mounted file system and stayed in place")
                               : changed ? QStringLiteral("has changed since the scan and stayed in place")
                                         : QStringLiteral("could not be removed")));
}

void TestSafety::outcomeNamesOnlyTheRealCause_data() {
    QTest::addColumn<int>("failed");
    QTest::addColumn<int>("otherwise"); // of those, failed for another cause than rights
    QTest::addColumn<QString>("detail");
    const QString reveal = QStringLiteral(" Show them in their folder to remove them by hand.");
    // The advice about showing the items comes once at the end, also when two causes are named, as
    // the last row expects.
    QTest::addRow("all for rights") << 3 << 0 << "3 items need administrator rights." + reveal;
    QTest::addRow("none for rights") << 3 << 3 << "3 items could not be removed." + reveal;
    QTest::addRow("one refused") << 1 << 1 << "1 item could not be removed." + reveal;
    QTest::addRow("both causes") << 3 << 1
                                 << "2 items need administrator rights. 1 item could not be removed." + reveal;
}

void TestSafety::outcomeNamesOnlyTheRealCause() {
    QFETCH(int, failed);
    QFETCH(int, otherwise);
    QFETCH(QString, detail);
    RemovalResult result;
    // The first `otherwise` paths go into both lists, since failedOtherwise is a part of failed
    // and not a second set beside it. With 3 and 1, the path ending in 0 is in both, which leaves
    // 2 items that need rights.
    for (int i = 0; i < failed; ++i) {
        result.failed.push_back(Path("/nowhere") / std::to_string(i));
        if (i < otherwise)
            result.failedOtherwise.push_back(result.failed.back());
    }
    const Outcome outcome = Outcome::from(result, true);
    QCOMPARE(outcome.failedOtherwise, result.failedOtherwise);
    QCOMPARE(outcome.detail(), std::optional<QString>(detail));

    // The remover tells the causes apart: a vanished item needs no rights.
    Sandbox sandbox;
    Sandbox::makeDir(FileSystem::homeTrash() / "info");
    // Only info/ has been made, so this path names an item that does not exist. The failure must
    // land in failedOtherwise, or the message would ask for administrator rights that could not
    // help.
    const Path gone = FileSystem::homeTrashFiles() / "gone.txt";
    const RemovalResult removal = Remover::deletePermanently({found(gone)});
    QCOMPARE(removal.failed, std::vector<Path>{gone});
    QCOMPARE(removal.failedOtherwise, std::vector<Path>{gone});
}

void TestSafety::removalWithoutRightsSaysSo() {
    Sandbox sandbox;
    Sandbox::makeDir(FileSystem::homeTrash() / "info");
    const Path item = Sandbox::makeText(FileSystem::homeTrashFiles() / "locked.txt", "x");
    // Removing an entry needs write permission on the folder that holds it, not on the file, so it
    // is files/ that becomes read-only.
    QCOMPARE(::chmod(FileSystem::homeTrashFiles().c_str(), 0555), 0);
    RemovalResult result;
    {
        // Root ignores permission bits, so the deletion has to run as another user for the mode to
        // matter. The block ends that state before the checks, which look at the Trash with the
        // original rights.
        const AsOtherUser other(sandbox);
        if (!other.effective())
            QSKIP("cannot drop root's rights here");
        result = Remover::deletePermanently({found(item)});
    }
    QVERIFY(present(item));
    QCOMPARE(result.failed, std::vector<Path>{item});
    // An empty list means that the one failure is put down to missing rights, the opposite of the
    // vanished item above.
    QVERIFY(result.failedOtherwise.empty());
    QCOMPARE(Outcome::from(result, true).detail(),
             std::optional<QString>(QStringLiteral(
                 "1 item needs administrator rights. Show them in their folder to remove them by hand.")));
}

enum class Listing { real, filesIsLink, infoIsLink, trashIsLink, dataFolderIsLinkOfTheUser, filesIsFile, missing };
Q_DECLARE_METATYPE(Listing)

void TestSafety::listingOnlyInsideARealTrash_data() {
    QTest::addColumn<Listing>("listing");
    QTest::addColumn<bool>("listed");
    QTest::addRow("real Trash") << Listing::real << true;
    QTest::addRow("files/ is a link") << Listing::filesIsLink << false;
    QTest::addRow("info/ is a link") << Listing::infoIsLink << false;
    // To a folder of the user's on the same file system, as trash-cli and gio follow it.
    QTest::addRow("the Trash folder is a link") << Listing::trashIsLink << true;
    // A data folder moved elsewhere and linked back is the user's own choice, as when trashing.
    QTest::addRow("the data folder behind the user's link") << Listing::dataFolderIsLinkOfTheUser << true;
    QTest::addRow("files/ is a file") << Listing::filesIsFile << false;
    QTest::addRow("no Trash yet") << Listing::missing << false;
}

// Compares what the listing and the Trash scan give for one state of the Trash, then empties
// exactly that and checks the folder elsewhere.
void TestSafety::listingOnlyInsideARealTrash() {
    QFETCH(Listing, listing);
    QFETCH(bool, listed);
    Sandbox sandbox;
    const Path root = fs::canonical(sandbox.root());
    const Path trash = FileSystem::homeTrash();
    const Path elsewhere = Sandbox::makeDir(root / "elsewhere");
    // Two photos make this folder a target for either kind of link: the upper one would show up if
    // files/ pointed here, the one under files/ if the whole Trash did.
    Sandbox::makeFile(elsewhere / "photo.jpg", 4096);
    Sandbox::makeFile(elsewhere / "files" / "photo.jpg", 4096);
    Sandbox::makeDir(elsewhere / "info");
    if (listing != Listing::missing) {
        Sandbox::makeFile(trash / "files" / "photo.jpg", 4096);
        Sandbox::makeDir(trash / "info");
    }
    switch (listing) {
    case Listing::real:
    case Listing::missing:
        break;
    case Listing::filesIsLink:
        fs::remove_all(trash / "files");
        Sandbox::makeSymlink(elsewhere, trash / "files");
        break;
    case Listing::infoIsLink:
        fs::remove_all(trash / "info");
        Sandbox::makeSymlink(elsewhere, trash / "info");
        break;
    case Listing::trashIsLink:
        fs::remove_all(trash);
        Sandbox::makeSymlink(elsewhere, trash);
        break;
    case Listing::dataFolderIsLinkOfTheUser:
        // The Trash moves along inside the data folder, so its usual path still leads to the same
        // item, now through a link above it.
        fs::rename(sandbox.dataHome(), elsewhere / "data");
        Sandbox::makeSymlink(elsewhere / "data", sandbox.dataHome());
        break;
    case Listing::filesIsFile:
        fs::remove_all(trash / "files");
        Sandbox::makeText(trash / "files", "not a folder");
        break;
    }
    // The expected path is the one through the usual Trash location, not the resolved one, also
    // where a link is followed.
    const std::vector<Path> expected =
        listed ? std::vector<Path>{FileSystem::homeTrashFiles() / "photo.jpg"} : std::vector<Path>{};
    QCOMPARE(FileSystem::trashItems(), expected);
    // The cleanup scan must find the same number of items as the plain listing, so the two cannot
    // disagree about what counts as a Trash.
    const std::vector<FoundFile> items = CleanupScanner::scan(CleanCategory::trash);
    QCOMPARE(items.size(), expected.size());
    // Emptying what was listed deletes only inside the Trash.
    Remover::deletePermanently(items);
    QVERIFY(present(elsewhere / "photo.jpg"));
    // Through a linked Trash that is followed, what was listed is the Trash's own item.
    QCOMPARE(present(elsewhere / "files" / "photo.jpg"), listing != Listing::trashIsLink);
}

// ---- 4-5: property lists ----

void TestSafety::hostilePropertyLists_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("identifier"); // what the reader must give; empty: refused

    // One pair: the low four bits of D1 are the number of pairs, and the value of object 2 belongs
    // to the key in object 1. Most rows below vary what those objects hold.
    const std::string dict = std::string("\xD1\x01\x02", 3);
    // Leaving out the identifier means that the file must be refused. The name goes through "%s"
    // so that it is never taken as a format string.
    const auto row = [](const char* name, const std::string& bytes, const char* identifier = "") {
        QTest::addRow("%s", name) << QByteArray::fromStdString(bytes) << QString::fromLatin1(identifier);
    };
    // The explicit length of 5 keeps the zero byte, at which a plain literal would end. The size
    // adds up as 8 for the header, 3 + 6 + 3 for the objects, 3 offsets of one byte and 32 for the
    // trailer: 55.
    const std::string nulKey = bplist({dict, ascii(std::string("ab\0cd", 5)), ascii("xy")});
    QCOMPARE(nulKey.size(), std::size_t(55)); // the size of the file that was found to abort the scans
    row("55 bytes, key holding U+0000", nulKey);
    row("UTF-16 key holding U+0000", bplist({dict, utf16(std::string("a\0", 2)), ascii("x")}));
    // In a dictionary the key references come first and then the values, so D2 01 03 02 04 pairs
    // object 1 with 2 and 3 with 4. The whole file is refused, although the second pair could be
    // read.
    row("U+0000 key beside a good one", bplist({std::string("\xD2\x01\x03\x02\x04", 5), ascii(std::string("\0", 1)),
                                                ascii("x"), ascii("CFBundleIdentifier"), ascii("com.example.editor")}));
    // 10 07 is the integer 7.
    row("key that is no text", bplist({dict, std::string("\x10\x07", 2), ascii("x")}));
    row("shared-reference bomb of 30 levels", sharedReferenceBomb(30));
    // Would expand to only 8 texts, yet it is expected to be refused like the large one, so a
    // limit that only huge expansions reach would not do.
    row("shared-reference bomb of 3 levels", sharedReferenceBomb(3));
    row("dictionary holding itself", bplist({std::string("\xD1\x01\x00", 3), ascii("k")}));
    // The array refers back to object 0, a loop of two steps, where the row before closes on
    // itself in one.
    row("array holding its parent", bplist({dict, ascii("k"), std::string("\xA1\x00", 2)}));
    row("top object is an array", bplist({std::string("\xA1\x01", 2), ascii("x")}));
    row("reference past the objects", bplist({std::string("\xD1\x01\x09", 3), ascii("k")}));
    // There are three objects, numbered 0 to 2, so 3 is the first number that is out of range.
    row("top object past the objects", withTrailer(bplist({dict, ascii("k"), ascii("v")}), 16, 3));
    // The largest 64-bit number: adding one to it, or multiplying it by the offset size, wraps
    // round and could pass a careless range check.
    row("top object far past the objects", withTrailer(bplist({dict, ascii("k"), ascii("v")}), 16, ~0ull));
    // About a billion objects in a file of 50 bytes. The count has to be held against the file's
    // size before anything is reserved for it.
    row("object count larger than the file", withTrailer(bplist({dict, ascii("k"), ascii("v")}), 8, 1u << 30));
    row("offset table past the end", withTrailer(bplist({dict, ascii("k"), ascii("v")}), 24, 5000));
    row("offset table inside the header", withTrailer(bplist({dict, ascii("k"), ascii("v")}), 24, 2));
    row("offset size 0", withTrailer(bplist({dict, ascii("k"), ascii("v")}), 6, 0));
    row("reference size 9", withTrailer(bplist({dict, ascii("k"), ascii("v")}), 7, 9));
    {
        std::string bytes = bplist({dict, ascii("k"), ascii("v")});
        // Header, dictionary and two texts take 8 + 3 + 2 + 2 = 15 bytes, so the offset table
        // begins at 15 and the key's entry, the second, is byte 16. It is made to point at 15, the
        // table itself.
        bytes[8 + 3 + 2 + 2 + 1] = 8 + 3 + 2 + 2; // the key's offset: the offset table's start
        row("object offset into the offset table", bytes);
        // 0xF0 is 240, while the file is 15 + 3 + 32 = 50 bytes long.
        bytes[8 + 3 + 2 + 2 + 1] = static_cast<char>(0xF0);
        row("object offset past the end", bytes);
    }
    // The integer marker 13 announces a length of eight bytes. Only three belong to the object, so
    // the rest is taken from what follows, and the leading FF FF makes the length enormous, or
    // negative if read as signed.
    row("text longer than the file", bplist({dict, ascii("k"), std::string("\x5F\x13\xFF\xFFx", 5)}));
    // A length must be an integer object, with 1 in the high four bits of its marker; 23 marks a
    // real number.
    row("count with a bad integer marker", bplist({dict, ascii("k"), std::string("\x5F\x23\x01x", 4)}));
    // 7F announces 127 pairs, which would need 254 bytes of references in a file of 52 bytes.
    row("dictionary longer than the file", bplist({std::string("\xDF\x10\x7F\x01\x02", 5), ascii("k"), ascii("v")}));
    row("set", bplist({dict, ascii("k"), std::string("\xC1\x01", 2)}));
    row("null marker", bplist({dict, ascii("k"), std::string("\x00", 1)}));
    row("unassigned marker", bplist({dict, ascii("k"), std::string("\x70", 1)}));
    // The full file has 50 bytes. After cutting it to 40, the last 32 bytes start at position 8,
    // on the dictionary, so what stands in the trailer's place is objects, offsets and half a
    // trailer.
    row("truncated trailer", bplist({dict, ascii("k"), ascii("v")}).substr(0, 40));
    row("header only", "bplist00");
    row("XML key with &#0;", "<plist><dict><key>a&#0;b</key><string>x</string></dict></plist>");
    row("XML key with &#x0000;", "<plist><dict><key>a&#x0000;</key><string>x</string></dict></plist>");
    // Forms that a lenient number parser would read as zero, with a sign, a blank or no digits;
    // 2^32 in decimal and hexadecimal, which becomes zero when cut to 32 bits; a reference without
    // its semicolon; and the first number beyond the last Unicode character, 10FFFF.
    for (const char* reference :
         {"&#-0;", "&#+0;", "&# 0;", "&#x-0;", "&#4294967296;", "&#x100000000;", "&#0", "&#;", "&#x110000;"})
        row(qPrintable(QStringLiteral("XML key with %1").arg(QLatin1String(reference))),
            std::string("<plist><dict><key>a") + reference + "</key><string>x</string></dict></plist>");
    // The zero byte is added as a single character, because a literal holding it would end there
    // when turned into a string.
    row("XML with a NUL byte", std::string("<plist><dict><key>a") + '\0' + "b</key><string>x</string></dict></plist>");
    // What real files do must still read: shared text (writers share equal strings) and a reference
    // size of two bytes.
    row("shared text value",
        bplist({std::string("\xD2\x01\x02\x03\x03", 5), ascii("CFBundleIdentifier"), ascii("CFBundleName"),
                ascii("com.example.editor")}),
        "com.example.editor");
    // Here the references are written as 00 01 and 00 02 by hand, and the trailer's reference size
    // of 2 tells the reader to take them in pairs.
    row("two-byte references",
        bplist({std::string("\xD1\x00\x01\x00\x02", 5), ascii("CFBundleIdentifier"), ascii("com.example.editor")}, 0,
               2),
        "com.example.editor");
    row("UTF-16 text", bplist({dict, utf16("CFBundleIdentifier"), utf16("com.example.editor")}), "com.example.editor");
    row("XML character references",
        "<plist><dict><key>CFBundleIdentifier</key><string>com.example.&#101;ditor</string></dict></plist>",
        "com.example.editor");
}

void TestSafety::hostilePropertyLists() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, identifier);
    const std::optional<QVariantMap> dictionary = PropertyList::parseDictionary(bytes.toStdString());
    // An empty identifier stands for refusal, so a row whose file should be accepted has to name
    // the identifier it holds.
    if (identifier.isEmpty()) {
        QVERIFY(!dictionary);
        return;
    }
    QVERIFY(dictionary);
    QCOMPARE(PropertyList::text(*dictionary, QStringLiteral("CFBundleIdentifier")), identifier);
}

void TestSafety::hostileDictionariesInTheScans() {
    // The hostile files where the scans read them: an application's Info.plist and a container's
    // metadata. Each scan ends with an answer.
    Sandbox sandbox;
    const std::string dict = std::string("\xD1\x01\x02", 3);
    const std::string nulKey = bplist({dict, ascii(std::string("ab\0cd", 5)), ascii("xy")});
    const Path bundle =
        AppFixture::makeAppWithInfoBytes(AppFixture::systemApplications(sandbox), "Hostile.app", nulKey);
    AppFixture::makeAppWithInfoBytes(AppFixture::systemApplications(sandbox), "Bomb.app", sharedReferenceBomb(30));
    const Path containers = AppFixture::userLibrary(sandbox) / "Containers";
    const std::string uuid = AppFixture::newUuid();
    Sandbox::makeText(containers / uuid / ".com.apple.containermanagerd.metadata.plist", nulKey);
    // Gives the container some content, so that it could be listed as a leftover if its metadata
    // were misread.
    Sandbox::makeFile(containers / uuid / "Data" / "file", 4096);
    const std::string bombUuid = AppFixture::newUuid();
    Sandbox::makeText(containers / bombUuid / ".com.apple.containermanagerd.metadata.plist", sharedReferenceBomb(30));

    const std::vector<AppInfo> apps = AppScanner::installedApps();
    // Both applications are still listed, under the names of their folders, although neither
    // Info.plist can be read.
    QCOMPARE(AppFixture::namesOf(apps), (QStringList{"Bomb", "Hostile"}));
    const std::optional<AppInfo> app = AppScanner::info(bundle);
    QVERIFY(app);
    QCOMPARE(app->bundleID, QString());
    QCOMPARE(RelatedFilesFinder::containerIdentifier(containers / uuid), std::nullopt);
    // Read by their folder names (UUIDs), they are no leftovers.
    QVERIFY(CleanupScanner::scan(CleanCategory::leftovers).empty());
    // With an identifier filled in, the search for related files has to get past both unreadable
    // containers. The single result leaves no room for either of them beside the application.
    AppInfo named = *app;
    named.bundleID = QStringLiteral("com.example.hostile");
    QCOMPARE(RelatedFilesFinder::find(named).size(), std::size_t(1));
}

// ---- 6: identifiers of any length ----

void TestSafety::longIdentifiers_data() {
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<bool>("matches");
    // Long enough that a matcher which recurses once per character, as some regular expression
    // engines do, could use up the stack.
    const QString longPart(100'000, QLatin1Char('a'));
    QTest::addRow("100,000 characters") << "com.example." + longPart << true;
    QTest::addRow("100,000 characters, dots")
        << "com.example." + QString(50'000, QLatin1Char('a')).replace(QLatin1String("aa"), QLatin1String("a.")) << true;
    // The fault stands at the very end, so a matcher has to go through the whole text before it
    // can refuse, the case in which backtracking costs most.
    QTest::addRow("100,000 characters, a blank at the end") << "com.example." + longPart + " " << false;
    QTest::addRow("100,000 characters in the first part") << longPart + ".example.x" << true;
    QTest::addRow("100,000 dots") << QString(100'000, QLatin1Char('.')) << false;
    // Two parts and a dot are not enough: something must follow the second dot.
    QTest::addRow("dot after the second part") << "com.example." << false;
    QTest::addRow("dot at once") << ".com.example" << false;
}

void TestSafety::longIdentifiers() {
    QFETCH(QString, identifier);
    QFETCH(bool, matches);
    QCOMPARE(CleanupScanner::matchesIdentifierPattern(identifier), matches);

    // The same identifier recorded by a container, found by the leftover scan on a worker thread.
    Sandbox sandbox;
    // No application is installed in this sandbox, so the container is a leftover exactly when its
    // identifier is accepted.
    AppFixture::makeContainer(AppFixture::userLibrary(sandbox) / "Containers", AppFixture::newUuid(), identifier);
    std::vector<FoundFile> items;
    // A separate thread has its own stack, unlike the direct call above. It writes to `items` by
    // reference, which is why the result is read only after wait() has returned true.
    QThread* worker = QThread::create([&items] { items = CleanupScanner::scan(CleanCategory::leftovers); });
    worker->start();
    QVERIFY(worker->wait(60'000));
    delete worker;
    QCOMPARE(items.size(), std::size_t(matches ? 1 : 0));
}

// ---- 7: the settings file ----

enum class SettingsFile {
    // What lies at the settings path. The three links that lead somewhere show that the type of
    // the target decides, not the link itself.
    regular,
    missing,
    folder,
    fifo,
    socket,
    danglingLink,
    linkToRegular,
    linkToFifo,
    linkToEndlessDevice,
    characterDevice,
};
Q_DECLARE_METATYPE(SettingsFile)

void TestSafety::settingsFileOfEveryType_data() {
    QTest::addColumn<SettingsFile>("kind");
    QTest::addColumn<int>("expected"); // largeFileMB as read
    // 500 is what the prepared file says and 200 is the default, so the number tells whether the
    // file was read at all.
    QTest::addRow("regular file") << SettingsFile::regular << 500;
    QTest::addRow("missing") << SettingsFile::missing << 200;
    QTest::addRow("folder") << SettingsFile::folder << 200;
    QTest::addRow("FIFO") << SettingsFile::fifo << 200;
    QTest::addRow("socket") << SettingsFile::socket << 200;
    QTest::addRow("dangling link") << SettingsFile::danglingLink << 200;
    QTest::addRow("link to a regular file") << SettingsFile::linkToRegular << 500;
    QTest::addRow("link to a FIFO") << SettingsFile::linkToFifo << 200;
    QTest::addRow("link to /dev/zero") << SettingsFile::linkToEndlessDevice << 200;
    QTest::addRow("character device") << SettingsFile::characterDevice << 200;
}

void TestSafety::settingsFileOfEveryType() {
    QFETCH(SettingsFile, kind);
    QFETCH(int, expected);
    Sandbox sandbox;
    const Path file = Preferences::settingsFilePath().toStdString();
    const Path folder = Sandbox::makeDir(file.parent_path());
    const Path regular = Sandbox::makeText(sandbox.root() / "real.conf", "[General]\nlargeFileMB=500\n");
    const Path fifo = sandbox.root() / "fifo";
    // Made for every row, not only for the link to it, because the unblocking loop further down
    // opens this path in any case.
    QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
    switch (kind) {
    case SettingsFile::regular:
        fs::copy_file(regular, file);
        break;
    case SettingsFile::missing:
        break;
    case SettingsFile::folder:
        Sandbox::makeDir(file);
        break;
    case SettingsFile::fifo:
        // Opening a FIFO for reading waits until a writer appears, and none does here, so a reader
        // that does not check the type first would hang.
        QCOMPARE(::mkfifo(file.c_str(), 0600), 0);
        break;
    case SettingsFile::socket: {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The path is too long for sun_path in a temporary folder: bind relative to the folder.
        const int cwd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QCOMPARE(::chdir(folder.c_str()), 0);
        // The bare name has to equal the last part of settingsFilePath(), or the socket would be
        // made beside the path that is read.
        std::strcpy(address.sun_path, "Brindlewick.conf");
        // The result is kept and checked only after the working directory is back, since a failing
        // check returns at once and would leave the later tests in the wrong folder. Closing the
        // socket does not remove its entry from the folder.
        const int bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        QCOMPARE(::fchdir(cwd), 0);
        ::close(cwd);
        ::close(fd);
        QCOMPARE(bound, 0);
        break;
    }
    case SettingsFile::danglingLink:
        Sandbox::makeSymlink(sandbox.root() / "nothing", file);
        break;
    case SettingsFile::linkToRegular:
        Sandbox::makeSymlink(regular, file);
        break;
    case SettingsFile::linkToFifo:
        Sandbox::makeSymlink(fifo, file);
        break;
    case SettingsFile::linkToEndlessDevice:
        Sandbox::makeSymlink("/dev/zero", file);
        break;
    case SettingsFile::characterDevice:
        // Making a device node usually needs root, so the row is skipped where it is refused.
        if (::mknod(file.c_str(), S_IFCHR | 0600, ::makedev(1, 5)) != 0) // the kernel's /dev/zero
            QSKIP("cannot make a device node here");
        break;
    }
    // On a worker, so that a reader blocking in open() fails the test instead of hanging it.
    int largeFile = 0;
    int downloadDays = 0;
    // The worker writes to these locals by reference, so it must have ended before the function
    // returns, on the failing path too.
    QThread* worker = QThread::create([&] {
        largeFile = Preferences::value(Preferences::largeFileMB);
        downloadDays = Preferences::value(Preferences::oldDownloadDays);
    });
    worker->start();
    const bool finished = worker->wait(20'000);
    if (!finished) {
        // Unblock the reader (a writer opens the FIFO) before failing.
        for (const Path& path : {fifo, file}) {
            // Without O_NONBLOCK this open would itself wait for a reader. If the worker is
            // waiting on the FIFO, the open releases it, and the close then gives it the end of
            // the file.
            const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            ::close(writer);
        }
        // Waits without a limit this time, as the thread may not be deleted while it runs.
        worker->wait();
    }
    delete worker;
    QVERIFY2(finished, "reading the settings blocked");
    QCOMPARE(largeFile, expected);
    // The prepared file sets only largeFileMB, so the other setting must come out as its default
    // even when the file is read.
    QCOMPARE(downloadDays, 90);
    // The scans that read the settings finish too.
    QVERIFY(CleanupScanner::scan(CleanCategory::largeFiles).empty());
}

// ---- 8: day thresholds ----

void TestSafety::thresholdsAtTheLimits_data() {
    QTest::addColumn<int>("days");
    QTest::addColumn<bool>("saturates");
    QTest::addRow("1 day") << 1 << false;
    // The largest whole number of days that fits in a signed 64-bit count of nanoseconds: about
    // 9,223,372,036 seconds divided by 86,400 is 106,751.99.
    QTest::addRow("106,751 days") << 106'751 << false;
    // As a span this no longer fits, but the cutoff still does, because it is counted from today
    // and not from 1970. Computing the span in nanoseconds first would overflow.
    QTest::addRow("106,752 days") << 106'752 << false;
    // From today this reaches back centuries before 1677, where a Date's range begins, so the
    // cutoff stops at the earliest Date.
    QTest::addRow("200,000 days") << 200'000 << true;
    QTest::addRow("largest int") << INT_MAX << true;
}

void TestSafety::thresholdsAtTheLimits() {
    QFETCH(int, days);
    QFETCH(bool, saturates);
    const Date now = std::chrono::system_clock::now();
    const Date cutoff = Preferences::daysBefore(now, days);
    // An overflow would wrap round to a date in the future, and then everything would count as
    // older than the threshold.
    QVERIFY(cutoff < now);
    if (saturates) {
        QCOMPARE(cutoff, Date::min());
        return;
    }
    // Compared in whole seconds: the difference itself may not fit in a Date's nanoseconds.
    const auto seconds = [](Date date) { return std::chrono::floor<std::chrono::seconds>(date.time_since_epoch()); };
    QCOMPARE(seconds(now).count() - seconds(cutoff).count(), std::int64_t{days} * 86400);
    // The part below a second must be carried over unchanged, so the days are taken off without
    // rounding.
    QCOMPARE(cutoff.time_since_epoch() - seconds(cutoff), now.time_since_epoch() - seconds(now));
}

void TestSafety::thresholdsInTheScans_data() {
    QTest::addColumn<QString>("days");
    QTest::addColumn<bool>("listed"); // whether a file and an app used ten days before the scan count as old
    QTest::addRow("5") << "5" << true;
    QTest::addRow("200000") << "200000" << false;
    QTest::addRow("2147483647") << "2147483647" << false;
    // One more than the largest int. The default for downloads is 90 days, as the settings test
    // shows, so a file ten days old is not listed.
    QTest::addRow("2147483648 (out of range: the default)") << "2147483648" << false;
}

void TestSafety::thresholdsInTheScans() {
    QFETCH(QString, days);
    QFETCH(bool, listed);
    Sandbox sandbox;
    HomeFixture home(sandbox);
    // The scans look from ten days ahead: a file's change time cannot be set back, so "now" moves.
    const Date made = std::chrono::system_clock::now();
    // Ten days lies between the threshold of 5 and the other values, so the first row lists the
    // file and the app and the rest list neither.
    const Date now = made + 24h * 10;
    sandbox.setSetting("oldDownloadDays", days);
    sandbox.setSetting("unusedAppDays", days);
    home.userFile("Downloads", "archive.zip", 4096, made);
    const std::vector<FoundFile> old = CleanupScanner::scan(CleanCategory::oldDownloads, now);
    QCOMPARE(old.size(), std::size_t(listed ? 1 : 0));

    const Path bundle =
        AppFixture::makeApp(AppFixture::systemApplications(sandbox), "Editor.app", "com.example.editor");
    // Both times lie at least ten days before the `now` that is passed to the store.
    Sandbox::setTimes(AppFixture::executableOf(bundle), made, made - 24h);
    AppStore store;
    store.open(bundle);
    store.setUnusedOnly(true);
    QCOMPARE(store.visibleApps(now).size(), std::size_t(listed ? 1 : 0));
}

// ---- 10: one location per bundle ----

void TestSafety::openingNormalisesTheLocation_data() {
    QTest::addColumn<QString>("suffix"); // written after the Applications folder
    QTest::addRow("plain") << "/Outer.app";
    QTest::addRow("trailing slash") << "/Outer.app/";
    QTest::addRow("two trailing slashes") << "/Outer.app//";
    QTest::addRow("trailing dot") << "/Outer.app/.";
    QTest::addRow("doubled slash") << "//Outer.app";
    QTest::addRow("dot inside") << "/./Outer.app";
    QTest::addRow("dot-dot inside") << "/../Applications/Outer.app";
}

void TestSafety::openingNormalisesTheLocation() {
    QFETCH(QString, suffix);
    Sandbox sandbox;
    const Path folder = AppFixture::systemApplications(sandbox);
    const Path bundle = AppFixture::makeApp(folder, "Outer.app", "com.example.outer");
    AppStore store;
    // Joined as text, since the / operator would drop the folder when the suffix begins with a
    // slash. The path keeps the spelling as written, so the cleaning up is left to open().
    store.open(Path(folder.native() + suffix.toStdString()));
    store.open(Path(folder.native() + suffix.toStdString()));
    // The third opening uses the plain path: one entry must remain, whether the same spelling is
    // repeated or another one is used.
    store.open(bundle);
    QCOMPARE(store.apps().size(), std::size_t(1));
    QCOMPARE(store.apps().front().url, bundle);
    // The selection has to hold the normalised path as well, or it would match no entry and
    // selectedApp() would find nothing.
    QCOMPARE(store.selection(), std::optional<Path>(bundle));
    QVERIFY(store.selectedApp());
}

// ---- 11: a linked application ----

void TestSafety::linkedApplicationCountsAsInstalled() {
    Sandbox sandbox;
    const Path elsewhere = Sandbox::makeDir(fs::canonical(sandbox.root()) / "Elsewhere");
    // Lies outside the Applications folder, so the application can only be found through the link.
    const Path target = AppFixture::makeApp(elsewhere, "Linked.app", "com.example.linked");
    const Path link = Sandbox::makeSymlink(target, AppFixture::systemApplications(sandbox) / "Linked.app");
    AppFixture::makeLibraryEntry(AppFixture::userLibrary(sandbox), "Preferences", "com.example.linked.plist");
    // The counterpart: without a real leftover, a scan that found nothing would pass the check
    // below.
    AppFixture::makeLibraryEntry(AppFixture::userLibrary(sandbox), "Preferences", "com.gone.tool.plist");

    const std::vector<AppInfo> apps = AppScanner::installedApps();
    QCOMPARE(apps.size(), std::size_t(1));
    // The location stays that of the link while the identifier is read through it. The first keeps
    // the uninstall on the link, the second lets the preferences be matched to the app.
    QCOMPARE(apps.front().url, link);
    QCOMPARE(apps.front().bundleID, QStringLiteral("com.example.linked"));

    // Its preferences are no leftovers; those of an app that is gone are.
    const std::vector<FoundFile> leftovers = CleanupScanner::scan(CleanCategory::leftovers);
    QCOMPARE(leftovers.size(), std::size_t(1));
    QCOMPARE(leftovers.front().url.filename(), Path("com.gone.tool.plist"));

    // Uninstalling moves the link, never the application it points at.
    const std::vector<FoundFile> related = RelatedFilesFinder::find(apps.front());
    QCOMPARE(related.front().url, link);
    // The application comes first among its related files; only that one is moved here, so its
    // preferences stay.
    const RemovalResult result = Remover::moveToTrash({related.front()});
    QCOMPARE(result.removed, std::vector<Path>{link});
    QVERIFY(!present(link));
    QVERIFY(fs::is_directory(target / "Contents"));
    // is_symlink does not follow the link, so this shows that the link itself arrived in the Trash
    // and not a copy of the application.
    QVERIFY(fs::is_symlink(FileSystem::homeTrashFiles() / "Linked.app"));
}

// ---- 12: the smaller ones ----

void TestSafety::datesBeyondTheRangeAreClamped_data() {
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<int>("year"); // as shown
    // Nanoseconds in 64 bits reach about 9,223,372,036 seconds from 1970, into April 2262. This
    // time lies beyond that and is shown as the last year in range.
    QTest::addRow("year 2300") << qint64(10'429'430'400) << 2262;
    // Just inside the range, so it must be shown unchanged: the clamping may not begin too early.
    QTest::addRow("year 2261") << qint64(9'198'748'800) << 2261;
    // Before the lower end of the range, which falls in 1677.
    QTest::addRow("year 1500") << qint64(-14'831'769'600) << 1677;
}

void TestSafety::datesBeyondTheRangeAreClamped() {
    QFETCH(qint64, seconds);
    QFETCH(int, year);
    Sandbox sandbox;
    const Path file = Sandbox::makeFile(sandbox.home() / "future.txt", 10);
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    if (::utimensat(AT_FDCWD, file.c_str(), times, 0) != 0)
        QSKIP("the file system does not keep such times");
    struct stat st {};
    QCOMPARE(::stat(file.c_str(), &st), 0);
    // A file system may accept such a time and quietly store a nearer one, so the value is read
    // back before anything is concluded from it.
    if (st.st_mtime != seconds)
        QSKIP("the file system does not keep such times");
    const std::optional<FileSystem::Info> info = FileSystem::info(file);
    QVERIFY(info && info->modified);
    const QString shown = Format::mediumDate(*info->modified);
    QVERIFY2(shown.contains(QString::number(year)), qPrintable(shown));
    const Date now = std::chrono::system_clock::now();
    // A wrapped value would put the far future into the past, and the file would look old to the
    // scans. Clamping keeps it on the right side of now.
    QCOMPARE(*info->modified > now, seconds > 0);
}

void TestSafety::protectionOnNormalisedPaths_data() {
    QTest::addColumn<QString>("suffix"); // after the system root
    QTest::addColumn<bool>("protectedApp");
    QTest::addRow("System") << "/System/Applications/Tool.app" << true;
    QTest::addRow("doubled slash") << "//System/Applications/Tool.app" << true;
    QTest::addRow("dot") << "/./System/Applications/Tool.app" << true;
    // The written path begins in Applications but ends in System, and the next row is the reverse:
    // the decision has to follow the resolved parts and not the first one.
    QTest::addRow("dot-dot back in") << "/Applications/../System/Tool.app" << true;
    QTest::addRow("dot-dot out") << "/System/../Applications/Tool.app" << false;
    // The comparison must cover a whole path component, not just the leading letters.
    QTest::addRow("beside System") << "/SystemX/Tool.app" << false;
}

void TestSafety::protectionOnNormalisedPaths() {
    QFETCH(QString, suffix);
    QFETCH(bool, protectedApp);
    Sandbox sandbox;
    // Each suffix is tried under the sandbox's system root and under an empty root, which gives
    // the plain absolute path. No bundle is created, so the answer comes from the path and the
    // identifier alone.
    for (const std::string& root : {sandbox.systemRoot().native(), std::string()}) {
        AppInfo app;
        app.url = Path(root + suffix.toStdString());
        app.bundleID = QStringLiteral("com.example.tool");
        QCOMPARE(app.isProtected(), protectedApp);
    }
}

void TestSafety::longNamesKeepANameInTheTrash_data() {
    QTest::addColumn<QByteArray>("name");
    // The record's name adds the 10 characters of .trashinfo, and a name may have 255 bytes, which
    // leaves 245: this one must be shortened. It holds no byte that starts a character, so
    // stepping back to such a byte would leave an empty name.
    QTest::addRow("250 continuation bytes") << QByteArray(250, '\x80');
    QTest::addRow("continuation bytes, extension") << QByteArray(250, '\xBF') + ".txt";
    // 250 bytes in pairs: a cut at 245 would fall inside a character, so the nearest whole length
    // is 244.
    QTest::addRow("two-byte characters") << QByteArray("\xC3\xA9").repeated(125);
    QTest::addRow("four-byte characters") << QByteArray("\xF0\x9F\x98\x80").repeated(63);
    // The longest name a folder entry may have, with no character boundaries to consider.
    QTest::addRow("ASCII") << QByteArray(255, 'a');
}

void TestSafety::longNamesKeepANameInTheTrash() {
    QFETCH(QByteArray, name);
    Sandbox sandbox;
    const Path item = Sandbox::makeText(fs::canonical(sandbox.home()) / name.toStdString(), "x");
    QVERIFY(FileSystem::moveToTrash(item));
    QVERIFY(!present(item));
    const std::vector<Path> trashed = FileSystem::trashItems();
    QCOMPARE(trashed.size(), std::size_t(1));
    const std::string kept = trashed.front().filename().native();
    QVERIFY(!kept.empty());
    // The limit applies to the item's name together with the record's ending, since both files
    // carry the same name.
    QVERIFY(kept.size() + std::strlen(".trashinfo") <= NAME_MAX);
    QVERIFY(present(FileSystem::homeTrash() / "info" / (kept + ".trashinfo")));
    // A name that was valid UTF-8 stays valid: no character is cut in two.
    if (QString::fromUtf8(name).toUtf8() == name)
        QCOMPARE(QString::fromUtf8(kept.c_str()).toUtf8(), QByteArray(kept.c_str()));
    // The shortened name must also lead back to the item, so that it can be deleted from the
    // Trash.
    QVERIFY(FileSystem::removeItem(trashed.front()));
}

void TestSafety::namesSortInEnglishUnderTheCLocale() {
    // ctest runs the tests under LC_ALL=C.UTF-8: code point order would put "Émile" after "Zeta".
    QVERIFY(Format::compareNames(QStringLiteral("Émile"), QStringLiteral("Zeta")) < 0);
    QVERIFY(Format::compareNames(QStringLiteral("apple"), QStringLiteral("Banana")) < 0);
    // Names that differ only in case compare as equal, so a sort by name alone does not fix their
    // order.
    QCOMPARE(Format::compareNames(QStringLiteral("Editor"), QStringLiteral("editor")), 0);
    Sandbox sandbox;
    // Created in an order that differs from the expected one, and without identifiers, so the
    // names alone decide.
    for (const char* name : {"Zeta.app", "Émile.app", "apple.app"})
        AppFixture::makeApp(AppFixture::systemApplications(sandbox), name, {});
    QCOMPARE(AppFixture::namesOf(AppScanner::installedApps()), (QStringList{"apple", "Émile", "Zeta"}));
}

// Uses an application object without a GUI, so the tests need no display. As the class is declared
// in a .cpp file, its generated meta-object code has to be included below.
QTEST_GUILESS_MAIN(TestSafety)
#include "test_safety.moc"
