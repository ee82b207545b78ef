#pragma once

#include "base/Models.h"
#include "base/Types.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Sandbox;

// Builds application bundles, Library trees and containers for tests and benchmarks. Every maker
// creates the parent folders it needs and returns the path it made.
namespace AppFixture {

enum class Format { xml, binary };

// The standard folders of a sandbox, as the scanners see them through HOME and the system root.
Path systemApplications(const Sandbox& sandbox); // <system>/Applications
Path userApplications(const Sandbox& sandbox);   // <home>/Applications
Path userLibrary(const Sandbox& sandbox);        // <home>/Library
Path systemLibrary(const Sandbox& sandbox);      // <system>/Library
Path receipts(const Sandbox& sandbox);           // <system>/private/var/db/receipts

// The bytes of a property list holding the dictionary. QString, bool, int/qint64, double,
// QByteArray, QDateTime, QVariantList and QVariantMap values are written with their own types.
std::string propertyList(const QVariantMap& dictionary, Format format);
// Writes that property list to the path.
Path writePropertyList(const Path& path, const QVariantMap& dictionary, Format format);

// Makes `folder`/`fileName` (e.g. "Editor.app") with Contents/Info.plist holding CFBundleExecutable
// (the file name without ".app"), CFBundleIdentifier and CFBundleShortVersionString (each left out
// when empty), then every extra key (an invalid QVariant removes a key). A small executable file
// named after CFBundleExecutable is placed in Contents/MacOS.
Path makeApp(const Path& folder, std::string_view fileName, const QString& bundleID, const QString& version = {},
             Format format = Format::xml, const QVariantMap& extraKeys = {});

// Makes a bundle folder whose Contents/Info.plist holds exactly these bytes (for broken dictionaries).
Path makeAppWithInfoBytes(const Path& folder, std::string_view fileName, std::string_view infoPlistBytes);

// The main executable of a bundle made by makeApp: Contents/MacOS/<name without ".app">.
Path executableOf(const Path& bundle);

// Runs a bundle made by makeApp in `process`: its executable becomes a copy of sleep, started for a
// minute, so the bundle counts as running. The caller waits for the start and ends the process.
void startRunning(const Path& bundle, QProcess& process);

// Makes `library`/`subfolder`/`name`. As a folder it holds one file of `bytes` bytes ("data");
// otherwise it is a regular file of `bytes` bytes.
Path makeLibraryEntry(const Path& library, std::string_view subfolder, std::string_view name, std::int64_t bytes = 4096,
                      bool asFolder = false);

// Makes `containers`/`uuid` holding .com.apple.containermanagerd.metadata.plist whose
// MCMMetadataIdentifier is `identifier` (binary, as the system writes it), plus a Data folder.
Path makeContainer(const Path& containers, std::string_view uuid, const QString& identifier,
                   Format format = Format::binary);

// The names of the applications, in their order.
QStringList namesOf(const std::vector<AppInfo>& apps);

// A fresh random UUID in its 36-character upper-case form.
std::string newUuid();

} // namespace AppFixture
