// vidi settings and vidi configure as programs against the simulated instrument on a
// pseudo-terminal: the write frames the instrument receives, what it then holds, refused
// files and a write that fails half way.
#include "e2e_support.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <thread>
#include <fstream>
#include <set>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// Runs the settings and configure commands as child processes against a simulated instrument held
// by the test, then checks the exit code, the printed report, the requests received and the values
// the instrument's model holds. The usual path is Settings to fetch the JSON, an edit, Write to
// put it on disk and Vidi to apply it. The child's streams go to fixed files in the fixture's
// directory, so only one child may run at a time. Tests that place a fault after the initial read
// first count the requests of a clean read, because faults are addressed by request or reply
// number.
extern char** environ;

using namespace vidi;
using namespace vidi::test;
using nlohmann::json;

namespace {

struct CRun {
    // Stays -1 when the child could not be started, and Wait sets the same value for one ended by
    // a signal; a real exit code is never negative.
    int code = -1;
    std::string out, err;
};

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class CConfigureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char path[] = "/tmp/vidi-configure-XXXXXX";
        ASSERT_TRUE(::mkdtemp(path));
        m_dir = path;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    // Runs vidi with `args`; `input` is what it reads on stdin.
    CRun Vidi(std::vector<std::string> args, const std::string& input = {})
    {
        return Wait(Start(std::move(args), input));
    }

    // Starts vidi with `args` and returns its process id.
    pid_t Start(std::vector<std::string> args, const std::string& input = {})
    {
        // The names are the same for every run, so each start replaces the output of the one
        // before. Wait has to collect a result before the next Start.
        const std::string in = m_dir + "/stdin", out = m_dir + "/stdout", err = m_dir + "/stderr";
        // The unnamed stream is closed at the end of this statement, so the input is on disk
        // before the child opens it. With no input the file is empty, and a program that asks a
        // question meets end of file instead of hanging on a terminal.
        std::ofstream(in) << input;
        args.insert(args.begin(), VIDI_CLI_PATH);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, in.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        // The content of pid is not specified after a failed spawn, so it is set back to -1, which
        // Wait takes as nothing to wait for.
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }

    // Waits for a vidi started by Start to end.
    CRun Wait(pid_t pid)
    {
        CRun run;
        if (pid > 0) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        // Read after the child has ended, when both files are complete.
        run.out = ReadText(m_dir + "/stdout");
        run.err = ReadText(m_dir + "/stderr");
        return run;
    }

    // Fetches the settings through the program itself and then empties the list of received
    // requests, so that a test sees only what its next command sends. Text that is not JSON makes
    // the parse throw, which fails the test.
    json Settings(CRig& rig)
    {
        const std::string path = m_dir + "/settings.json";
        const CRun r = Vidi({"settings", "--port", rig.server->DevicePath(), "--output", path});
        EXPECT_EQ(r.code, 0) << r.err;
        rig.server->ClearReceived();
        return json::parse(ReadText(path));
    }

    // Every call overwrites the same file, so a returned path stands for the latest settings only.
    std::string Write(const json& j)
    {
        const std::string path = m_dir + "/edited.json";
        std::ofstream(path) << j.dump(2);
        return path;
    }

    // The requests that change the instrument, in order (the class '4' download sends
    // 0x010A itself, so the clock is left out).
    static std::vector<std::string> Writes(CRig& rig)
    {
        static const std::set<std::string> kWrites = {"010C", "010D", "0110", "0112", "0204", "0205",
                                                      "0417", "011D", "011F", "4002", "4006"};
        // The first four characters of a line are the command code. The whole line is kept, so
        // tests can compare the payload as well as the order of the writes.
        std::vector<std::string> out;
        for (const std::string& line : rig.Received())
            if (kWrites.count(line.substr(0, 4))) out.push_back(line);
        return out;
    }

    std::string m_dir;
};

