#pragma once

#include "base/Preferences.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstddef>

class QFileSystemWatcher;

// The user settings as the screens see them: values read from the settings file, choices written
// through Preferences, and one signal for every change, whether a screen wrote it or the file was
// edited by hand. Main thread only.
class SettingsStore final : public QObject {
    Q_OBJECT

public:
    // How many settings it follows.
    static constexpr std::size_t kKeyCount = 4;

    explicit SettingsStore(QObject* parent = nullptr);

    // The process's one store, a child of the application object (made on first use).
    static SettingsStore& shared();

    // The value in force: what Preferences::value reads.
    int value(const Preferences::Key& key) const;
    // Writes through Preferences::setInteger and announces the key once it is stored; false (and
    // nothing announced) when the file could not be written.
    bool setInteger(const Preferences::Key& key, int value);

Q_SIGNALS:
    // The setting named `key` (a Preferences::Key's name) may have a new value.
    void changed(const QString& key);

private:
    // Watches the settings file where the environment now puts it and its folder, or the folder above
    // until the settings folder appears with the first choice; follows a file replaced by a rename.
    void watch();
    // After the watcher saw the file or a folder change: announces each key whose stored integer moved.
    void reread();

    QFileSystemWatcher* m_watcher;
    QString m_path;
    // The stored integers as last read or written, in the order of kKeys in the source.
    std::array<int, kKeyCount> m_known{};
};
