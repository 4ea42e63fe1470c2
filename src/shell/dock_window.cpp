/*
 * Runs one watcher per docked port and shows their reports in a table. A watcher reports on its
 * own thread; the bridge copies what is needed and queues it to the window's thread, where
 * OnStatus updates the model and OnSaved hands the file on. The model's rows and the ports in the
 * settings are parallel lists: the same row number must mean the same port in both, so ports are
 * added and removed in both together. Watchers are kept by device instead, and exist only while
 * their port is being watched.
 */
#include "shell/dock_window.h"

#include "data/clock.h"
#include "dock/port_health.h"
#include "dock/port_patterns.h"
#include "fleet/fleet_register.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vidi::shell {

// The watchers' reports, from their threads to the window's: queued on the window, so a
// report that arrives after the window has gone is dropped.
class CDockWindow::CBridge : public dock::IPortWatchObserver {
public:
    explicit CBridge(CDockWindow& window) : m_window(&window) {}
    void StatusChanged(const dock::CPortStatus& status) override
    {
        // The status is captured by value, because the caller's reference may be gone by the time
        // the queued call runs.
        QMetaObject::invokeMethod(m_window, [w = m_window, status] { w->OnStatus(status); }, Qt::QueuedConnection);
    }
    void Saved(const std::string&, const CSentrova&, const dock::CSavedDownload& saved) override
    {
        if (!saved.ok) return; // the port's state tells why
        // Only the path crosses to the window's thread; the downloaded record itself is not
        // captured.
        const QString path = QString::fromStdString(saved.path);
        QMetaObject::invokeMethod(m_window, [w = m_window, path] { w->OnSaved(path); }, Qt::QueuedConnection);
    }

private:
    CDockWindow* m_window;
};

CDockWindow::CDockWindow(CDockSettings settings, CDockServices services, QWidget* parent)
    : QWidget(parent, Qt::Window), m_settings(std::move(settings)), m_services(std::move(services)),
      m_bridge(std::make_unique<CBridge>(*this))
{
    setWindowTitle("Dock");
    setObjectName("dockWindow");
    m_model = new CDockModel;
    m_model->setParent(this);
    connect(m_model, &CDockModel::slotRenamed, this, [this](int row) {
        // The signal carries a model row, which also indexes the settings because both lists have
        // the same order.
        m_settings.ports[size_t(row)].name = m_model->Rows()[size_t(row)].slot.name;
        SaveSettings();
    });

    m_view = new QTableView(this);
    m_view->setObjectName("dockTable");
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Double-click is left out of the edit triggers since it opens the row's last download.
    m_view->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->horizontalHeader()->setStretchLastSection(true);
    connect(m_view, &QTableView::doubleClicked, this, &CDockWindow::OpenRow);

    m_device = new QLineEdit(this);
    m_device->setObjectName("dockDevice");
    m_device->setPlaceholderText("/dev/ttyUSB0, or a pattern: /dev/ttyUSB*");
    auto* add = new QPushButton("&Add Port", this);
    add->setObjectName("dockAdd");
    auto* remove = new QPushButton("&Remove", this);
    remove->setObjectName("dockRemove");
    m_startStop = new QPushButton(this);
    m_startStop->setObjectName("dockStartStop");
    m_openEach = new QCheckBox("&Open each download", this);
    m_openEach->setObjectName("dockOpenEach");
    m_openEach->setChecked(m_settings.openEach);
    m_summary = new QLabel(this);
    m_summary->setObjectName("dockSummary");

    // Shared by the button and the Return key. The typed text is cleared only on success, so a
    // mistyped device can be corrected.
    const auto addTyped = [this] {
        QString reason;
        if (m_device->text().trimmed().isEmpty()) return;
        if (AddPorts(m_device->text().trimmed(), reason)) m_device->clear();
        else QMessageBox::warning(this, windowTitle(), reason);
    };
    connect(add, &QPushButton::clicked, this, addTyped);
    connect(m_device, &QLineEdit::returnPressed, this, addTyped);
    connect(remove, &QPushButton::clicked, this, [this] {
        const QModelIndexList rows = m_view->selectionModel()->selectedRows();
        std::vector<int> numbers;
        for (const QModelIndex& i : rows) numbers.push_back(i.row());
        // Highest row first, because each removal moves the rows below it up. With rows 1 and 3
        // selected, removing 1 first would turn 3 into 2 and the wrong port would go.
        std::sort(numbers.rbegin(), numbers.rend());
        for (int r : numbers) RemovePort(r);
    });
    connect(m_startStop, &QPushButton::clicked, this, [this] { m_running ? Stop() : Start(); });
    // Connected after the box got its initial state above, so building the window does not save
    // the settings.
    connect(m_openEach, &QCheckBox::toggled, this, [this](bool on) {
        m_settings.openEach = on;
        SaveSettings();
    });

    auto* top = new QHBoxLayout;
    auto* portLabel = new QLabel("&Port:", this);
    portLabel->setBuddy(m_device);
    top->addWidget(portLabel);
    top->addWidget(m_device, 1);
    top->addWidget(add);
    top->addWidget(remove);
    top->addSpacing(12);
    top->addWidget(m_startStop);
    top->addWidget(m_openEach);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_summary);

    // Rows are added in the order of the settings, which sets up the shared numbering the other
    // methods depend on.
    for (const CDockSlot& slot : m_settings.ports) {
        CDockRow row;
        row.slot = slot;
        row.status.device = slot.device;
        row.warning = dock::LatencyWarning(dock::ReadPortHealth(dock::TtyName(slot.device), m_services.sysRoot));
        m_model->AddRow(std::move(row));
    }
    resize(1000, 360);
    RefreshRegister();
    // Watching begins with construction; the model, the button and the summary label must exist by
    // now, as Start uses them all.
    Start();
}

