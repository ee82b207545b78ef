#pragma once

#include "fs/NativeFolders.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The branch a deep walk is on.
//
// A walker reads each folder's entries whole into one stack-shaped arena (names only, no per-file
// objects), so it can let go of a folder's descriptor while it is deep below it. It keeps open the
// innermost kWindow levels plus one anchor every kWindow levels: 10,000 levels cost about 340
// descriptors instead of 10,000. A folder given up is reopened by name from the nearest open
// ancestor and must still be the same folder (device and inode). Memory grows with the entries of
// the folders on the current branch, never with the number of files in the tree.
//
// Running out of descriptors (EMFILE, ENFILE) is never taken for an unreadable folder: the walker
// gives back every descriptor it can open again later, then, holding none, waits for one.
// The deep walks of fs/ and the disk map's scan share it.
namespace FileSystem {

using Native::Folder;
using Native::kNoFolder;

// Gives other threads a moment to close descriptors: 1 ms, doubling up to 50 ms.
inline void waitForDescriptor(int attempt) {
    const int shift = std::min(attempt, 6);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(50, 1 << shift)));
}

// The branch a walker is on: one frame per folder from its starting folder down, their entries in
// one arena. Frame 0 can be opened again by its path; every other frame by its name from its parent.
class FolderStack final {
public:
    struct Frame {
        Folder fd = kNoFolder;
        std::optional<Native::Identity> identity; // known once the folder was given up
        std::size_t nameOffset = 0;               // the folder's own name (NUL-terminated), in the parent's arena range
        std::size_t begin = 0;                    // the folder's entries, laid out by the user of the stack
        std::size_t end = 0;
        std::size_t cursor = 0;
    };

    // `onShortage` runs whenever descriptors ran out (may be empty).
    FolderStack(std::string basePath, std::function<void()> onShortage)
        : m_basePath(std::move(basePath))
        , m_onShortage(std::move(onShortage)) {}
    ~FolderStack() {
        for (Frame& frame : m_frames)
            closeFrame(frame);
    }
    FolderStack(const FolderStack&) = delete;
    FolderStack& operator=(const FolderStack&) = delete;

    // Opens the starting folder, waiting while descriptors are short. False when it cannot be read.
    bool openBase() {
        for (int attempt = 0;; ++attempt) {
            const Native::Opened opened = Native::openFolderPath(m_basePath);
            if (opened.folder != kNoFolder) {
                adoptBase(opened.folder);
                return true;
            }
            if (!opened.outOfDescriptors)
                return false;
            shortage();
            waitForDescriptor(attempt);
        }
    }
    // Starts from a folder already open (the stack owns it from now on).
    void adoptBase(Folder fd) {
        Frame base;
        base.fd = fd;
        m_frames.push_back(base);
    }

    std::vector<Frame>& frames() { return m_frames; }
    const std::vector<Frame>& frames() const { return m_frames; }
    std::vector<char>& arena() { return m_arena; }
    const std::vector<char>& arena() const { return m_arena; }
    bool empty() const { return m_frames.empty(); }
    Frame& top() { return m_frames.back(); }

    // Opens the folder named at `nameOffset` (an entry of the top frame) as the new top frame.
    // False when it cannot be read (unreadable, vanished, not a folder), never for want of
    // descriptors. When the top frame itself is lost meanwhile, its remaining entries are dropped.
    bool enter(std::size_t nameOffset) {
        const char* name = m_arena.data() + nameOffset;
        const std::size_t top = m_frames.size() - 1;
        for (int attempt = 0;; ++attempt) {
            Native::Opened opened;
            if (m_frames[top].fd != kNoFolder) {
                opened = Native::openFolderAt(m_frames[top].fd, name);
            } else {
                // Holding nothing, one descriptor is enough: the child by its whole path, which
                // must still lie in the folder we were in.
                opened = Native::openFolderPath(childPath(top, name));
                if (opened.folder != kNoFolder && !isInside(opened.folder, m_frames[top])) {
                    Native::close(opened.folder);
                    m_frames[top].cursor = m_frames[top].end;
                    return false;
                }
            }
            if (opened.folder != kNoFolder) {
                Frame child;
                child.fd = opened.folder;
                child.nameOffset = nameOffset;
                m_frames.push_back(child);
                // Past the window, give up the descriptor of the level that left it unless it is an anchor.
                const std::size_t depth = m_frames.size() - 1;
                if (depth >= kWindow && (depth - kWindow) % kWindow != 0)
                    release(m_frames[depth - kWindow]);
                return true;
            }
            if (!opened.outOfDescriptors)
                return false;
            shortage();
            // First give back everything but the folder we are in; then that too; then wait.
            for (std::size_t level = 0; level < m_frames.size(); ++level)
                if (level != top || attempt > 0)
                    release(m_frames[level]);
            if (attempt >= 2)
                waitForDescriptor(attempt - 2);
        }
    }

