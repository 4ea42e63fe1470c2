/*
 * Registers the compiled-in resources once, however often InitResources is called.
 */
#include "shell/resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace, hence this function at file scope.
static void InitVidiResources() { Q_INIT_RESOURCE(vidi); }

namespace vidi::shell {

void InitResources()
{
    static const bool done = (InitVidiResources(), true);
    (void)done;
}

} // namespace vidi::shell
