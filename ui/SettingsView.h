#pragma once

#include <QWidget>

class QComboBox;

namespace Preferences {
struct Key;
}

// The settings window's content: four pickers for the thresholds, each choice written at once through the
// settings store, which tells the screens.
// A stored value outside a picker's entries stays in effect and is shown as an extra entry until
// the user picks one of the others.
class SettingsView final : public QWidget {
    Q_OBJECT

public:
    explicit SettingsView(QWidget* parent = nullptr);

    QComboBox* largeFilePicker() const { return m_largeFile; }
    QComboBox* oldDownloadPicker() const { return m_oldDownload; }
    QComboBox* unusedAppPicker() const { return m_unusedApp; }
    QComboBox* journalPicker() const { return m_journal; }

private:
    QComboBox* m_largeFile;
    QComboBox* m_oldDownload;
    QComboBox* m_unusedApp;
    QComboBox* m_journal;
};
