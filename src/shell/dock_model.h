// The rows of the Dock window: one per port of the docking rack, with its slot name, what
// its watcher reports (state, instrument, last download) and, once the instrument has been
// recorded, its calibration and bump test status from the fleet register.
#pragma once

#include "dock/port_watch.h"
#include "fleet/fleet_queries.h"
#include "shell/dock_settings.h"

#include <QAbstractTableModel>

#include <optional>
#include <vector>

namespace vidi::shell {

struct CDockRow {
    CDockSlot slot;
    dock::CPortStatus status;
    std::optional<fleet::CInstrumentStatus> fleet; // of the instrument last read on the port
    std::string warning;                           // the port's health, or why it cannot be used
};

// "idle", "polling", "reading 45 %", "done", "failed: REASON", "stopped".
QString DockStateText(const dock::CPortStatus& status);

class CDockModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Slot, Port, State, Instrument, Calibration, Bump, LastDownload, ColumnCount };

    const std::vector<CDockRow>& Rows() const { return m_rows; }
    void AddRow(CDockRow row);
    void RemoveRow(int row);
    // The row of `device`, or -1.
    int RowOf(const std::string& device) const;
    void SetStatus(const dock::CPortStatus& status);
    void SetWarning(int row, const std::string& warning);
    // The register's view of every instrument, matched by serial number.
    void SetFleet(const std::vector<fleet::CInstrumentStatus>& instruments);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The slot name is edited in place.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    void slotRenamed(int row);

private:
    void RowChanged(int row);
    std::vector<CDockRow> m_rows;
    std::vector<fleet::CInstrumentStatus> m_fleet;
};

} // namespace vidi::shell
