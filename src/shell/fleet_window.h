// The Fleet window: every instrument of the fleet register with its calibration and bump
// test status; sortable, filtered as one types, a double-click opens the instrument's
// latest document, "Export CSV" writes the list as `vidi fleet list --csv` does, "Report..."
// asks for a period and shows the fleet compliance report of it in the print preview.
#pragma once

#include "fleet/fleet_queries.h"
#include "shell/report_commands.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QSortFilterProxyModel;
class QTableView;

namespace vidi::shell {

class CFleetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Name, Serial, Model, Firmware, LastRead, Sensors, NextCalibration, LastBump, ColumnCount };

    void SetInstruments(std::vector<fleet::CInstrumentStatus> rows);
    const std::vector<fleet::CInstrumentStatus>& Instruments() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<fleet::CInstrumentStatus> m_rows;
};

class CFleetWindow : public QWidget {
    Q_OBJECT
public:
    // `location` is the register (a file or a postgresql:// URI); `openDocument` opens a
    // document path in the program.
    CFleetWindow(std::string location, std::function<void(const QString&)> openDocument, QWidget* parent = nullptr);

    // Reads the register again; false (with the reason shown in the window) when it cannot.
    bool Refresh();
    // Writes the shown rows, in their order, to `path` as CSV.
    bool ExportCsv(const QString& path, QString& error) const;

    // Report...: asks for the period (nothing on Cancel; default: the period dialog), then
    // opens the report's print preview. Nothing when cancelled or the register cannot be read
    // (said in a message box).
    report::qt::CReportPreview* OnReport();
    std::function<std::optional<CReportPeriod>(QWidget* parent)> askPeriod;
    // Where Save PDF proposes the report (the Datafile Directory).
    QString reportFolder;

    CFleetModel* Model() const { return m_model; }
    QSortFilterProxyModel* Proxy() const { return m_proxy; }
    QTableView* View() const { return m_view; }
    QLineEdit* Filter() const { return m_filter; }

private:
    void OpenRow(const QModelIndex& index);
    void OnExport();

    std::string m_location;
    std::function<void(const QString&)> m_openDocument;
    CFleetModel* m_model;
    QSortFilterProxyModel* m_proxy;
    QTableView* m_view;
    QLineEdit* m_filter;
    QLabel* m_status;
};

} // namespace vidi::shell
