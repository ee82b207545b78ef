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
// The Percentage property's value while PackageKit cannot tell.
constexpr uint kPercentageUnknown = 101;

// Resolving and simulating take seconds (the package cache is loaded). A real removal has no limit
// of its own: it may wait for the administrator to type a password, and it ends when PackageKit
// says so, when PackageKit leaves the bus, or when it is cancelled. Asked to stop, PackageKit gets
// this long to do so before the wait gives up.
constexpr std::chrono::minutes kQueryTimeout{5};
constexpr std::chrono::seconds kCancelGrace{30};
// How often the cancel flag is looked at while the transaction runs.
constexpr std::chrono::milliseconds kCancelPoll{100};
constexpr int kCallTimeoutMs = 60000;

std::mutex hookLock;
std::function<void()>& removalStartedHook() {
    static std::function<void()> hook;
    return hook;
}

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
    Answer answer;
    answer.dbusError = QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown");
    answer.detail = QStringLiteral("PackageKit is not running.");
    return answer;
}

// A D-Bus error in answer to a call, kept by its name for the package source to map.
Answer answerForError(const QDBusMessage& reply) {
    Answer answer;
    answer.dbusError = reply.errorName();
    answer.detail = reply.errorMessage();
    return answer;
}

} // namespace

// Collects what one transaction says until it finishes. Lives in the calling thread, whose local
// event loop receives the transaction's signals; a short timer of the same loop looks at the cancel
// flag, so that a request to stop is passed on at once and nothing waits on a long timeout.
class TransactionWatch final : public QObject {
    Q_OBJECT
public:
    TransactionWatch(const QDBusConnection& bus, const QString& path, uint wantedInfo,
                     AppSources::UninstallProgress* progress)
        : m_bus(bus)
        , m_path(path)
        , m_wantedInfo(wantedInfo)
        , m_progress(progress)
        , m_serviceWatcher(kService, bus, QDBusServiceWatcher::WatchForUnregistration) {
        connect(&m_serviceWatcher, &QDBusServiceWatcher::serviceUnregistered, this, &TransactionWatch::onServiceGone);
        m_cancelTimer.setInterval(kCancelPoll);
        connect(&m_cancelTimer, &QTimer::timeout, this, &TransactionWatch::lookAtCancel);
    }
    ~TransactionWatch() override {
        for (const auto& [interface, name, slot] : signalSlots())
            m_bus.disconnect(kService, m_path, interface, name, this, slot);
    }
    TransactionWatch(const TransactionWatch&) = delete;
    TransactionWatch& operator=(const TransactionWatch&) = delete;

    bool listen() {
        for (const auto& [interface, name, slot] : signalSlots()) {
            if (!m_bus.connect(kService, m_path, interface, name, this, slot))
                return false;
        }
        return true;
    }

    // Waits for the end: Finished, the transaction's Destroy, PackageKit leaving the bus, the
    // timeout when there is one, or the grace after a cancel running out.
    Answer wait(std::optional<std::chrono::milliseconds> timeout) {
        if (!m_ended) {
            QTimer deadline;
            if (timeout) {
                deadline.setSingleShot(true);
                connect(&deadline, &QTimer::timeout, this, [this] {
                    Answer late;
                    late.dbusError = QString::fromLatin1(kNoEnd);
                    late.detail = QStringLiteral("PackageKit did not finish in time.");
                    end(late);
                });
                deadline.start(*timeout);
            }
            if (m_progress != nullptr) {
                lookAtCancel();
                m_cancelTimer.start();
            }
            if (!m_ended)
                m_loop.exec();
            m_cancelTimer.stop();
        }
        m_answer.packageIds = m_ids;
        m_answer.cancelSent = m_cancelSent;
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
        m_error = Answer{};
        m_error->errorCode = code;
        m_error->detail = details;
    }
    void onFinished(uint exit, uint /*runtime*/) {
        Answer answer = m_error.value_or(Answer{});
        answer.exit = exit;
        end(answer);
    }
    void onDestroy() {
        Answer answer = m_error.value_or(Answer{});
        if (!m_error)
            answer.detail = QStringLiteral("PackageKit ended the transaction.");
        end(answer);
    }
    void onPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& /*invalid*/) {
        if (m_progress == nullptr || interface != kTransactionInterface)
            return;
        const auto percentage = changed.find(QStringLiteral("Percentage"));
        if (percentage == changed.end())
            return;
        const uint value = percentage->toUInt();
        m_progress->percent.store(value >= kPercentageUnknown ? -1 : static_cast<int>(value));
    }

