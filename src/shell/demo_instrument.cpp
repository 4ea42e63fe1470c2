// The demo instrument of `sentrova-vidi --demo`: the simulator serves a class 'U'
// instrument with long logs on a pseudo-terminal in this process, COM 1 points at it and
// auto-detection is on, for this run only.
#include "shell/vell_app.h"

#include "sim/log_generator.h"
#include "sim/profile.h"
#include "sim/sim_server.h"

#include <QFile>

namespace vidi::shell {

bool CVellApp::StartDemoInstrument(std::string& error, int periodicRecords, int sessionRecords)
{
    // The profile is built into the program, so an installed copy has it too.
    QFile file(":/sim/classU.json");
    if (!file.open(QIODevice::ReadOnly)) {
        error = "the demo instrument's profile is missing";
        return false;
    }
    sim::CProfile profile;
    if (!sim::ParseProfile(file.readAll().toStdString(), profile, error)) return false;
    sim::CLogPlan plan;
    plan.sensorMask = profile.model.SensorMask();
    profile.model.periodic = sim::GeneratePeriodicLog(plan, periodicRecords);
    profile.model.session = sim::GenerateSessionLog(plan, sessionRecords);
    auto server = std::make_unique<sim::CSimServer>(std::move(profile.model), sim::CSimOptions{});
    if (!server->Start(error)) return false;

    if (!m_userPortSettings) m_userPortSettings = m_settings;
    m_settings.port = 1;
    m_settings.tryAllPorts = false;
    m_settings.autoDetect = true;
    m_settings.portDevices[0] = server->DevicePath();
    m_demo = std::move(server);
    return true;
}

} // namespace vidi::shell
