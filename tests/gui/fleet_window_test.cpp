// The Fleet window on a register of three instruments: rows, colours of the calibration
// column, filtering as one types, sorting, double-click and Export CSV.
#include "shell/fleet_window.h"

#include "data/clock.h"
#include "data/instrument_date.h"
#include "fleet/fleet_import.h"
#include "sim/sample_record.h"
#include "vidi/command_catalogue.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace vidi::shell::test {
namespace {

// The sample instrument (calibrated 2026-10-29) with its own serial, name and interval.
void Record(fleet::CFleetRegister& reg, uint32_t serial, const char* name, uint8_t days, bool bumpFailed)
{
    CSentrova r;
    // The fill comes first; the calls after it replace the sample's serial, name and calibration
    // reply. It is given no session data, so the bump test below is the only one in the record.
    sim::FillSampleRecord(r, 40, 0);
    sim::SetSampleSerial(r, serial);
    r.ApplyName(name);
    // The second byte is the interval in days, counted from the calibration: 30 days after
    // 2026-10-29 is 2026-11-28.
    const uint8_t due[2] = {1, days};
    r.StoreReply(cmd::kReadCalibrationDue, due, 2);
    // Three session replies that together make one bump test, stored in this order. The third byte
    // of the last one decides the result: 0 for a failure, 1 for a pass. Bytes not listed are
    // zero.
    uint8_t frames[3][16] = {{1, 0, 0, 0, 0}, {0x10, 0, 4, 38, 100, 1}, {0x20, 0x53, uint8_t(bumpFailed ? 0 : 1)}};
    const uint16_t packed = EncodePackedDate(2026, 11, 20);
    // The packed date goes in with its high byte first.
    frames[0][1] = uint8_t(packed >> 8);
    frames[0][2] = uint8_t(packed);
    frames[0][3] = 0x07;
    for (auto& f : frames) r.StoreReply(cmd::kReadSession, f, 16);
    const fleet::CImportResult result = fleet::ImportRecord(reg, r, "/fleet/" + std::string(name) + ".qvd", name, 0u);
    // A failed assertion leaves only this helper, not the test that called it.
    ASSERT_TRUE(result.ok) << result.error;
}

TEST(FleetWindow, ListsFiltersSortsAndExports)
{
    QTemporaryDir dir;
    const std::string location = QDir(dir.path()).filePath("fleet.sqlite").toStdString();
    {
        // The block closes this connection before the window opens the same file.
        fleet::CFleetRegister reg;
        ASSERT_TRUE(reg.Open(location)) << reg.Error();
        Record(reg, 1001, "TANKS", 30, false);  // due 2026-11-28: overdue
        Record(reg, 1002, "PITS", 50, true);    // due 2026-12-18: within 30 days
        Record(reg, 1003, "HATCHES", 200, false); // due 2027-05-17: fine
    }
    // Fixes today for the due dates, so it has to exist before the window does. From 2026-12-01
    // the three instruments are 3 days overdue, 17 days ahead and 167 days ahead, one for each
    // colouring.
    const CFixedClock clock(MakeLocalTime(2026, 12, 1, 12, 0, 0));
    QStringList opened;
    CFleetWindow window(location, [&](const QString& path) { opened << path; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QSortFilterProxyModel* proxy = window.Proxy();
    ASSERT_EQ(proxy->rowCount(), 3);
    // Sorted by next calibration: the overdue one first, red; the one due soon amber.
    const int due = CFleetModel::NextCalibration;
    EXPECT_EQ(proxy->index(0, CFleetModel::Name).data().toString(), "TANKS");
    EXPECT_EQ(proxy->index(0, due).data().toString(), "2026-11-28 (overdue)");
    EXPECT_EQ(proxy->index(0, due).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 150, 150));
    EXPECT_EQ(proxy->index(1, due).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 205, 110));
    // An invalid value means the model asks for no colour, so the view keeps its own background.
    EXPECT_FALSE(proxy->index(2, due).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(proxy->index(1, CFleetModel::LastBump).data().toString(), "2026-11-20 Fail");
    EXPECT_EQ(proxy->index(0, CFleetModel::Sensors).data().toString(), "CO O2 H2S");

    // Typed in small letters against the name PITS: the filter ignores case and matches part of a
    // name.
    QTest::keyClicks(window.Filter(), "pit");
    EXPECT_EQ(proxy->rowCount(), 1);
    EXPECT_EQ(proxy->index(0, CFleetModel::Serial).data().toString(), "00001002");
    window.Filter()->clear();
    EXPECT_EQ(proxy->rowCount(), 3);

    window.View()->sortByColumn(CFleetModel::Name, Qt::AscendingOrder);
    EXPECT_EQ(proxy->index(0, CFleetModel::Name).data().toString(), "HATCHES");

    if (const QString shots = qEnvironmentVariable("VIDI_SCREENSHOT_DIR"); !shots.isEmpty()) {
        window.View()->sortByColumn(CFleetModel::NextCalibration, Qt::AscendingOrder);
        QTest::qWait(100);
        EXPECT_TRUE(window.grab().save(QDir(shots).filePath("20-fleet.png")));
        // Puts the sort by name back, so the checks below run on the same order whether or not a
        // picture was taken.
        window.View()->sortByColumn(CFleetModel::Name, Qt::AscendingOrder);
    }

    // A document that no longer exists is not opened (a message says so); one that does is.
    const QString doc = QDir(dir.path()).filePath("doc.qvd");
    // Creates an empty file; the temporary object closes it at the end of the statement. The file
    // only has to exist.
    QFile(doc).open(QIODevice::WriteOnly);
    // The imported paths under /fleet are made up, so one row of the model is pointed at the real
    // file.
    const_cast<fleet::CInstrumentStatus&>(window.Model()->Instruments()[0]).documentPath = doc.toStdString();
    // The view shows the sorted proxy, so row 0 of the model has to be translated into the proxy's
    // index before the signal is sent.
    const QModelIndex first = proxy->mapFromSource(window.Model()->index(0, 0));
    emit window.View()->doubleClicked(first);
    EXPECT_EQ(opened, QStringList{doc});

    const QString csv = QDir(dir.path()).filePath("fleet.csv");
    QString error;
    ASSERT_TRUE(window.ExportCsv(csv, error)) << error.toStdString();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 5); // header, three rows, the empty piece after the last line break
    EXPECT_EQ(lines[0], "serial,name,model,model_code,firmware,class,last_download,days_since_download,sensors,"
                        "next_calibration_due,days_to_calibration,last_bump_test,last_bump_result,document");
    // The offset -05:00 follows from the fixed time zone set in gui_main.cpp, standard time in
    // December. The 0 and the 167 are counted from the fixed clock. Only the start of the line is
    // compared; the bump test columns come after it.
    EXPECT_TRUE(lines[1].startsWith("00001003,HATCHES,Quintar Series,QUINTR,4.50,U,2026-12-01T09:30:00-05:00,0,CO O2 H2S,2027-05-17,167,"))
        << lines[1].toStdString();
}

// The Exposure column is worked out after the list shows: the worst percentage of an OSHA
// PEL of the last 30 days, red over 100 %, and the filter that keeps only those instruments.
TEST(FleetWindow, ExposureColumnAndTheOverALimitFilter)
{
    QTemporaryDir dir;
    const std::string location = QDir(dir.path()).filePath("fleet.sqlite").toStdString();
    {
        fleet::CFleetRegister reg;
        ASSERT_TRUE(reg.Open(location)) << reg.Error();
        Record(reg, 1001, "TANKS", 30, false); // one short shift, far below the limits
        CSentrova r; // three shifts; the third with H2S above the OSHA ceiling
        sim::FillSampleRecord(r, 3000, 0);
        sim::SetSampleSerial(r, 1002);
        r.ApplyName("SHAFT");
        ASSERT_TRUE(fleet::ImportRecord(reg, r, "/fleet/SHAFT.qvd", "SHAFT", 0u).ok);
    }
    const CFixedClock clock(MakeLocalTime(2026, 12, 1, 12, 0, 0));
    CFleetWindow window(location, {});
    window.show();
    // Showing the window is not enough: the exposure figures arrive later, and the model has none
    // to give before this wait ends.
    ASSERT_TRUE(window.WaitForExposure());
    CFleetModel* model = window.Model();
    // Finds the row by name, so the test does not depend on the order of the model. It gives -1
    // for an unknown name, hence the checks before the result is used as an index.
    const auto rowOf = [&](const char* name) {
        for (int i = 0; i < model->rowCount(); ++i)
            if (model->Instruments()[size_t(i)].name == name) return i;
        return -1;
    };
    const int shaft = rowOf("SHAFT"), tanks = rowOf("TANKS");
    ASSERT_GE(shaft, 0);
    ASSERT_GE(tanks, 0);
    // The figure is optional and is dereferenced below, so its presence is asserted first.
    ASSERT_TRUE(model->WorstExposure(shaft));
    EXPECT_GT(*model->WorstExposure(shaft), 100.0);
    const QModelIndex over = model->index(shaft, CFleetModel::Exposure);
    EXPECT_EQ(over.data().toString(), QString::asprintf("%.0f%%", *model->WorstExposure(shaft)));
    EXPECT_EQ(over.data(Qt::BackgroundRole).value<QColor>(), QColor(255, 150, 150));
    // Having no figure at all counts as 0 and passes as well.
    EXPECT_LT(model->WorstExposure(tanks).value_or(0), 100.0);
    EXPECT_FALSE(model->index(tanks, CFleetModel::Exposure).data(Qt::BackgroundRole).isValid());
    EXPECT_TRUE(window.findChild<QLabel*>("fleetStatus")->text().contains("1 over an exposure limit in the last 30 days"));

    window.OverOnly()->setChecked(true);
    ASSERT_EQ(window.Proxy()->rowCount(), 1);
    EXPECT_EQ(window.Proxy()->index(0, CFleetModel::Name).data().toString(), "SHAFT");
    // The box and the text both have to let a row through: TANKS matches the text but is not over
    // a limit, so nothing is left. With the box cleared, the text alone brings TANKS back.
    QTest::keyClicks(window.Filter(), "tank");
    EXPECT_EQ(window.Proxy()->rowCount(), 0);
    window.OverOnly()->setChecked(false);
    EXPECT_EQ(window.Proxy()->rowCount(), 1);

    // Thirty days later the shifts have left the window.
    const CFixedClock later(MakeLocalTime(2027, 1, 15, 12, 0, 0));
    // The newer clock is 45 days past 2026-12-01, so the 30 days now begin in mid-December, after
    // the sample's download. The figures are worked out again on Refresh, which needs its own
    // wait.
    ASSERT_TRUE(window.Refresh());
    ASSERT_TRUE(window.WaitForExposure());
    EXPECT_FALSE(model->WorstExposure(rowOf("SHAFT")));
}

TEST(FleetWindow, SaysWhenTheRegisterCannotBeRead)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("fleet.sqlite");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(8192, 'x'));
    // Closed explicitly so that the bytes have reached the disk before the window reads the file.
    file.close();
    CFleetWindow window(path.toStdString(), {});
    EXPECT_EQ(window.Proxy()->rowCount(), 0);
    EXPECT_TRUE(window.findChild<QLabel*>("fleetStatus")->text().startsWith("The fleet register cannot be read"));
}

} // namespace
} // namespace vidi::shell::test
