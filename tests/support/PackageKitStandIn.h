#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <map>
#include <set>

// A stand-in for packagekitd on a private system bus (PrivateSystemBus): the few calls the package
// source makes (CreateTransaction, SetHints, Resolve, RemovePackages, Cancel) over a table of
// installed packages and what depends on what, which the test sets and changes at any moment. It
// serves on a thread of its own, so that the blocking client can talk to it. Owning PackageKit's name
// takes root, as the bus's policy says; isServing() is false otherwise.
class PackageKitStandIn final : public QThread {
public:
    explicit PackageKitStandIn(const QString& busAddress);
    ~PackageKitStandIn() override;
    PackageKitStandIn(const PackageKitStandIn&) = delete;
    PackageKitStandIn& operator=(const PackageKitStandIn&) = delete;

    bool isServing() const;

    // Installs a package (as far as the stand-in knows) that depends on those named.
    void install(const QString& name, const QStringList& dependsOn = {});
    bool installed(const QString& name) const;
    // The packages of each real (not simulated) removal, in the order they were asked.
    std::vector<QStringList> removals() const;
    // While held, a simulated removal sends nothing until it is let go (the plan waits).
    void holdSimulations(bool held);

    // Answers one method call (on the serving thread).
    bool handle(const class QDBusMessage& message, const class QDBusConnection& connection);

protected:
    void run() override;

private:
    // The package and everything that depends on it, directly or not.
    std::set<QString> withDependents(const QString& name) const;
    void finishHeld();

    QString m_address;
    mutable QMutex m_lock;
    std::map<QString, QStringList> m_installed; // name -> what it depends on
    std::vector<QStringList> m_removals;
    bool m_serving = false;
    bool m_started = false;
    bool m_held = false;
    // Held simulations: the transaction path and the ids to report once let go.
    std::vector<std::pair<QString, QStringList>> m_waiting;
    class QDBusConnection* m_connection = nullptr;
    int m_transactions = 0;
};
