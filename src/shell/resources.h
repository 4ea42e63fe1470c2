// The program's compiled-in resources (icons, bitmaps). They live in a static library, so
// they are registered explicitly before the first widget needs them.
#pragma once

namespace vidi::shell {
void InitResources();
}
