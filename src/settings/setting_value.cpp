#include "settings/setting_value.h"

#include "data/instrument_text.h"
#include "data/string_table.h"

namespace vidi::settings {

std::string CSettingValue::Shown() const
{
    switch (kind) {
    case SettingKind::Flag: return flag ? "on" : "off";
    case SettingKind::Number: return std::to_string(number);
    case SettingKind::Text: return "\"" + text + "\"";
    }
    return {};
}

int AlarmTypeCode(const std::string& name)
{
    for (int code = 0; code <= 6; ++code)
        if (EqualsNoCase(name, LoadString(ids::kAlarmTypeNone + code))) return code;
    return -1;
}

} // namespace vidi::settings
