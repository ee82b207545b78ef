/*
 * Builds a notice row asking for disk access: a symbol, a heading with a wrapped explanation, and
 * two buttons. One button runs openSettings(), which ends in FileViewer::reveal(); the other calls
 * the function handed to the constructor, and the notice itself keeps no record of the access
 * state.
 */
#include "FullDiskAccessNotice.h"

#include "FileViewer.h"
#include "Look.h"
#include "Symbols.h"
#include "base/PlatformWords.h"
#include "fs/Entries.h"
#include "trash/Trash.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

FullDiskAccessNotice::FullDiskAccessNotice(std::function<void()> checkAgain, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(10);
    // The symbol is sized from the font's line height, so it grows with the text.
    const int extent = QFontMetrics(font()).height();
    auto* image = new Symbols::Label(QStringLiteral("lock.shield"), extent, &Look::secondary, this);
    row->addWidget(image, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(Look::label(PlatformWords::say(tr("Allow Full Disk Access to include the Trash")),
                                  Look::TextStyle::body, QFont::Medium, this));
    QLabel* explanation =
        Look::label(PlatformWords::say(tr("Open Privacy & Security, turn on Brindlewick under Full Disk "
                                          "Access, then check again. Everything else works "
                                          "without it.")),
                    Look::TextStyle::callout, QFont::Normal, this);
    explanation->setWordWrap(true);
    Look::makeSecondary(explanation);
    column->addWidget(explanation);
    // Stretch 1 gives the text column all the spare width; the symbol and buttons keep theirs.
    row->addLayout(column, 1);

    auto* open = new QPushButton(PlatformWords::say(tr("Open Privacy Settings")), this);
    connect(open, &QPushButton::clicked, this, &FullDiskAccessNotice::openSettings);
    row->addWidget(open, 0, Qt::AlignTop);
    auto* again = new QPushButton(tr("Check Again"), this);
    // The button's connection owns the callback from here on. It is called without a check, so the
    // constructor must be given a non-empty function.
    connect(again, &QPushButton::clicked, this, [checkAgain = std::move(checkAgain)] { checkAgain(); });
    row->addWidget(again, 0, Qt::AlignTop);
}

QString FullDiskAccessNotice::settingsUrl() {
    return QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles");
}

void FullDiskAccessNotice::openSettings() {
    if (!QUrl(settingsUrl()).isValid())
        return;
    Path folder = FileSystem::homeTrashFiles();
    // Climbs to the nearest folder that exists: if /a/b/c and /a/b are missing, the result is /a.
    // The root is its own parent, so the last test ends the loop there.
    while (!FileSystem::exists(folder) && folder.has_parent_path() && folder.parent_path() != folder)
        folder = folder.parent_path();
    FileViewer::reveal({folder});
}
