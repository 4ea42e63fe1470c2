// The Dock window (Window, Dock): the ports of a docking rack read at once in the
// background. One row per port (slot name, port, state, instrument, calibration and bump
// test from the fleet register, last download); ports are added (a device or a pattern
// such as /dev/ttyUSB*), removed and named here and kept in the settings. Each port has its
// own watcher (dock/port_watch.h): every instrument put on it is read, saved into the
// Datafile Directory and recorded, without any window asking anything; a port that fails
// never disturbs another. A double-click opens a row's last download as a document; "Open
// each download" opens every one as it arrives.
#pragma once

#include "dock/port_watch.h"
#include "shell/dock_model.h"
#include "shell/dock_settings.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vidi::shell {

// What the Dock needs of the program.
struct CDockServices {
    std::function<std::string()> datafileDirectory;   // where downloads are saved
    std::function<std::string()> registerLocation;    // the fleet register to show statuses from
    std::function<void(const QString&)> openDocument; // opens a saved download
    std::function<void(const QString&)> recordSaved;  // records a saved download in the register
    std::function<void(bool& session, bool& periodic)> logsToRead;
    // Why the program itself uses `device` (its own port polling), or "" when it is free.
    std::function<std::string(const std::string& device)> portInUse;
    std::function<void(const CDockSettings&)> saveSettings;
    PortFactory factory;
    int settleMs = kPortSettleMs;
    std::string recoveryFolder;
    std::string sysRoot = "/sys"; // where the ports' health is read
};

class CDockWindow : public QWidget {
    Q_OBJECT
public:
    CDockWindow(CDockSettings settings, CDockServices services, QWidget* parent = nullptr);
    // Stops every port (a download under way is cancelled and not saved).
    ~CDockWindow() override;

    // Adds the ports of a device path or pattern (resolved now); false with a reason when
    // none could be added. Added ports start at once while the Dock runs.
    bool AddPorts(const QString& deviceOrPattern, QString& reason);
    void RemovePort(int row);
    void Start();
    void Stop();
    bool Running() const { return m_running; }
    // Reads the calibration and bump status of the instruments on the ports from the register.
    void RefreshRegister();

    const CDockSettings& Settings() const { return m_settings; }
    CDockModel* Model() const { return m_model; }
    QTableView* View() const { return m_view; }
    QCheckBox* OpenEach() const { return m_openEach; }

signals:
    // A download was saved (already handed to the register).
    void downloadSaved(const QString& path);

private:
    class CBridge;
    void StartPort(int row);
    void OnStatus(const dock::CPortStatus& status);
    void OnSaved(const QString& path);
    void OpenRow(const QModelIndex& index);
    void SaveSettings();
    void FitColumns();
    void UpdateSummary();

    CDockSettings m_settings;
    CDockServices m_services;
    std::unique_ptr<CBridge> m_bridge;
    std::map<std::string, std::unique_ptr<dock::CPortWatch>> m_watches; // by device
    bool m_running = false;
    CDockModel* m_model;
    QTableView* m_view;
    QLineEdit* m_device;
    QPushButton* m_startStop;
    QCheckBox* m_openEach;
    QLabel* m_summary;
};

} // namespace vidi::shell
