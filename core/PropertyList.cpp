#include "PropertyList.h"

#include <QDateTime>
#include <QVariantList>

#include "FileSystem.h"

#include <plist/plist.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace PropertyList {
namespace {

// Nested containers deeper than this are dropped while converting; the keys that callers read
// live at the top level, and the conversion must not recurse without bound either.
constexpr int kMaxConvertDepth = 64;

// Real dictionaries nest a handful of levels. The parser recurses once per level, and a 1 MiB
// binary file can nest ~150,000 levels, enough to overflow an 8 MiB stack; deeper input is refused
// before it reaches the parser.
constexpr int kMaxNesting = 512;

// Seconds between the Unix epoch and the property-list epoch (2001-01-01 UTC).
constexpr qint64 kPlistEpochOffset = 978307200;

struct PlistDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

QVariant toVariant(plist_t node, int depth);

QVariantMap toMap(plist_t dict, int depth) {
    QVariantMap map;
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(dict, &iter);
    if (iter == nullptr)
        return map;
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(dict, iter, &key, &value);
        if (key == nullptr)
            break;
        QVariant converted = toVariant(value, depth + 1);
        if (converted.isValid())
            map.insert(QString::fromUtf8(key), std::move(converted));
        std::free(key);
    }
    std::free(iter);
    return map;
}

QVariant toVariant(plist_t node, int depth) {
    if (node == nullptr || depth > kMaxConvertDepth)
        return {};
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return QVariant(value != 0);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        if (value > static_cast<uint64_t>(std::numeric_limits<qint64>::max()))
            return QVariant(static_cast<quint64>(value));
        return QVariant(static_cast<qint64>(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return QVariant(value);
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        if (text == nullptr)
            return QVariant(QString());
        return QVariant(QString::fromUtf8(text, static_cast<qsizetype>(length)));
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        return QVariant(QByteArray(bytes, static_cast<qsizetype>(length)));
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t micros = 0;
        plist_get_date_val(node, &seconds, &micros);
        const qint64 msecs = (kPlistEpochOffset + seconds) * 1000 + micros / 1000;
        return QVariant(QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC));
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t count = plist_array_get_size(node);
        list.reserve(static_cast<qsizetype>(count));
        for (uint32_t i = 0; i < count; ++i) {
            QVariant item = toVariant(plist_array_get_item(node, i), depth + 1);
            if (item.isValid())
                list.append(std::move(item));
        }
        return QVariant(list);
    }
    case PLIST_DICT:
        return QVariant(toMap(node, depth));
    default:
        return {};
    }
}

