// The view keeps the heading rows of the rows in sight at the top while they are scrolled.
#include "data/sentrova.h"
#include "grid/qt/grid_view.h"
#include "sim/sample_record.h"
#include "views/datalog/periodic_page.h"
#include "views/datalog/session_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QHeaderView>
#include <QScrollBar>

namespace vidi::grid {
namespace {

// Scrolls so that grid row r is at the top of the view.
void ScrollToRow(CGridView& view, int r)
{
    view.verticalScrollBar()->setValue(view.verticalHeader()->sectionPosition(r - 1));
    QApplication::processEvents();
}

TEST(FrozenHeading, PeriodicAndSessionPagesKeepTheirHeadingsInSight)
{
    CSentrova record;
    sim::FillSampleRecord(record, 400, 60);
    const CGrid periodic = views::BuildPeriodicPage(record);
    const CGrid session = views::BuildSessionPage(record);
    ASSERT_GE(session.HeadingRows().size(), 2u);

    CGridView view;
    view.resize(700, 400);
    view.show();
    view.SetGrid(periodic);
    QApplication::processEvents();
    EXPECT_GT(view.FrozenHeading().first, view.FrozenHeading().last); // at the top: the rows show themselves

    ASSERT_GT(periodic.RowCount(), 60);
    ScrollToRow(view, periodic.RowCount() / 2);
    CGridView::CFrozen frozen = view.FrozenHeading();
    EXPECT_EQ(frozen.first, 10);
    EXPECT_EQ(frozen.last, 11);
    EXPECT_EQ(frozen.top, 0);
    // Drawn over the rows: the top of the viewport shows the heading's picture.
    const QImage shown = view.viewport()->grab().toImage();
    ScrollToRow(view, 10);
    const QImage heading = view.viewport()->grab().toImage();
    EXPECT_EQ(shown.copy(0, 1, 300, frozen.height - 2), heading.copy(0, 1, 300, frozen.height - 2));

    // The session page: the block of the session whose rows are at the top.
    view.SetGrid(session);
    const CGrid::CRowSpan second = session.HeadingRows()[1];
    QApplication::processEvents();
    ScrollToRow(view, second.last + 3);
    frozen = view.FrozenHeading();
    EXPECT_EQ(frozen.first, second.first);
    EXPECT_EQ(frozen.last, second.last);
}

} // namespace
} // namespace vidi::grid
