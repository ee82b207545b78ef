/*
 * Plays PackageKit on a bus from a table held in memory. The thread's run opens a connection,
 * registers an Object for the whole path tree, takes the service name and enters the event loop;
 * each call then passes through Object to handle. handle replies to the call and sends the results
 * as signals on the transaction's path. Tests change the table from their own thread meanwhile, so
 * m_lock guards the state the two threads share.
 */
#include "PackageKitStandIn.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QMutexLocker>

#include <memory>

namespace {

const QString kService = QStringLiteral("org.freedesktop.PackageKit");
const QString kTransactionInterface = QStringLiteral("org.freedesktop.PackageKit.Transaction");
// pk-enum.h: the infos and exits the client reads, and the simulate flag's bit.
constexpr uint kInfoInstalled = 1;
constexpr uint kInfoRemoving = 13;
constexpr uint kExitSuccess = 1;
constexpr quint64 kFlagSimulate = quint64(1) << 2;

// PackageKit's ids are name;version;architecture;data. All but the name is fixed here, and
// RemovePackages takes the name back as the part before the first ";".
QString idOf(const QString& name) {
    return name + QStringLiteral(";1.0-1;all;installed");
}

// One virtual object answers for all paths, so a transaction path such as /stand_in/1 needs no
// registration of its own.
class Object final : public QDBusVirtualObject {
public:
    explicit Object(PackageKitStandIn& standIn)
        : m_standIn(standIn) {}
    QString introspect(const QString& /*path*/) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        return m_standIn.handle(message, connection);
    }

private:
    PackageKitStandIn& m_standIn;
};

void send(const QDBusConnection& connection, const QString& path, const QString& name, const QVariantList& arguments) {
    QDBusMessage signal = QDBusMessage::createSignal(path, kTransactionInterface, name);
    signal.setArguments(arguments);
    QDBusConnection(connection).send(signal);
}

// Sends a Package signal for each id, then Finished. With no ids Finished still goes out, so the
// client sees an empty result instead of waiting on.
void report(const QDBusConnection& connection, const QString& path, uint info, const QStringList& ids) {
    for (const QString& id : ids)
        send(connection, path, QStringLiteral("Package"), {info, id, QString()});
    send(connection, path, QStringLiteral("Finished"), {kExitSuccess, 0u});
}

} // namespace

PackageKitStandIn::PackageKitStandIn(const QString& busAddress)
    : m_address(busAddress) {
    start();
    // Serving (or not) is known once the thread has tried to take the name.
    for (;;) {
        {
            const QMutexLocker lock(&m_lock);
            if (m_started)
                break;
        }
        // Sleeps with the lock released, as run needs it to set m_started.
        QThread::msleep(5);
    }
}

// run has to be over before the members go, since it uses the lock and the connection pointer up
// to its end.
PackageKitStandIn::~PackageKitStandIn() {
    quit();
    wait();
}

bool PackageKitStandIn::isServing() const {
    const QMutexLocker lock(&m_lock);
    return m_serving;
}

void PackageKitStandIn::run() {
    const QString name = QStringLiteral("package-kit-stand-in");
    {
        // The inner scope drops this connection object before disconnectFromBus: the connection
        // stays open as long as an object still refers to it.
        QDBusConnection connection = QDBusConnection::connectToBus(m_address, name);
        Object object(*this);
        // The order matters: the object is registered before the name is taken, so a client that
        // sees the name finds someone answering.
        const bool serving = connection.isConnected() &&
                             connection.registerVirtualObject(QStringLiteral("/"), &object, QDBusConnection::SubPath) &&
                             connection.registerService(kService);
        {
            const QMutexLocker lock(&m_lock);
            m_serving = serving;
            m_started = true;
            // Points at a local of this function. It is cleared under the lock before the local
            // goes, which is what lets finishHeld use it from another thread.
            m_connection = &connection;
        }
        // Without the name there is nothing to serve, and the thread goes straight on to clean up.
        if (serving)
            exec();
        {
            const QMutexLocker lock(&m_lock);
            m_connection = nullptr;
        }
        connection.unregisterService(kService);
        connection.unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
    }
    QDBusConnection::disconnectFromBus(name);
}

// Naming a package again replaces its dependencies.
void PackageKitStandIn::install(const QString& name, const QStringList& dependsOn) {
    const QMutexLocker lock(&m_lock);
    m_installed[name] = dependsOn;
}

