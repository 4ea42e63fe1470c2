// The chart pages in a document window: the Charts page and a sensor chart come from the
// page factory, Options, Report opens Chart Options and builds the page again, the zoom
// commands reach the sensor chart; class '3' is refused.
#include "fakes.h"

#include "pages/charts/chart_opts.h"
#include "pages/charts/chart_single.h"
#include "pages/charts/chart_view.h"
#include "pages/charts/sensor_chart.h"
#include "shell/child_frame.h"
#include "pages/page_factory.h"
#include "pages/report_options/report_options.h"
#include "shell/main_frame.h"
#include "shell/vell_doc.h"
#include "sim/sample_record.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

namespace vidi::shell::test {
namespace {

struct ChartShell {
    CScriptedMessages messages;
    CFakeRunner runner;
    pages::CPageFactory pages;
    CVellApp app{CShellServices{&messages, {}, &runner, &pages}};
    CChildFrame* child = nullptr;

    explicit ChartShell(char cls)
    {
        QSettings().clear();
        QSettings(kOrganisation, kApplication).clear();
        app.InitInstance({"-Embedding"});
        auto record = std::make_unique<CSentrova>();
        sim::FillSampleRecord(*record, 400, 20);
        record->instrumentClass = cls;
        child = app.MainFrame()->AddDocument(std::make_unique<CVellDoc>(std::move(record)));
        child->Document().SetDownloadTitle();
    }
    template <typename T> T* Page() const { return child->Page() ? child->Page()->findChild<T*>() : nullptr; }
};

TEST(ChartShell, ChartPagesOptionsAndZoomThroughTheFrame)
{
    ChartShell s('U');
    ASSERT_TRUE(s.child->ShowPage(cmd::kPageCharts));
    QApplication::processEvents();
    auto* charts = s.Page<pages::CChartView>();
    ASSERT_NE(charts, nullptr);
    EXPECT_EQ(charts->Charts().size(), 5u); // temperature, pressure, three sensors
    EXPECT_TRUE(s.app.MainFrame()->Action(pages::kReportOptionsCommand)->isEnabled());
    EXPECT_FALSE(s.app.MainFrame()->Action(cmd::kZoomOutAll)->isEnabled());

    // Options, Report: Chart Options; Apply builds the page again with the range switched on.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<pages::CChartOpts*>(w); d && d->isVisible()) return d->accept();
        ADD_FAILURE() << "no Chart Options dialog";
    });
    s.app.MainFrame()->Action(pages::kReportOptionsCommand)->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(s.child->Document().Record()->chart.useTimeRange);
    EXPECT_NE(s.Page<pages::CChartView>(), charts);
    EXPECT_EQ(s.child->CurrentPage(), cmd::kPageCharts);

    // A sensor chart: zoom in, then Zoom Out All from the menu.
    ASSERT_TRUE(s.child->ShowPage(SensorChartCommand(2)));
    QApplication::processEvents();
    auto* single = s.Page<pages::CChartSingle>();
    ASSERT_NE(single, nullptr);
    pages::CSensorChart* chart = single->Chart();
    const pages::CChartWindow full = chart->FullWindow();
    chart->ZoomTo({full.x0 + 10, full.x0 + 50, full.y0, full.y1});
    chart->ZoomTo({full.x0 + 20, full.x0 + 30, full.y0, full.y1});
    ASSERT_TRUE(s.app.MainFrame()->Action(cmd::kZoomOutAll)->isEnabled());
    s.app.MainFrame()->Action(cmd::kZoomOut)->trigger();
    EXPECT_EQ(chart->ZoomDepth(), 1);
    s.app.MainFrame()->Action(cmd::kZoomOutAll)->trigger();
    EXPECT_EQ(chart->Window(), full);
    EXPECT_EQ(chart->ZoomDepth(), 0);
}

TEST(ChartShell, ClassThreeGetsNoChartPage)
{
    ChartShell s('3');
    s.child->ShowPage(cmd::kPageCharts);
    s.child->ShowPage(SensorChartCommand(1));
    EXPECT_EQ(s.messages.shown,
              (std::vector<std::string>{"This Option is not available for this instrument",
                                        "This Option is not available for this instrument"}));
    EXPECT_EQ(s.Page<pages::CChartView>(), nullptr);
    EXPECT_EQ(s.Page<pages::CChartSingle>(), nullptr);
}

} // namespace
} // namespace vidi::shell::test
