#include "Reports.h"

#include "CleanupStore.h"
#include "Outcome.h"
#include "base/Format.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace Reports {

namespace {

// The store delivers its results through the event loop, which a headless run does not have yet: one
// is made for the run, unless the caller already has one (a test calling in).
class HeadlessApplication final {
public:
    HeadlessApplication() {
        if (QCoreApplication::instance() == nullptr)
            m_application = std::make_unique<QCoreApplication>(s_argc, s_argv);
    }

private:
    static inline char s_name[] = "brindlewick";
    static inline char* s_argv[] = {s_name, nullptr};
    static inline int s_argc = 1;
    std::unique_ptr<QCoreApplication> m_application;
};

// Runs the event loop until `done` holds, looking again after each of the store's announcements. The
// headless run has no window: this loop is the only one it runs.
void waitUntil(CleanupStore& store, const std::function<bool()>& done) {
    if (done())
        return;
    QEventLoop loop;
    const auto check = [&loop, &done] {
        if (done())
            loop.quit();
    };
    QObject::connect(&store, &CleanupStore::statesChanged, &loop, check);
    QObject::connect(&store, &CleanupStore::removingChanged, &loop, check);
    loop.exec();
}

// What one category's part of the run did.
struct CategoryRun {
    CleanCategory category;
    std::vector<FoundFile> ticked; // what its scan ticked, in list order: what it removes
    std::size_t untickedCount = 0; // listed but not ticked (a category to review first)
    Outcome outcome;
};

// Why an item was not removed, as the outcome sorts it: a name for scripts and the words for people.
struct Reason {
    const char* name;
    const char* words;
};

Reason reasonFor(const Outcome& outcome, const Path& item) {
    const auto holds = [&item](const std::vector<Path>& list) {
        return std::find(list.begin(), list.end(), item) != list.end();
    };
    if (holds(outcome.failedMounted))
        return {"mounted", "holds a mounted file system"};
    if (holds(outcome.failedChanged))
        return {"changed", "changed since the scan"};
    if (holds(outcome.failedOtherwise))
        return {"other", "could not be removed"};
    return {"noRights", "needs administrator rights"};
}

// Which entry now sits at the item's place in the Trash, as the Trash identifies its entries (device
// number, inode, kind), so that putting it back from the record acts on that entry and nothing that
// took its name since. Numbers as text: JSON's numbers lose digits past 2^53.
QJsonValue entryOf(const Path& trashed) {
    struct stat st {};
    if (::lstat(trashed.c_str(), &st) != 0)
        return QJsonValue(QJsonValue::Null);
    const QString kind = S_ISREG(st.st_mode)   ? QStringLiteral("file")
                         : S_ISDIR(st.st_mode) ? QStringLiteral("folder")
                         : S_ISLNK(st.st_mode) ? QStringLiteral("link")
                                               : QStringLiteral("other");
    return QJsonObject{
        {QLatin1String("device"), QString::number(static_cast<quint64>(st.st_dev))},
        {QLatin1String("inode"), QString::number(static_cast<quint64>(st.st_ino))},
        {QLatin1String("kind"), kind},
    };
}

QString idText(CleanCategory category) {
    const std::string_view id = category.rawValue();
    return QString::fromUtf8(id.data(), static_cast<qsizetype>(id.size()));
}

// The outcome's texts as one line: the headline, then the detail when there is one.
std::string outcomeLine(const Outcome& outcome) {
    std::string line = escaped(outcome.headline());
    if (const std::optional<QString> detail = outcome.detail())
        line += ". " + escaped(*detail);
    return line;
}

std::string itemCountText(std::size_t count) {
    return count == 1 ? std::string("1 item") : std::to_string(count) + " items";
}

void printDryRun(const std::vector<CategoryRun>& runs, std::ostream& out) {
    for (const CategoryRun& run : runs) {
        std::int64_t total = 0;
        for (const FoundFile& item : run.ticked)
            total += item.size;
        const bool permanent = run.category == CleanCategory::trash;
        out << run.category.title().toStdString() << ": " << run.ticked.size() << " items, "
            << Format::bytes(total).toStdString()
            << (permanent ? " would be deleted for good" : " would be moved to the Trash") << '\n';
        for (const FoundFile& item : run.ticked)
            out << "    " << padded(Format::bytes(item.size), 10) << ' ' << pathText(item.url) << notePart(item.note)
                << '\n';
        if (run.untickedCount > 0)
            out << "    " << itemCountText(run.untickedCount) << " to review first would stay in place\n";
    }
}

void printOutcomes(const std::vector<CategoryRun>& runs, std::ostream& out) {
    for (const CategoryRun& run : runs) {
        out << run.category.title().toStdString() << ": " << outcomeLine(run.outcome) << '\n';
        if (run.untickedCount > 0)
            out << "    " << itemCountText(run.untickedCount) << " to review first stayed in place\n";
    }
}

// The items the run removed, in order: what was ticked, less what failed.
std::vector<const FoundFile*> removedItems(const CategoryRun& run) {
    std::vector<const FoundFile*> removed;
    for (const FoundFile& item : run.ticked) {
        if (std::find(run.outcome.failed.begin(), run.outcome.failed.end(), item.url) == run.outcome.failed.end())
            removed.push_back(&item);
    }
    return removed;
}

void writeCleanJson(const std::vector<CategoryRun>& runs, bool dryRun, std::ostream& out) {
    QJsonArray categories;
    qint64 removedTotal = 0;
    qint64 failedTotal = 0;
    qint64 freedTotal = 0;
    for (const CategoryRun& run : runs) {
        const bool permanent = run.category == CleanCategory::trash;
        QJsonObject category{
            {QLatin1String("id"), idText(run.category)},
            {QLatin1String("title"), run.category.title()},
            {QLatin1String("permanent"), permanent},
            {QLatin1String("notTicked"), static_cast<qint64>(run.untickedCount)},
        };
        if (dryRun) {
            QJsonArray items;
            std::int64_t total = 0;
            for (const FoundFile& item : run.ticked) {
                QJsonObject object = itemObject(item, true);
                putItemDetails(object, run.category, item);
                items.append(object);
                total += item.size;
            }
            category.insert(QLatin1String("items"), items);
            category.insert(QLatin1String("count"), static_cast<qint64>(run.ticked.size()));
            category.insert(QLatin1String("totalBytes"), static_cast<qint64>(total));
            categories.append(category);
            continue;
        }
        const Outcome& outcome = run.outcome;
        const std::vector<const FoundFile*> removed = removedItems(run);
        // Where each moved item went, in the order of the removed ones; a removal that did not go
        // through the Trash has no such places.
        const bool placed = outcome.trashed.size() == removed.size();
        QJsonArray removedList;
        for (std::size_t i = 0; i < removed.size(); ++i) {
            QJsonObject object = itemObject(*removed[i], true);
            putItemDetails(object, run.category, *removed[i]);
            if (placed && !permanent) {
                putPathAs(object, QStringLiteral("trashed"), outcome.trashed[i]);
                object.insert(QLatin1String("trashedEntry"), entryOf(outcome.trashed[i]));
            } else {
                object.insert(QLatin1String("trashed"), QJsonValue(QJsonValue::Null));
            }
            removedList.append(object);
        }
        QJsonArray failedList;
        for (const Path& location : outcome.failed) {
            const Reason reason = reasonFor(outcome, location);
            QJsonObject object{
                {QLatin1String("reason"), QLatin1String(reason.name)},
                {QLatin1String("message"), QLatin1String(reason.words)},
            };
            putPath(object, location);
            failedList.append(object);
        }
        const std::optional<QString> detail = outcome.detail();
        category.insert(QLatin1String("headline"), outcome.headline());
        category.insert(QLatin1String("detail"), detail ? QJsonValue(*detail) : QJsonValue(QJsonValue::Null));
        category.insert(QLatin1String("removed"), removedList);
        category.insert(QLatin1String("failed"), failedList);
        category.insert(QLatin1String("removedCount"), outcome.removedCount);
        category.insert(QLatin1String("failedCount"), static_cast<qint64>(outcome.failed.size()));
        category.insert(QLatin1String("freedBytes"), static_cast<qint64>(outcome.freed));
        removedTotal += outcome.removedCount;
        failedTotal += static_cast<qint64>(outcome.failed.size());
        freedTotal += outcome.freed;
        categories.append(category);
    }
    QJsonObject document{
        {QLatin1String("dryRun"), dryRun},
        {QLatin1String("categories"), categories},
    };
    if (!dryRun) {
        document.insert(QLatin1String("removedCount"), removedTotal);
        document.insert(QLatin1String("failedCount"), failedTotal);
        document.insert(QLatin1String("freedBytes"), freedTotal);
    }
    writeReport(out, document);
}

} // namespace

