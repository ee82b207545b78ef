#pragma once

#include <QWidget>

#include <functional>

// The strip on the overview while the Trash cannot be listed: what to allow, a button that shows
// where, and "Check Again".
class FullDiskAccessNotice final : public QWidget {
    Q_OBJECT

public:
    explicit FullDiskAccessNotice(std::function<void()> checkAgain, QWidget* parent = nullptr);

    // The address of the setting that grants access on the first platform.
    static QString settingsUrl();
    // Nothing on this desktop opens that address; what stands in is the file manager showing the
    // Trash folder (or its nearest existing parent), where its permissions can be put right.
    static void openSettings();
};
