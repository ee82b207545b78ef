/*
 * Writes a scanned tree as an ncdu JSON export and reads such an export back into a tree. Writing
 * walks the tree with its own stack of levels and sends the text through a buffer to the stream.
 * Reading goes byte by byte: each entry's object is parsed whole into an Info, checked, then added
 * below the innermost open folder, and finish() sums and sorts once the document has ended. Any
 * broken rule throws a Failure, which readNcdu turns into a null result and a message.
 */
#include "disk/NcduFormat.h"

#include "disk/DiskTree.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <istream>
#include <limits>
#include <ostream>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace DiskUsage {

// ---- Writing ----

namespace {

// Collects the output and hands it to the stream in large pieces.
class Writer final {
public:
    explicit Writer(std::ostream& out)
        : m_out(out) {
        // The room above the flush mark lets an ordinary piece cross it without the buffer being
        // reallocated.
        m_buffer.reserve(kFlushAt + 4096);
    }
    void text(std::string_view piece) {
        m_buffer.append(piece);
        if (m_buffer.size() >= kFlushAt)
            flush();
    }
    void number(std::uint64_t value) {
        // The largest 64-bit value has 20 digits, so 24 are enough; they are filled from the end
        // backwards, since the lowest digit comes out first.
        char digits[24];
        char* end = digits + sizeof(digits);
        char* at = end;
        // The test comes after the first digit so that 0 is written as "0" and not as nothing.
        do {
            *--at = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        text(std::string_view(at, static_cast<std::size_t>(end - at)));
    }
    // A JSON string of the name's bytes as ncdu writes them: quotes, backslashes and control
    // characters escaped, every other byte (valid UTF-8 or not) as it is.
    void string(std::string_view bytes) {
        static constexpr char kHex[] = "0123456789abcdef";
        m_buffer += '"';
        for (const char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            switch (c) {
            case '"':
                m_buffer += "\\\"";
                break;
            case '\\':
                m_buffer += "\\\\";
                break;
            case '\b':
                m_buffer += "\\b";
                break;
            case '\f':
                m_buffer += "\\f";
                break;
            case '\n':
                m_buffer += "\\n";
                break;
            case '\r':
                m_buffer += "\\r";
                break;
            case '\t':
                m_buffer += "\\t";
                break;
            default:
                if (byte < 0x20 || byte == 0x7f) {
                    m_buffer += "\\u00";
                    m_buffer += kHex[byte >> 4];
                    m_buffer += kHex[byte & 15];
                } else {
                    m_buffer += c;
                }
            }
        }
        m_buffer += '"';
        if (m_buffer.size() >= kFlushAt)
            flush();
    }
    // A stream that has failed stays failed, so the result of the last flush also tells of a
    // failure in an earlier one, and text() and string() need not check theirs.
    bool flush() {
        m_out.write(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
        m_buffer.clear();
        return static_cast<bool>(m_out);
    }

private:
    static constexpr std::size_t kFlushAt = 256 * 1024;
    std::ostream& m_out;
    std::string m_buffer;
};

// Writes only the entry's object. The "[" that makes it a folder, and the matching "]", come from
// writeNcdu.
void writeInfo(Writer& writer, const Tree& tree, Node node) {
    writer.text("{\"name\":");
    writer.string(tree.name(node));
    const NodeKind kind = tree.kind(node);
    if (tree.excluded(node)) {
        // As ncdu -x marks what lies on another file system: no sizes, it was never counted.
        writer.text(",\"excluded\":\"othfs\"}");
        return;
    }
    writer.text(",\"asize\":");
    // The entry's own bytes, not a folder's sum: whoever reads the export adds up the entries
    // itself, and a sum here would count everything below twice.
    writer.number(static_cast<std::uint64_t>(tree.ownApparentBytes(node)));
    writer.text(",\"dsize\":");
    writer.number(static_cast<std::uint64_t>(tree.ownDiskBytes(node)));
    // Written once, because the tree holds a single file system and so one device for all its
    // entries.
    if (node == tree.root()) {
        writer.text(",\"dev\":");
        writer.number(tree.device(node));
    }
    // Each name of a hard-linked inode carries the inode number, which is how a reader recognises
    // the later names and counts the sizes once.
    if (kind != NodeKind::folder && tree.linkCount(node) > 1) {
        writer.text(",\"ino\":");
        writer.number(tree.inode(node));
        writer.text(",\"hlnkc\":true,\"nlink\":");
        writer.number(tree.linkCount(node));
    }
    // Symbolic links and special files share this one flag, so on reading back both become
    // NodeKind::other.
    if (kind == NodeKind::link || kind == NodeKind::other)
        writer.text(",\"notreg\":true");
    if (tree.unreadable(node))
        writer.text(",\"read_error\":true");
    // A folder's modified() is the latest change anywhere below it, not its own time, so it is
    // left out. A time of 0 is left out as well, and the reader's default gives 0 again.
    const std::int64_t modified = kind == NodeKind::folder ? 0 : tree.modified(node);
    if (modified > 0) {
        writer.text(",\"mtime\":");
        writer.number(static_cast<std::uint64_t>(modified));
    }
    writer.text("}");
}

} // namespace

// Returns whether the stream took everything. A root holding a file a and a folder b with c inside
// comes out, after the header, as [{root},{a},[{b},{c}]] and then the "]" that closes the
// document.
bool writeNcdu(const Tree& tree, std::ostream& out) {
    Writer writer(out);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    writer.text("[1,2,{\"progname\":\"brindlewick\",\"progver\":\"1\",\"timestamp\":");
    writer.number(static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count()));
    writer.text("},\n");
    if (tree.root() == kNoNode) {
        writer.text("[{\"name\":\"\"}]]\n");
        return writer.flush();
    }
    // Depth first without recursion: each level keeps the children still to write.
    struct Level {
        std::vector<Node> children;
        std::size_t next = 0;
    };
    std::vector<Level> levels;
    // Starts a folder and puts its children on the stack; its "]" is written when that level runs
    // out.
    const auto open = [&](Node folder) {
        writer.text("[");
        writeInfo(writer, tree, folder);
        levels.push_back(Level{tree.children(folder), 0});
    };
    open(tree.root());
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next >= level.children.size()) {
            levels.pop_back();
            writer.text("]");
            continue;
        }
        // The child is copied and the position advanced before open() runs: its push_back may
        // reallocate levels and leave the reference `level` dangling.
        const Node child = level.children[level.next++];
        // Skipped before the comma is written, so no empty element is left behind. What lies below
        // a removed folder is never reached, as its children are never listed.
        if (tree.removed(child))
            continue;
        writer.text(",\n");
        if (tree.kind(child) == NodeKind::folder)
            open(child);
        else
            writeInfo(writer, tree, child);
    }
    // The root's own "]" was written when its level was popped; this one ends the outer array.
    writer.text("]\n");
    return writer.flush();
}

