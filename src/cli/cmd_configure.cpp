// vidi configure: writes a settings file to the instrument on a port. The instrument is
// read first and every value checked against it with the rules of the Options and Alarms
// pages (as an expert user); a file with any bad item is refused before anything is
// written. Only what differs is written, through the same writes as the pages, then the
// instrument is read back and every item reported as written or not.
#include "cli/cli.h"
#include "cli/read_instrument.h"
#include "cli/settings_json.h"

#include "data/format.h"
#include "document/atomic_file.h"
#include "document/document_file.h"
#include "settings/settings_plan.h"
#include "vidi/alarm_set_dlg.h"
#include "vidi/inst_op_dlg.h"
#include "vidi/rf_set_dlg.h"
#include "views/instrument/options_write.h"

#include <cctype>
#include <cstdio>
#include <set>

namespace vidi::cli {
namespace {

// What the command line asked for; `yes` answers the question about clearing datalogs in advance.
struct COptions {
    CLinkOptions link;
    std::string settingsPath, output;
    settings::CSettingsActions actions;
    bool yes = false;
};

bool ReadSettingsFile(const std::string& path, settings::CInstrumentSettings& out)
{
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!ReadRegularFile(path, kMaxSettingsFileSize, bytes, reason)) {
        std::fprintf(stderr, "vidi: cannot read %s: %s\n", path.c_str(), reason.c_str());
        return false;
    }
    nlohmann::json j;
    std::vector<std::string> problems;
    // A parse that fails without naming a problem means the file is not JSON at all. One that
    // names problems goes on to the list printed below.
    if (!ParseSettingsJson(bytes, j, problems) && problems.empty()) {
        std::fprintf(stderr, "vidi: %s is not a JSON settings file\n", path.c_str());
        return false;
    }
    // The conversion adds to the same list, so `out` is meaningful only when this function returns
    // true.
    if (problems.empty()) out = SettingsFromJson(j, problems);
    if (problems.empty()) return true;
    std::fprintf(stderr, "vidi: the settings in %s are refused; nothing was written:\n", path.c_str());
    for (const std::string& p : problems) std::fprintf(stderr, "  %s\n", p.c_str());
    return false;
}

// The question of the Options page before datalogs are cleared; true on yes.
bool ConfirmClear(const settings::CSettingsActions& a)
{
    // Expects at least one clear flag to be set, which the caller checks. Both give "Really Clear
    // Periodic and Session Datalogs?", periodic alone "Really Clear Periodic Datalog?".
    std::string question = a.clearPeriodic ? std::string("Really Clear Periodic") +
                                                 (a.clearSession ? " and Session Datalogs?" : " Datalog?")
                                           : "Really Clear Session Datalog?";
    std::fprintf(stderr, "%s [y/N] ", question.c_str());
    std::fflush(stderr);
    char line[64] = {};
    // End of input counts as no, so a run without a terminal clears nothing unless --yes was
    // given.
    if (!std::fgets(line, sizeof line, stdin)) {
        std::fprintf(stderr, "\n");
        return false;
    }
    // Only the first character counts: "y" and "Yes" agree, an empty line does not. The cast is
    // needed because tolower is undefined for negative char values.
    return std::tolower(static_cast<unsigned char>(line[0])) == 'y';
}

void PrintRefusal(const settings::CSettingsPlan& plan, const std::string& path)
{
    std::fprintf(stderr, "vidi: the settings in %s are refused for this instrument; nothing was written:\n", path.c_str());
    for (const std::string& p : plan.problems) std::fprintf(stderr, "  %s\n", p.c_str());
}

std::string ChangeText(const settings::CSettingChange& c)
{
    std::string s = c.item + ": " + c.from + " -> " + c.to;
    if (!c.note.empty()) s += " (" + c.note + ")";
    return s;
}

// One write: whether it was run and how it ended.
struct CStep {
    // Name of the write as it appears in the error messages.
    const char* what;
    // A planned step with `ran` still false was held back by an interrupt; `ran` without `ok`
    // means it started but did not complete.
    bool ran = false, ok = false;
};

} // namespace

