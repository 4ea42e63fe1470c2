/*
 * Words the questions asked before an Apply clears datalogs, from the two clear check boxes kept
 * in the base option state; an empty optional means there is nothing to ask, and declining
 * unchecks both boxes.
 */
#include "views/instrument/options_form.h"

#include "data/format.h"
#include "data/timeline.h"

#include <vector>

namespace vidi::views {

namespace ctl = settings::ctl;

std::optional<std::string> COptionsForm::ClearQuestion() const
{
    const bool periodic = Control(ctl::kClearPeriodic).checked;
    const bool session = Control(ctl::kClearSession).checked;
    // The periodic box is tested first because its text also covers both logs; the session
    // question below is reached only when the session box alone is checked.
    if (periodic) return std::string("Really Clear Periodic") + (session ? " and Session Datalogs?" : " Datalog?");
    if (session) return std::string("Really Clear Session Datalog?");
    return std::nullopt;
}

std::optional<std::string> COptionsForm::SaveBeforeClearQuestion() const
{
    const CSentrova& record = Record();
    std::vector<std::string> held;
    const int readings = record.pdl.ReadingCount();
    if (Control(ctl::kClearPeriodic).checked && PeriodicSpan(record))
        held.push_back(Format("periodic datalog (%d reading%s)", readings, readings == 1 ? "" : "s"));
    const int sessions = static_cast<int>(record.Sessions().size());
    if (Control(ctl::kClearSession).checked && sessions > 0)
        held.push_back(Format("session datalog (%d session%s)", sessions, sessions == 1 ? "" : "s"));
    if (held.empty()) return std::nullopt;
    // At most two entries are held, one per log, so a size of 2 decides both the joining "and"
    // here and "are" instead of "is" below.
    const std::string what = held.size() == 2 ? held[0] + " and " + held[1] : held[0];
    return "The " + what + " of this document " + (held.size() == 2 ? "are" : "is") +
           " not saved in a file.\nOnce the instrument's log is cleared, this document holds the only copy.\n\n"
           "Save the document before clearing?";
}

void COptionsForm::DeclineClear()
{
    SetChecked(ctl::kClearPeriodic, false);
    SetChecked(ctl::kClearSession, false);
}

} // namespace vidi::views
