// The pages that show a page grid (General Information, Periodic Data Log, Session Data
// Log): the grid is built from the record by the page's builder in the page registry when
// the page is shown, and the page prints, previews and exports it.
#pragma once

#include "grid/grid.h"
#include "grid/qt/grid_printer.h"
#include "pages/page_factory.h"
#include "pages/report_options/report_options.h"
#include "views/datalog/session_page.h"

#include <QWidget>

namespace vidi::grid {
class CGridView;
}

namespace vidi::pages {

class CGridPage : public QWidget, public IPrintablePage, public IReportOptionsPage {
    Q_OBJECT
public:
    CGridPage(grid::CGrid grid, QString title, QWidget* parent);

    void Print(QPrinter& printer) override;
    void ExportFile(QWidget* parent) override;
    void PreparePrinter(QPrinter& printer) override;
    bool ShowPreview(QWidget* parent) override;

    // What printouts and exports of the page are called: the instrument in every page
    // header, and the files proposed ("p%08d-<page>.pdf" and ".txt" in the Datafile
    // Directory).
    void SetFiles(QString identity, QString pdfPath, QString exportPath);
    const QString& PdfPath() const { return m_pdfPath; }
    const QString& ExportPath() const { return m_exportPath; }
    grid::CPrintJob PrintJob() const;

    // Options, Report of the datalog pages: their report options dialog, and on Apply
    // the page's own command posted so that it is built again.
    void SetReportOptions(int command, IPageHost* host) { m_command = command, m_host = host; }
    bool HasReportOptions() const override;
    void ReportOptions(QWidget* parent) override;

    // The Session Data Log page: a double-click on an alarm event's row opens the incident
    // view around it.
    void SetAlarmRows(std::vector<views::CSessionEventRow> rows, IPageHost* host);
    // Opens the incident view of the alarm on grid row `row`; false when the row shows none.
    bool OpenAlarmIncident(int row);

    const grid::CGrid& Grid() const { return m_grid; }
    grid::CGridView* View() const { return m_view; }

private:
    grid::CGrid m_grid;
    QString m_title;
    QString m_identity, m_pdfPath, m_exportPath;
    grid::CGridView* m_view;
    int m_command = 0;
    IPageHost* m_host = nullptr;
    std::vector<views::CSessionEventRow> m_alarmRows;
};

// The widget maker of a read-only grid page: builds the page's grid with the builder of
// its row in the page registry.
QWidget* MakeGridPage(int command, IPageHost& host, QWidget* parent);

} // namespace vidi::pages
