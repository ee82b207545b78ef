// Faults found by probing emptying and putting back the Trash as an attacker and as an unlucky user
// would: each row is one danger (or a variation of it) and what must hold.
#include "FileChecks.h"
#include "Outcome.h"
#include "Process.h"
#include "Sandbox.h"
#include "TestGuards.h"
#include "base/Format.h"
#include "base/Models.h"
#include "fs/Entries.h"
#include "trash/Remover.h"
#include "trash/Trash.h"
#include "trash/TrashInfo.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::size_t countIn(const Path& folder) {
    std::error_code ec;
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder, ec), fs::directory_iterator()));
}

// Regular files anywhere below a folder, each checked to hold what the fixture wrote into it.
std::size_t intactFilesBelow(const Path& folder) {
    std::size_t count = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (ec)
            break;
        if (it->is_regular_file() && readBytes(it->path()) == it->path().filename().native())
            ++count;
    }
    return count;
}

Path recordOf(const Path& trashed) {
    return trashed.parent_path().parent_path() / "info" / (trashed.filename().native() + ".trashinfo");
}

Path emptyingFolderOf(const Path& trashFiles) {
    return trashFiles.parent_path() / std::string(FileSystem::kEmptyingFolder);
}

// A folder of `folders` x `files` files, each holding its own name.
Path makeTree(const Path& root, int folders, int files) {
    for (int f = 0; f < folders; ++f) {
        for (int i = 0; i < files; ++i) {
            const std::string name = "file" + std::to_string(i) + ".txt";
            Sandbox::makeText(root / ("folder" + std::to_string(f)) / name, name);
        }
    }
    return root;
}

// Removes the deletion hook however the test ends.
struct HookReset {
    ~HookReset() { FileSystem::setDeletionHook({}); }
};

// Who takes the item back out of the Trash while it is being emptied.
enum class Restorer {
    fileManager,   // a rename of files/NAME back to its place, from a second thread
    secondProcess, // the same rename by another process (mv)
    ownPutBack,    // this program's Put Back, from a second thread (as a second copy would)
    swapper,       // not a restore: another entry takes the item's name
};

bool restoreFromElsewhere(Restorer restorer, const Path& trashed, const Path& place,
                          const std::optional<FileSystem::EntryIdentity>& identity) {
    bool done = false;
    switch (restorer) {
    case Restorer::fileManager:
        std::thread([&] { done = ::rename(trashed.c_str(), place.c_str()) == 0; }).join();
        break;
    case Restorer::secondProcess:
        done = runProcess(QStringLiteral("mv"), {QStringLiteral("-T"), QString::fromStdString(trashed.native()),
                                                 QString::fromStdString(place.native())})
                   .exitCode == 0;
        break;
    case Restorer::ownPutBack:
        std::thread([&] { done = FileSystem::putBack(trashed, identity); }).join();
        break;
    case Restorer::swapper:
        done = ::rename(trashed.c_str(), place.c_str()) == 0;
        Sandbox::makeText(trashed / "theirs.txt", "theirs.txt");
        break;
    }
    return done;
}

} // namespace

Q_DECLARE_METATYPE(Restorer)
Q_DECLARE_METATYPE(FileSystem::DeletionStage)
Q_DECLARE_METATYPE(FileSystem::PutBackRefusal)

class TestSafetyTrash final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptyingLetsGoOfWhatIsPutBack_data();
    void emptyingLetsGoOfWhatIsPutBack();
    void unfinishedEmptyingIsFinished_data();
    void unfinishedEmptyingIsFinished();
    void whatCannotGoIsListedAgain();
    void neverPutBackIntoATrash_data();
    void neverPutBackIntoATrash();
    void deletionDatesAtTheEnds_data();
    void deletionDatesAtTheEnds();
    void putBackThroughTheUsersOwnLink_data();
    void putBackThroughTheUsersOwnLink();
    void trashItemsKeepTheirRecordOutOfTheNote();
};

void TestSafetyTrash::emptyingLetsGoOfWhatIsPutBack_data() {
    QTest::addColumn<Restorer>("restorer");
    QTest::addColumn<FileSystem::DeletionStage>("stage");
    using S = FileSystem::DeletionStage;
    for (const auto& [restorer, name] :
         {std::pair{Restorer::fileManager, "file manager"}, std::pair{Restorer::secondProcess, "second process"},
          std::pair{Restorer::ownPutBack, "own put back"}}) {
        QTest::addRow("%s restores before the item leaves its name", name) << restorer << S::checked;
        QTest::addRow("%s restores once it left its name", name) << restorer << S::takenOut;
        QTest::addRow("%s restores mid-walk", name) << restorer << S::walking;
    }
    QTest::addRow("another entry takes the name") << Restorer::swapper << S::checked;
}