TEST_F(CConfigureTest, SettingsEditedAndConfiguredReachTheInstrument)
{
    CRig rig("classU");
    json s = Settings(rig);
    EXPECT_EQ(s["source"]["class"], "U");
    EXPECT_EQ(s["identity"]["name"], "QUINT 7");
    EXPECT_EQ(s["sensors"][0]["alarms"][1], json::parse(R"({"type":"Exposure Alarm","value":200,"enabled":true,"latching":true})"));

    // The same settings from a document of the instrument.
    const std::string qvd = m_dir + "/u.qvd";
    ASSERT_EQ(Vidi({"download", "--port", rig.server->DevicePath(), "--output", qvd}).code, 0);
    const CRun fromFile = Vidi({"settings", qvd});
    // Compares parsed values, so the order of keys and the spacing do not matter: reading a saved
    // document has to give the same settings as reading the instrument.
    EXPECT_EQ(json::parse(fromFile.out), s);

    // Lower case on purpose: the report shows PUMP 7, and the write carries it in capitals, filled
    // with spaces to eight characters.
    s["identity"]["name"] = "pump 7";
    s["display"]["stel"] = true;
    // Array positions count from zero and the report counts from one, so sensors[0] with alarms[1]
    // appears as sensors.1.alarm2.
    s["sensors"][0]["alarms"][1]["value"] = 250;
    s["sensors"][2]["alarms"][3]["latching"] = true;
    // In steps of 0.1 this is 123.7, cut to 123. The frame carries 123 as 7B and the report shows
    // 12.30.
    s["sensors"][2]["alarms"][0]["value"] = 12.37; // H2S, 0.1 resolution
    rig.server->ClearReceived();
    const std::string out = m_dir + "/after.qvd";
    const CRun r = Vidi({"configure", "--port", rig.server->DevicePath(), "--settings", Write(s), "--output", out});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "p01234567: class U, Quintar Series, ID 7\n"
                     "  written     identity.name: \"QUINT 7\" -> \"PUMP 7\"\n"
                     "  written     display.stel: off -> on\n"
                     "  written     sensors.1.alarm2.value: 200 -> 250\n"
                     "  written     sensors.3.alarm1.value: 10.00 -> 12.30 (rounded down to the sensor's resolution)\n"
                     "  written     sensors.3.alarm4.latching: off -> on\n");
    // Only what differs, sensor 2 and 4 untouched: name, display options, two sensors.
    EXPECT_EQ(Writes(rig), (std::vector<std::string>{"0112 50 55 4D 50 20 37 20 20", "0205 01 CB",
                                                     "0204 01 01 40 23 02 C0 FA 03 40 23 04 01 90",
                                                     "0204 03 01 40 7B 02 C0 C8 03 40 64 04 C0 96"}));
    rig.server->WithModel([](sim::CInstrumentModel& m) {
        EXPECT_EQ(std::string(m.reads[0x0111].begin(), m.reads[0x0111].begin() + 8), "PUMP 7  ");
        // The stored bytes follow the layout of the write: the sensor number, then three bytes per
        // alarm, which are its number, a high byte that includes the flags, and a low byte. Index
        // 6 is therefore the low byte of alarm 2, FA for 250. Index 11 is the high byte of alarm
        // 4, where C0 is the pattern that alarm 2 of sensor 1 has when enabled and latching.
        EXPECT_EQ((m.sensorReads[{0x0201, 1}][6]), 0xFA);
        EXPECT_EQ((m.sensorReads[{0x0201, 3}][2]), 0x40);
        EXPECT_EQ((m.sensorReads[{0x0201, 3}][3]), 0x7B);
        EXPECT_EQ((m.sensorReads[{0x0201, 3}][11]), 0xC0);
    });
    // The document written afterwards is the instrument as read back.
    const CRun info = Vidi({"settings", out});
    EXPECT_EQ(json::parse(info.out)["identity"]["name"], "PUMP 7");

    // Run again: nothing left to write.
    rig.server->ClearReceived();
    // The file still says pump 7 and 12.37, so an empty result needs the comparison to use the
    // capitalised name and the rounded value. Comparing the raw text would write both again on
    // every run.
    const CRun again = Vidi({"configure", "--port", rig.server->DevicePath(), "--settings", Write(s)});
    EXPECT_EQ(again.code, 0);
    EXPECT_NE(again.out.find("nothing to write"), std::string::npos);
    EXPECT_TRUE(Writes(rig).empty());
}

