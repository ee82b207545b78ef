/*
 * Sets up the package world that tests run against. PackageFixture writes dpkg's status file and
 * file lists as plain text below its root, buildDeb lays out a tree and has dpkg-deb pack it, and
 * PrivateSystemBus runs dbus-daemon, polkitd and packagekitd as child processes. The bus
 * constructor has to read the bus address before another daemon starts, because startDaemon hands
 * that address on and waitForName queries it. A failed start leaves its reason in m_error, and
 * startDaemon then refuses every later start.
 */
#include "PackageFixture.h"

#include "Process.h"

#include <QFileInfo>
#include <QThread>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/stat.h>

namespace {

// Creates missing parent folders first, since opening a stream does not. Without `append` the old
// content is replaced.
void writeText(const Path& path, std::string_view text, bool append = false) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, append ? std::ios::app | std::ios::binary : std::ios::trunc | std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

} // namespace

PackageFixture::PackageFixture(Path root)
    : m_root(std::move(root)) {
    std::filesystem::create_directories(dpkg() / "info");
    // Starts from an empty status file, as addPackage appends to it and would otherwise add to
    // what an earlier run left.
    writeText(dpkg() / "status", "");
}

void PackageFixture::addPackage(const Package& package, const std::vector<std::string>& files) {
    std::string paragraph = "Package: " + package.name + "\nStatus: " + package.status + "\n";
    if (!package.priority.empty())
        paragraph += "Priority: " + package.priority + "\n";
    if (package.essential)
        paragraph += "Essential: yes\n";
    paragraph += "Section: misc\nInstalled-Size: " + package.installedSize +
                 "\nMaintainer: Test <test@example.org>\nArchitecture: amd64\n";
    if (package.multiArchSame)
        paragraph += "Multi-Arch: same\n";
    // The empty line closes the paragraph, so that the next one appended is read as a package of
    // its own. The indented line carries "Package:" in the middle of a description, which a parser
    // must not take for a field.
    paragraph += "Version: " + package.version + "\nDescription: a test package\n a longer line: Package: not-this\n\n";
    writeText(dpkg() / "status", paragraph, true);

    // dpkg lists every folder above each file too, once, in the order it met them.
    std::string list = "/.\n";
    std::set<std::string> folders;
    for (const std::string& file : files) {
        // Walks up from the file: "/usr/share/a" adds "/usr/share", then "/usr", and stops at "/".
        // The paths must be absolute, as a relative one never reaches "/".
        for (Path folder = Path(file).parent_path(); folder != "/"; folder = folder.parent_path()) {
            if (folders.insert(folder.native()).second)
                list += folder.native() + "\n";
        }
        list += file + "\n";
    }
    // The suffix agrees with the Architecture written above: "foo" gets foo.list, or
    // foo:amd64.list when it is Multi-Arch: same.
    writeText(dpkg() / "info" / (package.name + (package.multiArchSame ? ":amd64" : "") + ".list"), list);
}

Path PackageFixture::write(std::string_view absolutePath, std::string_view text) const {
    // The leading slash has to go: joining an absolute path would replace the root instead of
    // extending it. The path must not be empty, or substr throws.
    Path path = m_root / std::string(absolutePath.substr(1));
    writeText(path, text);
    return path;
}

// Unlike write, returns the path as the made-up system knows it, without the root in front.
std::string PackageFixture::writeEntry(std::string_view fileName, std::string_view text) const {
    std::string path = "/usr/share/applications/" + std::string(fileName);
    write(path, text);
    return path;
}

std::optional<Path> buildDeb(const Path& folder, const std::string& name, const std::string& depends,
                             const std::vector<std::pair<std::string, std::string>>& files, QString& error) {
    const Path tree = folder / name;
    std::string control = "Package: " + name +
                          "\nVersion: 1.0\nArchitecture: all\nMaintainer: Test <test@example.org>\n"
                          "Priority: optional\nSection: misc\nInstalled-Size: 4\n";
    if (!depends.empty())
        control += "Depends: " + depends + "\n";
    control += "Description: a package made by the tests\n It is removed when they end.\n";
    // dpkg-deb takes the package's metadata from DEBIAN/control at the top of the tree it packs.
    writeText(tree / "DEBIAN/control", control);
    for (const auto& [path, text] : files) {
        const Path file = tree / path.substr(1);
        writeText(file, text);
        // The modes are set outright because dpkg-deb packs them as found, and the umask would
        // otherwise have a say.
        std::filesystem::permissions(file, text.starts_with("#!") ? std::filesystem::perms(0755)
                                                                  : std::filesystem::perms(0644));
    }
    const Path deb = folder / (name + ".deb");
    // --root-owner-group records root as the owner of the packed files, although the test's own
    // user made them.
    const ProcessRun run = runProcess(QStringLiteral("dpkg-deb"),
                                      {QStringLiteral("--root-owner-group"), QStringLiteral("--build"),
                                       QString::fromStdString(tree.native()), QString::fromStdString(deb.native())});
    if (run.exitCode != 0) {
        error = QStringLiteral("dpkg-deb failed: ") + QString::fromLocal8Bit(run.err);
        return std::nullopt;
    }
    return deb;
}

