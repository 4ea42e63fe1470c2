// The response factor write of a settings plan (Duvane family): the factory entries stay
// as they are, the user entries are checked and rounded as typed ones, and the table is
// written when anything differs.
#include "settings/plan_steps.h"

#include "data/format.h"
#include "data/typed_number.h"
#include "settings/alarm_rules.h"
#include "settings/rf_rules.h"

#include <cstdlib>

namespace vidi::settings::plan {

void PlanRF(const CSentrova& record, const CInstrumentSettings& wanted, CSettingsPlan& plan)
{
    if (!wanted.responseFactors) return;
    const CRFSettings& want = *wanted.responseFactors;
    const CRFData& rf = record.rf;
    if (!HasResponseFactors(record)) {
        Problem(plan, "responseFactors", "this instrument has no response factor table");
        return;
    }
    if (!rf.loaded) {
        Problem(plan, "responseFactors", "the instrument's table has not been read");
        return;
    }
    if (want.defaultCount != rf.defaultCount) {
        Problem(plan, "responseFactors.defaultCount",
                Format("the instrument has %d factory entries; they cannot be changed", rf.defaultCount));
        return;
    }
    const int total = static_cast<int>(want.entries.size());
    if (total < want.defaultCount || total > kMaxRFEntries) {
        Problem(plan, "responseFactors.entries",
                Format("%d factory entries and at most %d entries in all", want.defaultCount, kMaxRFEntries));
        return;
    }
    CRFData next = rf;
    next.revision = want.revision;
    next.totalCount = total;
    const size_t problemsBefore = plan.problems.size();
    for (int i = 0; i < total; ++i) {
        const CRFSetting& e = want.entries[static_cast<size_t>(i)];
        CRFDataSingle& out = next.entries[static_cast<size_t>(i)];
        const std::string who = Format("responseFactors.entries.%d", i + 1);
        if (i < want.defaultCount) {
            const CRFDataSingle& now = rf.entries[static_cast<size_t>(i)];
            bool same = e.name == now.gasTag;
            for (size_t lamp = 0; lamp < 3; ++lamp)
                same = same && Format("%0#.2f", e.factors[lamp]) == Format("%0#.2f", now.factors[lamp]);
            if (!same) Problem(plan, who, "a factory entry (" + now.gasTag + "); factory entries cannot be changed");
            continue;
        }
        if (e.name.size() > kMaxGasTagLength || !PrintableText(e.name)) {
            Problem(plan, who + ".name", "at most 8 printable characters without accents");
            continue;
        }
        out.gasTag = e.name;
        for (size_t lamp = 0; lamp < 3; ++lamp) {
            const std::string typed = TypedNumber(e.factors[lamp]);
            const CNumberCheck result = CheckNumber(typed, 0, kUserFactorHigh, kFactorResolution);
            if (!result.accepted || e.factors[lamp] < 0) {
                Problem(plan, who + Format(".factors.%d", static_cast<int>(lamp + 1)), typed + ": " + result.message);
                continue;
            }
            out.factorTexts[lamp] = result.text;
            out.factors[lamp] = static_cast<double>(std::strtof(result.text.c_str(), nullptr));
        }
    }
    if (plan.problems.size() != problemsBefore) return;
    for (const std::string& p : CheckRFTable(next)) Problem(plan, "responseFactors", p);
    if (plan.problems.size() != problemsBefore) return;

    auto note = [&](const std::string& item, const std::string& from, const std::string& to) {
        plan.rfChanges.push_back({item, from, to, {}});
    };
    if (next.revision != rf.revision) note("responseFactors.revision", Format("%d", rf.revision), Format("%d", next.revision));
    if (next.totalCount != rf.totalCount)
        note("responseFactors.userEntries", Format("%d", rf.UserCount()), Format("%d", next.UserCount()));
    auto entryText = [](const CRFDataSingle& e) {
        return e.gasTag + " " + e.factorTexts[0] + " " + e.factorTexts[1] + " " + e.factorTexts[2];
    };
    for (int i = rf.defaultCount; i < total; ++i) {
        const CRFDataSingle& a = next.entries[static_cast<size_t>(i)];
        const bool existed = i < rf.totalCount;
        const CRFDataSingle& b = rf.entries[static_cast<size_t>(i)];
        if (existed && a.gasTag == b.gasTag && a.factorTexts == b.factorTexts) continue;
        note(Format("responseFactors.entries.%d", i + 1), existed ? entryText(b) : "(none)", entryText(a));
    }
    if (plan.rfChanges.empty()) return;
    plan.rf = next;
    plan.writeRF = true;
}

} // namespace vidi::settings::plan