TEST_F(CConfigureTest, ABadFileIsRefusedWholeBeforeAnythingIsWritten)
{
    CRig rig("class4");
    json s = Settings(rig);
    ASSERT_EQ(s["source"]["class"], "4");
    EXPECT_EQ(s["outputs"], json::parse(R"({"vibrator":true,"horn":true,"leds":true})"));
    ASSERT_EQ(s["sensors"].size(), 1u); // the class '4' Alarms page shows one sensor

    s["identity"]["name"] = "GOOD";                   // fine on its own
    s["identity"]["id"] = 9;                          // class '4': the ID cannot be changed
    s["instrument"]["backlightMinutes"] = 5;          // nor the backlight
    s["sensors"][0]["alarms"][0]["value"] = 2000;     // CO on class '4': 20 to 1450
    s["sensors"][0]["alarms"][1]["enabled"] = false;  // class '4' locks enable
    s["calibration"]["daysPerCalibration"] = 365;     // 1 to 180
    s["sensors"].push_back({{"sensor", 2}, {"gas", "O2"}, {"alarms", json::array()}});
    // With --yes no question can hold back the clearing, so the empty list of writes below shows
    // that the refusal covers the clearing too.
    const CRun r = Vidi({"configure", "--port", rig.server->DevicePath(), "--settings", Write(s), "--yes", "--clear-periodic"});
    EXPECT_EQ(r.code, 2);
    // One run has to name every mistake, not just the first, so that the user can correct the file
    // in one go.
    for (const char* item : {"identity.id:", "instrument.backlightMinutes:", "sensors.1.alarm1.value: 2000: Enter a value between 20 and 1450",
                             "sensors.1.alarm2.enabled:", "calibration.daysPerCalibration: Please enter an integer between 1 and 180.",
                             "sensors.2: this instrument's Alarms page does not show this sensor"})
        EXPECT_NE(r.err.find(item), std::string::npos) << item << "\n" << r.err;
    // The valid name must not appear among the errors, and yet it is not written either: one bad
    // item holds back the good ones.
    EXPECT_EQ(r.err.find("identity.name"), std::string::npos);
    EXPECT_TRUE(Writes(rig).empty());

    // A file from an instrument of another class.
    CRig other("classU");
    const CRun wrongClass = Vidi({"configure", "--port", other.server->DevicePath(), "--settings", Write(Settings(rig))});
    // The instrument has to be read to learn its class, so this case can only demand that no write
    // was sent, not that the port stayed silent.
    EXPECT_EQ(wrongClass.code, 2);
    EXPECT_NE(wrongClass.err.find("the settings are for class '4' instruments; this instrument is of class 'U'"), std::string::npos);
    EXPECT_TRUE(Writes(other).empty());

    // Broken JSON, unknown keys and wrong types are named without touching the port.
    json typo = Settings(rig);
    typo["display"]["stell"] = true;
    typo["datalog"]["averageReadings"] = "yes";
    typo["sensors"][0]["alarms"][0]["type"] = "Loud";
    const CRun shape = Vidi({"configure", "--port", rig.server->DevicePath(), "--settings", Write(typo)});
    EXPECT_EQ(shape.code, 2);
    for (const char* item : {"display.stell: not a setting", "datalog.averageReadings: must be true or false", "sensors.1.alarm1.type:"})
        EXPECT_NE(shape.err.find(item), std::string::npos) << item << "\n" << shape.err;
    // Stricter than checking Writes: not even a read request is allowed. Settings emptied the list
    // when it fetched the JSON for this case.
    EXPECT_TRUE(rig.Received().empty());
}

