#include "apps/linux/PackageKit.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QTimer>

#include <array>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace PackageKit {
namespace {

const QString kService = QStringLiteral("org.freedesktop.PackageKit");
const QString kPath = QStringLiteral("/org/freedesktop/PackageKit");
const QString kInterface = QStringLiteral("org.freedesktop.PackageKit");
const QString kTransactionInterface = QStringLiteral("org.freedesktop.PackageKit.Transaction");

// PackageKit's enumerations as its D-Bus interface carries them (pk-enum.h). Filters and transaction
// flags travel as bit fields: bit n stands for the value n.
constexpr quint64 kFilterInstalled = quint64(1) << 2;
constexpr quint64 kFlagSimulate = quint64(1) << 2;
constexpr uint kInfoInstalled = 1;
constexpr uint kInfoRemoving = 13;
constexpr uint kExitSuccess = 1;
constexpr uint kExitCancelled = 3;
constexpr uint kErrorPackageNotInstalled = 7;
constexpr uint kErrorNotAuthorized = 48;

// Resolving and simulating take seconds (the package cache is loaded); a real removal may wait for
// the administrator to type a password, so it gets far longer.
constexpr std::chrono::minutes kQueryTimeout{5};
constexpr std::chrono::minutes kRemovalTimeout{60};
constexpr int kCallTimeoutMs = 60000;

// The system bus as the environment names it now. QDBusConnection::systemBus() keeps its first
// answer for the life of the process, so a bus that was missing then would stay missing; a named
// connection to the address is made again whenever the last one was lost.
std::mutex busLock;
std::optional<QDBusConnection> systemBus() {
    const char* variable = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    const QString address = variable != nullptr && *variable != '\0'
                                ? QString::fromLocal8Bit(variable)
                                : QStringLiteral("unix:path=/var/run/dbus/system_bus_socket");
    const QString name = QStringLiteral("brindlewick-packagekit ") + address;
    const std::lock_guard<std::mutex> lock(busLock);
    QDBusConnection bus = QDBusConnection::connectToBus(address, name);
    if (bus.isConnected())
        return bus;
    QDBusConnection::disconnectFromBus(name);
    return std::nullopt;
}

bool availableOn(const QDBusConnection& bus) {
    const QDBusConnectionInterface* daemon = bus.interface();
    if (daemon == nullptr)
        return false;
    const QDBusReply<bool> registered = daemon->isServiceRegistered(kService);
    if (registered.isValid() && registered.value())
        return true;
    const QDBusReply<QStringList> activatable = daemon->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(kService);
}

Answer unavailableAnswer() {
    return {Outcome::unavailable, QStringLiteral("PackageKit is not running."), {}, {}};
}

// A D-Bus error in answer to a call, in the outcome it amounts to.
Answer answerForError(const QDBusMessage& reply) {
    const QString name = reply.errorName();
    if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
        name == QLatin1String("org.freedesktop.DBus.Error.Disconnected") ||
        name == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
        name.startsWith(QLatin1String("org.freedesktop.DBus.Error.Spawn")))
        return {Outcome::unavailable, reply.errorMessage(), {}, name};
    if (name == QLatin1String("org.freedesktop.DBus.Error.AccessDenied") ||
        name.endsWith(QLatin1String(".RefusedByPolicy")) || name.endsWith(QLatin1String(".NotAuthorized")))
        return {Outcome::refused, reply.errorMessage(), {}, name};
    return {Outcome::failed, reply.errorMessage().isEmpty() ? name : reply.errorMessage(), {}, name};
}

} // namespace

// Collects what one transaction says until it finishes. Lives in the calling thread, whose local
// event loop receives the transaction's signals.
class TransactionWatch final : public QObject {
    Q_OBJECT
public:
    TransactionWatch(const QDBusConnection& bus, const QString& path, uint wantedInfo)
        : m_bus(bus)
        , m_path(path)
        , m_wantedInfo(wantedInfo)
        , m_serviceWatcher(kService, bus, QDBusServiceWatcher::WatchForUnregistration) {
        connect(&m_serviceWatcher, &QDBusServiceWatcher::serviceUnregistered, this, &TransactionWatch::onServiceGone);
    }
    ~TransactionWatch() override {
        for (const auto& [name, slot] : signalSlots())
            m_bus.disconnect(kService, m_path, kTransactionInterface, name, this, slot);
    }
    TransactionWatch(const TransactionWatch&) = delete;
    TransactionWatch& operator=(const TransactionWatch&) = delete;

    bool listen() {
        for (const auto& [name, slot] : signalSlots()) {
            if (!m_bus.connect(kService, m_path, kTransactionInterface, name, this, slot))
                return false;
        }
        return true;
    }

