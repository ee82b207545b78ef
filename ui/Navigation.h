#pragma once

#include "base/Models.h"

#include <QObject>

#include <optional>

// What the detail area shows: the overview, the disk map, the apps screen or one cleanup category.
class Pane final {
public:
    enum Kind : std::uint8_t { overview, apps, category, diskUsage };

    static Pane makeOverview() { return Pane(overview, CleanCategory::caches); }
    static Pane makeApps() { return Pane(apps, CleanCategory::caches); }
    static Pane makeDiskUsage() { return Pane(diskUsage, CleanCategory::caches); }
    static Pane makeCategory(CleanCategory category) { return Pane(Pane::category, category); }

    Kind kind() const { return m_kind; }
    // Meaningful only for kind() == category.
    CleanCategory cleanCategory() const { return m_category; }

    friend bool operator==(const Pane& a, const Pane& b) {
        return a.m_kind == b.m_kind && (a.m_kind != category || a.m_category == b.m_category);
    }

private:
    Pane(Kind kind, CleanCategory category)
        : m_kind(kind)
        , m_category(category) {}

    Kind m_kind;
    CleanCategory m_category;
};

// The window's navigation state, and a screen's confirmation flag. Main thread only; every write
// is announced, even one that changes nothing.
class Navigation final : public QObject {
    Q_OBJECT

public:
    explicit Navigation(QObject* parent = nullptr)
        : QObject(parent) {}

    // The selected sidebar destination; none when no row is selected.
    const std::optional<Pane>& pane() const { return m_pane; }
    void setPane(const std::optional<Pane>& pane) {
        m_pane = pane;
        Q_EMIT paneChanged();
    }

    // True while a drag carrying a file location hovers over the window.
    bool dropTargeted() const { return m_dropTargeted; }
    void setDropTargeted(bool targeted) {
        m_dropTargeted = targeted;
        Q_EMIT dropTargetedChanged();
    }

    // True while a confirmation dialog is to be shown.
    bool confirming() const { return m_confirming; }
    void setConfirming(bool confirming) {
        m_confirming = confirming;
        Q_EMIT confirmingChanged();
    }

Q_SIGNALS:
    void paneChanged();
    void dropTargetedChanged();
    void confirmingChanged();

private:
    std::optional<Pane> m_pane = Pane::makeOverview();
    bool m_dropTargeted = false;
    bool m_confirming = false;
};
