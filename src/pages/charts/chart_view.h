// The "Charts" page: the chart grid of the record (header, sensor blocks, legend row with
// its colour swatches) with a live chart in each chart cell range. The charts sit in the
// grid as cell widgets, so they move with scrolling and resizing. Printing draws the grid
// and each chart into its cells at the printer's resolution.
#pragma once

#include "grid/grid.h"
#include "views/alarm_chart/chart_page.h"
#include "views/alarm_chart/chart_series.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QPrinter;

namespace vidi::grid {
class CGridView;
}

namespace vidi::pages {

class CSensorChart;

class CChartView : public QWidget {
    Q_OBJECT
public:
    // Builds the page from `record` (which records its periodic log's span).
    CChartView(CSentrova& record, QString title, QWidget* parent = nullptr);
    ~CChartView() override;

    const grid::CGrid& Grid() const { return m_grid; }
    grid::CGridView* View() const { return m_view; }
    const std::vector<CSensorChart*>& Charts() const { return m_charts; }
    CSensorChart* Chart(int controlId) const;

    void Print(QPrinter& printer);
    bool PrintToPdf(const QString& path);
    void ExportFile(QWidget* parent);

private:
    grid::CGrid m_grid;
    QString m_title;
    std::vector<views::CChartCell> m_cells;
    std::vector<views::CChartSeries> m_feeds;
    grid::CGridView* m_view;
    std::vector<CSensorChart*> m_charts;
};

} // namespace vidi::pages