std::uint64_t bigEndian(const unsigned char* bytes, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// Whether a binary property list is well-formed enough to be walked and nests at most kMaxNesting
// containers deep. Walks the object graph with an explicit stack and remembers finished objects,
// so shared objects are visited once and a reference cycle is refused.
bool binaryNestingIsBounded(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    constexpr std::size_t kHeader = 8;
    constexpr std::size_t kTrailer = 32;
    if (size < kHeader + kTrailer)
        return false;
    const unsigned char* trailer = bytes + size - kTrailer;
    const std::size_t offsetSize = trailer[6];
    const std::size_t refSize = trailer[7];
    const std::uint64_t objectCount = bigEndian(trailer + 8, 8);
    const std::uint64_t topObject = bigEndian(trailer + 16, 8);
    const std::uint64_t tableOffset = bigEndian(trailer + 24, 8);
    const std::size_t tableLimit = size - kTrailer;
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 || objectCount == 0 || objectCount > size ||
        topObject >= objectCount || tableOffset < kHeader || tableOffset > tableLimit ||
        objectCount > (tableLimit - tableOffset) / offsetSize)
        return false;

    // The references of a container object, or an empty range for any other object.
    struct Refs {
        std::size_t start = 0;
        std::uint64_t count = 0;
        bool valid = true;
    };
    const auto refsOf = [&](std::uint64_t object) -> Refs {
        const std::uint64_t offset = bigEndian(bytes + tableOffset + object * offsetSize, offsetSize);
        if (offset < kHeader || offset >= tableOffset)
            return {0, 0, false};
        const unsigned type = bytes[offset] >> 4;
        if (type != 0xA && type != 0xC && type != 0xD)
            return {};
        std::uint64_t count = bytes[offset] & 0x0F;
        std::size_t start = offset + 1;
        if (count == 0x0F) {
            // The count follows as an integer object: marker 0x1n, then 2^n big-endian bytes.
            if (start >= tableOffset || (bytes[start] >> 4) != 0x1 || (bytes[start] & 0x0F) > 3)
                return {0, 0, false};
            const std::size_t width = std::size_t{1} << (bytes[start] & 0x0F);
            if (start + 1 + width > tableOffset)
                return {0, 0, false};
            count = bigEndian(bytes + start + 1, width);
            start += 1 + width;
        }
        if (type == 0xD)
            count *= 2; // keys, then values
        if (count > (tableOffset - start) / refSize)
            return {0, 0, false};
        return {start, count, true};
    };

    enum : unsigned char { Unvisited, InProgress, Done };
    std::vector<unsigned char> state(static_cast<std::size_t>(objectCount), Unvisited);
    struct Frame {
        std::uint64_t object;
        Refs refs;
        std::uint64_t next = 0;
    };
    std::vector<Frame> stack;
    const auto push = [&](std::uint64_t object) {
        if (object >= objectCount || state[object] == InProgress || stack.size() >= kMaxNesting)
            return false;
        if (state[object] == Done)
            return true;
        const Refs refs = refsOf(object);
        if (!refs.valid)
            return false;
        state[object] = InProgress;
        stack.push_back({object, refs});
        return true;
    };
    if (!push(topObject))
        return false;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.refs.count) {
            state[frame.object] = Done;
            stack.pop_back();
            continue;
        }
        const std::uint64_t child = bigEndian(bytes + frame.refs.start + frame.next * refSize, refSize);
        ++frame.next;
        if (!push(child))
            return false;
    }
    return true;
}

// Whether an XML property list nests at most kMaxNesting containers deep. Counts opening and
// closing container tags; anything that confuses the count errs towards refusing.
bool xmlNestingIsBounded(std::string_view text) {
    int depth = 0;
    for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        const std::string_view rest = text.substr(at + 1);
        if (rest.starts_with('/')) {
            if (rest.starts_with("/array") || rest.starts_with("/dict"))
                --depth;
            continue;
        }
        if (!rest.starts_with("array") && !rest.starts_with("dict"))
            continue;
        const std::size_t close = rest.find('>');
        if (close == std::string_view::npos)
            return false;
        if (close > 0 && rest[close - 1] == '/')
            continue; // an empty container
        if (++depth > kMaxNesting)
            return false;
    }
    return true;
}

} // namespace

std::optional<QVariantMap> parseDictionary(std::string_view bytes) {
    // A UTF-8 byte order mark is legal before an XML declaration, but the parser does not expect it.
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
        static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF)
        bytes.remove_prefix(3);
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(maxFileBytes))
        return std::nullopt;
    const bool binary = bytes.starts_with("bplist00");
    if (binary ? !binaryNestingIsBounded(bytes) : !xmlNestingIsBounded(bytes))
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    const PlistPtr owner(root);
    if (root == nullptr || plist_get_node_type(root) != PLIST_DICT)
        return std::nullopt;
    return toMap(root, 0);
}

std::optional<QVariantMap> readDictionary(const Path& path) {
    const std::optional<std::string> bytes = FileSystem::readFile(path, maxFileBytes);
    if (!bytes)
        return std::nullopt;
    return parseDictionary(*bytes);
}

std::optional<QString> text(const QVariantMap& dictionary, const QString& key) {
    const auto it = dictionary.constFind(key);
    if (it == dictionary.constEnd() || it->typeId() != QMetaType::QString)
        return std::nullopt;
    return it->toString();
}

} // namespace PropertyList