PrivateSystemBus::PrivateSystemBus() {
    // Stays without a value when the variable was unset, so that the destructor unsets it again
    // rather than leaving it empty.
    if (const char* saved = std::getenv("DBUS_SYSTEM_BUS_ADDRESS"))
        m_savedAddress = saved;
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    // polkitd gives up root for its own user before it connects: it must reach the socket.
    ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
    const QString socket = m_dir.filePath(QStringLiteral("system_bus_socket"));
    m_bus = std::make_unique<QProcess>();
    // --nofork keeps the daemon our direct child, which the destructor can then stop.
    // --print-address=1 makes it write its address to standard output, where it is read below.
    m_bus->start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=" BRINDLEWICK_SYSTEM_BUS_CONFIG),
                                                 QStringLiteral("--address=unix:path=") + socket,
                                                 QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_bus->waitForStarted(10000)) {
        m_error = QStringLiteral("dbus-daemon did not start: ") + m_bus->errorString();
        return;
    }
    // The address counts once its whole line is there. The daemon's exit ends the loop too, and an
    // empty address then leads to the error below.
    while (!m_bus->canReadLine() && m_bus->state() == QProcess::Running)
        m_bus->waitForReadyRead(10000);
    m_address = QString::fromUtf8(m_bus->readLine()).trimmed();
    if (m_address.isEmpty()) {
        m_error =
            QStringLiteral("dbus-daemon gave no address: ") + QString::fromLocal8Bit(m_bus->readAllStandardError());
        return;
    }
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.toLocal8Bit().constData(), 1);
}

PrivateSystemBus::~PrivateSystemBus() {
    // The two services go before the bus they are connected to. Each process gets ten seconds to
    // end by itself before it is killed; those not started or already ended are skipped.
    for (std::unique_ptr<QProcess>* process : {&m_packageKit, &m_polkit, &m_bus}) {
        if (!*process || (*process)->state() == QProcess::NotRunning)
            continue;
        (*process)->terminate();
        if (!(*process)->waitForFinished(10000)) {
            (*process)->kill();
            (*process)->waitForFinished(5000);
        }
    }
    if (m_savedAddress)
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", m_savedAddress->c_str(), 1);
    else
        ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

// The first executable candidate wins. An empty result makes startDaemon fail with "no daemon for"
// the name.
QString PrivateSystemBus::polkitDaemon() {
    for (const char* candidate :
         {"/usr/lib/polkit-1/polkitd", "/usr/libexec/polkitd", "/usr/libexec/polkit-1/polkitd"}) {
        if (QFileInfo(QString::fromLatin1(candidate)).isExecutable())
            return QString::fromLatin1(candidate);
    }
    return {};
}

QString PrivateSystemBus::packageKitDaemon() {
    for (const char* candidate : {"/usr/libexec/packagekitd", "/usr/lib/packagekit/packagekitd"}) {
        if (QFileInfo(QString::fromLatin1(candidate)).isExecutable())
            return QString::fromLatin1(candidate);
    }
    return {};
}

// Asks the bus up to 300 times, 100 ms apart, so it gives up after 30 seconds plus the time the
// calls take. Works both ways: `present` tells whether to wait for the name to appear or to
// vanish.
bool PrivateSystemBus::waitForName(const QString& name, bool present) {
    for (int attempt = 0; attempt < 300; ++attempt) {
        const ProcessRun run =
            runProcess(QStringLiteral("dbus-send"),
                       {QStringLiteral("--bus=") + m_address, QStringLiteral("--print-reply"),
                        QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                        QStringLiteral("org.freedesktop.DBus.NameHasOwner"), QStringLiteral("string:") + name});
        // A failed dbus-send is no answer, so it does not pass for the name being absent.
        if (run.exitCode == 0 && run.out.contains("boolean true") == present)
            return true;
        QThread::msleep(100);
    }
    return false;
}

// Fills the given member with the new process. It stays there on failure too, so that the
// destructor still stops a daemon that runs but did not take its name.
bool PrivateSystemBus::startDaemon(std::unique_ptr<QProcess>& process, const QString& program,
                                   const QStringList& arguments, const QString& busName) {
    if (!m_error.isEmpty())
        return false;
    if (program.isEmpty()) {
        m_error = QStringLiteral("no daemon for ") + busName;
        return false;
    }
    process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_address);
    process->setProcessEnvironment(environment);
    // The daemon's errors show up among the test's own; its standard output is dropped.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(program, arguments);
    // A started process may still be connecting, so clients can count on it only once it owns its
    // name.
    if (!process->waitForStarted(10000) || !waitForName(busName, true)) {
        m_error = program + QStringLiteral(" did not take ") + busName + QStringLiteral(" on the private bus");
        return false;
    }
    return true;
}

bool PrivateSystemBus::startPolkit() {
    return startDaemon(m_polkit, polkitDaemon(), {QStringLiteral("--no-debug")},
                       QStringLiteral("org.freedesktop.PolicyKit1"));
}

bool PrivateSystemBus::startPackageKit() {
    // packagekitd clears its environment on start unless told not to, and would then look for the
    // real system bus; the idle timer would stop it half way through a slow test.
    return startDaemon(m_packageKit, packageKitDaemon(),
                       {QStringLiteral("--keep-environment"), QStringLiteral("--disable-timer")},
                       QStringLiteral("org.freedesktop.PackageKit"));
}

bool PrivateSystemBus::stopPackageKit() {
    if (!m_packageKit)
        return true;
    m_packageKit->terminate();
    if (!m_packageKit->waitForFinished(20000)) {
        m_packageKit->kill();
        m_packageKit->waitForFinished(5000);
    }
    // The end of the process is not enough: once the name is free as well, startPackageKit can be
    // called again without meeting the old owner.
    return waitForName(QStringLiteral("org.freedesktop.PackageKit"), false);
}
