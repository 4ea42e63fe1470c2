/*
 * Makes the chart pages of a document window and wraps each in a host widget that answers the
 * frame's print, export, options and zoom commands. CreateChartPage picks the page from the
 * command; CChartHost forwards to whatever the wrapped page offers, which the compiler decides for
 * each page type. The host keeps a reference to the document's record, so that record must outlive
 * the host.
 */
#include "shell/chart_pages.h"

#include "grid/qt/export_file.h"
#include "pages/charts/chart_opts.h"
#include "pages/charts/chart_single.h"
#include "pages/charts/chart_view.h"
#include "pages/charts/sensor_chart.h"
#include "shell/commands.h"
#include "shell/page_factory.h"
#include "shell/vell_doc.h"

#include <QGuiApplication>
#include <QVBoxLayout>

namespace vidi::shell {

namespace {

// Shows the wait cursor for the lifetime of the object. Qt stacks override cursors, so each set
// needs exactly one restore; copying is barred because a copy would restore twice.
class CBusyCursor {
public:
    CBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    CBusyCursor(const CBusyCursor&) = delete;
    CBusyCursor& operator=(const CBusyCursor&) = delete;
};

// Holds one chart page widget and answers the frame's commands for it.
template <typename Page>
class CChartHost : public QWidget, public IPrintablePage, public IChartPage {
public:
    CChartHost(Page* page, CSentrova& record, QWidget* parent) : QWidget(parent), m_page(page), m_record(record)
    {
        setObjectName("page");
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // The page is made without a parent; from here on the host owns it.
        page->setParent(this);
        page->setObjectName("chartPage");
        layout->addWidget(page);
        setFocusProxy(page);
    }

    Page* Chart() const { return m_page; }

    void Print(QPrinter& printer) override
    {
        CBusyCursor busy;
        m_page->Print(printer);
    }
    void ExportFile(QWidget* parent) override
    {
        // The requires test is settled at compile time: for a page type without Grid() the body is
        // left out and the call does nothing. CanExport uses the same test, so the two must be
        // changed together.
        if constexpr (requires(Page& p) { p.Grid(); }) grid::ExportGridFile(parent, m_page->Grid(), windowTitle() + ".txt");
    }
    bool CanExport() const override { return requires(Page& p) { p.Grid(); }; }
    bool ReportOptions(QWidget* parent) override { return pages::RunChartOptions(parent, m_record); }
    bool CanZoom() const override
    {
        return requires(Page& p) { p.Chart()->ZoomOutAll(); };
    }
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
    CSentrova& m_record;
};

} // namespace

QWidget* CreateChartPage(int command, CVellDoc& doc, QWidget* parent)
{
    CSentrova* record = doc.Record();
    if (!record) return nullptr;
    CBusyCursor busy;
    if (command == cmd::kPageCharts) {
        auto* host = new CChartHost<pages::CChartView>(new pages::CChartView(*record, doc.Title()), *record, parent);
        host->setWindowTitle(doc.Title());
        return host;
    }
    const int sensor = SensorOfChartCommand(command);
    // Sensors count from 1 in commands and from 0 in BuildSensorChart, so sensor 5 becomes index
    // 4. Commands outside 1 to 5 give nullptr.
    if (sensor < 1 || sensor > 5) return nullptr;
    auto* page = new pages::CChartSingle(views::BuildSensorChart(*record, sensor - 1), doc.Title());
    auto* host = new CChartHost<pages::CChartSingle>(page, *record, parent);
    host->setWindowTitle(doc.Title());
    return host;
}

} // namespace vidi::shell
