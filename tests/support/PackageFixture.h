#pragma once

#include "base/Types.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A made-up dpkg system below a root folder: the status file, the file lists of info/, and whatever
// files the packages are said to hold (desktop entries, icons, metainfo), written as the test adds them.
class PackageFixture final {
public:
    struct Package {
        std::string name;
        std::string version = "1.0-1";
        std::string installedSize = "120"; // KiB, as dpkg writes it
        std::string priority = "optional";
        bool essential = false;
        std::string status = "install ok installed";
        // The list's name gets ":<architecture>" as dpkg names those of Multi-Arch: same packages.
        bool multiArchSame = false;
    };

    explicit PackageFixture(Path root);

    // Adds the package's paragraph to the status file and its file list naming `files` (absolute
    // paths of the system, folders above them included as dpkg lists them).
    void addPackage(const Package& package, const std::vector<std::string>& files);
    // Writes a file of the system below the root; returns where it went.
    Path write(std::string_view absolutePath, std::string_view text) const;
    // A desktop entry of the applications folder; returns its path of the system.
    std::string writeEntry(std::string_view fileName, std::string_view text) const;

    Path root() const { return m_root; }
    Path dpkg() const { return m_root / "var/lib/dpkg"; }

private:
    Path m_root;
};

// Builds a Debian package (version 1.0, Installed-Size 4) with dpkg-deb in a folder: `files` maps absolute paths to
// contents (a content starting with "#!" is made executable). Returns the .deb's path, or none with `error` set.
std::optional<Path> buildDeb(const Path& folder, const std::string& name, const std::string& depends,
                             const std::vector<std::pair<std::string, std::string>>& files, QString& error);

// A private system bus with polkitd and packagekitd on it, started from the project's own bus
// configuration (tests/support/system-bus.conf). While it lives, DBUS_SYSTEM_BUS_ADDRESS of this
// process names it; every daemon it started is stopped when it goes.
class PrivateSystemBus final {
public:
    PrivateSystemBus();
    ~PrivateSystemBus();
    PrivateSystemBus(const PrivateSystemBus&) = delete;
    PrivateSystemBus& operator=(const PrivateSystemBus&) = delete;

    // Empty when the bus runs; else why not.
    QString error() const { return m_error; }
    QString address() const { return m_address; }

    // Start a daemon on the bus and wait until it holds its name; false with error() set otherwise.
    bool startPolkit();
    bool startPackageKit();
    // Stops packagekitd and waits until its name has left the bus.
    bool stopPackageKit();

    // Where Debian puts the daemons; empty when not installed.
    static QString polkitDaemon();
    static QString packageKitDaemon();

private:
    bool waitForName(const QString& name, bool present);
    bool startDaemon(std::unique_ptr<QProcess>& process, const QString& program, const QStringList& arguments,
                     const QString& busName);

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_bus;
    std::unique_ptr<QProcess> m_polkit;
    std::unique_ptr<QProcess> m_packageKit;
    QString m_address;
    QString m_error;
    std::optional<std::string> m_savedAddress;
};
