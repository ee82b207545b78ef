/*
 * Builds a small flatpak repository by running the flatpak command, then installs from it. The
 * constructor sets up a private environment, exports a runtime, installs it into a builder
 * installation, and there builds and exports each application before installing it into a folder
 * of its own. Those folders are kept in a map, from which later calls copy instead of running
 * flatpak again. Commands go through two paths: run() records a failure as the fixture's error and
 * serves construction, while the const methods only report failure to their caller. The helpers at
 * the top produce the PNG, gzip and XML bytes in memory, so no other tool is needed.
 */
#include "FlatpakFixture.h"

#include "Process.h"
#include "Sandbox.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <filesystem>

namespace {
constexpr const char* kRemote = "fixture";
constexpr const char* kRuntime = "org.fixture.Platform";
// Goes both to the runtime's export and to each application's build-init, so the applications ask
// for the very branch that the repository holds.
constexpr const char* kRuntimeBranch = "1";

// CRC-32 worked out bit by bit, without a table. PNG chunks and the gzip trailer use the same
// checksum, so both share this. The term 0u - (crc & 1u) is all ones when the low bit is set and
// zero otherwise, which applies the polynomial without a branch.
std::uint32_t crc32Of(const QByteArray& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        // Where char is signed, a byte such as 0x80 would otherwise extend its sign and flip the
        // upper 24 bits too.
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Most significant byte first, as PNG wants its numbers: 64 becomes 00 00 00 40.
void appendBigEndian(QByteArray& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(static_cast<char>((value >> shift) & 0xFFu));
}

// Least significant byte first, as gzip wants its trailer: 300 (0x12C) becomes 2C 01 00 00.
void appendLittleEndian(QByteArray& out, std::uint32_t value) {
    for (int shift = 0; shift <= 24; shift += 8)
        out.append(static_cast<char>((value >> shift) & 0xFFu));
}

// The zlib stream of the bytes (qCompress puts their length before it).
QByteArray zlibOf(const QByteArray& bytes) {
    return qCompress(bytes).mid(4);
}

// A valid PNG file: a grey square of `size` pixels, as flatpak's icon check wants a real image.
QByteArray pngOf(int size) {
    QByteArray pixels;
    // Each row is one filter byte and three bytes a pixel, so size 64 gives 64 rows of 193 bytes,
    // 12352 in all before compression.
    for (int row = 0; row < size; ++row) {
        pixels.append('\0'); // no filter
        pixels.append(QByteArray(size * 3, '\x80'));
    }
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    // The length counts the data alone, while the checksum covers the four type letters as well.
    // An empty chunk such as IEND therefore still has a checksum that isn't zero.
    const auto chunk = [&png](const char* type, const QByteArray& data) {
        const QByteArray body = QByteArray(type, 4) + data;
        appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
        png.append(body);
        appendBigEndian(png, crc32Of(body));
    };
    QByteArray header;
    appendBigEndian(header, static_cast<std::uint32_t>(size));
    appendBigEndian(header, static_cast<std::uint32_t>(size));
    // The explicit count keeps the zero bytes, at which a plain C string would end.
    header.append("\x08\x02\x00\x00\x00", 5); // 8 bits a channel, RGB
    chunk("IHDR", header);
    chunk("IDAT", zlibOf(pixels));
    chunk("IEND", QByteArray());
    return png;
}

// The bytes as a gzip file: the deflate data of their zlib stream between gzip's header and trailer.
QByteArray gzipOf(const QByteArray& bytes) {
    const QByteArray zlib = zlibOf(bytes);
    QByteArray gzip("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    // Drops the two header bytes and the four checksum bytes at the end of the zlib stream, six in
    // all, which leaves the bare deflate data.
    gzip.append(zlib.mid(2, zlib.size() - 6));
    // Both trailer fields describe the uncompressed bytes: their checksum first, then their
    // length.
    appendLittleEndian(gzip, crc32Of(bytes));
    appendLittleEndian(gzip, static_cast<std::uint32_t>(bytes.size()));
    return gzip;
}

// Escapes the angle brackets, the ampersand and the double quote, so the result fits both element
// text and the double-quoted version attribute.
std::string xmlText(const std::string& text) {
    return QString::fromStdString(text).toHtmlEscaped().toStdString();
}

// The AppStream collection flatpak reads at deploy time: one component, with a release when a version is given.
std::string appStreamOf(const FlatpakFixture::App& app) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<components version=\"0.8\" origin=\"fixture\">\n"
                      "  <component type=\"desktop-application\">\n"
                      "    <id>" +
                      xmlText(app.id) + "</id>\n    <name>" + xmlText(app.name) +
                      "</name>\n    <summary>Made by the tests</summary>\n";
    if (!app.version.empty())
        xml +=
            "    <releases><release version=\"" + xmlText(app.version) + "\" timestamp=\"1700000000\"/></releases>\n";
    return xml + "  </component>\n</components>\n";
}

// Only the id is set; the other members keep their defaults, so such an application gets the one
// branch "stable" and no AppStream data, desktop entry or icons.
std::vector<FlatpakFixture::App> plainApps(const std::vector<std::string>& appIds) {
    std::vector<FlatpakFixture::App> apps;
    for (const std::string& id : appIds)
        apps.push_back({id});
    return apps;
}

} // namespace

FlatpakFixture::FlatpakFixture(const std::vector<std::string>& appIds)
    : FlatpakFixture(plainApps(appIds)) {}

// Stops at the first step that fails, with m_error telling which. Applications finished before
// that stay in m_installed and can still be copied.
FlatpakFixture::FlatpakFixture(const std::vector<App>& apps) {
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    const Path world = root() / "world";
    m_environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR",
                             "FLATPAK_SYSTEM_DIR", "FLATPAK_CONFIG_DIR"}) {
        // The folders are made up front and replace the values inherited from the system
        // environment, so commands started later see only these places.
        const Path place = world / name;
        std::filesystem::create_directories(place);
        m_environment.insert(QString::fromLatin1(name), QString::fromStdString(place.native()));
    }
    // No session or system bus: nothing may ask a portal or the system helper.
    m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    m_environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("disabled:"));

    // The runtime: metadata and an empty /usr are all an application needs to be built and installed.
    m_apps = apps;
    const Path repo = root() / "repo";
    const Path runtime = root() / "runtime";
    std::filesystem::create_directories(runtime / "files");
    std::filesystem::create_directories(runtime / "usr");
    Sandbox::makeText(runtime / "metadata", std::string("[Runtime]\nname=") + kRuntime + "\n");
    const Path builder = root() / "builder";
    // The order matters: the export creates the repository, the remote points at it, and the
    // runtime must be in the builder installation before build-init can use it. The first failure
    // skips the rest.
    if (!run({"build-export", "--runtime", QString::fromStdString(repo.native()),
              QString::fromStdString(runtime.native()), kRuntimeBranch},
             builder) ||
        !run({"--user", "remote-add", "--no-gpg-verify", kRemote, repoUrl()}, builder) ||
        !run({"--user", "install", "-y", "--noninteractive", kRemote, kRuntime}, builder))
        return;

    for (const App& app : apps) {
        if (!build(app, repo, builder))
            return;
        // Installed alone, without its runtime: what libflatpak lists is the application's own deploy.
        const Path installed = root() / "installed" / app.id;
        if (!run({"--user", "remote-add", "--no-gpg-verify", kRemote, repoUrl()}, installed))
            return;
        for (const std::string& branch : app.branches) {
            // The part between the two slashes is the architecture; left empty, as in
            // app/org.fixture.Editor//stable, flatpak uses its default one.
            const QString ref =
                QStringLiteral("app/%1//%2").arg(QString::fromStdString(app.id), QString::fromStdString(branch));
            if (!run({"--user", "install", "-y", "--noninteractive", "--no-deps", kRemote, ref}, installed))
                return;
        }
        // Recorded only once each branch is installed, so installInto() never copies a half-made
        // installation.
        m_installed[app.id] = installed;
    }
}

