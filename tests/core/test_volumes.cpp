/*
 * Checks the mount table reader against a fixed table, then against the machine the test runs on.
 * The fixed table goes through parseMountInfo, whose result must match in content and order, while
 * isRealFileSystem is tried on single type names. The last test takes what mountedVolumes finds
 * and checks only rules that hold on any machine, since its mounts can't be known beforehand. The
 * tests share only the constant table, so they can run in any order.
 */
#include "disk/Volumes.h"

#include <QTest>

#include <set>

using namespace DiskUsage;

namespace {

// A table as a laptop with a btrfs root, a separate home subvolume, an EFI partition, a USB stick
// whose label has blanks, and the usual virtual file systems shows it.
constexpr std::string_view kTable =
    "22 1 0:21 / /proc rw,nosuid,nodev,noexec,relatime shared:12 - proc proc rw\n"
    "23 1 0:22 / /sys rw,nosuid,nodev,noexec,relatime shared:2 - sysfs sysfs rw\n"
    "26 1 0:5 / /dev rw,nosuid shared:8 - devtmpfs udev rw,size=8000000k\n"
    "28 1 0:25 / /run rw,nosuid,nodev,noexec,relatime shared:5 - tmpfs tmpfs rw,size=1600000k\n"
    "1 0 0:31 /@ / rw,relatime shared:1 - btrfs /dev/nvme0n1p2 rw,ssd,subvol=/@\n"
    "60 1 0:31 /@home /home rw,relatime shared:30 - btrfs /dev/nvme0n1p2 rw,ssd,subvol=/@home\n"
    "61 1 259:1 / /boot/efi rw,relatime shared:31 - vfat /dev/nvme0n1p1 rw,fmask=0077\n"
    "70 1 7:3 / /snap/core22/1380 ro,nodev,relatime shared:40 - squashfs /dev/loop3 ro\n"
    "80 28 0:50 / /run/user/1000 rw,nosuid,nodev,relatime shared:50 - tmpfs tmpfs rw,mode=700\n"
    "81 80 0:51 / /run/user/1000/doc rw,nosuid,nodev,relatime shared:51 - fuse.portal portal rw\n"
    "90 28 8:17 / /media/ann/My\\040Stick rw,nosuid,nodev,relatime shared:60 - exfat /dev/sdb1 rw\n"
    "91 1 0:31 /@home /srv/bound rw,relatime shared:30 - btrfs /dev/nvme0n1p2 rw,ssd,subvol=/@home\n"
    "92 1 0:60 / /mnt/back\\134slash rw shared:61 master:1 - ext4 /dev/sdc1 rw\n"
    "93 1 0:61 / /mnt/ntfs rw shared:62 - ntfs3 /dev/sdd1 rw\n"
    "not a mount line\n"
    "94 1 0:62 / relative rw - ext4 /dev/sde1 rw\n"
    "95 1 0:63 / /mnt/short rw -\n";

} // namespace

class TestVolumes final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parsesRealFileSystemsOnly() {
        const std::vector<MountedVolume> volumes = parseMountInfo(kTable);
        std::vector<std::string> points;
        for (const MountedVolume& volume : volumes)
            points.push_back(volume.mountPoint.string());
        // Order follows the table. / and /home share device 0:31 but show different subvolumes, so
        // both stay; /srv/bound repeats both the device and the /@home root of /home, so it is
        // left out. The escapes \040 and \134 come back as a blank and a backslash. The relative
        // mount point and the line that ends at its separator are dropped.
        const std::vector<std::string> expected{
            "/", "/home", "/boot/efi", "/media/ann/My Stick", "/mnt/back\\slash", "/mnt/ntfs"};
        // Comes before the indexed checks: a mismatch ends the test here, so volumes[1] and
        // volumes[3] are not read from a list that is too short.
        QCOMPARE(points, expected);
        QCOMPARE(volumes[1].fileSystem, std::string("btrfs"));
        QCOMPARE(volumes[1].source, std::string("/dev/nvme0n1p2"));
        QCOMPARE(volumes[1].device, std::string("0:31"));
        QCOMPARE(volumes[3].fileSystem, std::string("exfat"));
        // Parsing the text alone leaves the usage unset.
        QVERIFY(!volumes[0].usage);
    }

    void fileSystemTypes_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("real");
        for (const char* type : {"ext4", "btrfs", "xfs", "vfat", "exfat", "ntfs3", "f2fs", "zfs", "fuseblk"})
            QTest::addRow("%s", type) << QString::fromLatin1(type) << true;
        // Network mounts and the empty type count as not real, and fuse.portal is refused although
        // fuseblk above is accepted.
        for (const char* type : {"tmpfs", "proc", "sysfs", "overlay", "squashfs", "fuse.portal", "nfs4", "cifs", ""})
            QTest::addRow("not %s", type) << QString::fromLatin1(type) << false;
    }

    void fileSystemTypes() {
        QFETCH(QString, type);
        QFETCH(bool, real);
        QCOMPARE(isRealFileSystem(type.toStdString()), real);
    }

    void emptyAndBrokenTables() {
        QVERIFY(parseMountInfo("").empty());
        QVERIFY(parseMountInfo("\n\n   \n").empty());
        // Has a separator and fields after it, but the mount point field is 5, not an absolute
        // path.
        QVERIFY(parseMountInfo("1 2 3 4 5 6 7 8 9 - - -").empty());
        // A last line without its newline still counts.
        QCOMPARE(parseMountInfo("1 0 8:1 / /data rw - xfs /dev/sda1 rw").size(), std::size_t(1));
    }

    void theRunningSystemHasFigures() {
        // Whatever this machine mounts, each volume found has its figures or says it has none, and
        // the listing holds each mount point once.
        const std::vector<MountedVolume> volumes = mountedVolumes();
        std::set<Path> points;
        for (const MountedVolume& volume : volumes) {
            QVERIFY(isRealFileSystem(volume.fileSystem));
            // insert reports false in second when the mount point is already in the set, so a
            // duplicate fails here.
            QVERIFY(points.insert(volume.mountPoint).second);
            if (volume.usage)
                QVERIFY(volume.usage->free <= volume.usage->total);
        }
    }
};

QTEST_GUILESS_MAIN(TestVolumes)
#include "test_volumes.moc"
