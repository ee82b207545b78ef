#include "Reports.h"

#include "Outcome.h"
#include "fs/Entries.h"
#include "fs/Reading.h"
#include "trash/Remover.h"
#include "trash/Trash.h"
#include "trash/TrashInfo.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace Reports {

namespace {

// The largest record read; a clean of many thousand items stays far below it.
constexpr std::int64_t kLargestRecord = 256 * 1024 * 1024;

// One item to put back: its place in the Trash, where the clean's record says it came from (checked
// against the Trash's own record), and the entry that was there when it was listed or moved.
struct Candidate {
    Path trashed;
    std::optional<Path> original;
    std::optional<FileSystem::EntryIdentity> identity;
};

std::optional<FileSystem::Kind> kindNamed(const QString& name) {
    if (name == QLatin1String("file"))
        return FileSystem::Kind::regular;
    if (name == QLatin1String("folder"))
        return FileSystem::Kind::directory;
    if (name == QLatin1String("link"))
        return FileSystem::Kind::symlink;
    if (name == QLatin1String("other"))
        return FileSystem::Kind::other;
    return std::nullopt;
}

// The entry a record's "trashedEntry" names; none when it names none, or not in full.
std::optional<FileSystem::EntryIdentity> identityFrom(const QJsonValue& value) {
    const QJsonObject entry = value.toObject();
    bool deviceOk = false;
    bool inodeOk = false;
    const qulonglong device = entry.value(QLatin1String("device")).toString().toULongLong(&deviceOk);
    const qulonglong inode = entry.value(QLatin1String("inode")).toString().toULongLong(&inodeOk);
    const std::optional<FileSystem::Kind> kind = kindNamed(entry.value(QLatin1String("kind")).toString());
    if (!deviceOk || !inodeOk || !kind)
        return std::nullopt;
    return FileSystem::EntryIdentity{FileSystem::FileId{device, inode}, *kind};
}

// The items a clean's JSON record says it moved to the Trash, or none with the problem in `problem`.
std::optional<std::vector<Candidate>> candidatesFrom(const QByteArray& text, std::string& problem) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    const QJsonObject record = document.object();
    if (error.error != QJsonParseError::NoError || !document.isObject() ||
        !record.value(QLatin1String("categories")).isArray() || !record.contains(QLatin1String("dryRun"))) {
        problem = "is not the JSON that --clean --json writes";
        return std::nullopt;
    }
    if (record.value(QLatin1String("dryRun")).toBool()) {
        problem = "is the record of a dry run, which moved nothing";
        return std::nullopt;
    }
    std::vector<Candidate> candidates;
    const QJsonArray categories = record.value(QLatin1String("categories")).toArray();
    for (const QJsonValue category : categories) {
        const QJsonArray removed = category.toObject().value(QLatin1String("removed")).toArray();
        for (const QJsonValue value : removed) {
            const QJsonObject item = value.toObject();
            // Items deleted for good have no place in the Trash.
            std::optional<Path> trashed = pathFrom(item, QStringLiteral("trashed"));
            if (!trashed)
                continue;
            candidates.push_back(Candidate{std::move(*trashed), pathFrom(item, QStringLiteral("path")),
                                           identityFrom(item.value(QLatin1String("trashedEntry")))});
        }
    }
    return candidates;
}

// The argument as an absolute location, "." and ".." worked out on the words alone.
Path absolute(const std::string& argument) {
    Path location(argument);
    if (location.is_relative()) {
        std::error_code error;
        const Path workingDirectory = std::filesystem::current_path(error);
        if (!error)
            location = workingDirectory / location;
    }
    location = location.lexically_normal();
    while (!location.has_filename() && location.has_relative_path())
        location = location.parent_path();
    return location;
}

// The home Trash's item that came from `original`: the one moved there last when there are several.
std::optional<Candidate> trashItemFrom(const Path& original, const std::vector<FileSystem::TrashItem>& contents,
                                       const std::vector<std::optional<FileSystem::TrashRecord>>& records) {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < contents.size(); ++i) {
        if (!records[i] || records[i]->originalPath != original)
            continue;
        if (!best || (records[i]->deletedAt &&
                      (!records[*best]->deletedAt || *records[i]->deletedAt > *records[*best]->deletedAt)))
            best = i;
    }
    if (!best)
        return std::nullopt;
    return Candidate{contents[*best].path, original, contents[*best].identity};
}

// Why an item stayed in the Trash: a name for scripts and the words for people.
struct Reason {
    const char* name;
    const char* words;
};

Reason reasonFor(const PutBackResult& result, const Path& item) {
    const auto holds = [&item](const std::vector<Path>& list) {
        return std::find(list.begin(), list.end(), item) != list.end();
    };
    if (holds(result.failedOccupied))
        return {"occupied", "something else is at its place"};
    if (holds(result.failedNoRecord))
        return {"noRecord", "nothing records where it came from"};
    if (holds(result.failedOtherFileSystem))
        return {"otherFileSystem", "its place is on another disk"};
    if (holds(result.failedChanged))
        return {"changed", "it is not the item that was moved there"};
    if (holds(result.failedIntoTrash))
        return {"intoTrash", "its place is inside a Trash"};
    if (holds(result.failedLink))
        return {"link", "the way to its place goes through a link that is not yours or leads elsewhere"};
    if (holds(result.failedNoRights))
        return {"noRights", "its place cannot be written to"};
    if (holds(result.failedGone))
        return {"gone", "it is no longer in the Trash"};
    return {"other", "it could not be put back"};
}

void append(std::vector<Path>& to, const std::vector<Path>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

} // namespace

