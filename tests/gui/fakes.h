// Test doubles for the shell's services: message boxes that answer from a script, a port
// that opens or fails on request, transfers that do what a test says, a page factory that
// records what it made.
#pragma once

#include "data/sentrova.h"
#include "shell/commands.h"
#include "shell/messages.h"
#include "shell/page_factory.h"
#include "shell/port_control.h"
#include "shell/transfer_runner.h"
#include "shell/vell_app.h"

#include <QLabel>
#include <QSettings>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace vidi::shell::test {

class CScriptedMessages : public IMessages {
public:
    MsgAnswer Show(const std::string& text, MsgIcon icon, MsgButtons buttons) override
    {
        shown.push_back(text);
        icons.push_back(icon);
        if (!answers.empty()) {
            const MsgAnswer a = answers.front();
            answers.pop_front();
            return a;
        }
        return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? MsgAnswer::No : MsgAnswer::Ok;
    }
    std::vector<std::string> shown;
    std::vector<MsgIcon> icons;
    std::deque<MsgAnswer> answers;
};

class CFakePort : public IPortControl {
public:
    CPortOpenResult OpenPort(int port, bool tryAll, const std::array<std::string, 4>&) override
    {
        ++opens;
        CPortOpenResult r;
        r.port = port;
        if (workingPort == port || (tryAll && workingPort > 0)) {
            r.ok = true;
            r.port = workingPort;
            open = true;
        } else {
            r.error = 2;
        }
        return r;
    }
    void ClosePort() override { open = false; }
    bool IsOpen() const override { return open; }
    int workingPort = 1; // 0: no port opens
    bool open = false;
    int opens = 0;
};

class CFakeRunner : public ITransferRunner {
public:
    CTransferOutcome Run(TransferKind kind, CSentrova& record, QWidget*) override
    {
        kinds.push_back(kind);
        if (action) action(kind, record);
        return outcome;
    }
    std::vector<TransferKind> kinds;
    CTransferOutcome outcome{true, false, false};
    std::function<void(TransferKind, CSentrova&)> action;
};

class CRecordingFactory : public IPageFactory {
public:
    QWidget* CreatePage(int command, CVellDoc&, QWidget* parent) override
    {
        made.push_back(command);
        return new QLabel(QString::number(command), parent);
    }
    std::vector<int> made;
};

// An application with every service faked and fresh settings.
struct CTestShell {
    CScriptedMessages messages;
    CFakePort port;
    CFakeRunner runner;
    CRecordingFactory pages;
    CVellApp app{CShellServices{&messages, &port, &runner, &pages}};

    CTestShell()
    {
        QSettings().clear();
        QSettings(kOrganisation, kApplication).clear();
    }
    // Starts without splash and without documents.
    void Start(QStringList args = {})
    {
        args.prepend("-Embedding");
        app.InitInstance(args);
    }
};

} // namespace vidi::shell::test