void TestSafetyTrash::emptyingLetsGoOfWhatIsPutBack() {
    QFETCH(Restorer, restorer);
    QFETCH(FileSystem::DeletionStage, stage);
    Sandbox sandbox;
    const HookReset reset;
    const Path home = fs::canonical(sandbox.home());
    const Path documents = home / "Documents";
    constexpr int kFolders = 6;
    constexpr int kFiles = 40;
    makeTree(documents, kFolders, kFiles);
    Path trashed;
    QVERIFY(FileSystem::moveToTrash(documents, nullptr, &trashed));
    const std::vector<FileSystem::TrashItem> listed = FileSystem::trashContents();
    QCOMPARE(listed.size(), std::size_t(1));
    const FileSystem::EntryIdentity identity = listed.front().identity;

    // The restore happens exactly once, at the chosen moment of the deletion.
    std::optional<bool> restored;
    FileSystem::setDeletionHook([&](FileSystem::DeletionStage now) {
        if (now == stage && !restored)
            restored = restoreFromElsewhere(restorer, trashed, documents, identity);
    });
    FileSystem::Refusal why = FileSystem::Refusal::none;
    const bool removed = FileSystem::removeItem(trashed, identity, &why);
    FileSystem::setDeletionHook({});
    QVERIFY(restored.has_value());

    if (stage == FileSystem::DeletionStage::checked) {
        // Taken back before the deletion took it: the deletion lets it go, whole.
        QVERIFY(*restored);
        QVERIFY(!removed);
        QCOMPARE(why, FileSystem::Refusal::changed);
        QCOMPARE(intactFilesBelow(documents), std::size_t(kFolders * kFiles));
        if (restorer == Restorer::swapper) {
            // The newcomer keeps the name, untouched.
            QCOMPARE(readBytes(trashed / "theirs.txt"), std::string("theirs.txt"));
            QVERIFY(present(recordOf(trashed)));
        }
    } else {
        // Too late to take back: nothing is restored, and the deletion finishes what the user chose.
        QVERIFY(!*restored);
        QVERIFY(removed);
        QCOMPARE(why, FileSystem::Refusal::none);
        QVERIFY(!present(documents));
        QVERIFY(!present(trashed));
        QVERIFY(!present(recordOf(trashed)));
    }
    // Never a restored folder with part of it gone, and nothing left hidden in the Trash.
    QVERIFY(!present(emptyingFolderOf(trashed.parent_path())));
}

void TestSafetyTrash::unfinishedEmptyingIsFinished_data() {
    QTest::addColumn<bool>("otherEmptyingRuns");
    QTest::addRow("left by a crash") << false;
    QTest::addRow("another emptying is under way") << true;
}