// ---- Reading ----

namespace {

// No real tree nests deeper than this; the reader holds one entry per level, never recursing.
constexpr std::size_t kMaxDepth = 65536;
// Metadata and keys this reader does not know are skipped, nested up to this deep.
constexpr std::size_t kMaxSkipDepth = 256;
// The sizes of all entries together stay within this, so that no sum overflows.
constexpr std::int64_t kMaxTotal = std::int64_t{1} << 62;

// Thrown by Reader::fail and caught in readNcdu, so the parsing methods need no error returns.
struct Failure {
    std::string what;
};

// A pull parser with one byte of lookahead. It serves for one document only, since read() gives
// its tree away at the end.
class Reader final {
public:
    explicit Reader(std::istream& in)
        : m_in(in) {}

    std::shared_ptr<Tree> read();

private:
    // One entry's fields, gathered before the tree is touched because the keys may come in any
    // order. The defaults stand for keys that are absent.
    struct Info {
        std::string name;
        std::int64_t asize = 0;
        std::int64_t dsize = 0;
        std::uint64_t dev = 0;
        std::uint64_t ino = 0;
        bool hasIno = false;
        std::uint64_t nlink = 1;
        bool hlnkc = false;
        bool readError = false;
        bool notreg = false;
        bool excluded = false;
        std::int64_t mtime = 0;
    };

