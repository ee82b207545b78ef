/*
 * Builds application bundles, Library entries and container folders on disk, plus the property
 * lists that describe them. Metadata starts as a QVariantMap: propertyList turns it into a
 * libplist tree through toNode and serialises it, and writePropertyList hands the bytes to Sandbox
 * for storage. makeApp and makeContainer both take that route, while makeAppWithInfoBytes stores
 * the caller's bytes untouched. stemOf ties makeApp to executableOf, so both arrive at the same
 * executable path. No state is kept between calls; whatever a later call relies on is already in
 * the file tree.
 */
#include "AppFixture.h"

#include "Sandbox.h"

#include <QByteArray>
#include <QDateTime>
#include <QUuid>
#include <QVariantList>

#include <plist/plist.h>

#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace AppFixture {
namespace {

// Seconds between the Unix epoch and the property-list epoch (2001-01-01 UTC).
constexpr qint64 kPlistEpochOffset = 978307200;

// Converts recursively, and the caller owns the returned node. Appending or setting a child hands
// it over to its container, so freeing the root later releases the whole tree.
plist_t toNode(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return plist_new_uint(static_cast<uint64_t>(value.toLongLong()));
    case QMetaType::Double:
        return plist_new_real(value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), static_cast<uint64_t>(bytes.size()));
    }
    case QMetaType::QDateTime: {
        // Shifts to the 2001 epoch in milliseconds, then splits into whole seconds and
        // microseconds: 1.5 s after that epoch is 1500, giving 1 and 500000.
        const qint64 msecs = value.toDateTime().toMSecsSinceEpoch() - kPlistEpochOffset * 1000;
        return plist_new_date(static_cast<int32_t>(msecs / 1000), static_cast<int32_t>((msecs % 1000) * 1000));
    }
    case QMetaType::QVariantList: {
        plist_t array = plist_new_array();
        for (const QVariant& item : value.toList())
            plist_array_append_item(array, toNode(item));
        return array;
    }
    case QMetaType::QVariantMap: {
        plist_t dict = plist_new_dict();
        // A named copy keeps both iterators on one map; separate toMap() calls would return
        // unrelated temporaries. Entries are visited in ascending key order.
        const QVariantMap map = value.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            plist_dict_set_item(dict, it.key().toUtf8().constData(), toNode(it.value()));
        return dict;
    }
    // Strings land here along with each type that has no case above. A value with no text form,
    // such as an invalid QVariant inside a list, becomes an empty string node.
    default:
        return plist_new_string(value.toString().toUtf8().constData());
    }
}

// Turns "Editor.app" into "Editor" and leaves "Editor" alone. The length test keeps a bare ".app"
// whole, so the result is not empty for it.
std::string stemOf(std::string_view fileName) {
    std::string name(fileName);
    if (name.size() > 4 && name.ends_with(".app"))
        name.resize(name.size() - 4);
    return name;
}

} // namespace

Path systemApplications(const Sandbox& sandbox) {
    return sandbox.systemRoot() / "Applications";
}

Path userApplications(const Sandbox& sandbox) {
    return sandbox.home() / "Applications";
}

Path userLibrary(const Sandbox& sandbox) {
    return sandbox.home() / "Library";
}

Path systemLibrary(const Sandbox& sandbox) {
    return sandbox.systemRoot() / "Library";
}

// The right-hand side has no leading slash on purpose: joining an absolute path would discard the
// sandbox root and point at the real system folder.
Path receipts(const Sandbox& sandbox) {
    return sandbox.systemRoot() / "private/var/db/receipts";
}

std::string propertyList(const QVariantMap& dictionary, Format format) {
    plist_t root = toNode(QVariant(dictionary));
    char* bytes = nullptr;
    uint32_t length = 0;
    if (format == Format::binary)
        plist_to_bin(root, &bytes, &length);
    else
        plist_to_xml(root, &bytes, &length);
    // The explicit length matters because binary property lists contain zero bytes, which would
    // otherwise cut the string short. The bytes are copied before the buffer and the tree are
    // released.
    std::string result(bytes != nullptr ? bytes : "", length);
    std::free(bytes);
    plist_free(root);
    return result;
}

Path writePropertyList(const Path& path, const QVariantMap& dictionary, Format format) {
    return Sandbox::makeText(path, propertyList(dictionary, format));
}

