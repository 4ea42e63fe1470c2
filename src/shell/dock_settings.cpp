/*
 * Loads and stores the Dock settings as one flag and an array of name and device pairs. Both
 * functions must use the same group, array and key names, or what one writes is not found by the
 * other.
 */
#include "shell/dock_settings.h"

#include <QSettings>

namespace vidi::shell {

CDockSettings ReadDockSettings(QSettings& store)
{
    CDockSettings s;
    store.beginGroup(kDockGroup);
    s.openEach = store.value("open each download", 0).toInt() != 0;
    const int count = store.beginReadArray("ports");
    for (int i = 0; i < count; ++i) {
        store.setArrayIndex(i);
        CDockSlot slot{store.value("name").toString().toStdString(), store.value("device").toString().toStdString()};
        // An entry without a device could not be watched, so it is left out; the later ports move
        // up.
        if (!slot.device.empty()) s.ports.push_back(slot);
    }
    store.endArray();
    store.endGroup();
    return s;
}

void WriteDockSettings(QSettings& store, const CDockSettings& s)
{
    store.beginGroup(kDockGroup);
    store.setValue("open each download", int(s.openEach));
    // Clears the old array first: going from 5 ports to 3 would otherwise leave the last two
    // entries behind in the store.
    store.remove("ports");
    store.beginWriteArray("ports", int(s.ports.size()));
    for (size_t i = 0; i < s.ports.size(); ++i) {
        store.setArrayIndex(int(i));
        store.setValue("name", QString::fromStdString(s.ports[i].name));
        store.setValue("device", QString::fromStdString(s.ports[i].device));
    }
    store.endArray();
    store.endGroup();
    store.sync();
}

} // namespace vidi::shell
