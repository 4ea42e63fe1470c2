// The options the settings room gives (the Options page's Apply, a settings plan) as the
// input of the link's options write: the one place where the two meet.
#pragma once

#include "settings/option_values.h"
#include "vidi/inst_op_dlg.h"

namespace vidi::views {

CInstrumentOptions OptionsWriteOf(const settings::COptionValues& values);

} // namespace vidi::views
