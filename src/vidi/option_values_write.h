// The options the settings rules give (the Options page's Apply, a settings plan) as the
// input of the options write.
#pragma once

#include "settings/option_values.h"
#include "vidi/inst_op_dlg.h"

namespace vidi {

CInstrumentOptions OptionsWriteOf(const settings::COptionValues& values);

} // namespace vidi