int putBack(const std::vector<std::string>& sources, std::istream& in, std::ostream& out, std::ostream& err,
            Output output) {
    std::vector<Candidate> candidates;
    std::vector<Path> notInTrash;
    std::optional<std::vector<FileSystem::TrashItem>> contents;
    std::vector<std::optional<FileSystem::TrashRecord>> contentRecords;
    for (const std::string& source : sources) {
        const Path location = source == "-" ? Path() : absolute(source);
        const std::optional<FileSystem::Info> info = source == "-" ? std::nullopt : FileSystem::info(location);
        // A record: standard input, or a file that is there holding a clean's JSON (a trashed item is
        // not at its place, unless something else took it: a file not named .json that is no such
        // record is taken for that place).
        if (source == "-" || (info && info->kind == FileSystem::Kind::regular)) {
            std::optional<std::string> text;
            if (source == "-")
                text = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            else
                text = FileSystem::readFile(location, kLargestRecord);
            std::string problem = "cannot be read";
            std::optional<std::vector<Candidate>> found;
            if (text)
                found = candidatesFrom(QByteArray::fromStdString(*text), problem);
            if (found) {
                candidates.insert(candidates.end(), found->begin(), found->end());
                continue;
            }
            if (source == "-" || location.extension() == ".json") {
                err << "brindlewick: --put-back: "
                    << (source == "-" ? std::string("standard input") : pathText(location)) << ' ' << problem << '\n';
                return 2;
            }
        }
        // An original place: the home Trash's own records say which item came from it.
        if (!contents) {
            contents = FileSystem::trashContents();
            std::vector<Path> paths;
            for (const FileSystem::TrashItem& item : *contents)
                paths.push_back(item.path);
            contentRecords = FileSystem::trashRecords(paths);
        }
        if (std::optional<Candidate> candidate = trashItemFrom(location, *contents, contentRecords))
            candidates.push_back(std::move(*candidate));
        else
            notInTrash.push_back(location);
    }

    // Each item once; an item is put back only while the Trash's own record names the place the
    // clean's record gives, and (when the record knows it) it is still the entry that was moved.
    std::vector<Path> trashed;
    std::vector<Candidate> unique;
    for (Candidate& candidate : candidates) {
        if (std::find(trashed.begin(), trashed.end(), candidate.trashed) != trashed.end())
            continue;
        trashed.push_back(candidate.trashed);
        unique.push_back(std::move(candidate));
    }
    const std::vector<std::optional<FileSystem::TrashRecord>> records = FileSystem::trashRecords(trashed);
    PutBackResult checked;
    std::vector<FoundFile> items;
    for (std::size_t i = 0; i < unique.size(); ++i) {
        const Candidate& candidate = unique[i];
        if (!FileSystem::exists(candidate.trashed)) {
            checked.failed.push_back(candidate.trashed);
            checked.failedGone.push_back(candidate.trashed);
        } else if (!records[i]) {
            checked.failed.push_back(candidate.trashed);
            checked.failedNoRecord.push_back(candidate.trashed);
        } else if (candidate.original && records[i]->originalPath != *candidate.original) {
            checked.failed.push_back(candidate.trashed);
            checked.failedChanged.push_back(candidate.trashed);
        } else {
            FoundFile item{candidate.trashed, 0, QString(), std::nullopt};
            item.found = candidate.identity;
            items.push_back(std::move(item));
        }
    }
    PutBackResult result = items.empty() ? PutBackResult{} : Remover::putBack(items);
    append(result.failed, checked.failed);
    append(result.failedGone, checked.failedGone);
    append(result.failedNoRecord, checked.failedNoRecord);
    append(result.failedChanged, checked.failedChanged);
    const Outcome outcome = Outcome::fromPutBack(result);

    int status = notInTrash.empty() && result.failed.empty() ? 0 : 1;
    for (const Path& location : notInTrash)
        err << "brindlewick: not put back: " << pathText(location) << ": nothing in the Trash came from there\n";
    for (const Path& location : result.failed)
        err << "brindlewick: not put back: " << pathText(location) << ": " << reasonFor(result, location).words << '\n';

    if (output == Output::json) {
        QJsonArray restored;
        for (std::size_t i = 0; i < result.restored.size(); ++i) {
            QJsonObject object;
            putPathAs(object, QStringLiteral("trashed"), result.restored[i]);
            putPath(object, result.restoredTo[i]);
            restored.append(object);
        }
        QJsonArray failed;
        for (const Path& location : result.failed) {
            const Reason reason = reasonFor(result, location);
            QJsonObject object{
                {QLatin1String("reason"), QLatin1String(reason.name)},
                {QLatin1String("message"), QLatin1String(reason.words)},
            };
            putPathAs(object, QStringLiteral("trashed"), location);
            failed.append(object);
        }
        QJsonArray missing;
        for (const Path& location : notInTrash) {
            QJsonObject object;
            putPath(object, location);
            missing.append(object);
        }
        const std::optional<QString> detail = outcome.detail();
        writeReport(out, QJsonObject{
                             {QLatin1String("headline"), outcome.headline()},
                             {QLatin1String("detail"), detail ? QJsonValue(*detail) : QJsonValue(QJsonValue::Null)},
                             {QLatin1String("restored"), restored},
                             {QLatin1String("failed"), failed},
                             {QLatin1String("notInTrash"), missing},
                             {QLatin1String("restoredCount"), static_cast<qint64>(result.restored.size())},
                             {QLatin1String("failedCount"), static_cast<qint64>(result.failed.size())},
                         });
        return status;
    }
    out << escaped(outcome.headline());
    if (const std::optional<QString> detail = outcome.detail())
        out << ". " << escaped(*detail);
    out << '\n';
    for (const Path& location : result.restoredTo)
        out << "    " << pathText(location) << '\n';
    return status;
}

} // namespace Reports
