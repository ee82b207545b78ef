#pragma once

#include "base/Types.h"

#include <QVariantMap>

#include <cstdint>
#include <optional>
#include <string_view>

// Reads property lists (XML or binary) as dictionaries with text keys.
//
// Parsing recurses on nesting depth, so a hostile file could exhaust the stack. Files over
// `maxFileBytes` are refused unread, which bounds the depth; callers run on threads with at least
// the default 8 MiB stack (the main thread, or QThread/QThreadPool threads with their default size).
namespace PropertyList {

inline constexpr std::int64_t maxFileBytes = 1024 * 1024;

// The top-level dictionary of the file; absent when the file is missing, not a regular file, larger
// than maxFileBytes, unreadable, not a property list, or its top level is not a dictionary.
// Values: text -> QString, integer -> qint64 (or quint64 above its range), real -> double,
// boolean -> bool, date -> QDateTime (UTC), data -> QByteArray, array -> QVariantList,
// dictionary -> QVariantMap.
std::optional<QVariantMap> readDictionary(const Path& path);

// The same for bytes already in memory (a UTF-8 byte order mark before XML is accepted).
std::optional<QVariantMap> parseDictionary(std::string_view bytes);

// The value under `key` when it is text, else none.
std::optional<QString> text(const QVariantMap& dictionary, const QString& key);

} // namespace PropertyList
