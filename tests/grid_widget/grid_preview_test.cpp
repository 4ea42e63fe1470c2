// The print preview of a long datalog: every page of the printout, drawn when in sight,
// the page in sight named in the tool bar.
#include "data/sentrova.h"
#include "grid/qt/grid_preview.h"
#include "sim/sample_record.h"
#include "views/datalog/periodic_page.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QLabel>
#include <QPrinter>
#include <QScrollBar>

namespace vidi::grid {
namespace {

int Ink(const QImage& image, const QRect& area)
{
    int ink = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) ink += qGray(image.pixel(x, y)) < 128;
    return ink;
}

TEST(GridPreview, ShowsEveryPrintedPageAndNamesThePageInSight)
{
    CSentrova record;
    sim::FillSampleRecord(record, 400, 0);
    const CGrid grid = views::BuildPeriodicPage(record);
    CPrintJob job;
    job.title = QStringLiteral("p00066051");
    job.identity = QStringLiteral("QUINT 7  -  Serial Number: 00066051");

    QPrinter printer(QPrinter::HighResolution);
    PreparePrinter(printer, job);
    const int pages = CGridPrinter(grid, job).Paginate(printer);
    ASSERT_GE(pages, 3);

    CGridPreview preview(grid, job);
    preview.resize(900, 700);
    preview.show();
    EXPECT_EQ(preview.PageCount(), pages);
    auto* label = preview.findChild<QLabel*>(QStringLiteral("pageLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Page 1 of %1").arg(pages));

    // The first and last pages: the header with the instrument, and the rows below it.
    for (int n : {1, pages}) {
        SCOPED_TRACE(n);
        const QImage page = preview.RenderPage(n, 600);
        const int w = page.width(), h = page.height();
        EXPECT_GT(Ink(page, QRect(w / 3, 0, w / 3, h / 12)), 20);
        EXPECT_GT(Ink(page, QRect(0, h / 8, w, h / 8)), 500);
    }

    auto* area = preview.findChild<QAbstractScrollArea*>(QStringLiteral("previewPages"));
    ASSERT_NE(area, nullptr);
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    EXPECT_EQ(preview.CurrentPage(), pages);
    EXPECT_EQ(label->text(), QStringLiteral("Page %1 of %1").arg(pages));
}

} // namespace
} // namespace vidi::grid
