#include "base/PropertyList.h"

#include <QDateTime>
#include <QVariantList>

#include "fs/Reading.h"

#include <plist/plist.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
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
            map.insert(QString::fromUtf8(key), converted);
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

// Checks a binary property list before the parser sees it, so that no file can drive the parser
// into its assertions, past the stack or into exponential work. Every object reachable from the top
// is checked: its offset, its marker, and that its bytes and references lie inside the object area.
// Dictionary keys must be text without U+0000. A container may be reached only once: real files
// never share arrays or dictionaries, and shared ones let a few hundred bytes expand into billions
// of nodes (text, numbers and other leaves may be shared, as writers do). The top object must be a
// dictionary, and containers nest at most kMaxNesting deep.
class BinaryCheck final {
public:
    explicit BinaryCheck(std::string_view text)
        : m_bytes(reinterpret_cast<const unsigned char*>(text.data()))
        , m_size(text.size()) {}

    bool run() {
        if (!readTrailer())
            return false;
        m_state.assign(static_cast<std::size_t>(m_objectCount), Unvisited);
        const std::optional<Object> top = object(m_topObject);
        if (!top || top->type != 0xD || !enter(m_topObject, *top))
            return false;
        while (!m_stack.empty()) {
            Frame& frame = m_stack.back();
            if (frame.next == frame.refs) {
                m_state[frame.index] = Done;
                m_stack.pop_back();
                continue;
            }
            const std::uint64_t child = bigEndian(m_bytes + frame.start + frame.next * m_refSize, m_refSize);
            // In a dictionary, the first half of the references are the keys.
            const bool isKey = frame.isDictionary && frame.next < frame.refs / 2;
            ++frame.next;
            if (child >= m_objectCount)
                return false;
            const std::optional<Object> found = object(child);
            if (!found)
                return false;
            if (isKey && !isCleanKey(*found))
                return false;
            if (isContainer(found->type) && !enter(child, *found))
                return false;
        }
        return true;
    }

private:
    static constexpr std::size_t kHeader = 8;
    static constexpr std::size_t kTrailer = 32;
    enum : unsigned char { Unvisited, InProgress, Done };

    // One object as its marker describes it: its type nibble, its count (bytes, characters or
    // references) and where its payload starts.
    struct Object {
        unsigned type = 0;
        std::uint64_t count = 0;
        std::size_t start = 0;
    };
    struct Frame {
        std::uint64_t index = 0;
        std::size_t start = 0;
        std::uint64_t refs = 0;
        std::uint64_t next = 0;
        bool isDictionary = false;
    };

    static bool isContainer(unsigned type) { return type == 0xA || type == 0xD; }

    bool readTrailer() {
        if (m_size < kHeader + kTrailer)
            return false;
        const unsigned char* trailer = m_bytes + m_size - kTrailer;
        m_offsetSize = trailer[6];
        m_refSize = trailer[7];
        m_objectCount = bigEndian(trailer + 8, 8);
        m_topObject = bigEndian(trailer + 16, 8);
        m_tableOffset = bigEndian(trailer + 24, 8);
        const std::size_t tableLimit = m_size - kTrailer;
        return m_offsetSize >= 1 && m_offsetSize <= 8 && m_refSize >= 1 && m_refSize <= 8 && m_objectCount > 0 &&
               m_objectCount <= m_size && m_topObject < m_objectCount && m_tableOffset >= kHeader &&
               m_tableOffset <= tableLimit && m_objectCount <= (tableLimit - m_tableOffset) / m_offsetSize;
    }

    // Whether `length` bytes from `start` lie inside the object area.
    bool fits(std::size_t start, std::uint64_t length) const {
        return start <= m_tableOffset && length <= m_tableOffset - start;
    }