TEST_F(CConfigureTest, ClearingAsksAndNoWritesNothing)
{
    CRig rig("classU");
    json s = Settings(rig);
    // The settings are left unedited, so clearing a log is the only change either run could make.
    const std::string path = Write(s);
    const CRun declined = Vidi({"configure", "--port", rig.server->DevicePath(), "--settings", path, "--clear-periodic", "--clear-session"}, "n\n");
    EXPECT_EQ(declined.code, 2);
    EXPECT_NE(declined.err.find("Really Clear Periodic and Session Datalogs? [y/N]"), std::string::npos) << declined.err;
    EXPECT_TRUE(Writes(rig).empty());

    const CRun confirmed = Vidi({"configure", "--port", rig.server->DevicePath(), "--settings", path, "--clear-session"}, "y\n");
    EXPECT_EQ(confirmed.code, 0) << confirmed.err;
    EXPECT_NE(confirmed.out.find("done        session datalog cleared"), std::string::npos) << confirmed.out;
    // One request only: the settings already match, and just the session log was named. The model
    // check below confirms that the periodic log survived.
    EXPECT_EQ(Writes(rig), std::vector<std::string>{"4006 02"});
    rig.server->WithModel([](sim::CInstrumentModel& m) {
        EXPECT_TRUE(m.session.empty());
        EXPECT_FALSE(m.periodic.empty());
    });
}