Path makeApp(const Path& folder, std::string_view fileName, const QString& bundleID, const QString& version,
             Format format, const QVariantMap& extraKeys) {
    const Path bundle = folder / Path(std::string(fileName));
    const std::string executable = stemOf(fileName);
    QVariantMap info;
    info.insert(QStringLiteral("CFBundleExecutable"), QString::fromStdString(executable));
    info.insert(QStringLiteral("CFBundlePackageType"), QStringLiteral("APPL"));
    if (!bundleID.isEmpty())
        info.insert(QStringLiteral("CFBundleIdentifier"), bundleID);
    if (!version.isEmpty())
        info.insert(QStringLiteral("CFBundleShortVersionString"), version);
    // Extra keys come last so that they win over the defaults set above. Changing
    // CFBundleExecutable here affects only the dictionary: the file written below still takes its
    // name from fileName.
    for (auto it = extraKeys.constBegin(); it != extraKeys.constEnd(); ++it) {
        if (it.value().isValid())
            info.insert(it.key(), it.value());
        else
            info.remove(it.key());
    }
    writePropertyList(bundle / "Contents/Info.plist", info, format);
    const Path binary = Sandbox::makeText(bundle / "Contents/MacOS" / executable, "#!/bin/sh\nexit 0\n");
    // Adds the owner's read, write and execute bits to those already present, so the script can be
    // launched. A failure throws, since no error_code is passed.
    std::filesystem::permissions(binary, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    return bundle;
}

// Leaves Contents/MacOS empty, so executableOf names a file that does not exist yet for such a
// bundle.
Path makeAppWithInfoBytes(const Path& folder, std::string_view fileName, std::string_view infoPlistBytes) {
    const Path bundle = folder / Path(std::string(fileName));
    Sandbox::makeDir(bundle / "Contents/MacOS");
    Sandbox::makeText(bundle / "Contents/Info.plist", infoPlistBytes);
    return bundle;
}

// Only computes the path and does not check the disk. The bundle path must not end in a slash,
// because filename() would then be empty.
Path executableOf(const Path& bundle) {
    return bundle / "Contents/MacOS" / stemOf(bundle.filename().native());
}

void startRunning(const Path& bundle, QProcess& process) {
    const Path executable = executableOf(bundle);
    // Replaces the placeholder script with a real binary, so the running process is the file
    // inside the bundle and not a shell interpreting it. Contents/MacOS must already exist; a
    // failed copy throws before anything is started.
    std::filesystem::copy_file("/bin/sleep", executable, std::filesystem::copy_options::overwrite_existing);
    process.start(QString::fromStdString(executable.native()), {QStringLiteral("60")});
}

Path makeLibraryEntry(const Path& library, std::string_view subfolder, std::string_view name, std::int64_t bytes,
                      bool asFolder) {
    // Both parts must be relative, since an absolute one would replace the library path. An empty
    // subfolder puts the entry directly in the library.
    Path entry = library / Path(std::string(subfolder)) / Path(std::string(name));
    if (asFolder) {
        Sandbox::makeDir(entry);
        Sandbox::makeFile(entry / "data", bytes);
    } else {
        Sandbox::makeFile(entry, bytes);
    }
    return entry;
}

Path makeContainer(const Path& containers, std::string_view uuid, const QString& identifier, Format format) {
    Path container = containers / Path(std::string(uuid));
    Sandbox::makeDir(container / "Data");
    QVariantMap metadata;
    metadata.insert(QStringLiteral("MCMMetadataIdentifier"), identifier);
    // A plain int takes the integer case of toNode, so it is stored as a number and not as text.
    metadata.insert(QStringLiteral("MCMMetadataContentClass"), 2);
    writePropertyList(container / ".com.apple.containermanagerd.metadata.plist", metadata, format);
    return container;
}

std::string newUuid() {
    // Qt writes the hex digits in lower case and puts braces around them by default, hence both
    // adjustments.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
}

// Keeps duplicates, so a test can notice an application listed twice.
QStringList namesOf(const std::vector<AppInfo>& apps) {
    QStringList names;
    for (const AppInfo& app : apps)
        names.append(app.name);
    return names;
}

} // namespace AppFixture