    std::optional<Object> object(std::uint64_t index) const {
        const std::uint64_t offset = bigEndian(m_bytes + m_tableOffset + index * m_offsetSize, m_offsetSize);
        if (offset < kHeader || offset >= m_tableOffset)
            return std::nullopt;
        const unsigned marker = m_bytes[offset];
        Object found{marker >> 4, marker & 0x0Fu, static_cast<std::size_t>(offset) + 1};
        switch (found.type) {
        case 0x0: // false and true; null and fill are not property-list values
            if (found.count != 0x8 && found.count != 0x9)
                return std::nullopt;
            found.count = 0;
            return found;
        case 0x1: // integer of 1, 2, 4, 8 or 16 bytes
            if (found.count > 4)
                return std::nullopt;
            found.count = std::uint64_t{1} << found.count;
            break;
        case 0x2: // real of 4 or 8 bytes
            if (found.count != 2 && found.count != 3)
                return std::nullopt;
            found.count = std::uint64_t{1} << found.count;
            break;
        case 0x3: // date: an 8-byte real
            if (found.count != 3)
                return std::nullopt;
            found.count = 8;
            break;
        case 0x8: // identifier of 1 to 8 bytes
            if (found.count > 7)
                return std::nullopt;
            found.count += 1;
            break;
        case 0x4: // data
        case 0x5: // ASCII text
        case 0x6: // UTF-16 text
        case 0xA: // array
        case 0xD: // dictionary
            if (!readCount(found))
                return std::nullopt;
            break;
        default: // sets and unassigned markers
            return std::nullopt;
        }
        // The payload in bytes: characters of UTF-16 are two, references refSize, a dictionary has
        // a key and a value reference per entry.
        std::uint64_t unit = 1;
        if (found.type == 0x6)
            unit = 2;
        else if (found.type == 0xA)
            unit = m_refSize;
        else if (found.type == 0xD)
            unit = 2 * m_refSize;
        if (found.count > (m_tableOffset - std::min<std::size_t>(found.start, m_tableOffset)) / unit ||
            !fits(found.start, found.count * unit))
            return std::nullopt;
        return found;
    }

    // A count of 15 in the marker means the real count follows as an integer object of 1 to 8 bytes.
    bool readCount(Object& found) const {
        if (found.count != 0x0F)
            return true;
        if (!fits(found.start, 1))
            return false;
        const unsigned marker = m_bytes[found.start];
        if (found.start >= m_tableOffset || (marker >> 4) != 0x1 || (marker & 0x0F) > 3)
            return false;
        const std::size_t width = std::size_t{1} << (marker & 0x0F);
        if (!fits(found.start + 1, width))
            return false;
        found.count = bigEndian(m_bytes + found.start + 1, width);
        found.start += 1 + width;
        return true;
    }

    // Keys are text, and no character of a key is U+0000.
    bool isCleanKey(const Object& key) const {
        const unsigned char* payload = m_bytes + key.start;
        if (key.type == 0x5)
            return std::memchr(payload, 0, static_cast<std::size_t>(key.count)) == nullptr;
        if (key.type != 0x6)
            return false;
        for (std::uint64_t i = 0; i < key.count; ++i) {
            if (payload[2 * i] == 0 && payload[2 * i + 1] == 0)
                return false;
        }
        return true;
    }

    bool enter(std::uint64_t index, const Object& container) {
        if (m_state[index] != Unvisited || m_stack.size() >= static_cast<std::size_t>(kMaxNesting))
            return false;
        m_state[index] = InProgress;
        const bool isDictionary = container.type == 0xD;
        m_stack.push_back(
            {index, container.start, isDictionary ? container.count * 2 : container.count, 0, isDictionary});
        return true;
    }

    const unsigned char* m_bytes;
    std::size_t m_size;
    std::size_t m_offsetSize = 0;
    std::size_t m_refSize = 0;
    std::uint64_t m_objectCount = 0;
    std::uint64_t m_topObject = 0;
    std::size_t m_tableOffset = 0;
    std::vector<unsigned char> m_state;
    std::vector<Frame> m_stack;
};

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

// Whether the character reference at `at` ("&#233;", "&#xE9;") is well formed and names a
// character other than U+0000. Anything else ("&#0;", "&#x-0;", "&# 0;", a number that wraps round
// to 0 in a parser's arithmetic, no ";") is refused: a lenient number parser could read it as 0.
bool isSafeReference(std::string_view text, std::size_t at) {
    std::size_t i = at + 2;
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex)
        ++i;
    const std::size_t digits = i;
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] != ';'; ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return false;
        value = std::min<std::uint32_t>(value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit), 0x110000);
    }
    return i < text.size() && i > digits && value != 0 && value <= 0x10FFFF;
}

// XML goes to the parser only when it holds no U+0000, neither as a byte nor as a character
// reference (the parser would make a key with it, which it cannot handle), every character
// reference is well formed, and it nests boundedly.
bool xmlIsSafe(std::string_view text) {
    // What follows the document's end (padding of NUL bytes, say) never reaches a key.
    const std::size_t end = text.rfind("</plist>");
    if (text.substr(0, end).find('\0') != std::string_view::npos)
        return false;
    for (std::size_t at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at + 2)) {
        if (!isSafeReference(text, at))
            return false;
    }
    return xmlNestingIsBounded(text);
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
    if (binary ? !BinaryCheck(bytes).run() : !xmlIsSafe(bytes))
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