private:
    struct SignalSlot {
        QString interface;
        QString name;
        const char* slot;
    };
    using SignalSlots = std::array<SignalSlot, 5>;
    static const SignalSlots& signalSlots() {
        static const SignalSlots table = {{
            {kTransactionInterface, QStringLiteral("Package"), SLOT(onPackage(uint, QString, QString))},
            {kTransactionInterface, QStringLiteral("ErrorCode"), SLOT(onErrorCode(uint, QString))},
            {kTransactionInterface, QStringLiteral("Finished"), SLOT(onFinished(uint, uint))},
            {kTransactionInterface, QStringLiteral("Destroy"), SLOT(onDestroy())},
            {QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
             SLOT(onPropertiesChanged(QString, QVariantMap, QStringList))},
        }};
        return table;
    }
    void onServiceGone(const QString& /*service*/) {
        Answer gone;
        gone.dbusError = QString::fromLatin1(kServiceLeft);
        gone.detail = QStringLiteral("PackageKit stopped before it had finished.");
        end(gone);
    }
    // Passes a request to stop on to PackageKit, once; from then on the transaction has a short
    // while to end before the wait gives up on it.
    void lookAtCancel() {
        if (m_cancelSent || m_ended || m_progress == nullptr || !m_progress->cancelRequested.load())
            return;
        m_cancelSent = true;
        // Not waited for: PackageKit answers the transaction's cancel with Finished, or refuses it
        // (past the point where it can stop) and goes on to the end.
        m_bus.send(QDBusMessage::createMethodCall(kService, m_path, kTransactionInterface, QStringLiteral("Cancel")));
        QTimer::singleShot(kCancelGrace, this, [this] {
            Answer stuck;
            stuck.dbusError = QString::fromLatin1(kNoEnd);
            stuck.detail = QStringLiteral("PackageKit did not stop when asked to.");
            end(stuck);
        });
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
    AppSources::UninstallProgress* m_progress;
    QDBusServiceWatcher m_serviceWatcher;
    QTimer m_cancelTimer;
    QEventLoop m_loop;
    QStringList m_ids;
    std::optional<Answer> m_error;
    Answer m_answer;
    bool m_ended = false;
    bool m_cancelSent = false;
};

namespace {

Answer cancelledBeforeStart() {
    Answer answer;
    answer.exit = exitCancelled;
    return answer;
}

// Creates a transaction, sets its hints, calls the method and waits for the end.
Answer runTransaction(const QString& method, const QVariantList& arguments, const QStringList& hints, uint wantedInfo,
                      std::optional<std::chrono::milliseconds> timeout, AppSources::UninstallProgress* progress,
                      bool announceStart) {
    const std::optional<QDBusConnection> bus = systemBus();
    if (!bus) {
        Answer answer;
        answer.dbusError = QString::fromLatin1(kNoBus);
        answer.detail = QStringLiteral("There is no system bus.");
        return answer;
    }
    if (!availableOn(*bus))
        return unavailableAnswer();
    if (progress != nullptr && progress->cancelRequested.load())
        return cancelledBeforeStart();
    const QDBusMessage created =
        bus->call(QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CreateTransaction")),
                  QDBus::Block, kCallTimeoutMs);
    if (created.type() != QDBusMessage::ReplyMessage)
        return answerForError(created);
    const QString path = created.arguments().value(0).value<QDBusObjectPath>().path();
    if (path.isEmpty()) {
        Answer answer;
        answer.dbusError = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
        answer.detail = QStringLiteral("PackageKit gave no transaction.");
        return answer;
    }

    TransactionWatch watch(*bus, path, wantedInfo, progress);
    if (!watch.listen()) {
        Answer answer;
        answer.dbusError = QStringLiteral("org.freedesktop.DBus.Error.MatchRuleInvalid");
        answer.detail = QStringLiteral("Cannot listen to PackageKit's transaction.");
        return answer;
    }
    QDBusMessage setHints =
        QDBusMessage::createMethodCall(kService, path, kTransactionInterface, QStringLiteral("SetHints"));
    setHints << hints;
    // Hints only shape how PackageKit asks; a refusal of them does not stop the transaction.
    bus->call(setHints, QDBus::Block, kCallTimeoutMs);
    // The last moment to stop without asking PackageKit: the transaction has not been given any work.
    if (progress != nullptr && progress->cancelRequested.load())
        return cancelledBeforeStart();
    QDBusMessage call = QDBusMessage::createMethodCall(kService, path, kTransactionInterface, method);
    call.setArguments(arguments);
    const QDBusMessage reply = bus->call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return answerForError(reply);
    if (announceStart) {
        std::function<void()> hook;
        {
            const std::lock_guard<std::mutex> lock(hookLock);
            hook = removalStartedHook();
        }
        if (hook)
            hook();
    }
    return watch.wait(timeout);
}

} // namespace

bool available() {
    const std::optional<QDBusConnection> bus = systemBus();
    return bus && availableOn(*bus);
}

Answer resolveInstalled(const QString& packageName) {
    Answer answer = runTransaction(
        QStringLiteral("Resolve"), {QVariant::fromValue(kFilterInstalled), QVariant(QStringList{packageName})},
        {QStringLiteral("interactive=false")}, kInfoInstalled, kQueryTimeout, nullptr, false);
    // Resolve matches names; keep only this very name.
    QStringList ids;
    for (const QString& id : answer.packageIds) {
        if (nameOfId(id) == packageName)
            ids.append(id);
    }
    answer.packageIds = ids;
    return answer;
}

Answer remove(const QStringList& packageIds, bool simulate, AppSources::UninstallProgress* progress) {
    // allow_deps: what depends on the package goes too (the plan shows it first); autoremove stays off,
    // so that nothing else the user may want is taken along.
    const QVariantList arguments = {QVariant::fromValue(simulate ? kFlagSimulate : quint64(0)), QVariant(packageIds),
                                    QVariant(true), QVariant(false)};
    // A real removal may ask the administrator; a simulation never needs to.
    const QStringList hints = {simulate ? QStringLiteral("interactive=false") : QStringLiteral("interactive=true")};
    return runTransaction(QStringLiteral("RemovePackages"), arguments, hints, kInfoRemoving,
                          simulate ? std::optional<std::chrono::milliseconds>(kQueryTimeout) : std::nullopt,
                          simulate ? nullptr : progress, !simulate);
}

void setRemovalStartedHook(std::function<void()> hook) {
    const std::lock_guard<std::mutex> lock(hookLock);
    removalStartedHook() = std::move(hook);
}

QString nameOfId(const QString& packageId) {
    return packageId.section(QLatin1Char(';'), 0, 0);
}

} // namespace PackageKit

#include "PackageKit.moc"