    // The offset counts the bytes taken by get(), so it points just past the last byte consumed.
    // Being noreturn lets callers such as boolean() end on it without a return value.
    [[noreturn]] void fail(const std::string& what) const {
        throw Failure{what + " (at byte " + std::to_string(m_offset) + ")"};
    }
    // Shows the next byte without taking it, or -1 at the end of input. The cast to unsigned char
    // keeps a 0xFF byte in a name from looking like that -1.
    int peek() {
        if (m_at == m_end && !fill())
            return -1;
        return static_cast<unsigned char>(*m_at);
    }
    int get() {
        const int c = peek();
        if (c >= 0) {
            ++m_at;
            ++m_offset;
        }
        return c;
    }
    bool fill() {
        m_in.read(m_buffer, sizeof(m_buffer));
        // A short last read sets the stream's fail state but still delivers bytes, so the count
        // decides and not the state. At the end it is 0, both pointers meet, and each later peek()
        // gives -1 again.
        const std::streamsize count = m_in.gcount();
        m_at = m_buffer;
        m_end = m_buffer + std::max<std::streamsize>(0, count);
        return count > 0;
    }
    void skipSpace() {
        for (int c = peek(); c == ' ' || c == '\t' || c == '\n' || c == '\r'; c = peek())
            get();
    }
    void expect(char wanted) {
        skipSpace();
        if (get() != wanted)
            fail(std::string("expected '") + wanted + "'");
    }
    void literal(const char* word) {
        for (const char* at = word; *at != '\0'; ++at)
            if (get() != *at)
                fail("not a JSON value");
    }
    // Takes null as false. skipValue() uses it too, to step over any of the three words.
    bool boolean() {
        skipSpace();
        const int c = peek();
        if (c == 't') {
            literal("true");
            return true;
        }
        if (c == 'f') {
            literal("false");
            return false;
        }
        if (c == 'n') {
            literal("null");
            return false;
        }
        fail("expected true or false");
    }
    // A JSON number as a count: the fraction dropped, negatives as 0, anything larger than `limit` as
    // `limit`.
    std::uint64_t count(std::uint64_t limit);
    std::string string(std::size_t maxBytes);
    void appendUtf8(std::string& text, std::uint32_t code) const;
    void skipValue();
    Info info();
    Node addEntry(Node parent, Info&& entry, bool folder);