TEST_F(CConfigureTest, AFaultHalfWayIsReportedItemByItem)
{
    // Requests one read of the instrument takes, counted on a first run.
    size_t readRequests = 0;
    json s;
    {
        CRig probe("classU");
        const std::string path = m_dir + "/probe.json";
        ASSERT_EQ(Vidi({"settings", "--port", probe.server->DevicePath(), "--output", path}).code, 0);
        // The probe is a separate instrument without faults, so its list holds one complete read
        // and nothing else. The position of the fault is built on this number.
        readRequests = probe.Received().size();
        s = json::parse(ReadText(path));
    }
    s["identity"]["name"] = "PUMP 8";
    s["sensors"][0]["alarms"][0]["value"] = 40;
    s["sensors"][2]["alarms"][0]["value"] = 11;
    // The instrument does not hear either attempt of the first alarm write (sensor 1):
    // after the configure run's read come the options write (mode, name, mode, mode),
    // then mode and the alarm write.
    const size_t first = readRequests + 4 + 2;
    // With N requests in the read, N+1 to N+4 belong to the options write, N+5 is the mode request
    // and N+6 the alarm write. The count of 2 silences the repeat as well; with a count of 1 the
    // second attempt would succeed. A change in the order of requests moves the fault to another
    // write.
    CRig rig("classU", {"silence:" + std::to_string(first) + ":2"});
    const CRun r = Vidi({"configure", "--port", rig.server->DevicePath(), "--settings", Write(s)});
    EXPECT_EQ(r.code, 3) << r.out << r.err;
    EXPECT_NE(r.out.find("  written     identity.name: \"QUINT 7\" -> \"PUMP 8\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  NOT WRITTEN sensors.1.alarm1.value: 35 -> 40 (the instrument holds 35)"), std::string::npos) << r.out;
    // Sensor 3 comes after the failed sensor 1, so this shows that one lost write does not stop
    // those that follow.
    EXPECT_NE(r.out.find("  written     sensors.3.alarm1.value: 10.00 -> 11.00"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("the alarms write did not complete"), std::string::npos) << r.err;
    rig.server->WithModel([](sim::CInstrumentModel& m) {
        EXPECT_EQ((m.sensorReads[{0x0201, 1}][3]), 35);
        // Sensor 3 counts in tenths, so 11.00 is held as 110, while sensor 1 still holds its old
        // 35 in whole units.
        EXPECT_EQ((m.sensorReads[{0x0201, 3}][3]), 110);
    });
}

TEST_F(CConfigureTest, ResponseFactorsFromOneDuvaneToAnother)
{
    CRig rig("duvane");
    json s = Settings(rig);
    ASSERT_EQ(s["responseFactors"]["entries"].size(), 4u);
    EXPECT_EQ(s["responseFactors"]["entries"][3], json::parse(R"({"name":"USER 1","factors":[2.25,2,1.75]})"));
    s["responseFactors"]["entries"][3]["factors"][0] = 3.5;
    s["responseFactors"]["entries"].push_back({{"name", "HEXANE"}, {"factors", {4, 0.5, 2.25}}});

    // Another Duvane instrument with its own identity and the same sensors.
    CRig target("duvane", {}, [](sim::CInstrumentModel& m) { m.id = 21; });
    const CRun r = Vidi({"configure", "--port", target.server->DevicePath(), "--settings", Write(s)});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("responseFactors.entries.5: (none) -> HEXANE 4.00 0.50 2.25"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("identity.id: 21 -> 12"), std::string::npos) << r.out;
    target.server->WithModel([](sim::CInstrumentModel& m) {
        // An ASSERT returns from the lambda at once, so the indexing below is not reached when the
        // list is too short.
        ASSERT_EQ(m.rfEntries.size(), 5u);
        EXPECT_EQ(m.rfEntries[4][9], 0x01); // 4.00 x 100 = 0x0190
        EXPECT_EQ(m.rfEntries[4][10], 0x90);
        EXPECT_EQ(m.rfEntries[3][10], 0x5E); // 3.50 -> 0x015E
    });

    // A factor outside 0 to 40 and a changed factory entry never reach the instrument.
    s["responseFactors"]["entries"][4]["factors"][1] = 41;
    s["responseFactors"]["entries"][0]["name"] = "CHANGED";
    target.server->ClearReceived();
    const CRun bad = Vidi({"configure", "--port", target.server->DevicePath(), "--settings", Write(s)});
    EXPECT_EQ(bad.code, 2);
    // Positions in the message count from one: entries[4] with factors[1] is reported as
    // entries.5.factors.2.
    EXPECT_NE(bad.err.find("responseFactors.entries.5.factors.2: 41: Enter a value between 0.00 and 40.00"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("responseFactors.entries.1: a factory entry (ISOBUTYL)"), std::string::npos) << bad.err;
    EXPECT_TRUE(Writes(target).empty());
}

TEST_F(CConfigureTest, HostileSettingsFilesAreRefusedBeforeThePortIsOpened)
{
    CRig rig("classU");
    const std::string base = R"("source":{"class":"U"})";
    // Each case pairs a complete file with the complaint it has to produce. The ID 4294967303
    // shows why the range check must come before narrowing: cut to 32 bits it is 7, the ID this
    // instrument already has, and the file would pass as changing nothing.
    const struct {
        std::string text;
        // Text that must occur in the error output. Some of these give the position in the JSON,
        // where sensors[0] counts from zero, while other messages say sensors.1 for the same
        // sensor.
        const char* named;
    } cases[] = {
        // Numbers that would wrap when narrowed (4294967297 and -4294967295 are 1 as an int).
        {"{" + base + R"(,"sensors":[{"sensor":4294967297,"gas":"CO","alarms":[{"value":40}]}]})",
         "sensors[0].sensor: must be the sensor number, 1 to 5"},
        {"{" + base + R"(,"sensors":[{"sensor":-4294967295,"gas":"CO","alarms":[{"value":40}]}]})",
         "sensors[0].sensor: must be the sensor number, 1 to 5"},
        {"{" + base + R"(,"identity":{"id":4294967303}})", "identity.id: 4294967303 is out of range"},
        {"{" + base + R"(,"responseFactors":{"revision":4294967298,"defaultCount":1,"entries":[]}})",
         "responseFactors.revision: must be a whole number from 0 to 255"},
        {R"({"settingsFormat":4294967297,)" + base + "}", "settingsFormat: this program reads settings format 1"},
        // A key given twice: which one a reader takes is a guess.
        {R"({"source":{"class":"4","class":"U"}})", "source.class: given twice"},
        {"{" + base + R"(,"identity":{"id":300,"id":9}})", "identity.id: given twice"},
        {"{" + base + R"(,"sensors":[{"sensor":1,"gas":"CO","gas":"H2S"}]})", "sensors[0].gas: given twice"},
        {"{" + base + R"(,"identity":{"name":"A"},"identity":{"id":9}})", "identity: given twice"},
        // Larger than any settings file: refused before it is parsed.
        {"{" + base + R"(,"padding":")" + std::string(1100 * 1024, 'x') + "\"}", "the file is too large"},
    };
    for (const auto& c : cases) {
        const std::string path = m_dir + "/hostile.json";
        std::ofstream(path) << c.text;
        const CRun r = Vidi({"configure", "--port", rig.server->DevicePath(), "--settings", path});
        EXPECT_EQ(r.code, 2) << c.named;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << c.named << "\n" << r.err;
    }
    // One check serves all the cases, since a request sent during any of them would still be in
    // the list.
    EXPECT_TRUE(rig.Received().empty());
}

TEST_F(CConfigureTest, ALostReplyToTheIdWriteIsFollowedByAskingWhoIsThere)
{
    size_t readRequests = 0;
    json s;
    {
        CRig probe("classU");
        s = Settings(probe);
        // Settings has just emptied the list, so the count covers this configure run alone. The
        // settings are unchanged, which keeps write requests out of it.
        ASSERT_EQ(Vidi({"configure", "--port", probe.server->DevicePath(), "--settings", Write(s)}).code, 0);
        readRequests = probe.Received().size(); // a read of the instrument, nothing to write
    }
    s["identity"]["id"] = 12;
    s["identity"]["name"] = "NEW ID";
    s["display"]["stel"] = true;
    s["sensors"][0]["alarms"][0]["value"] = 40;
    // After the read (one reply per request): mode, then the ID write, whose reply is
    // refused although the instrument took the new ID.
    CRig rig("classU", {"nak:" + std::to_string(readRequests + 2)});
    const CRun r = Vidi({"configure", "--port", rig.server->DevicePath(), "--settings", Write(s)});
    // A refused reply on its own looks like a failed write. Code 0 together with the items below
    // needs the program to find the instrument under its new ID 12 and to carry on with the name,
    // the display and the alarm.
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    for (const char* item : {"  written     identity.id: 7 -> 12", "  written     identity.name: \"QUINT 7\" -> \"NEW ID\"",
                             "  written     display.stel: off -> on", "  written     sensors.1.alarm1.value: 35 -> 40"})
        EXPECT_NE(r.out.find(item), std::string::npos) << item << "\n" << r.out;
    rig.server->WithModel([](sim::CInstrumentModel& m) {
        EXPECT_EQ(m.id, 12);
        EXPECT_EQ((m.sensorReads[{0x0201, 1}][3]), 40);
    });
}

TEST_F(CConfigureTest, CtrlCDuringTheWritesReadsBackWhatWasWritten)
{
    size_t readRequests = 0;
    json s;
    {
        CRig probe("classU");
        s = Settings(probe);
        ASSERT_EQ(Vidi({"configure", "--port", probe.server->DevicePath(), "--settings", Write(s)}).code, 0);
        readRequests = probe.Received().size();
    }
    s["identity"]["name"] = "HALF";
    s["display"]["stel"] = true;
    s["sensors"][0]["alarms"][0]["value"] = 40;
    // After the read: mode, the name write, then the display options write, which the
    // instrument takes but answers late. Ctrl+C comes meanwhile; the alarms write never starts.
    CRig rig("classU", {"delay:" + std::to_string(readRequests + 3) + ":2500"});
    // Start is used in place of Vidi because the test has to act while the program is still
    // running.
    const pid_t pid = Start({"configure", "--port", rig.server->DevicePath(), "--settings", Write(s)});
    ASSERT_GT(pid, 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The request is listed when the instrument receives it, before the delayed answer goes out.
    // That leaves up to 2.5 seconds in which the signal arrives while the program is still waiting
    // for the reply.
    auto sawDisplayWrite = [&] {
        const auto received = rig.Received();
        return std::any_of(received.begin(), received.end(), [](const std::string& r) { return r.rfind("0205", 0) == 0; });
    };
    // The deadline keeps a run that never sends the display write from hanging the test; the
    // signal is then sent anyway and the checks below fail.
    while (!sawDisplayWrite() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(pid, SIGINT);
    const CRun r = Wait(pid);
    // Code 3 again stands for a partly applied file, the same as when a write is lost.
    EXPECT_EQ(r.code, 3) << r.out << r.err;
    for (const char* item : {"  written     identity.name: \"QUINT 7\" -> \"HALF\"", "  written     display.stel: off -> on",
                             "  NOT WRITTEN sensors.1.alarm1.value: 35 -> 40 (the instrument holds 35)"})
        EXPECT_NE(r.out.find(item), std::string::npos) << item << "\n" << r.out;
    // The interrupt falls into the display write, whose answer is late. Reading the instrument
    // back settles that item as written, so no item may be left with an open outcome.
    EXPECT_EQ(r.out.find("unverified"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("the alarms write was not started (interrupted)"), std::string::npos) << r.err;
}

} // namespace