// Builds every branch of the application and exports it to the repository.
bool FlatpakFixture::build(const App& app, const Path& repo, const Path& builder) {
    const Path build = root() / "build" / app.id;
    const QString buildDir = QString::fromStdString(build.native());
    // The runtime is named twice because it serves as the SDK as well.
    if (!run({"build-init", buildDir, QString::fromStdString(app.id), kRuntime, kRuntime, kRuntimeBranch}, builder))
        return false;
    const Path files = build / "files";
    Sandbox::makeText(files / "bin/start", "#!/bin/sh\n");
    // Adds the owner's execute bit to the permissions the file already has instead of replacing
    // them.
    std::filesystem::permissions(files / "bin/start", std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    if (!app.name.empty()) {
        const std::string xml = appStreamOf(app);
        // Compressed data can hold zero bytes, so it is passed on with its size and not as a C
        // string.
        const QByteArray gzip = gzipOf(QByteArray(xml.data(), static_cast<qsizetype>(xml.size())));
        Sandbox::makeText(files / "share/app-info/xmls" / (app.id + ".xml.gz"),
                          std::string_view(gzip.constData(), static_cast<std::size_t>(gzip.size())));
    }
    if (!app.desktopName.empty()) {
        // The file name and the Icon value both use the id: flatpak exports only files named after
        // the application, and the icons below carry that same name.
        std::string entry =
            "[Desktop Entry]\nType=Application\nName=" + app.desktopName + "\nExec=start\nIcon=" + app.id + "\n";
        if (!app.wmClass.empty())
            entry += "StartupWMClass=" + app.wmClass + "\n";
        Sandbox::makeText(files / "share/applications" / (app.id + ".desktop"), entry);
    }
    for (const std::string& size : app.iconSizes) {
        const Path folder = files / "share/icons/hicolor" / size / "apps";
        if (size == "scalable") {
            Sandbox::makeText(folder / (app.id + ".svg"),
                              "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" "
                              "height=\"16\"><rect width=\"16\" height=\"16\"/></svg>\n");
        } else {
            // std::stoi stops at the first character that is no digit, so "64x64" gives 64. A size
            // that doesn't start with a number makes it throw.
            const QByteArray png = pngOf(std::stoi(size));
            Sandbox::makeText(folder / (app.id + ".png"),
                              std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
        }
    }
    // Has to follow the writing of the files, since this step gathers what the application
    // exports, and to precede build-export, which takes a finished build.
    if (!run({"build-finish", buildDir, "--command=start"}, builder))
        return false;
    // The branches are exported from one build folder, so they have the same content.
    for (const std::string& branch : app.branches) {
        if (!run({"build-export", QString::fromStdString(repo.native()), buildDir, QString::fromStdString(branch)},
                 builder))
            return false;
    }
    return true;
}

Path FlatpakFixture::root() const {
    return Path(m_dir.path().toStdString());
}

// Works on a copy, so m_environment stays free of any one installation. FLATPAK_USER_DIR decides
// which installation --user means in a command.
QProcessEnvironment FlatpakFixture::environmentFor(const Path& userDir) const {
    QProcessEnvironment environment = m_environment;
    environment.insert(QStringLiteral("FLATPAK_USER_DIR"), QString::fromStdString(userDir.native()));
    return environment;
}

bool FlatpakFixture::run(const QStringList& arguments, const Path& userDir) {
    const ProcessRun done = runProcess(QStringLiteral("flatpak"), arguments, environmentFor(userDir));
    if (done.exitCode == 0)
        return true;
    // Both places are filled in one pass, so a percent sign followed by a digit in the arguments
    // is not taken for a placeholder.
    m_error = QStringLiteral("flatpak %1: %2").arg(arguments.join(QLatin1Char(' ')), QString::fromUtf8(done.err));
    return false;
}

bool FlatpakFixture::installInto(const Path& location, const std::string& appId) const {
    const auto installed = m_installed.find(appId);
    if (installed == m_installed.end())
        return false;
    std::error_code error;
    std::filesystem::create_directories(location, error);
    // Links are copied as links, not followed, and regular files already at the location are kept,
    // which lets a second application join an installation that has its own.
    std::filesystem::copy(installed->second, location,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks |
                              std::filesystem::copy_options::skip_existing,
                          error);
    return !error;
}

std::optional<QStringList> FlatpakFixture::listedBy(const Path& location) const {
    const ProcessRun done = runProcess(QStringLiteral("flatpak"), {"--user", "list", "--app", "--columns=application"},
                                       environmentFor(location));
    // A failed command gives no list at all, unlike a successful one that lists nothing and gives
    // an empty list.
    if (done.exitCode != 0)
        return std::nullopt;
    QStringList ids = QString::fromUtf8(done.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& id : ids)
        id = id.trimmed();
    // Lines of blanks alone pass the split and become empty only when trimmed, so they are removed
    // here.
    ids.removeAll(QString());
    ids.sort();
    return ids;
}

bool FlatpakFixture::makeCurrent(const Path& location, const std::string& appId, const std::string& branch) const {
    const ProcessRun done =
        runProcess(QStringLiteral("flatpak"),
                   {"--user", "make-current", QString::fromStdString(appId), QString::fromStdString(branch)},
                   environmentFor(location));
    return done.exitCode == 0;
}

QString FlatpakFixture::repoUrl() const {
    return QStringLiteral("file://") + QString::fromStdString((root() / "repo").native());
}

// The const counterpart of run(): it leaves m_error alone, so error() keeps describing the
// construction.
std::optional<QByteArray> FlatpakFixture::output(const QStringList& arguments, const Path& userDir) const {
    const ProcessRun done = runProcess(QStringLiteral("flatpak"), arguments, environmentFor(userDir));
    if (done.exitCode != 0)
        return std::nullopt;
    return done.out;
}

// Looks the id up among the requested applications, not the installed ones, because it needs the
// first branch and installs from the repository.
bool FlatpakFixture::installWithRuntime(const Path& location, const std::string& appId) const {
    const auto app = std::find_if(m_apps.begin(), m_apps.end(), [&](const App& made) { return made.id == appId; });
    if (app == m_apps.end() || app->branches.empty())
        return false;
    std::error_code error;
    std::filesystem::create_directories(location, error);
    const QString ref =
        QStringLiteral("app/%1//%2").arg(QString::fromStdString(appId), QString::fromStdString(app->branches.front()));
    // With --if-not-exists a second application can go into the same location. Without --no-deps,
    // flatpak fetches the runtime from the same remote. Success with empty output still counts as
    // success.
    return output({"--user", "remote-add", "--if-not-exists", "--no-gpg-verify", kRemote, repoUrl()}, location) &&
           output({"--user", "install", "-y", "--noninteractive", kRemote, ref}, location);
}

bool FlatpakFixture::uninstall(const Path& location, const QString& ref) const {
    // Asks whether there is an output, not whether it holds text, so a silent success is true.
    return output({"--user", "uninstall", "-y", "--noninteractive", ref}, location).has_value();
}

std::optional<QStringList> FlatpakFixture::runtimesListedBy(const Path& location) const {
    const std::optional<QByteArray> out = output({"--user", "list", "--runtime", "--columns=application"}, location);
    if (!out)
        return std::nullopt;
    QStringList ids;
    for (const QString& line : QString::fromUtf8(*out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.trimmed().isEmpty())
            ids.append(line.trimmed());
    }
    ids.sort();
    return ids;
}

QString FlatpakFixture::runtimeId() {
    return QString::fromLatin1(kRuntime);
}

QString FlatpakFixture::runtimeBranch() {
    return QString::fromLatin1(kRuntimeBranch);
}

void FlatpakFixture::makeBroken(const Path& location) {
    // Called without an error code, so it throws when the folders can't be made, unlike
    // installInto().
    std::filesystem::create_directories(location / "app/org.broken.App");
    Sandbox::makeText(location / "repo", "not a repository\n");
}
