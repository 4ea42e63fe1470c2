/*
 * Moves the program's options and its recent-file list between memory and a QSettings store. A new
 * CSettings already carries the defaults, and ReadSettings uses those fields as fallbacks, so the
 * defaults are not repeated there. Reading and writing must use the same keys; the flag table and
 * DeviceKey serve both directions for that reason. Each function leaves the store's group as it
 * found it, because a group left open would prefix the keys of later calls.
 */
#include "shell/settings.h"

#include "data/format.h"
#include "shell/access_codes.h"
#include "vidi/link_settings.h"

#include <QSettings>
#include <QString>

#include <algorithm>

namespace vidi::shell {

namespace {

// One row per boolean setting: registry name and field.
struct CFlagSetting {
    // The key in the store; renaming it would make existing users fall back to the default.
    const char* name;
    bool CSettings::*field;
};
// ReadSettings and WriteSettings both loop over this table, so a new flag needs only a field and a
// row here.
constexpr CFlagSetting kFlags[] = {
    {"try all ports", &CSettings::tryAllPorts},   {"fast transfer", &CSettings::fastTransfer},
    {"auto detect", &CSettings::autoDetect},      {"error detail", &CSettings::errorDetail},
    {"new session", &CSettings::newSession},      {"new periodic", &CSettings::newPeriodic},
    {"start max", &CSettings::startMax},          {"include buttons", &CSettings::includeButtons},
};

QString DeviceKey(int port) { return QString("port %1 device").arg(port); }

std::string ReadText(QSettings& store, const char* key, const std::string& fallback)
{
    // The fallback applies only when the key is missing; a stored empty text is returned as empty.
    return store.value(key, QString::fromStdString(fallback)).toString().toStdString();
}

constexpr const char* kRecentGroup = "Recent File List";

} // namespace

CSettings::CSettings()
    : accessCode1(CAccessCodes::DefaultFirst()), accessCode2(CAccessCodes::DefaultSecond())
{
    // Ports count from 1 and the array from 0, so COM 1 is element 0.
    for (int n = 1; n <= kPortCount; ++n) portDevices[size_t(n - 1)] = DefaultDevicePath(n);
}

const std::string& CSettings::DevicePath(int n) const
{
    // The number goes through ValidPortNumber before it is used as an index.
    return portDevices[size_t(ValidPortNumber(n) - 1)];
}

CSettings ReadSettings(QSettings& store, const std::string& currentDirectory)
{
    CSettings s;
    store.beginGroup(kSettingsGroup);
    s.port = ValidPortNumber(store.value("port", 1).toInt());
    // Flags are kept as integers: 0 is off and any other number is on. The field's current value,
    // its default, is the fallback.
    for (const CFlagSetting& flag : kFlags) s.*flag.field = store.value(flag.name, int(s.*flag.field)).toInt() != 0;
    s.delimiter = ReadText(store, "delimiter", s.delimiter);
    s.defaultPath = ReadText(store, "default path", currentDirectory);
    s.fleetRegister = ReadText(store, "fleet register", s.fleetRegister);
    for (int n = 1; n <= kPortCount; ++n) {
        std::string& device = s.portDevices[size_t(n - 1)];
        device = store.value(DeviceKey(n), QString::fromStdString(device)).toString().toStdString();
        // The fallback above covers a missing key only; this also replaces a stored empty path
        // with the default.
        if (device.empty()) device = DefaultDevicePath(n);
    }
    s.accessCode1 = ReadText(store, "access code 1", s.accessCode1);
    s.accessCode2 = ReadText(store, "access code 2", s.accessCode2);
    store.endGroup();
    return s;
}

void WriteSettings(QSettings& store, const CSettings& s)
{
    store.beginGroup(kSettingsGroup);
    store.setValue("port", s.port);
    for (const CFlagSetting& flag : kFlags) store.setValue(flag.name, int(s.*flag.field));
    store.setValue("delimiter", QString::fromStdString(s.delimiter));
    store.setValue("default path", QString::fromStdString(s.defaultPath));
    store.setValue("fleet register", QString::fromStdString(s.fleetRegister));
#ifndef _WIN32
    for (int n = 1; n <= kPortCount; ++n) store.setValue(DeviceKey(n), QString::fromStdString(s.portDevices[size_t(n - 1)]));
#endif
    store.setValue("access code 1", QString::fromStdString(s.accessCode1));
    store.setValue("access code 2", QString::fromStdString(s.accessCode2));
    store.endGroup();
    // Writes pending changes out now instead of leaving that to QSettings.
    store.sync();
}

void WritePortSetting(QSettings& store, int port)
{
    // Touches this one key, so options changed in memory but not yet written stay out of the
    // store.
    store.beginGroup(kSettingsGroup);
    store.setValue("port", port);
    store.endGroup();
    store.sync();
}

void CRecentFileList::Add(const std::string& path)
{
    if (path.empty()) return;
    // Removing the path first moves a known file to the front instead of listing it twice: A, B,
    // C, D with C added becomes C, A, B, D.
    Remove(path);
    m_files.insert(m_files.begin(), path);
    // The oldest entry drops off the end: adding E to A, B, C, D leaves E, A, B, C.
    if (m_files.size() > size_t(kRecentFileCount)) m_files.resize(kRecentFileCount);
}

void CRecentFileList::Remove(const std::string& path)
{
    // Compares the exact text, so two spellings of one path are separate entries.
    m_files.erase(std::remove(m_files.begin(), m_files.end(), path), m_files.end());
}

void CRecentFileList::Read(QSettings& store)
{
    m_files.clear();
    store.beginGroup(kRecentGroup);
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const std::string path = store.value(QString("File%1").arg(i)).toString().toStdString();
        // Gaps and repeats are dropped while the order is kept: File1 "a", File2 missing, File3
        // "a", File4 "b" gives a, b.
        if (!path.empty() && std::find(m_files.begin(), m_files.end(), path) == m_files.end()) m_files.push_back(path);
    }
    store.endGroup();
}

void CRecentFileList::Write(QSettings& store) const
{
    store.beginGroup(kRecentGroup);
    // An empty key removes everything in the current group. Without this, a list that has become
    // shorter would leave old entries behind, and Read would bring them back.
    store.remove("");
    for (size_t i = 0; i < m_files.size(); ++i) store.setValue(QString("File%1").arg(i + 1), QString::fromStdString(m_files[i]));
    store.endGroup();
    store.sync();
}

} // namespace vidi::shell