    // Waits for the end: Finished, the transaction's Destroy, PackageKit leaving the bus, or the timeout.
    Answer wait(std::chrono::milliseconds timeout) {
        if (!m_ended) {
            QTimer::singleShot(timeout, &m_loop, [this] {
                end({Outcome::failed, QStringLiteral("PackageKit did not finish in time."), {}, {}});
            });
            m_loop.exec();
        }
        m_answer.packageIds = m_ids;
        return m_answer;
    }

public Q_SLOTS:
    void onPackage(uint info, const QString& packageId, const QString& /*summary*/) {
        if (info == m_wantedInfo && !m_ids.contains(packageId))
            m_ids.append(packageId);
    }
    void onErrorCode(uint code, const QString& details) {
        // The first error is the cause; later ones follow from it.
        if (m_error)
            return;
        Outcome outcome = Outcome::failed;
        if (code == kErrorNotAuthorized)
            outcome = Outcome::refused;
        else if (code == kErrorPackageNotInstalled)
            outcome = Outcome::notInstalled;
        m_error = Answer{outcome, details, {}, QString::number(code)};
    }
    void onFinished(uint exit, uint /*runtime*/) {
        if (m_error)
            end(*m_error);
        else if (exit == kExitSuccess)
            end({Outcome::done, {}, {}, {}});
        else if (exit == kExitCancelled)
            end({Outcome::failed, QStringLiteral("PackageKit cancelled the transaction."), {}, {}});
        else
            end({Outcome::failed, QStringLiteral("PackageKit could not finish the transaction."), {}, {}});
    }
    void onDestroy() {
        end(m_error.value_or(Answer{Outcome::failed, QStringLiteral("PackageKit ended the transaction."), {}, {}}));
    }

private:
    using SignalSlots = std::array<std::pair<QString, const char*>, 4>;
    static const SignalSlots& signalSlots() {
        static const SignalSlots table = {{
            {QStringLiteral("Package"), SLOT(onPackage(uint, QString, QString))},
            {QStringLiteral("ErrorCode"), SLOT(onErrorCode(uint, QString))},
            {QStringLiteral("Finished"), SLOT(onFinished(uint, uint))},
            {QStringLiteral("Destroy"), SLOT(onDestroy())},
        }};
        return table;
    }
    void onServiceGone(const QString& /*service*/) {
        end({Outcome::unavailable, QStringLiteral("PackageKit stopped before it had finished."), {}, {}});
    }
    void end(const Answer& answer) {
        if (m_ended)
            return;
        m_ended = true;
        m_answer = answer;
        m_loop.quit();
    }

    QDBusConnection m_bus;
    QString m_path;
    uint m_wantedInfo;
    QDBusServiceWatcher m_serviceWatcher;
    QEventLoop m_loop;
    QStringList m_ids;
    std::optional<Answer> m_error;
    Answer m_answer;
    bool m_ended = false;
};

namespace {

// Creates a transaction, sets its hints, calls the method and waits for the end.
Answer runTransaction(const QString& method, const QVariantList& arguments, const QStringList& hints, uint wantedInfo,
                      std::chrono::milliseconds timeout) {
    const std::optional<QDBusConnection> bus = systemBus();
    if (!bus || !availableOn(*bus))
        return unavailableAnswer();
    const QDBusMessage created =
        bus->call(QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CreateTransaction")),
                  QDBus::Block, kCallTimeoutMs);
    if (created.type() != QDBusMessage::ReplyMessage)
        return answerForError(created);
    const QString path = created.arguments().value(0).value<QDBusObjectPath>().path();
    if (path.isEmpty())
        return {Outcome::failed, QStringLiteral("PackageKit gave no transaction."), {}, {}};

    TransactionWatch watch(*bus, path, wantedInfo);
    if (!watch.listen())
        return {Outcome::failed, QStringLiteral("Cannot listen to PackageKit's transaction."), {}, {}};
    QDBusMessage setHints =
        QDBusMessage::createMethodCall(kService, path, kTransactionInterface, QStringLiteral("SetHints"));
    setHints << hints;
    // Hints only shape how PackageKit asks; a refusal of them does not stop the transaction.
    bus->call(setHints, QDBus::Block, kCallTimeoutMs);
    QDBusMessage call = QDBusMessage::createMethodCall(kService, path, kTransactionInterface, method);
    call.setArguments(arguments);
    const QDBusMessage reply = bus->call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return answerForError(reply);
    return watch.wait(timeout);
}

} // namespace

bool available() {
    const std::optional<QDBusConnection> bus = systemBus();
    return bus && availableOn(*bus);
}

Answer resolveInstalled(const QString& packageName) {
    Answer answer = runTransaction(QStringLiteral("Resolve"),
                                   {QVariant::fromValue(kFilterInstalled), QVariant(QStringList{packageName})},
                                   {QStringLiteral("interactive=false")}, kInfoInstalled, kQueryTimeout);
    // Resolve matches names; keep only this very name.
    QStringList ids;
    for (const QString& id : answer.packageIds) {
        if (nameOfId(id) == packageName)
            ids.append(id);
    }
    answer.packageIds = ids;
    return answer;
}

Answer remove(const QStringList& packageIds, bool simulate) {
    // allow_deps: what depends on the package goes too (the plan shows it first); autoremove stays off,
    // so that nothing else the user may want is taken along.
    const QVariantList arguments = {QVariant::fromValue(simulate ? kFlagSimulate : quint64(0)), QVariant(packageIds),
                                    QVariant(true), QVariant(false)};
    // A real removal may ask the administrator; a simulation never needs to.
    const QStringList hints = {simulate ? QStringLiteral("interactive=false") : QStringLiteral("interactive=true")};
    return runTransaction(QStringLiteral("RemovePackages"), arguments, hints, kInfoRemoving,
                          simulate ? std::chrono::milliseconds(kQueryTimeout)
                                   : std::chrono::milliseconds(kRemovalTimeout));
}

QString nameOfId(const QString& packageId) {
    return packageId.section(QLatin1Char(';'), 0, 0);
}

} // namespace PackageKit

#include "PackageKit.moc"
