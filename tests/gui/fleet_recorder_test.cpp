// The desktop program and the fleet register: documents that could not be recorded wait
// and are recorded at the next start, with one message while the register stays unusable.
#include "fakes.h"

#include "document/document_file.h"
#include "fleet/fleet_queries.h"
#include "fleet/pending_documents.h"
#include "shell/fleet_recorder.h"
#include "sim/sample_record.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace vidi::shell::test {
namespace {

struct RecorderShell : CTestShell {
    QTemporaryDir dir;
    std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }
    fleet::CPendingDocuments Pending() const { return fleet::CPendingDocuments(Path("app")); }
    void StartWith(const std::string& location)
    {
        Start();
        app.Settings().fleetRegister = location;
        app.FleetRecorder().SetPendingFolder(Path("app"));
        app.FleetRecorder().SetBusyTimeout(200);
    }
    void Settle()
    {
        QCoreApplication::processEvents();
        app.FleetRecorder().WaitForIdle();
    }
    size_t Instruments(const std::string& location)
    {
        fleet::CFleetRegister reg;
        std::vector<fleet::CInstrumentStatus> list;
        EXPECT_TRUE(reg.Open(location) && fleet::ListInstruments(reg, 0, fleet::kDefaultCalibrationInterval, list)) << reg.Error();
        return list.size();
    }
};

TEST(FleetRecorder, StartRecordsWhatWaitsAndSaysSoOnceWhenItCannot)
{
    RecorderShell shell;
    CSentrova record;
    sim::FillSampleRecord(record, 30, 10);
    const std::string doc = shell.Path("p.qvd");
    ASSERT_TRUE(SaveDocument(doc, record).ok);
    std::string error;
    ASSERT_TRUE(shell.Pending().AddFile(doc, error)) << error;

    // A damaged register: one message, the document keeps waiting.
    const std::string corrupt = shell.Path("corrupt.sqlite");
    {
        QFile file(QString::fromStdString(corrupt));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, 'x'));
    }
    shell.StartWith(corrupt);
    shell.Settle();
    ASSERT_EQ(shell.messages.shown.size(), 1u);
    EXPECT_NE(shell.messages.shown[0].find("1 document(s) read earlier could not be recorded"), std::string::npos)
        << shell.messages.shown[0];
    EXPECT_NE(shell.messages.shown[0].find("not a database"), std::string::npos) << shell.messages.shown[0];
    EXPECT_EQ(shell.Pending().List().size(), 1u);

    // A register that works: recorded without a word.
    const std::string good = shell.Path("fleet.sqlite");
    shell.app.Settings().fleetRegister = good;
    shell.app.FleetRecorder().CatchUp();
    shell.Settle();
    EXPECT_EQ(shell.messages.shown.size(), 1u);
    EXPECT_TRUE(shell.Pending().Empty());
    EXPECT_EQ(shell.Instruments(good), 1u);

    // Nothing waits: nothing is opened, nothing is said.
    shell.app.Settings().fleetRegister = corrupt;
    shell.app.FleetRecorder().CatchUp();
    shell.Settle();
    EXPECT_EQ(shell.messages.shown.size(), 1u);
}

} // namespace
} // namespace vidi::shell::test