    // Drops the top frame. When the new top had been given up, it is opened again; when that
    // fails (gone, replaced) its remaining entries are dropped and false comes back.
    bool leave() {
        Frame& frame = m_frames.back();
        closeFrame(frame);
        m_arena.resize(frame.begin);
        m_frames.pop_back();
        if (m_frames.empty() || m_frames.back().fd != kNoFolder)
            return true;
        if (reopen(m_frames.size() - 1))
            return true;
        m_frames.back().cursor = m_frames.back().end;
        return false;
    }

    // The path of the folder of frame `depth`.
    std::string pathOf(std::size_t depth) const {
        std::string text = m_basePath;
        for (std::size_t level = 1; level <= depth; ++level) {
            if (text.empty() || text.back() != '/')
                text += '/';
            text += m_arena.data() + m_frames[level].nameOffset;
        }
        return text;
    }

    std::string childPath(std::size_t depth, const char* name) const {
        std::string path = pathOf(depth);
        if (path.empty() || path.back() != '/')
            path += '/';
        return path + name;
    }

private:
    static constexpr std::size_t kWindow = 32;

    static void closeFrame(Frame& frame) {
        Native::close(frame.fd);
        frame.fd = kNoFolder;
    }

    void shortage() {
        if (m_onShortage)
            m_onShortage();
    }

    // Closes the frame's folder, remembering which folder it was to recognise it when coming back
    // by name. Only folders given up pay for this, so shallow trees never do.
    static void release(Frame& frame) {
        if (frame.fd == kNoFolder)
            return;
        if (!frame.identity)
            frame.identity = Native::identify(frame.fd);
        closeFrame(frame);
    }

    static bool isSameFolder(Folder fd, const Frame& frame) {
        return frame.identity && Native::identify(fd) == frame.identity;
    }

    // Whether the open folder lies directly in the (given up, hence identified) folder of `parent`.
    static bool isInside(Folder fd, const Frame& parent) {
        return parent.identity && Native::identifyParent(fd) == parent.identity;
    }

    // Opens the frames from the nearest open ancestor down to `depth` again, each of which must still
    // be the folder it was; holding none, the folder of `depth` alone by its whole path. Waits while
    // descriptors are short; false when a folder is gone or replaced.
    bool reopen(std::size_t depth) {
        for (int attempt = 0;; ++attempt) {
            std::size_t from = depth;
            while (from > 0 && m_frames[from].fd == kNoFolder)
                --from;
            bool shortOfDescriptors = false;
            if (m_frames[from].fd == kNoFolder) {
                const Native::Opened opened = Native::openFolderPath(pathOf(depth));
                if (opened.folder == kNoFolder) {
                    if (!opened.outOfDescriptors)
                        return false;
                    shortOfDescriptors = true;
                } else if (!isSameFolder(opened.folder, m_frames[depth])) {
                    Native::close(opened.folder);
                    return false;
                } else {
                    m_frames[depth].fd = opened.folder;
                    return true;
                }
            }
            for (std::size_t level = from + 1; !shortOfDescriptors && level <= depth; ++level) {
                Frame& frame = m_frames[level];
                const Native::Opened opened =
                    Native::openFolderAt(m_frames[level - 1].fd, m_arena.data() + frame.nameOffset);
                if (opened.folder == kNoFolder) {
                    if (!opened.outOfDescriptors)
                        return false;
                    shortOfDescriptors = true;
                    break;
                }
                // A folder renamed or replaced meanwhile is not the one we were in: leave it.
                if (!isSameFolder(opened.folder, frame)) {
                    Native::close(opened.folder);
                    return false;
                }
                frame.fd = opened.folder;
            }
            if (!shortOfDescriptors)
                return true;
            shortage();
            for (Frame& frame : m_frames)
                release(frame);
            if (attempt >= 1)
                waitForDescriptor(attempt - 1);
        }
    }

    std::string m_basePath;
    std::function<void()> m_onShortage;
    std::vector<Frame> m_frames;
    std::vector<char> m_arena;
};

} // namespace FileSystem
