// The Dock window with two simulated instruments and a port that does not exist: both
// instruments are read at once in the background into the Datafile Directory and recorded,
// their rows show the register's calibration and bump status, the missing port fails
// without disturbing them, a document opens only on double-click (or for each download when
// asked), and slots are added, named and removed in the settings.
#include "sim_shell.h"

#include "shell/dock_window.h"

#include "fleet/fleet_import.h"
#include "fleet/fleet_register.h"
#include "sim/profile.h"
#include "sim/sim_server.h"
#include "vidi/posix_serial_port.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTemporaryDir>

namespace vidi::shell::test {
namespace {

std::unique_ptr<sim::CSimServer> StartSim(const std::string& profile)
{
    sim::CProfile p;
    std::string error;
    EXPECT_TRUE(sim::LoadProfile(sim::ResolveProfile(profile), p, error)) << error;
    auto server = std::make_unique<sim::CSimServer>(std::move(p.model), sim::CSimOptions{});
    EXPECT_TRUE(server->Start(error)) << error;
    return server;
}

struct CDockRig {
    QTemporaryDir dir;
    std::string datafiles = QDir(dir.path()).filePath("data").toStdString();
    std::string registerFile = QDir(dir.path()).filePath("fleet.sqlite").toStdString();
    std::vector<QString> opened, recorded;
    std::vector<CDockSettings> saved;

    CDockServices Services()
    {
        QDir().mkpath(QString::fromStdString(datafiles));
        CDockServices s;
        s.datafileDirectory = [this] { return datafiles; };
        s.registerLocation = [this] { return registerFile; };
        s.openDocument = [this](const QString& path) { opened.push_back(path); };
        s.recordSaved = [this](const QString& path) {
            recorded.push_back(path);
            fleet::CFleetRegister reg;
            ASSERT_TRUE(reg.Open(registerFile)) << reg.Error();
            const fleet::CImportResult r = fleet::ImportDocumentFile(reg, path.toStdString());
            EXPECT_TRUE(r.ok) << r.error;
        };
        s.logsToRead = [](bool& session, bool& periodic) { session = periodic = true; };
        s.saveSettings = [this](const CDockSettings& d) { saved.push_back(d); };
        s.factory = [] { return std::unique_ptr<CSerialPort>(std::make_unique<CPosixSerialPort>()); };
        s.settleMs = 0;
        s.recoveryFolder = QDir(dir.path()).filePath("recovered").toStdString();
        return s;
    }
};

const CDockRow& RowOf(CDockWindow& w, const std::string& device) { return w.Model()->Rows()[size_t(w.Model()->RowOf(device))]; }

QString Cell(CDockWindow& w, const std::string& device, int column)
{
    return w.Model()->index(w.Model()->RowOf(device), column).data().toString();
}

TEST(DockWindow, ReadsEveryPortAtOnceInTheBackground)
{
    auto classU = StartSim("classU");
    auto duvane = StartSim("duvane");
    CDockRig rig;
    CDockSettings settings;
    settings.ports = {{"Bay 1", classU->DevicePath()}, {"Bay 2", "/nonexistent/ttyDOCK"}, {"Bay 3", duvane->DevicePath()}};
    CDockWindow dock(settings, rig.Services());
    dock.show();
    ASSERT_EQ(dock.Model()->rowCount(), 3);
    EXPECT_TRUE(dock.Running());

    const auto both = [&] {
        return RowOf(dock, classU->DevicePath()).status.state == dock::PortState::Done &&
               RowOf(dock, duvane->DevicePath()).status.state == dock::PortState::Done;
    };
    ASSERT_TRUE(QTest::qWaitFor(both, 60000)) << Cell(dock, classU->DevicePath(), CDockModel::State).toStdString() << " / "
                                              << Cell(dock, duvane->DevicePath(), CDockModel::State).toStdString();
    QTest::qWait(200); // the register's answers are queued behind the last reports
    dock.RefreshRegister();

    // The port that does not exist failed with the reason, alone.
    const dock::CPortStatus& missing = RowOf(dock, "/nonexistent/ttyDOCK").status;
    EXPECT_EQ(missing.state, dock::PortState::Failed);
    EXPECT_TRUE(Cell(dock, "/nonexistent/ttyDOCK", CDockModel::State).startsWith("failed: ")) << missing.reason;
    EXPECT_NE(missing.reason.find("/nonexistent/ttyDOCK"), std::string::npos) << missing.reason;

    // Saved into the Datafile Directory, recorded, and not opened.
    const std::string uPath = rig.datafiles + "/p01234567.qvd";
    EXPECT_EQ(RowOf(dock, classU->DevicePath()).status.lastPath, uPath);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(uPath)));
    EXPECT_EQ(rig.recorded.size(), 2u);
    EXPECT_TRUE(rig.opened.empty());
    EXPECT_EQ(Cell(dock, classU->DevicePath(), CDockModel::Slot), "Bay 1");
    EXPECT_TRUE(Cell(dock, classU->DevicePath(), CDockModel::Instrument).startsWith("01234567")) <<
        Cell(dock, classU->DevicePath(), CDockModel::Instrument).toStdString();
    EXPECT_FALSE(Cell(dock, classU->DevicePath(), CDockModel::LastDownload).isEmpty());
    // The register's view of the instrument: its next calibration and its last bump test.
    EXPECT_TRUE(Cell(dock, classU->DevicePath(), CDockModel::Calibration).startsWith("due 20"))
        << Cell(dock, classU->DevicePath(), CDockModel::Calibration).toStdString();
    EXPECT_FALSE(Cell(dock, classU->DevicePath(), CDockModel::Bump).isEmpty());

