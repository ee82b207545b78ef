#pragma once

#include "Types.h"

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <map>
#include <string>
#include <vector>

// Real flatpak installations for tests, made offline with the flatpak command: a tiny runtime and a
// few applications on it are exported to a local repository, and each application is installed from
// there into an installation of its own, once. Every flatpak command runs in a private world (its
// home, XDG folders, FLATPAK_* locations all in the fixture's temporary folder).
class FlatpakFixture final {
public:
    explicit FlatpakFixture(const std::vector<std::string>& appIds);
    FlatpakFixture(const FlatpakFixture&) = delete;
    FlatpakFixture& operator=(const FlatpakFixture&) = delete;

    // Empty when everything was made; else what failed, with the command's own words.
    QString error() const { return m_error; }

    // Adds application `appId` to the installation at `location` (made when missing), as flatpak
    // installed it. Several applications may go into one installation. False when `appId` was not made.
    bool installInto(const Path& location, const std::string& appId) const;

    // Makes `location` an installation with an application that libflatpak cannot open: its repository
    // is a plain file.
    static void makeBroken(const Path& location);

private:
    bool run(const QStringList& arguments, const Path& userDir);
    Path root() const;

    QTemporaryDir m_dir;
    QProcessEnvironment m_environment;
    std::map<std::string, Path> m_installed; // appId -> an installation holding it alone
    QString m_error;
};