bool PackageKitStandIn::installed(const QString& name) const {
    const QMutexLocker lock(&m_lock);
    return m_installed.contains(name);
}

std::vector<QStringList> PackageKitStandIn::removals() const {
    const QMutexLocker lock(&m_lock);
    return m_removals;
}

void PackageKitStandIn::holdSimulations(bool held) {
    {
        const QMutexLocker lock(&m_lock);
        m_held = held;
    }
    // Called after the lock is released: finishHeld takes it again, and the mutex is not
    // recursive.
    if (!held)
        finishHeld();
}

// A connection may send from any thread; the lock keeps it from going away meanwhile.
void PackageKitStandIn::finishHeld() {
    const QMutexLocker lock(&m_lock);
    if (m_connection != nullptr) {
        for (const auto& [path, ids] : m_waiting)
            report(*m_connection, path, kInfoRemoving, ids);
    }
    m_waiting.clear();
}

// Goes over the table until a pass adds nothing, since a dependent may come before the package
// that pulls it in. With app on lib and lib on base, starting from base, the first pass adds lib,
// the second app, and the third ends it. The caller must hold m_lock. The name itself is in the
// result even when it is not installed.
std::set<QString> PackageKitStandIn::withDependents(const QString& name) const {
    std::set<QString> result{name};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [package, dependsOn] : m_installed) {
            if (result.contains(package))
                continue;
            for (const QString& dependency : dependsOn) {
                if (result.contains(dependency)) {
                    result.insert(package);
                    grew = true;
                    break;
                }
            }
        }
    }
    return result;
}

// Returns true in every case, as unknown methods are answered too, with an error.
bool PackageKitStandIn::handle(const QDBusMessage& message, const QDBusConnection& connection) {
    const QString member = message.member();
    const QString path = message.path();
    QDBusConnection bus(connection);
    if (member == QStringLiteral("CreateTransaction")) {
        int number = 0;
        {
            const QMutexLocker lock(&m_lock);
            number = ++m_transactions;
        }
        bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(QStringLiteral("/stand_in/%1").arg(number)))));
        return true;
    }
    if (member == QStringLiteral("SetHints") || member == QStringLiteral("Cancel")) {
        bus.send(message.createReply());
        return true;
    }
    if (member == QStringLiteral("Resolve")) {
        const QStringList names = message.arguments().value(1).toStringList();
        QStringList ids;
        {
            const QMutexLocker lock(&m_lock);
            // Names that are not installed are left out without an error; the client learns of
            // them by the missing Package signal.
            for (const QString& name : names) {
                if (m_installed.contains(name))
                    ids.append(idOf(name));
            }
        }
        bus.send(message.createReply());
        report(connection, path, kInfoInstalled, ids);
        return true;
    }
    if (member == QStringLiteral("RemovePackages")) {
        // The simulate bit has the value 4: flags of 6 simulate, flags of 2 remove for real.
        const bool simulate = (message.arguments().value(0).toULongLong() & kFlagSimulate) != 0;
        const QStringList asked = message.arguments().value(1).toStringList();
        QStringList ids;
        bool hold = false;
        {
            const QMutexLocker lock(&m_lock);
            // A set, so that a dependent shared by two of the asked packages is reported and
            // removed once.
            std::set<QString> going;
            for (const QString& id : asked) {
                const std::set<QString> these = withDependents(id.section(QLatin1Char(';'), 0, 0));
                going.insert(these.begin(), these.end());
            }
            QStringList names;
            for (const QString& name : going) {
                // withDependents returns the asked name in any case, so packages that are already
                // gone are dropped here.
                if (!m_installed.contains(name))
                    continue;
                ids.append(idOf(name));
                names.append(name);
            }
            if (!simulate) {
                for (const QString& name : names)
                    m_installed.erase(name);
                m_removals.push_back(names);
            }
            // Decided under the same lock that guards m_waiting, so a release from the test's
            // thread cannot slip in between and miss this transaction.
            hold = simulate && m_held;
            if (hold)
                m_waiting.emplace_back(path, ids);
        }
        bus.send(message.createReply());
        if (!hold)
            report(connection, path, kInfoRemoving, ids);
        return true;
    }
    bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member));
    return true;
}