void TestSafetyTrash::unfinishedEmptyingIsFinished() {
    QFETCH(bool, otherEmptyingRuns);
    Sandbox sandbox;
    const Path home = fs::canonical(sandbox.home());
    Path trashed;
    QVERIFY(FileSystem::moveToTrash(Sandbox::makeText(home / "chosen.txt", "chosen.txt"), nullptr, &trashed));
    // What a deletion interrupted half way leaves: a part of its item and the record that went along.
    const Path emptying = emptyingFolderOf(trashed.parent_path());
    makeTree(emptying / "item-1-0", 2, 3);
    Sandbox::makeText(emptying / "item-1-0.trashinfo", "[Trash Info]\nPath=/x/old\n");

    int held = -1;
    if (otherEmptyingRuns) {
        held = ::open(emptying.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(held >= 0);
        QCOMPARE(::flock(held, LOCK_SH), 0);
    }
    const bool removed = FileSystem::removeItem(trashed);
    if (held >= 0)
        ::close(held);

    QVERIFY(removed);
    QVERIFY(!present(trashed));
    // The Trash lists neither, and nothing shows the leftovers as something to put back.
    QCOMPARE(FileSystem::trashItems(), std::vector<Path>{});
    if (otherEmptyingRuns) {
        // Its owner is still at work on it: not touched.
        QCOMPARE(intactFilesBelow(emptying / "item-1-0"), std::size_t(6));
        QVERIFY(present(emptying / "item-1-0.trashinfo"));
    } else {
        QVERIFY(!present(emptying));
    }
}

void TestSafetyTrash::whatCannotGoIsListedAgain() {
    // A file system mounted into the item once it left its name (the check before the move saw none):
    // the deletion stops at it, and what is left is listed again with its record, never hidden.
    Sandbox sandbox;
    const HookReset reset;
    const Path home = fs::canonical(sandbox.home());
    Path trashed;
    QVERIFY(FileSystem::moveToTrash(makeTree(home / "project", 2, 3), nullptr, &trashed));
    const std::string record = readBytes(recordOf(trashed));
    const Path emptying = emptyingFolderOf(trashed.parent_path());
    std::optional<Mount> mount;
    Path mountedIn;
    FileSystem::setDeletionHook([&](FileSystem::DeletionStage now) {
        if (now != FileSystem::DeletionStage::takenOut || mount)
            return;
        for (const auto& entry : fs::directory_iterator(emptying)) {
            if (entry.is_directory()) {
                mountedIn = entry.path() / "folder0";
                mount.emplace(mountedIn, "tmpfs", "tmpfs", 0);
                if (mount->mounted())
                    Sandbox::makeText(mountedIn / "theirs.txt", "theirs.txt");
            }
        }
    });
    FileSystem::Refusal why = FileSystem::Refusal::none;
    const bool removed = FileSystem::removeItem(trashed, std::nullopt, &why);
    FileSystem::setDeletionHook({});
    QVERIFY(mount.has_value());
    if (!mount->mounted())
        QSKIP(mount->why().constData());
    // The mount came back with the item: it is taken away there however the test ends.
    struct Unmount {
        Path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } const unmount{trashed / "folder0"};

    QVERIFY(!removed);
    QCOMPARE(why, FileSystem::Refusal::mountInside);
    QCOMPARE(readBytes(trashed / "folder0" / "theirs.txt"), std::string("theirs.txt"));
    QCOMPARE(readBytes(recordOf(trashed)), record);
    QCOMPARE(FileSystem::trashItems(), std::vector<Path>{trashed});
    QCOMPARE(countIn(emptying), std::size_t(0));
}

void TestSafetyTrash::neverPutBackIntoATrash_data() {
    QTest::addColumn<QString>("place"); // the record's Path=, "@" standing for the sandbox, "%" for the volume
    QTest::addColumn<bool>("onVolume"); // the item is trashed on a tmpfs volume made by the test
    const std::string uid = std::to_string(::geteuid());
    QTest::addRow("home Trash's files") << "@/data/Trash/files/x" << false;
    QTest::addRow("home Trash's info") << "@/data/Trash/info/x" << false;
    QTest::addRow("a .Trash-uid in the home") << QString::fromStdString("@/home/.Trash-" + uid + "/files/x") << false;
    QTest::addRow("a shared .Trash in the home")
        << QString::fromStdString("@/home/.Trash/" + uid + "/files/x") << false;
    QTest::addRow("another user's Trash") << "@/home/.Trash-4242/files/x" << false;
    QTest::addRow("through a link into the home Trash") << "@/home/linked/x" << false;
    QTest::addRow("volume's own Trash") << QString::fromStdString("%/.Trash-" + uid + "/files/x") << true;
    QTest::addRow("volume's Trash info") << QString::fromStdString("%/.Trash-" + uid + "/info/x") << true;
    QTest::addRow("shared Trash deeper on the volume")
        << QString::fromStdString("%/sub/.Trash/" + uid + "/files/x") << true;
}

void TestSafetyTrash::neverPutBackIntoATrash() {
    QFETCH(QString, place);
    QFETCH(bool, onVolume);
    Sandbox sandbox;
    const Path root = fs::canonical(sandbox.root());
    const Path volume = root / "volume";
    std::optional<Mount> mount;
    if (onVolume) {
        fs::create_directories(volume);
        mount.emplace(volume, "tmpfs", "tmpfs", 0);
        if (!mount->mounted())
            QSKIP(mount->why().constData());
    }
    Sandbox::makeDir(FileSystem::homeTrashFiles());
    Sandbox::makeSymlink(FileSystem::homeTrashFiles(), root / "home" / "linked");
    Path trashed;
    const Path original = Sandbox::makeText((onVolume ? volume : root / "home") / "item.txt", "item.txt");
    QVERIFY(FileSystem::moveToTrash(original, nullptr, &trashed));
    std::string target = place.toStdString();
    target.replace(0, 1, (onVolume ? volume : root).native());
    Sandbox::makeText(recordOf(trashed), "[Trash Info]\nPath=" + target + "\nDeletionDate=2026-03-12T10:00:00\n");
    const std::string record = readBytes(recordOf(trashed));

    FileSystem::PutBackRefusal why = FileSystem::PutBackRefusal::none;
    QVERIFY(!FileSystem::putBack(trashed, std::nullopt, nullptr, &why));
    QCOMPARE(why, FileSystem::PutBackRefusal::intoTrash);
    QCOMPARE(readBytes(trashed), std::string("item.txt"));
    QCOMPARE(readBytes(recordOf(trashed)), record);
    // Nothing arrived there, and no Trash was made for it.
    QVERIFY(!present(target));
    for (const Path& made : {root / "home" / ".Trash-4242", root / "home" / ".Trash",
                             root / "home" / (".Trash-" + std::to_string(::geteuid())), volume / "sub"})
        QVERIFY2(!present(made), made.c_str());
    // The outcome names the reason.
    PutBackResult result = Remover::putBack({FoundFile{trashed, 1, QStringLiteral("Trash"), std::nullopt}});
    QCOMPARE(result.failedIntoTrash, std::vector<Path>{trashed});
    QCOMPARE(Outcome::fromPutBack(result).detail(),
             std::optional<QString>(QStringLiteral("1 item stayed in the Trash because its place is inside a Trash.")));
}

void TestSafetyTrash::deletionDatesAtTheEnds_data() {
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("year"); // as the Trash view shows it
    QTest::addRow("year 2300") << "2300-01-01T00:00:00" << 2262;
    QTest::addRow("year 9999") << "9999-12-31T23:59:59" << 2262;
    QTest::addRow("year 1600") << "1600-06-01T12:00:00" << 1677;
    QTest::addRow("year 0000") << "0000-01-01T00:00:00" << 1677;
    QTest::addRow("inside the range") << "2262-01-01T00:00:00" << 2262;
    QTest::addRow("early inside the range") << "1700-01-01T00:00:00" << 1700;
}

void TestSafetyTrash::deletionDatesAtTheEnds() {
    QFETCH(QString, date);
    QFETCH(int, year);
    const auto record =
        FileSystem::parseTrashInfo("[Trash Info]\nPath=/x/report.txt\nDeletionDate=" + date.toStdString() + "\n", {});
    QVERIFY(record && record->deletedAt);
    // Clamped to the nearest end, never wrapped round to the other side.
    const bool late = date.left(4).toInt() >= 2262;
    if (year != date.left(4).toInt())
        QCOMPARE(*record->deletedAt, late ? Date::max() : Date::min());
    QVERIFY2(Format::mediumDate(*record->deletedAt).contains(QString::number(year)),
             qPrintable(Format::mediumDate(*record->deletedAt)));
}

void TestSafetyTrash::putBackThroughTheUsersOwnLink_data() {
    QTest::addColumn<QString>("link"); // own, foreign link, foreign folder, other mount
    QTest::addColumn<bool>("restored");
    QTest::addRow("the user's own link and folder") << "own" << true;
    QTest::addRow("a link of another user") << "foreign link" << false;
    QTest::addRow("a folder of another user") << "foreign folder" << false;
    QTest::addRow("a folder on another mount") << "other mount" << false;
}

void TestSafetyTrash::putBackThroughTheUsersOwnLink() {
    QFETCH(QString, link);
    QFETCH(bool, restored);
    Sandbox sandbox;
    const Path home = fs::canonical(sandbox.home());
    const Path dropbox = Sandbox::makeDir(home / "Dropbox" / "Documents");
    std::optional<Mount> mount;
    if (link == QLatin1String("other mount")) {
        mount.emplace(dropbox, "tmpfs", "tmpfs", 0);
        if (!mount->mounted())
            QSKIP(mount->why().constData());
    }
    Sandbox::makeSymlink(dropbox, home / "Documents");
    // As a desktop trashes from the linked folder: the record names the link's path.
    Path trashed;
    QVERIFY(FileSystem::moveToTrash(Sandbox::makeText(home / "report.txt", "report.txt"), nullptr, &trashed));
    Sandbox::makeText(recordOf(trashed), "[Trash Info]\nPath=" + (home / "Documents" / "report.txt").native() +
                                             "\nDeletionDate=2026-03-12T10:00:00\n");
    if (link.startsWith(QLatin1String("foreign"))) {
        if (::geteuid() != 0)
            QSKIP("giving a link or folder to another user needs root");
        const Path what = link == QLatin1String("foreign link") ? home / "Documents" : dropbox;
        QCOMPARE(::lchown(what.c_str(), AsOtherUser::kNobody, AsOtherUser::kNobody), 0);
    }

    const PutBackResult result = Remover::putBack({FoundFile{trashed, 1, QStringLiteral("Trash"), std::nullopt}});
    const Outcome outcome = Outcome::fromPutBack(result);
    if (restored) {
        QCOMPARE(result.restoredTo, std::vector<Path>{home / "Documents" / "report.txt"});
        QCOMPARE(readBytes(dropbox / "report.txt"), std::string("report.txt"));
        QVERIFY(!present(trashed) && !present(recordOf(trashed)));
        return;
    }
    QCOMPARE(result.failedLink, std::vector<Path>{trashed});
    QVERIFY(present(trashed) && present(recordOf(trashed)));
    QVERIFY(!present(dropbox / "report.txt"));
    // Every refusal says why.
    QVERIFY(outcome.detail());
    QVERIFY2(outcome.detail()->contains(QStringLiteral("link")), qPrintable(*outcome.detail()));
    QVERIFY2(!outcome.detail()->contains(QStringLiteral("could not be put back")), qPrintable(*outcome.detail()));
}

void TestSafetyTrash::trashItemsKeepTheirRecordOutOfTheNote() {
    Sandbox sandbox;
    const Path home = fs::canonical(sandbox.home());
    Path trashed;
    QVERIFY(FileSystem::moveToTrash(Sandbox::makeFile(home / "Documents" / "report.txt", 8192), nullptr, &trashed));
    Sandbox::makeText(recordOf(trashed), "[Trash Info]\nPath=" + (home / "Documents" / "report.txt").native() +
                                             "\nDeletionDate=2026-03-12T10:15:30\n");
    const auto deletedAt = FileSystem::trashRecords({trashed}).front()->deletedAt;
    QVERIFY(deletedAt);

    // The text form prints the item's line alone, as it always did.
    const ProcessRun text = runProcess(QStringLiteral(BRINDLEWICK_BINARY), {QStringLiteral("--scan-cleanup")});
    QCOMPARE(text.exitCode, 0);
    const QByteArray line = QByteArray::fromStdString(" " + trashed.native() + "\n");
    QVERIFY2(text.out.contains(line), text.out.constData());
    QVERIFY2(!text.out.contains("(From "), text.out.constData());

    // The JSON form gives the record as fields of their own.
    const ProcessRun json =
        runProcess(QStringLiteral(BRINDLEWICK_BINARY), {QStringLiteral("--scan-cleanup"), QStringLiteral("--json")});
    QCOMPARE(json.exitCode, 0);
    const QJsonArray categories =
        QJsonDocument::fromJson(json.out).object().value(QLatin1String("categories")).toArray();
    QJsonObject item;
    for (const QJsonValue& category : categories) {
        if (category.toObject().value(QLatin1String("id")).toString() == QLatin1String("trash"))
            item = category.toObject().value(QLatin1String("items")).toArray().first().toObject();
    }
    QCOMPARE(item.value(QLatin1String("path")).toString().toStdString(), trashed.native());
    QVERIFY(item.value(QLatin1String("note")).isNull());
    QCOMPARE(item.value(QLatin1String("origin")).toString().toStdString(),
             (home / "Documents" / "report.txt").native());
    const QDateTime when = QDateTime::fromString(item.value(QLatin1String("deletedAt")).toString(), Qt::ISODate);
    QVERIFY(when.isValid());
    QCOMPARE(when.timeSpec(), Qt::UTC);
    QCOMPARE(when.toMSecsSinceEpoch(),
             std::chrono::duration_cast<std::chrono::milliseconds>(deletedAt->time_since_epoch()).count());
}

QTEST_GUILESS_MAIN(TestSafetyTrash)
#include "test_safety_trash.moc"
