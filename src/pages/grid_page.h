// The pages that show a page grid (General Information, Periodic Data Log, Session Data
// Log): the grid is built from the record by the page's builder in the page registry when
// the page is shown, and the page prints, previews and exports it.
#pragma once

#include "grid/grid.h"
#include "pages/page_factory.h"
#include "pages/report_options/report_options.h"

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

    // Options, Report of the datalog pages: their report options dialog, and on Apply
    // the page's own command posted so that it is built again.
    void SetReportOptions(int command, IPageHost* host) { m_command = command, m_host = host; }
    bool HasReportOptions() const override;
    void ReportOptions(QWidget* parent) override;

    const grid::CGrid& Grid() const { return m_grid; }
    grid::CGridView* View() const { return m_view; }

private:
    grid::CGrid m_grid;
    QString m_title;
    grid::CGridView* m_view;
    int m_command = 0;
    IPageHost* m_host = nullptr;
};

// The widget maker of a read-only grid page: builds the page's grid with the builder of
// its row in the page registry.
QWidget* MakeGridPage(int command, IPageHost& host, QWidget* parent);

} // namespace vidi::pages
