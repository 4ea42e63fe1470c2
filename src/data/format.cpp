/*
 * Switches the calling thread to one shared "C" locale and gives it back its previous locale when
 * the scope ends.
 */
#include "data/format.h"

#include <clocale>
#include <locale.h>

namespace vidi {
namespace {

locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

} // namespace

CCLocaleScope::CCLocaleScope() : m_previous(uselocale(CLocale())) {}

CCLocaleScope::~CCLocaleScope() { uselocale(static_cast<locale_t>(m_previous)); }

} // namespace vidi