    // A double-click opens the row's download; on the slot name it edits instead.
    const QModelIndex uRow = dock.Model()->index(dock.Model()->RowOf(classU->DevicePath()), CDockModel::State);
    emit dock.View()->doubleClicked(uRow);
    ASSERT_EQ(rig.opened.size(), 1u);
    EXPECT_EQ(rig.opened[0].toStdString(), uPath);

    if (const char* shots = std::getenv("VIDI_SCREENSHOT_DIR")) {
        dock.resize(1200, 260);
        EXPECT_TRUE(dock.grab().save(QDir(shots).filePath("dock-window.png")));
    }

    // The instrument stays on its port: it is not read again.
    QTest::qWait(3000);
    EXPECT_EQ(RowOf(dock, classU->DevicePath()).status.downloads, 1);
    dock.Stop();
    EXPECT_FALSE(dock.Running());
}

TEST(DockWindow, SlotsAreAddedNamedRemovedAndKept)
{
    auto sim = StartSim("classD");
    CDockRig rig;
    CDockWindow dock(CDockSettings{}, rig.Services());
    QString reason;
    EXPECT_FALSE(dock.AddPorts("/nonexistent/ttyQQ*", reason));
    EXPECT_TRUE(reason.contains("No device matches")) << reason.toStdString();
    // The simulator's device, then again through a link: added once.
    ASSERT_TRUE(dock.AddPorts(QString::fromStdString(sim->DevicePath()), reason)) << reason.toStdString();
    const QString link = QDir(rig.dir.path()).filePath("dock-link");
    ASSERT_TRUE(QFile::link(QString::fromStdString(sim->DevicePath()), link));
    EXPECT_FALSE(dock.AddPorts(link, reason));
    EXPECT_TRUE(reason.contains("in the Dock already")) << reason.toStdString();
    ASSERT_EQ(dock.Model()->rowCount(), 1);
    ASSERT_FALSE(rig.saved.empty());
    EXPECT_EQ(rig.saved.back().ports, (std::vector<CDockSlot>{{"Slot 1", sim->DevicePath()}}));

    // Each download opens at once when asked; the choice is kept.
    dock.OpenEach()->setChecked(true);
    EXPECT_TRUE(rig.saved.back().openEach);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.opened.empty(); }, 60000));
    EXPECT_EQ(rig.opened[0].toStdString(), rig.datafiles + "/p00909090.qvd");

    ASSERT_TRUE(dock.Model()->setData(dock.Model()->index(0, CDockModel::Slot), "Charger A", Qt::EditRole));
    EXPECT_EQ(rig.saved.back().ports[0].name, "Charger A");
    dock.RemovePort(0);
    EXPECT_EQ(dock.Model()->rowCount(), 0);
    EXPECT_TRUE(rig.saved.back().ports.empty());
}

TEST(DockWindow, OpensFromTheWindowMenuAndLeavesTheProgramsOwnPollingPortAlone)
{
    CSimShell shell;
    shell.app->Settings().autoDetect = true;
    CDockSettings settings;
    settings.ports = {{"Bay 1", shell.server->DevicePath()}};
    shell.app->WriteDock(settings);
    QAction* action = nullptr;
    for (QAction* a : shell.Frame().menuBar()->actions())
        if (a->menu() && a->text() == "&Window")
            for (QAction* item : a->menu()->actions())
                if (item->objectName() == "dock") action = item;
    ASSERT_NE(action, nullptr);
    action->trigger();
    CDockWindow* dock = shell.Frame().findChild<CDockWindow*>("dockWindow");
    ASSERT_NE(dock, nullptr);
    EXPECT_TRUE(dock->isVisible());
    ASSERT_EQ(dock->Model()->rowCount(), 1);
    const dock::CPortStatus& s = dock->Model()->Rows()[0].status;
    EXPECT_EQ(s.state, dock::PortState::Failed);
    EXPECT_NE(s.reason.find("auto-detection"), std::string::npos) << s.reason;
}

} // namespace
} // namespace vidi::shell::test
