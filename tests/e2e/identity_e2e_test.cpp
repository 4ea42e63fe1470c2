// A transfer told which instrument to expect reads or writes nothing when another one
// answers: the general information stops after the identify reply, the datalogs and the
// settings writes after the identity check, and the record keeps what it had.
#include "e2e_support.h"

#include "document/document_image.h"
#include "vidi/alarm_set_dlg.h"
#include "vidi/command_catalogue.h"
#include "vidi/datalog_dlg.h"
#include "vidi/new_connection.h"
#include "vidi/report_dlg.h"

using namespace vidi;
using namespace vidi::test;

namespace {

// Gives the tests their starting record, or null if no document was made. Both logs stay switched
// off in the rig afterwards.
std::unique_ptr<CSentrova> Read(CRig& rig)
{
    rig.settings.newSession = rig.settings.newPeriodic = false;
    std::unique_ptr<CSentrova> record;
    CWaitingHost host;
    RunNewConnectionDownload(*rig.session, host, [&](std::unique_ptr<CSentrova>& r, const std::string&) {
        record = std::move(r);
        return true;
    });
    return record;
}

// Asks the simulator's model, not the link, so it adds no line to the received list. After
// SwapInstrument it returns the new serial number.
uint32_t SerialOnPort(CRig& rig)
{
    uint32_t serial = 0;
    rig.server->WithModel([&](sim::CInstrumentModel& m) { serial = m.Serial(); });
    return serial;
}

// XOR with a nonzero mask is certain to change the byte, so the serial number differs while the
// class letter in byte 0 stays the same. Clearing the list leaves only the requests sent after the
// swap.
void SwapInstrument(CRig& rig)
{
    rig.server->WithModel([](sim::CInstrumentModel& m) { m.reads[cmd::kIdentify][11] ^= 0x33; });
    rig.server->ClearReceived();
}

} // namespace

TEST(Identity, EveryTransferStopsAtAnotherInstrument)
{
    struct Case {
        const char* name;
        // A factory, because each dialog needs the port of a rig that exists only inside the loop.
        std::function<std::unique_ptr<CThreadDlg>(CPortManager&)> make;
        std::vector<std::string> received; // what the other instrument was asked: its identity only
    } cases[] = {
        {"general information", [](CPortManager& p) { return std::make_unique<CReportDlg>(p); }, {"0111"}},
        {"periodic log", [](CPortManager& p) { return std::make_unique<CPeriodicDlg>(p); }, {"0111"}},
        {"session log", [](CPortManager& p) { return std::make_unique<CSessionDlg>(p); }, {"0111"}},
        {"alarm write", [](CPortManager& p) { return std::make_unique<CAlarmSetDlg>(p); }, {"0111"}},
    };
    for (const Case& c : cases) {
        CRig rig("classU");
        auto record = Read(rig);
        ASSERT_TRUE(record) << c.name;
        const uint32_t own = record->general.serialNumber;
        // The document image lets one comparison cover what would be saved, instead of checking
        // field by field.
        const std::vector<uint8_t> before = BuildDocumentImage(*record);
        SwapInstrument(rig);

        // The transfer works on a copy, so the original still supplies the expected identity.
        CSentrova copy = *record;
        auto dlg = c.make(*rig.app);
        // Must come before the run, as the check happens during the transfer. The differing serial
        // number is already in the 0111 reply, so nothing else may be sent, neither a log request
        // nor an alarm write.
        dlg->ExpectInstrument(IdentityOf(*record));
        EXPECT_FALSE(RunInFrame(rig, *dlg, copy)) << c.name;
        EXPECT_TRUE(dlg->MetOtherInstrument()) << c.name;
        EXPECT_EQ(dlg->FoundInstrument().serialNumber, SerialOnPort(rig)) << c.name;
        EXPECT_NE(dlg->FoundInstrument().serialNumber, own) << c.name;
        EXPECT_EQ(rig.Received(), c.received) << c.name;
        EXPECT_EQ(BuildDocumentImage(copy), before) << c.name;
    }
}

TEST(Identity, TheSameInstrumentIsReadAsBefore)
{
    // A log of 12 records, set before the start, gives the count checked below.
    CRig rig("classU", {}, [](sim::CInstrumentModel& m) { m.periodic = sim::GeneratePeriodicLog({}, 12); });
    auto record = Read(rig);
    ASSERT_TRUE(record);
    rig.server->ClearReceived();
    CPeriodicDlg dlg(*rig.app);
    dlg.ExpectInstrument(IdentityOf(*record));
    // Emptied so that the 12 records counted below can only come from this transfer.
    record->ClearPeriodicData();
    EXPECT_TRUE(RunInFrame(rig, dlg, *record));
    EXPECT_FALSE(dlg.MetOtherInstrument());
    EXPECT_EQ(record->Buffer(BufferId::Periodic).Count(), 12u);
    const auto received = rig.Received();
    // Guards the three indexes below. With a matching serial number the check goes on to the model
    // request 0103, and only then does the datalog begin with 0117 01.
    ASSERT_GE(received.size(), 3u);
    EXPECT_EQ(received[0], "0111");
    EXPECT_EQ(received[1], "0103");
    EXPECT_EQ(received[2], "0117 01");
}

// Class and serial number must both match. The model counts only once it has been read: empty
// model texts match, while a different model under the same serial number does not.
TEST(Identity, InstrumentsAreTheSameByClassSerialAndModel)
{
    CInstrumentIdentity a{'U', 66051, "QUIN4 ", "Quintar Series"};
    struct Case {
        const char* name;
        CInstrumentIdentity b;
        bool same;
    } cases[] = {
        {"identical", a, true},
        {"model not read yet", {'U', 66051, "", ""}, true},
        {"other serial", {'U', 1234567, "QUIN4 ", "Quintar Series"}, false},
        {"other class", {'4', 66051, "QUIN4 ", "Quintar Series"}, false},
        {"other model", {'U', 66051, "DUVANE", "Duvane"}, false},
        {"unknown class", {'f', 0, "", ""}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(SameInstrument(a, c.b), c.same) << c.name;
    // The serial number 66051 is padded to eight digits, and the text shown is the last field of
    // the identity, not the model code before it.
    EXPECT_EQ(DescribeInstrument(a), "p00066051 (Quintar Series, class U)");
}
