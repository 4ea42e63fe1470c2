// The Exposure page in a document window: the page grid (one block per shift, one row per
// sensor) above the chart of the selected row. A click on a sensor row charts it; a
// double-click on a red cell opens the incident view around that moment. Options, Report
// chooses the limit table, TWA method and shift gap; the page prints and exports its grid.
#pragma once

#include "pages/grid_page.h"
#include "views/exposure/exposure_page.h"

#include <QWidget>

class QModelIndex;

namespace vidi::pages {

class CExposureChart;

class CExposurePageWidget : public QWidget, public IPrintablePage, public IReportOptionsPage {
    Q_OBJECT
public:
    CExposurePageWidget(views::CExposurePage page, IPageHost& host, QWidget* parent);

    void Print(QPrinter& printer) override { m_grid->Print(printer); }
    void ExportFile(QWidget* parent) override { m_grid->ExportFile(parent); }
    void PreparePrinter(QPrinter& printer) override { m_grid->PreparePrinter(printer); }
    bool ShowPreview(QWidget* parent) override { return m_grid->ShowPreview(parent); }
    bool HasReportOptions() const override { return true; }
    void ReportOptions(QWidget* parent) override;

    const views::CExposurePage& Page() const { return m_page; }
    CGridPage* GridPage() const { return m_grid; }
    CExposureChart* Chart() const { return m_chart; }
    // Charts the sensor row `row` of the grid; false when it is not one.
    bool ChartRow(int row);
    // Opens the incident view of the red cell (row, col); false when it is not one.
    bool OpenIncident(int row, int col);

private:
    views::CExposurePage m_page;
    IPageHost& m_host;
    CGridPage* m_grid;
    CExposureChart* m_chart;
};

QWidget* MakeExposurePage(int command, IPageHost& host, QWidget* parent);

} // namespace vidi::pages
