#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// The little of the desktop entry format the AppImage source needs: the keys of the [Desktop Entry]
// group and the program an Exec line starts. Private to AppImages.cpp.
namespace AppImageEntry {

// The unlocalised keys of the [Desktop Entry] group, their values unescaped (\s \n \t \r \\).
// Other groups, comments and malformed lines are skipped; the first of two equal keys wins.
QHash<QString, QString> read(const QByteArray& bytes);

// The program an Exec value runs: its first word, quotes and escapes undone, after an `env` and the
// variables it sets. Empty when the value is empty or a quote is left open.
QString program(const QString& exec);

} // namespace AppImageEntry
