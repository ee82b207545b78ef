/*
 * Builds a form of four pickers, each tied to one preference by bind(). The shared settings store
 * is read once per picker, during construction; after that, values flow only from picker to store.
 */
#include "SettingsView.h"

#include "Look.h"
#include "SettingsStore.h"
#include "base/Preferences.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>

#include <algorithm>

namespace {

// Fills a picker with its entries, shows the value in force and writes each pick at once.
template<std::size_t N>
void bind(QComboBox* picker, const Preferences::Key& key, const std::array<int, N>& choices, QString (*describe)(int),
          QString (*describeOther)(int)) {
    // Each entry carries its number as item data, so finding and storing a value never depends on
    // the translated label.
    for (const int value : choices)
        picker->addItem(describe(value), value);
    const int inForce = SettingsStore::shared().value(key);
    int current = picker->findData(inForce);
    // The extra entry always lands at index N: with four choices, 0 to 3 are listed and 4 is the
    // extra one.
    if (current < 0) {
        picker->addItem(describeOther(inForce), inForce);
        current = picker->count() - 1;
    }
    picker->setCurrentIndex(current);
    const int entries = static_cast<int>(N);
    // activated fires only for the user's picks, so setCurrentIndex() above writes nothing back.
    // The key is captured by reference and has to outlive the picker.
    QObject::connect(picker, &QComboBox::activated, picker, [picker, &key, entries](int index) {
        // Through the store, so that every screen showing a threshold follows at once.
        SettingsStore::shared().setInteger(key, picker->itemData(index).toInt());
        // Once a listed entry is picked, the value from elsewhere is no longer on offer.
        if (index < entries && picker->count() > entries)
            picker->removeItem(entries);
    });
}

// Free functions have no tr(), so the class's translation context is named by hand.
QString otherMegabytes(int megabytes) {
    return QCoreApplication::translate("SettingsView", "%1 MB").arg(megabytes);
}

// The singular has its own text because %n without a loaded translation only inserts the number,
// giving "1 days".
QString otherDays(int days) {
    return days == 1 ? QCoreApplication::translate("SettingsView", "1 day")
                     : QCoreApplication::translate("SettingsView", "%n days", nullptr, days);
}

} // namespace

SettingsView::SettingsView(QWidget* parent)
    : QWidget(parent)
    , m_largeFile(new QComboBox(this))
    , m_oldDownload(new QComboBox(this))
    , m_unusedApp(new QComboBox(this))
    , m_journal(new QComboBox(this)) {
    auto* form = new QFormLayout(this);
    form->setContentsMargins(20, 20, 20, 20);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bind(m_largeFile, Preferences::largeFileMB, Preferences::largeFileChoices, &Preferences::describeMegabytes,
         &otherMegabytes);
    // The two age pickers offer the same choices but write to separate keys.
    bind(m_oldDownload, Preferences::oldDownloadDays, Preferences::ageChoices, &Preferences::describeDays, &otherDays);
    bind(m_unusedApp, Preferences::unusedAppDays, Preferences::ageChoices, &Preferences::describeDays, &otherDays);
    bind(m_journal, Preferences::journalKeepDays, Preferences::journalKeepChoices, &Preferences::describeKeep,
         &otherDays);
    form->addRow(tr("Large files are bigger than"), m_largeFile);
    form->addRow(tr("Downloads count as old after"), m_oldDownload);
    form->addRow(tr("Apps count as unused after"), m_unusedApp);
    form->addRow(tr("System journal keeps the last"), m_journal);
    QLabel* note = Look::label(tr("Changes apply the next time you scan."), Look::TextStyle::callout);
    note->setWordWrap(true);
    Look::makeSecondary(note);
    form->addRow(note);
    // With the width fixed, the wrapping note has a definite width to break its lines at.
    setFixedWidth(420);
}
