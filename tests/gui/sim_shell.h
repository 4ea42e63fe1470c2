// The desktop program against the simulated instrument: a CSimServer on a pseudo-terminal,
// COM 1 pointing at it, the program's own transfers and pages, scripted message boxes.
#pragma once

#include "fakes.h"

#include "shell/main_frame.h"
#include "sim/fault_plan.h"
#include "sim/log_generator.h"
#include "sim/profile.h"
#include "sim/sim_server.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace vidi::shell::test {

struct CSimOptionsForShell {
    std::string profile = "classU";
    std::vector<std::string> faults;
    int periodic = -1; // generated log lengths; -1 keeps the profile's
    int session = -1;
};

// Owns both ends of the link. The callback installed below captures this, so the object must stay
// where it is; the declared destructor and the unique_ptr members rule out moving and copying it.
struct CSimShell {
    std::unique_ptr<sim::CSimServer> server;
    CScriptedMessages messages;
    std::vector<std::vector<uint8_t>> buffersShown;
    std::unique_ptr<CVellApp> app;

    explicit CSimShell(const CSimOptionsForShell& o = {})
    {
        // Cleared before the program is created, so settings left by an earlier test are not read
        // at start-up.
        QSettings(kOrganisation, kApplication).clear();
        sim::CProfile p;
        std::string error;
        // A constructor cannot use ASSERT_, so a failure is recorded here and the set-up goes on.
        EXPECT_TRUE(sim::LoadProfile(sim::ResolveProfile(o.profile), p, error)) << error;
        sim::CLogPlan plan;
        // The generated logs cover the sensors the profile has.
        plan.sensorMask = p.model.SensorMask();
        if (o.periodic >= 0) p.model.periodic = sim::GeneratePeriodicLog(plan, o.periodic);
        if (o.session >= 0) p.model.session = sim::GenerateSessionLog(plan, o.session);
        sim::CSimOptions options;
        for (const std::string& spec : o.faults) {
            sim::CFault fault;
            EXPECT_TRUE(sim::ParseFault(spec, fault)) << spec;
            options.faults.Add(fault);
        }
        server = std::make_unique<sim::CSimServer>(std::move(p.model), options);
        EXPECT_TRUE(server->Start(error)) << error;

        app = std::make_unique<CVellApp>(CShellServices{&messages, {}, nullptr, nullptr});
        app->PortManager().settleMs = 0;
        app->InitInstance({"-Embedding"});
        // Index 0 is COM 1. This comes after InitInstance, which loads the settings and would
        // replace the path.
        app->Settings().portDevices[0] = server->DevicePath();
        // The bytes are copied, because the pointer is the caller's and the tests look at them
        // later.
        app->showUnknownReply = [this](const uint8_t* data, size_t length) { buffersShown.emplace_back(data, data + length); };
    }
    ~CSimShell()
    {
        // The program goes first, while the instrument it may still hold a port to is there.
        app.reset();
        server->Stop();
    }
    CMainFrame& Frame() { return *app->MainFrame(); }
    size_t Documents() { return size_t(Frame().Children().size()); }
    uint32_t Serial()
    {
        uint32_t serial = 0;
        server->WithModel([&](sim::CInstrumentModel& m) { serial = m.Serial(); });
        return serial;
    }
};

} // namespace vidi::shell::test