int clean(const std::vector<CleanCategory>& categories, bool dryRun, std::ostream& out, std::ostream& err,
          Output output) {
    const HeadlessApplication application;
    CleanupStore store;

    // The categories in their declared order, each once.
    std::vector<CategoryRun> runs;
    for (const CleanCategory category : CleanCategory::allCases()) {
        if (std::find(categories.begin(), categories.end(), category) != categories.end())
            runs.push_back(CategoryRun{category, {}, 0, {}});
    }

    // Every scan at once, as the overview starts them; each ticks what its category ticks by default.
    for (const CategoryRun& run : runs)
        store.scan(run.category);
    waitUntil(store, [&] {
        return std::none_of(runs.begin(), runs.end(),
                            [&store](const CategoryRun& run) { return store.record(run.category).scanning; });
    });
    for (CategoryRun& run : runs) {
        const CleanupStore::State& state = store.record(run.category);
        for (const FoundFile& item : state.items) {
            if (state.checked.contains(item.url))
                run.ticked.push_back(item);
        }
        run.untickedCount = state.items.size() - run.ticked.size();
    }

    if (dryRun) {
        if (output == Output::json)
            writeCleanJson(runs, true, out);
        else
            printDryRun(runs, out);
        return 0;
    }

    // The Trash is emptied first, so that it deletes what was in it before the run and never what
    // the run itself moves there (which stays for putting back).
    std::vector<CategoryRun*> order;
    for (CategoryRun& run : runs) {
        if (run.category == CleanCategory::trash)
            order.insert(order.begin(), &run);
        else
            order.push_back(&run);
    }
    for (CategoryRun* run : order) {
        const CleanCategory category = run->category;
        // What the store removes is what its list has ticked right now: an item another category's
        // removal took along has left this list too.
        const CleanupStore::State& state = store.record(category);
        std::erase_if(run->ticked, [&state](const FoundFile& item) {
            return std::none_of(state.items.begin(), state.items.end(),
                                [&item](const FoundFile& listed) { return listed.url == item.url; });
        });
        if (!store.remove(category)) {
            run->outcome = Outcome::from(RemovalResult{}, category == CleanCategory::trash);
            continue;
        }
        waitUntil(store, [&store, category] { return !store.isRemoving(category); });
        run->outcome = store.record(category).outcome.value_or(Outcome{});
    }
    // A removal to the Trash has the Trash listed again; that scan ends before the store does.
    waitUntil(store, [&store] { return !store.isScanningAny(); });

    int status = 0;
    for (const CategoryRun& run : runs) {
        for (const Path& location : run.outcome.failed) {
            err << "brindlewick: not removed: " << pathText(location) << ": " << reasonFor(run.outcome, location).words
                << '\n';
            status = 1;
        }
    }
    if (output == Output::json)
        writeCleanJson(runs, false, out);
    else
        printOutcomes(runs, out);
    return status;
}

} // namespace Reports
