// The drawing tools run without a display: the offscreen platform unless another one was
// asked for, and without the one warning that platform gives for every window it lays out
// ("This plugin does not support propagateSizeHints()"), which says nothing to a user.
// Every other message still reaches standard error.
#pragma once

namespace vidi::tools {

// Call before the application object is made.
void UseOffscreenPlatform();

} // namespace vidi::tools
