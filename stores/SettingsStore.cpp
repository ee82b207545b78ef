#include "SettingsStore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPointer>

#include <cstring>

namespace {

constexpr std::array<const Preferences::Key*, SettingsStore::kKeyCount> kKeys{
    &Preferences::largeFileMB, &Preferences::oldDownloadDays, &Preferences::unusedAppDays,
    &Preferences::journalKeepDays};

// The key's place in kKeys, or -1 for a key this store does not follow.
int indexOf(const Preferences::Key& key) {
    for (std::size_t index = 0; index < kKeys.size(); ++index) {
        if (std::strcmp(kKeys[index]->name, key.name) == 0)
            return static_cast<int>(index);
    }
    return -1;
}

std::array<int, SettingsStore::kKeyCount> readAll() {
    std::array<int, SettingsStore::kKeyCount> values{};
    for (std::size_t index = 0; index < kKeys.size(); ++index)
        values[index] = Preferences::integer(*kKeys[index]);
    return values;
}

} // namespace

SettingsStore::SettingsStore(QObject* parent)
    : QObject(parent)
    , m_watcher(new QFileSystemWatcher(this)) {
    watch();
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &SettingsStore::reread);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &SettingsStore::reread);
}

SettingsStore& SettingsStore::shared() {
    // A child of the application object: it goes when the application does, never after it.
    static QPointer<SettingsStore> instance;
    if (!instance)
        instance = new SettingsStore(QCoreApplication::instance());
    // The settings file's place is read from the environment at every use (tests move it): a store
    // handed out again watches where the file is now.
    instance->watch();
    return *instance;
}

int SettingsStore::value(const Preferences::Key& key) const {
    return Preferences::value(key);
}

bool SettingsStore::setInteger(const Preferences::Key& key, int value) {
    if (!Preferences::setInteger(key, value))
        return false;
    watch(); // the write may have made the folder
    // Known now, so that the watcher's later sight of the same write announces nothing more.
    if (const int index = indexOf(key); index >= 0)
        m_known[static_cast<std::size_t>(index)] = Preferences::integer(key);
    Q_EMIT changed(QString::fromLatin1(key.name));
    return true;
}

void SettingsStore::watch() {
    const QString path = Preferences::settingsFilePath();
    if (path != m_path) {
        // Another settings file: nothing of the old one is remembered.
        m_path = path;
        m_known = readAll();
    }
    // The file and its folder; the folder above only until the settings folder appears, since the
    // folder above is the whole configuration folder, which other programs write all the time.
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    QStringList wanted;
    if (file.exists())
        wanted << file.absoluteFilePath();
    if (QFileInfo::exists(folder))
        wanted << folder;
    else if (const QString above = QFileInfo(folder).absolutePath(); QFileInfo::exists(above))
        wanted << above;
    QStringList stale;
    for (const QString& watched : m_watcher->files() + m_watcher->directories()) {
        if (!wanted.contains(watched))
            stale << watched;
    }
    if (!stale.isEmpty())
        m_watcher->removePaths(stale);
    const QStringList watched = m_watcher->files() + m_watcher->directories();
    for (const QString& missing : wanted) {
        if (!watched.contains(missing))
            m_watcher->addPath(missing);
    }
}

void SettingsStore::reread() {
    watch(); // a file replaced by a rename must be watched again
    const std::array<int, kKeyCount> now = readAll();
    for (std::size_t index = 0; index < kKeys.size(); ++index) {
        if (now[index] == m_known[index])
            continue;
        m_known[index] = now[index];
        Q_EMIT changed(QString::fromLatin1(kKeys[index]->name));
    }
}