// The watcher threads must end while the bridge they report to and the widgets Stop updates still
// exist.
CDockWindow::~CDockWindow() { Stop(); }

bool CDockWindow::AddPorts(const QString& deviceOrPattern, QString& reason)
{
    std::vector<std::string> devices;
    for (const CDockSlot& s : m_settings.ports) devices.push_back(s.device);
    // The list starts with the ports already docked, so everything from this position on is new.
    // With 2 ports docked and a pattern that adds 2 more, positions 2 and 3 become "Slot 3" and
    // "Slot 4".
    const size_t before = devices.size();
    std::string unmatched;
    if (!dock::ResolvePorts({deviceOrPattern.toStdString()}, devices, unmatched)) {
        reason = QString("No device matches %1.").arg(deviceOrPattern);
        return false;
    }
    // Something matched but nothing was appended, so there is no new port to add.
    if (devices.size() == before) {
        reason = QString("%1 is in the Dock already.").arg(deviceOrPattern);
        return false;
    }
    for (size_t i = before; i < devices.size(); ++i) {
        CDockSlot slot{"Slot " + std::to_string(m_settings.ports.size() + 1), devices[i]};
        m_settings.ports.push_back(slot);
        CDockRow row;
        row.slot = slot;
        row.status.device = slot.device;
        row.warning = dock::LatencyWarning(dock::ReadPortHealth(dock::TtyName(slot.device), m_services.sysRoot));
        m_model->AddRow(std::move(row));
        // While stopped, the new port just gets its row; the next Start begins watching it along
        // with the others.
        if (m_running) StartPort(m_model->rowCount() - 1);
    }
    SaveSettings();
    FitColumns();
    UpdateSummary();
    return true;
}

void CDockWindow::RemovePort(int row)
{
    if (row < 0 || row >= m_model->rowCount()) return;
    // A copy, not a reference: the row that holds the text is removed below.
    const std::string device = m_model->Rows()[size_t(row)].slot.device;
    // Once the watcher is out of the map, OnStatus ignores any of its reports still in the queue.
    m_watches.erase(device); // stops it
    m_model->RemoveRow(row);
    m_settings.ports.erase(m_settings.ports.begin() + row);
    SaveSettings();
    UpdateSummary();
}

void CDockWindow::StartPort(int row)
{
    const CDockRow& r = m_model->Rows()[size_t(row)];
    const std::string device = r.slot.device;
    auto it = m_watches.find(device);
    // A watcher still at work is left alone; one that has finished is replaced by a fresh one.
    if (it != m_watches.end() && !it->second->Status().finished) return;
    m_watches.erase(device);
    const std::string inUse = m_services.portInUse ? m_services.portInUse(device) : std::string();
    if (!inUse.empty()) {
        // Starts from the row's present status, so the instrument and last download stay visible
        // beside the failure. No watcher is created, and the port is tried again at the next
        // Start.
        dock::CPortStatus s = r.status;
        s.state = dock::PortState::Failed;
        s.reason = inUse;
        m_model->SetStatus(s);
        return;
    }
    // The folder and the choice of logs are asked for here, each time a watcher is created, so
    // changes to them reach a port when it is started anew.
    dock::CWatchOptions options;
    options.dir = m_services.datafileDirectory ? m_services.datafileDirectory() : std::string(".");
    if (m_services.logsToRead) m_services.logsToRead(options.session, options.periodic);
    options.recoveryFolder = m_services.recoveryFolder;
    options.settleMs = m_services.settleMs;
    auto watch = std::make_unique<dock::CPortWatch>(device, options, m_services.factory, *m_bridge);
    watch->Start();
    // Storing the watcher after starting it loses no report: reports are queued to this thread and
    // cannot be handled before this method has returned.
    m_watches[device] = std::move(watch);
}