int RunConfigure(const Args& args)
{
    CArgReader reader(args);
    COptions o;
    // Flags are taken before the options, so in "--settings --yes FILE.json" the word --yes is not
    // mistaken for the file name.
    o.actions.syncClock = reader.Flag("--sync-clock");
    o.actions.clearPeriodic = reader.Flag("--clear-periodic");
    o.actions.clearSession = reader.Flag("--clear-session");
    o.yes = reader.Flag("--yes");
    o.link = TakeLinkOptions(reader);
    const bool hasSettings = reader.Option("--settings", o.settingsPath);
    reader.Option("--output", o.output);
    if (reader.Bad()) return UsageError("configure", "an option is missing its value");
    // Known words are gone by now, so anything left is unexpected.
    if (!reader.Rest().empty()) return UsageError("configure", "unexpected " + reader.Rest()[0]);
    if (o.link.device.empty()) return UsageError("configure", "--port DEVICE is required");
    // The second test catches "--settings=", which counts as present but names no file.
    if (!hasSettings || o.settingsPath.empty()) return UsageError("configure", "--settings FILE.json is required");

    settings::CInstrumentSettings wanted;
    // The file is checked before the port is opened, so a bad file costs no traffic with the
    // instrument.
    if (!ReadSettingsFile(o.settingsPath, wanted)) return kExitUnreadable;

    PortFactory factory;
    CLinkSettings linkSettings;
    if (!MakeLink(o.link, factory, linkSettings)) return kExitUsage;
    CCliPrompt prompt(false);
    CLinkSession session(linkSettings, prompt, factory);
    InstallInterruptHandler();
    CCliHost host;

    // The response factor table is requested only when the file sets response factors.
    CInstrumentRead read = ReadInstrument(session, host, wanted.responseFactors.has_value());
    if (read.portFailed) {
        std::fprintf(stderr, "vidi: (COM 1 is %s)\n", o.link.device.c_str());
        return kExitUsage;
    }
    if (!read.record) {
        std::fprintf(stderr, "vidi: no instrument: %s; nothing was written\n", read.reason.c_str());
        return kExitUnreadable;
    }
    CSentrova& record = *read.record;
    // Kept to make sure that the read back comes from the same instrument.
    const uint32_t serial = record.general.serialNumber;
    std::printf("%s: class %c, %s, ID %d\n", Format("p%08d", static_cast<int>(serial)).c_str(), record.instrumentClass,
                FamilyName(record.general.family), record.instrumentId);

    // Compares the file with what was just read; the resulting plan steers the writes and later
    // the report.
    settings::CSettingsPlan plan = settings::PlanSettings(record, wanted, o.actions);
    if (plan.Refused()) {
        PrintRefusal(plan, o.settingsPath);
        return kExitUnreadable;
    }
    if (plan.Empty()) {
        std::printf("nothing to write: the instrument already holds these settings\n");
        // Nothing changes on this path, so the first read already is the document to save.
        if (!o.output.empty()) {
            const CFileResult saved = SaveDocument(o.output, record);
            if (!saved.ok) {
                std::fprintf(stderr, "vidi: cannot write %s: %s\n", o.output.c_str(), saved.reason.c_str());
                return kExitUnreadable;
            }
        }
        return kExitOk;
    }
    // Asked after the refusal and nothing-to-write exits, yet before the first write, so a "no"
    // leaves the instrument untouched.
    if ((o.actions.clearPeriodic || o.actions.clearSession) && !o.yes && !ConfirmClear(o.actions)) {
        std::fprintf(stderr, "vidi: not confirmed; nothing was written (--yes answers the question)\n");
        return kExitUnreadable;
    }

    // The writes, in the order of the pages: options, alarms, response factors.
    CStep options{"options"}, alarms{"alarms"}, rf{"response factors"};
    // The interrupt flag is tested before each write, so a Ctrl+C during one keeps the later ones
    // from starting.
    if (plan.writeOptions && !g_interrupted) {
        CInstOpDlg dlg(session.Port());
        dlg.options = views::OptionsWriteOf(plan.options);
        options.ran = true;
        options.ok = session.RunTransfer(dlg, record, host);
    }
    if (plan.writeAlarms && !g_interrupted) {
        // The planned values must be in the record before the transfer, which is handed that
        // record. The options travel in the dialog's own `options` instead.
        settings::ApplyPlannedAlarms(plan, record);
        CAlarmSetDlg dlg(session.Port());
        dlg.sensorSlots = plan.alarmSensors;
        alarms.ran = true;
        alarms.ok = session.RunTransfer(dlg, record, host);
    }
    if (plan.writeRF && !g_interrupted) {
        settings::ApplyPlannedRF(plan, record);
        CRFSetDlg dlg(session.Port());
        rf.ran = true;
        rf.ok = session.RunTransfer(dlg, record, host);
    }

    // Read back and check every item against what the instrument now holds. After a Ctrl+C
    // too: some writes may have been applied, and only the instrument can say which.
    const bool interrupted = g_interrupted;
    if (interrupted) {
        std::fprintf(stderr, "vidi: interrupted: reading the instrument back to see what was written "
                             "(Ctrl+C again skips this)\n");
        // Cleared so that the first Ctrl+C does not also stop the read back; `interrupted` keeps
        // the fact for the messages below.
        g_interrupted = false;
    }
    CInstrumentRead back = ReadInstrument(session, host, plan.writeRF);
    // A read back counts only if it has the same serial number and, where response factors were to
    // be written, their table too.
    bool verified = back.record && back.record->general.serialNumber == serial && (!plan.writeRF || back.rfRead);
    std::set<std::string> notWritten;
    std::map<std::string, std::string> holds;
    if (verified) {
        // Planning the same file against the new contents lists whatever still differs. If an item
        // went "5 -> 10" and is listed again from 5, it was not written and the instrument holds
        // 5; if it is gone from the list, it was written.
        const settings::CSettingsPlan again = settings::PlanSettings(*back.record, wanted);
        for (const auto* list : {&again.optionChanges, &again.alarmChanges, &again.rfChanges})
            for (const settings::CSettingChange& c : *list) {
                notWritten.insert(c.item);
                holds[c.item] = c.from;
            }
        // A refused second plan cannot prove anything, so every item is then reported as
        // unverified.
        if (again.Refused()) verified = false;
    }
    bool all = verified;
    // Walks the first plan, so the report covers exactly the changes this run set out to make.
    for (const auto* list : {&plan.optionChanges, &plan.alarmChanges, &plan.rfChanges})
        for (const settings::CSettingChange& c : *list) {
            if (!verified) {
                std::printf("  unverified  %s\n", ChangeText(c).c_str());
            } else if (notWritten.count(c.item)) {
                std::printf("  NOT WRITTEN %s (the instrument holds %s)\n", ChangeText(c).c_str(), holds[c.item].c_str());
                all = false;
            } else {
                std::printf("  written     %s\n", ChangeText(c).c_str());
            }
        }
    const struct {
        bool asked;
        const char* what;
    } actions[] = {{o.actions.syncClock, "clock set to the PC's time"},
                   {o.actions.clearPeriodic, "periodic datalog cleared"},
                   {o.actions.clearSession, "session datalog cleared"}};
    for (const auto& a : actions) {
        if (!a.asked) continue;
        // The second plan was made without these actions, so their outcome rests on the options
        // transfer alone. The width of 11 lines up with "NOT WRITTEN" above.
        std::printf("  %-11s %s\n", options.ok ? "done" : "unsure", a.what);
    }
    const struct {
        const CStep& step;
        bool planned;
    } steps[] = {{options, plan.writeOptions}, {alarms, plan.writeAlarms}, {rf, plan.writeRF}};
    for (const auto& [step, planned] : steps) {
        if (!planned || step.ok) continue;
        // An incomplete step makes the whole run incomplete, even if the read back shows its items
        // as written.
        if (step.ran) std::fprintf(stderr, "vidi: the %s write did not complete%s\n", step.what, interrupted ? " (interrupted)" : "");
        else std::fprintf(stderr, "vidi: the %s write was not started (interrupted)\n", step.what);
        all = false;
    }
    if (!back.record) std::fprintf(stderr, "vidi: the instrument could not be read back: %s\n", back.reason.c_str());
    else if (back.record->general.serialNumber != serial)
        std::fprintf(stderr, "vidi: a different instrument answered the read back (serial %08u)\n", back.record->general.serialNumber);
    else if (plan.writeRF && !back.rfRead) std::fprintf(stderr, "vidi: the response factor table could not be read back\n");

    if (!o.output.empty()) {
        // A read back from another instrument is not saved under the requested name.
        if (back.record && back.record->general.serialNumber == serial) {
            const CFileResult saved = SaveDocument(o.output, *back.record);
            if (!saved.ok) std::fprintf(stderr, "vidi: cannot write %s: %s\n", o.output.c_str(), saved.reason.c_str());
        } else {
            std::fprintf(stderr, "vidi: %s was not written: the instrument was not read back\n", o.output.c_str());
        }
    }
    // Reached when the read back proved nothing, an item still differs or a planned write did not
    // complete. kExitUnreadable, by contrast, is returned above only before any write has begun.
    if (!all) {
        std::fprintf(stderr, "vidi: the settings were written in part; see the items above\n");
        return kExitIncomplete;
    }
    return kExitOk;
}

} // namespace vidi::cli
