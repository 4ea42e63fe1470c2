// Test doubles for the shell's services: message boxes that answer from a script, a port
// that opens or fails on request, transfers that do what a test says, a page factory that
// records what it made.
#pragma once

#include "data/sentrova.h"
#include "pages/messages.h"
#include "pages/page_factory.h"
#include "shell/commands.h"
#include "shell/transfer_runner.h"
#include "shell/vell_app.h"
#include "vidi/port_manager.h"

#include <QLabel>
#include <QSettings>

#include <deque>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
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
        return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel || buttons == MsgButtons::SaveDontSaveCancel ||
                       buttons == MsgButtons::WriteDiscardStay
                   ? MsgAnswer::No
                   : MsgAnswer::Ok;
    }
    std::vector<std::string> shown;
    std::vector<MsgIcon> icons;
    std::deque<MsgAnswer> answers;
};

// A pseudo-terminal that opens and configures like a serial port; nothing answers on it.
class CSilentLine {
public:
    CSilentLine()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_master >= 0 && ::grantpt(m_master) == 0 && ::unlockpt(m_master) == 0) m_path = ::ptsname(m_master);
    }
    ~CSilentLine()
    {
        if (m_master >= 0) ::close(m_master);
    }
    CSilentLine(const CSilentLine&) = delete;
    CSilentLine& operator=(const CSilentLine&) = delete;
    const std::string& Path() const { return m_path; }

private:
    int m_master = -1;
    std::string m_path;
};

class CFakeRunner : public ITransferRunner {
public:
    CTransferOutcome Run(TransferKind kind, CSentrova& record, QWidget*, const CInstrumentIdentity* expected) override
    {
        kinds.push_back(kind);
        expectedSerials.push_back(expected ? int64_t(expected->serialNumber) : -1);
        if (action) action(kind, record);
        return outcome;
    }
    CTransferOutcome Run(CThreadDlg& transfer, CSentrova&, QWidget*) override
    {
        transfers.push_back(&transfer);
        return outcome;
    }
    std::vector<CThreadDlg*> transfers;
    std::vector<TransferKind> kinds;
    std::vector<int64_t> expectedSerials; // the instrument each run had to find, -1 for any
    CTransferOutcome outcome{true, false, false};
    std::function<void(TransferKind, CSentrova&)> action;
};

class CRecordingFactory : public pages::IPageFactory {
public:
    QWidget* CreatePage(int command, pages::IPageHost&, QWidget* parent) override
    {
        made.push_back(command);
        return new QLabel(QString::number(command), parent);
    }
    std::vector<int> made;
};

// An application with every service faked and fresh settings.
struct CTestShell {
    CScriptedMessages messages;
    CFakeRunner runner;
    CRecordingFactory pages;
    CSilentLine line;
    CVellApp app{CShellServices{&messages, {}, &runner, &pages}};

    CTestShell()
    {
        QSettings().clear();
        QSettings(kOrganisation, kApplication).clear();
        app.PortManager().settleMs = 0;
    }
    // Starts without splash and without documents; COM 1 opens.
    void Start(QStringList args = {})
    {
        args.prepend("-Embedding");
        app.InitInstance(args);
        WorkingPort(1);
    }
    // Only COM `port` opens (0: none); the others name devices that do not exist
    // (system error 2).
    void WorkingPort(int port)
    {
        for (int n = 1; n <= kPortCount; ++n)
            app.Settings().portDevices[size_t(n - 1)] = n == port ? line.Path() : "/nonexistent/vidi-com" + std::to_string(n);
    }
    bool PortOpen() { return app.PortManager().IsOpen(); }
};

} // namespace vidi::shell::test