    std::istream& m_in;
    char m_buffer[65536];
    const char* m_at = m_buffer;
    const char* m_end = m_buffer;
    std::uint64_t m_offset = 0;
    std::shared_ptr<Tree> m_tree = std::make_shared<Tree>();
    std::unordered_set<std::uint64_t> m_links; // inodes of hard links met
    std::int64_t m_diskTotal = 0;
    std::int64_t m_apparentTotal = 0;
};

// Scales by the exponent after the digits: 5e3 gives 5000 and 1200e-2 gives 12. `limit` must be at
// least 9, or the subtraction of a digit from it would wrap; the smallest one passed here is the
// 32-bit maximum.
std::uint64_t Reader::count(std::uint64_t limit) {
    skipSpace();
    bool negative = false;
    if (peek() == '-') {
        get();
        negative = true;
    }
    int c = peek();
    if (c < '0' || c > '9')
        fail("expected a number");
    std::uint64_t value = 0;
    while (c >= '0' && c <= '9') {
        get();
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so nothing overflows. With the limit 4294967295 and 429496729
        // read so far, a digit 5 still fits exactly, while a 6 gives the limit.
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
        c = peek();
    }
    std::int64_t exponent = 0;
    if (c == '.') {
        get();
        for (c = peek(); c >= '0' && c <= '9'; c = peek())
            get();
    }
    if (c == 'e' || c == 'E') {
        get();
        bool negativeExponent = false;
        if (peek() == '+' || peek() == '-')
            negativeExponent = get() == '-';
        c = peek();
        if (c < '0' || c > '9')
            fail("expected a number");
        for (; c >= '0' && c <= '9'; c = peek()) {
            get();
            // The cap keeps a long exponent from overflowing and costs nothing: 20 steps of ten
            // already take any 64-bit value to the limit or to zero.
            exponent = std::min<std::int64_t>(exponent * 10 + (c - '0'), 1000);
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    // Stopping at zero or at the limit keeps the loop short, as for 0e1000.
    for (; exponent > 0 && value != 0 && value < limit; --exponent)
        value = value > limit / 10 ? limit : value * 10;
    for (; exponent < 0 && value != 0; ++exponent)
        value /= 10;
    return negative ? 0 : std::min(value, limit);
}

// Expects a code up to 0x10FFFF that is no surrogate, which string() sees to. 0xE9 takes the
// two-byte form: 0xC0 | 3 and 0x80 | 0x29, that is C3 A9.
void Reader::appendUtf8(std::string& text, std::uint32_t code) const {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string Reader::string(std::size_t maxBytes) {
    skipSpace();
    if (get() != '"')
        fail("expected a string");
    std::string text;
    // Reads exactly four hex digits, in either case. The end of input gives -1, which fits no
    // range and so fails as well.
    const auto hex4 = [this] {
        std::uint32_t code = 0;
        for (int i = 0; i < 4; ++i) {
            const int c = get();
            code <<= 4;
            if (c >= '0' && c <= '9')
                code |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                code |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                code |= static_cast<std::uint32_t>(c - 'A' + 10);
            else
                fail("bad \\u escape");
        }
        return code;
    };
    for (;;) {
        const int c = get();
        if (c < 0)
            fail("unfinished string");
        if (c == '"')
            break;
        if (text.size() >= maxBytes)
            fail("a string is too long");
        if (c != '\\') {
            // Names are bytes: whatever is not UTF-8 is kept as it is, as ncdu writes it.
            text += static_cast<char>(c);
            continue;
        }
        const int escape = get();
        switch (escape) {
        case '"':
        case '\\':
        case '/':
            text += static_cast<char>(escape);
            break;
        case 'b':
            text += '\b';
            break;
        case 'f':
            text += '\f';
            break;
        case 'n':
            text += '\n';
            break;
        case 'r':
            text += '\r';
            break;
        case 't':
            text += '\t';
            break;
        case 'u': {
            std::uint32_t code = hex4();
            // Codes above 0xFFFF come as two escapes, a high half and a low half, and the second
            // must follow at once.
            if (code >= 0xD800 && code < 0xDC00) {
                if (get() != '\\' || get() != 'u')
                    fail("a lone surrogate");
                const std::uint32_t low = hex4();
                if (low < 0xDC00 || low >= 0xE000)
                    fail("a lone surrogate");
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            } else if (code >= 0xDC00 && code < 0xE000) {
                fail("a lone surrogate");
            }
            appendUtf8(text, code);
            break;
        }
        default:
            fail("bad escape in a string");
        }
    }
    return text;
}

// Steps over one value of any kind but checks its syntax on the way. The stack of open containers
// replaces recursion, so nesting in the input cannot use up the call stack.
void Reader::skipValue() {
    std::vector<char> open; // the containers we are in: '{' or '['
    // Each turn starts where a value must stand; inside an object its key and colon have already
    // been read.
    for (;;) {
        skipSpace();
        const int c = peek();
        if (c == '{' || c == '[') {
            get();
            if (open.size() >= kMaxSkipDepth)
                fail("nested too deep");
            open.push_back(static_cast<char>(c));
            skipSpace();
            // An empty container is a finished value already, so it is popped here and goes on to
            // the part after a value.
            if (peek() == (c == '{' ? '}' : ']')) {
                get();
                open.pop_back();
            } else {
                // The first key is taken here, the later ones after each comma below.
                if (c == '{') {
                    string(1 << 16);
                    expect(':');
                }
                continue;
            }
        } else if (c == '"') {
            string(std::size_t{1} << 20);
        } else if (c == 't' || c == 'f' || c == 'n') {
            boolean();
        } else {
            // Whatever is left must be a number; anything else, such as the "]" after a trailing
            // comma, fails in count().
            count(std::numeric_limits<std::uint64_t>::max());
        }
        // After a value: the next one in its container, or the containers' ends.
        for (;;) {
            // One value may end several containers. In {"a":[1]} the 1 is followed by "]" and "}",
            // each popping one level, and the empty stack then ends the skip.
            if (open.empty())
                return;
            skipSpace();
            const int next = get();
            if (next == ',') {
                if (open.back() == '{') {
                    string(1 << 16);
                    expect(':');
                }
                break;
            }
            // The closing bracket must match the innermost opening one, so [1} is refused.
            if (next != (open.back() == '{' ? '}' : ']'))
                fail("expected ',' or the end of a container");
            open.pop_back();
        }
    }
}

// Parses one entry's object, from "{" to "}". Where a key is repeated the later value replaces the
// earlier one, and unknown keys are stepped over with their values.
Reader::Info Reader::info() {
    expect('{');
    Info entry;
    bool named = false;
    skipSpace();
    if (peek() == '}') {
        get();
        fail("an entry without a name");
    }
    // Below the signed 64-bit maximum, so the casts of the sizes cannot turn them negative.
    constexpr std::uint64_t kMaxSize = std::uint64_t{1} << 62;
    for (;;) {
        const std::string key = string(64);
        expect(':');
        if (key == "name") {
            entry.name = string(Column<char>::kChunk - 1);
            named = true;
        } else if (key == "asize") {
            entry.asize = static_cast<std::int64_t>(count(kMaxSize));
        } else if (key == "dsize") {
            entry.dsize = static_cast<std::int64_t>(count(kMaxSize));
        } else if (key == "dev") {
            entry.dev = count(std::numeric_limits<std::uint64_t>::max());
        } else if (key == "ino") {
            entry.ino = count(std::numeric_limits<std::uint64_t>::max());
            entry.hasIno = true;
        } else if (key == "nlink") {
            entry.nlink = count(std::numeric_limits<std::uint32_t>::max());
        } else if (key == "mtime") {
            entry.mtime = static_cast<std::int64_t>(count(std::numeric_limits<std::int64_t>::max()));
        } else if (key == "hlnkc") {
            entry.hlnkc = boolean();
        } else if (key == "read_error") {
            entry.readError = boolean();
        } else if (key == "notreg") {
            entry.notreg = boolean();
        } else if (key == "excluded") {
            // A reason ("othfs", "pattern", ...); older writers put true.
            skipSpace();
            // Any string counts as excluded, whatever reason it gives; without a string the value
            // must be a boolean, and false leaves the entry in.
            entry.excluded = peek() == '"' ? (string(64), true) : boolean();
        } else {
            skipValue();
        }
        skipSpace();
        const int next = get();
        if (next == '}')
            break;
        if (next != ',')
            fail("expected ',' or '}'");
    }
    // Checked only now because the name need not be the first key.
    if (!named)
        fail("an entry without a name");
    return entry;
}

// Checks one parsed entry and puts it in the tree. A parent of kNoNode means the root, whose name
// is a full path; any other parent must be a folder added before. Failing here throws away the
// whole read, not just the entry.
Node Reader::addEntry(Node parent, Info&& entry, bool folder) {
    Tree& tree = *m_tree;
    // What was left out of a scan was never counted; a scan's own root never is left out.
    const bool excluded = entry.excluded && parent != kNoNode;
    // Every size together stays within what a sum can hold.
    const auto clamp = [excluded](std::int64_t bytes, std::int64_t& total) {
        // Takes only what is left below the ceiling: with 100 bytes to go, an entry of 4096 keeps
        // 100 and each one after it 0. Disk and apparent sizes have a total each.
        const std::int64_t kept = excluded ? 0 : std::min(bytes, kMaxTotal - total);
        total += kept;
        return kept;
    };
    const std::int64_t dsize = clamp(entry.dsize, m_diskTotal);
    const std::int64_t asize = clamp(entry.asize, m_apparentTotal);
    // The tree stores names NUL-terminated, so one with a NUL inside would be cut short.
    if (entry.name.find('\0') != std::string::npos)
        fail("a name holds a NUL");
    // Handled before the test for plain names, which the slashes in the root's path would not
    // pass.
    if (parent == kNoNode) {
        if (entry.name.empty())
            fail("the root has no name");
        const Node root = tree.addRoot(Path(entry.name), entry.dev, entry.mtime, dsize, asize, entry.ino);
        if (entry.readError)
            tree.markUnreadable(root);
        return root;
    }
    // The names make paths that the window acts on: each must be one plain name.
    if (entry.name.empty() || entry.name == "." || entry.name == ".." || entry.name.find('/') != std::string::npos)
        fail("an entry whose name is not a plain name");
    // The brackets in the file tell a folder, not a key of its object; among the rest only
    // `notreg` makes a difference.
    const NodeKind kind = folder ? NodeKind::folder : entry.notreg ? NodeKind::other : NodeKind::file;
    // A hard link needs its inode to be told; the tree holds one file system, so the inode alone.
    const bool linked = !folder && !excluded && entry.hasIno && (entry.hlnkc || entry.nlink > 1);
    // At least 2, since an entry may have hlnkc but no nlink, whose default is 1. linkCount() then
    // still shows it as hard-linked, and writeInfo() writes its inode again.
    const std::uint32_t links = linked ? static_cast<std::uint32_t>(std::max<std::uint64_t>(2, entry.nlink)) : 1;
    // insert() reports whether the inode is new. Of two names with inode 7 the first to be read is
    // the first link, and the second adds nothing to the folders above it.
    const bool first = !linked || m_links.insert(entry.ino).second;
    // A later link is still given its real sizes: add() leaves them out of the sums but keeps them
    // for the next export.
    const Node node = tree.add(parent, entry.name, kind, dsize, asize, entry.mtime, entry.ino, links, first);
    if (node == kNoNode)
        fail("too many entries");
    if (entry.readError)
        tree.markUnreadable(node);
    if (excluded)
        tree.markExcluded(node);
    return node;
}

// Reads [1, minor, metadata, root folder] and nothing after it. The order of the calls follows the
// order of the document, as the stream is never rewound.
std::shared_ptr<Tree> Reader::read() {
    expect('[');
    if (count(std::numeric_limits<std::uint32_t>::max()) != 1)
        fail("not format version 1");
    expect(',');
    if (count(std::numeric_limits<std::uint32_t>::max()) > 10000)
        fail("an unknown minor version");
    expect(',');
    skipValue(); // the metadata: nothing here needs it
    expect(',');
    // The folders open on the way down; a folder is "[" + its info + its entries + "]".
    std::vector<Node> folders;
    expect('[');
    folders.push_back(addEntry(kNoNode, info(), true));
    // The last of `folders` is the one whose entries are being read, so it is the parent of
    // whatever comes next. The loop ends when the root's own "]" empties the list.
    while (!folders.empty()) {
        skipSpace();
        const int next = get();
        if (next == ']') {
            folders.pop_back();
            continue;
        }
        if (next != ',')
            fail("expected ',' or ']'");
        skipSpace();
        if (peek() == '[') {
            get();
            // Tested before the push, with the root counted as the first level.
            if (folders.size() >= kMaxDepth)
                fail("folders nested deeper than any real tree");
            folders.push_back(addEntry(folders.back(), info(), true));
        } else {
            addEntry(folders.back(), info(), false);
        }
    }
    expect(']');
    skipSpace();
    if (peek() >= 0)
        fail("more after the end of the document");
    // Needed once, after the last entry: it sums the folders and orders their children.
    m_tree->finish();
    // A member is not moved by a plain return, hence std::move; m_tree is null afterwards.
    return std::move(m_tree);
}

} // namespace

// Gives a finished tree, or null with the reason in `error` when that is not null; on success
// `error` is left as it was. A half-built tree goes away with the Reader when an exception leaves
// the block.
std::shared_ptr<Tree> readNcdu(std::istream& in, QString* error) {
    try {
        Reader reader(in);
        return reader.read();
    } catch (const Failure& failure) {
        // The message ends with the place, for example "expected ':' (at byte 120)".
        if (error != nullptr)
            *error = QStringLiteral("Not a scan file that can be read: %1.").arg(QString::fromStdString(failure.what));
    } catch (const std::bad_alloc&) {
        // A separate message, because running out of memory says nothing about whether the file is
        // well formed.
        if (error != nullptr)
            *error = QStringLiteral("The scan is too large to open.");
    }
    return nullptr;
}

} // namespace DiskUsage
