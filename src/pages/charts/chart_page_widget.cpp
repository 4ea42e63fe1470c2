/*
 * Wraps a chart page in a widget that answers the frame's print, export, options and zoom
 * commands. What a page can do is decided at compile time by the members its type has, so the same
 * template serves the Charts page and the single-sensor page. MakeChartPage picks the page type
 * from the command and builds it from the host's record.
 */
#include "pages/charts/chart_page_widget.h"

#include "grid/qt/export_file.h"
#include "pages/charts/chart_opts.h"
#include "pages/charts/chart_single.h"
#include "pages/charts/chart_view.h"
#include "pages/charts/sensor_chart.h"
#include "pages/page_factory.h"
#include "pages/report_options/report_options.h"
#include "views/page_registry.h"

#include "pages/busy_cursor.h"

#include <QGuiApplication>
#include <QVBoxLayout>

namespace vidi::pages {

namespace {

// Holds one chart page and answers the frame's commands for it.
template <typename Page>
class CChartHost : public QWidget, public IPrintablePage, public IReportOptionsPage, public IChartPage {
public:
    CChartHost(Page* page, int command, IPageHost& host, QWidget* parent)
        : QWidget(parent), m_page(page), m_command(command), m_host(host)
    {
        setObjectName("page");
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // The page is created without a parent; from here the host widget owns it and Qt deletes
        // both together, which keeps m_page valid for the host's lifetime.
        page->setParent(this);
        page->setObjectName("chartPage");
        layout->addWidget(page);
        // Keyboard focus given to the host goes on to the page inside.
        setFocusProxy(page);
    }

    void Print(QPrinter& printer) override
    {
        CBusyCursor busy;
        m_page->Print(printer);
    }
    void ExportFile(QWidget* parent) override
    {
        if constexpr (requires(Page& p) { p.Grid(); })
            grid::ExportGridFile(parent, m_page->Grid(), m_host.DocumentTitle() + ".txt");
    }
    // Tests the same expression as ExportFile, so export is offered exactly when it has a grid to
    // write. Change both together.
    bool CanExport() const override { return requires(Page& p) { p.Grid(); }; }

    bool HasReportOptions() const override { return true; }
    // Chart Options; after OK the page is built again through its own command.
    void ReportOptions(QWidget* parent) override
    {
        if (RunChartOptions(parent, m_host.Record())) m_host.PostCommand(m_command);
    }
    bool CanZoom() const override { return requires(Page& p) { p.Chart()->ZoomOutAll(); }; }
    void ZoomOut() override
    {
        if constexpr (requires(Page& p) { p.Chart()->ZoomOut(); }) m_page->Chart()->ZoomOut();
    }
    void ZoomOutAll() override
    {
        if constexpr (requires(Page& p) { p.Chart()->ZoomOutAll(); }) m_page->Chart()->ZoomOutAll();
    }

private:
    Page* m_page;
    int m_command;
    IPageHost& m_host;
};

} // namespace

QWidget* MakeChartPage(int command, IPageHost& host, QWidget* parent)
{
    CBusyCursor busy;
    CSentrova& record = host.Record();
    if (command == views::kPageCharts)
        return new CChartHost<CChartView>(new CChartView(record, host.DocumentTitle()), command, host, parent);
    const int sensor = views::SensorOfChartCommand(command);
    // A command that names no sensor gives no widget, so callers must be ready for null.
    if (sensor < 1) return nullptr;
    // Sensors count from 1 in commands but from 0 in BuildSensorChart: sensor 3 is passed as 2.
    auto* page = new CChartSingle(views::BuildSensorChart(record, sensor - 1), host.DocumentTitle());
    return new CChartHost<CChartSingle>(page, command, host, parent);
}

} // namespace vidi::pages
