// Feeds arbitrary bytes to both desktop-entry readers (the one for installed launchers and the one
// for what an AppImage carries) and to the Exec= splitters: they must answer, never crash or hang.
#include "apps/linux/AppImageEntry.h"
#include "apps/linux/DesktopEntries.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const std::optional<DesktopEntries::Entry> entry = DesktopEntries::parse(text)) {
        (void)entry->isShownApplication();
        (void)DesktopEntries::execArguments(entry->exec);
    }
    // The bytes as an Exec= value on their own.
    (void)DesktopEntries::execArguments(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));

    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QHash<QString, QString> keys = AppImageEntry::read(bytes);
    (void)AppImageEntry::program(keys.value(QStringLiteral("Exec")));
    (void)AppImageEntry::program(QString::fromUtf8(bytes));
    return 0;
}
