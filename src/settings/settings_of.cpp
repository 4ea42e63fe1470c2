#include "settings/settings_of.h"

#include "data/class_table.h"
#include "settings/alarm_rules.h"
#include "settings/option_items.h"
#include "settings/option_rules.h"

#include <cstdlib>

namespace vidi::settings {

CInstrumentSettings SettingsOf(const CSentrova& r)
{
    CInstrumentSettings s;
    s.instrumentClass = r.instrumentClass;
    const COptionState options(r, COptionState::KindFor(r.instrumentClass));
    for (const COptionItem& item : OptionItems()) {
        const bool shown = item.control == 0 ? HasOutputSwitches(r) : options.Has(item.control);
        if (shown) s.options[item.Path()] = item.get(r);
    }
    const int n = ClassRow(r).sensorSlots;
    for (int k = 0; k < n; ++k) {
        const CSensorData& sensor = r.sensors[static_cast<size_t>(k)];
        if (!sensor.hasData) continue;
        CSensorSetting out;
        out.sensor = k + 1;
        out.gas = sensor.gasName;
        for (int j = 0; j < 4; ++j) {
            const CAlarmData& a = sensor.alarms[static_cast<size_t>(j)];
            CAlarmSetting alarm;
            alarm.typeCode = a.typeCode;
            // The value as the page shows it (the decoded double may carry binary noise).
            if (AlarmAccess(r, k, j, true).valueShown)
                alarm.value = a.valueText.empty() ? a.value : std::strtod(a.valueText.c_str(), nullptr);
            alarm.enable = a.enable;
            alarm.latch = a.latch;
            out.alarms.push_back(alarm);
        }
        s.sensors.push_back(std::move(out));
    }
    if (HasResponseFactors(r) && r.rf.loaded) {
        CRFSettings rf;
        rf.revision = r.rf.revision;
        rf.defaultCount = r.rf.defaultCount;
        for (int i = 0; i < r.rf.EntryCount(); ++i) {
            const CRFDataSingle& e = r.rf.entries[static_cast<size_t>(i)];
            rf.entries.push_back({e.gasTag, e.factors});
        }
        s.responseFactors = std::move(rf);
    }
    return s;
}

} // namespace vidi::settings