void CDockWindow::Start()
{
    m_running = true;
    for (int row = 0; row < m_model->rowCount(); ++row) StartPort(row);
    m_startStop->setText("&Stop");
    UpdateSummary();
}

void CDockWindow::Stop()
{
    m_running = false;
    // All watchers are asked to stop before the first is waited for, so they wind down side by
    // side and the total wait is not the sum of the single ones.
    for (auto& [device, watch] : m_watches) watch->RequestStop();
    for (auto& [device, watch] : m_watches) {
        watch->Join();
        m_model->SetStatus(watch->Status()); // its last reports may still be queued
    }
    // From here on OnStatus finds no watcher and drops late reports, so they cannot overwrite the
    // final statuses set above.
    m_watches.clear();
    m_startStop->setText("&Start");
    UpdateSummary();
}

void CDockWindow::OnStatus(const dock::CPortStatus& status)
{
    auto it = m_watches.find(status.device);
    if (it == m_watches.end()) return; // a port removed or stopped meanwhile
    const int row = m_model->RowOf(status.device);
    if (row < 0) return;
    // Must be compared before SetStatus replaces the old state. Columns are measured again only on
    // a change of state, not for each step of progress.
    const bool stateChanged = status.state != m_model->Rows()[size_t(row)].status.state;
    m_model->SetStatus(status);
    if (stateChanged) FitColumns();
    UpdateSummary();
}

// Unlike OnStatus, this does not ask whether the port still has a watcher: a download saved just
// before a stop or removal is still recorded. Recording comes before opening, and the signal comes
// last.
void CDockWindow::OnSaved(const QString& path)
{
    if (m_services.recordSaved) m_services.recordSaved(path);
    if (m_settings.openEach && m_services.openDocument) m_services.openDocument(path);
    emit downloadSaved(path);
}

void CDockWindow::RefreshRegister()
{
    if (!m_services.registerLocation) return;
    fleet::CFleetRegister reg;
    std::vector<fleet::CInstrumentStatus> rows;
    // Listing is tried only if the register opened; on either failure the method returns before it
    // touches the model.
    if (!reg.Open(m_services.registerLocation()) || !fleet::ListInstruments(reg, Now(), fleet::kDefaultCalibrationInterval, rows))
        return; // the statuses stay as they were; the Fleet window says what is wrong
    m_model->SetFleet(rows);
    FitColumns();
}

void CDockWindow::OpenRow(const QModelIndex& index)
{
    // The slot column is for renaming, so a double-click there opens nothing.
    if (!index.isValid() || index.column() == CDockModel::Slot) return;
    const std::string& path = m_model->Rows()[size_t(index.row())].status.lastPath;
    // The file may have been moved or deleted since the download, in which case the double-click
    // does nothing.
    if (path.empty() || !QFile::exists(QString::fromStdString(path))) return;
    if (m_services.openDocument) m_services.openDocument(QString::fromStdString(path));
}

void CDockWindow::FitColumns()
{
    m_view->resizeColumnsToContents();
    // A long reason stays in the cell's tooltip rather than pushing the other columns away.
    const int most = m_view->fontMetrics().horizontalAdvance(QString(40, QChar('x')));
    // The limit is the width of 40 letters "x" in the table's font; a narrower State column keeps
    // its fitted width.
    if (m_view->columnWidth(CDockModel::State) > most) m_view->setColumnWidth(CDockModel::State, most);
}

void CDockWindow::SaveSettings()
{
    if (m_services.saveSettings) m_services.saveSettings(m_settings);
}

void CDockWindow::UpdateSummary()
{
    int reading = 0, done = 0, failed = 0, downloads = 0;
    for (const CDockRow& r : m_model->Rows()) {
        // Each comparison adds 1 or 0. Idle, polling and stopped ports appear only in the total,
        // so the three counts need not add up to it.
        reading += r.status.state == dock::PortState::Reading;
        done += r.status.state == dock::PortState::Done;
        failed += r.status.state == dock::PortState::Failed;
        // The sum covers the rows present now; removing a port takes its downloads out of the
        // figure.
        downloads += r.status.downloads;
    }
    m_summary->setText(QString("%1 port(s)%2: %3 reading, %4 done, %5 failed; %6 download(s) saved to %7")
                           .arg(m_model->rowCount())
                           .arg(m_running ? "" : " (stopped)")
                           .arg(reading)
                           .arg(done)
                           .arg(failed)
                           .arg(downloads)
                           .arg(QString::fromStdString(m_services.datafileDirectory ? m_services.datafileDirectory() : ".")));
}

} // namespace vidi::shell
