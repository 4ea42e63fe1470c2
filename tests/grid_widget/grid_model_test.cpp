// The model and view over built report pages: what each role gives for a few cells, the
// spans, the geometry and the flags of read-only and editable pages.
#include "data/sentrova.h"
#include "grid/layouts.h"
#include "grid/qt/grid_view.h"
#include "sim/sample_record.h"
#include "views/alarm_chart/alarm_grid.h"
#include "views/datalog/periodic_page.h"
#include "views/instrument/report_page.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QHeaderView>
#include <QFont>

namespace vidi::grid {
namespace {

// Builds report pages from one sample record and checks what CGridModel and CGridView make of
// them, taking the grid's own values as the expected answers. Grid rows and columns count from one
// while Qt indexes count from zero, so the tests subtract one wherever they cross over. The record
// is filled on the first call, kept in a function static and handed out by const reference, so the
// tests share it and none can change it for the next. The view test also changes a grid after
// handing it over, and there Refresh has to be called before the new shape can be read.
const CSentrova& SampleRecord()
{
    static const CSentrova record = [] {
        CSentrova r;
        sim::FillSampleRecord(r, 40, 20);
        return r;
    }();
    return record;
}

// Takes the grid's one-based numbers: At(model, 11, 2, role) reads model.index(10, 1). Calls that
// use model.index directly have to subtract one themselves.
QVariant At(const CGridModel& model, int r, int c, int role) { return model.data(model.index(r - 1, c - 1), role); }

TEST(GridModel, PeriodicPageCellsCarryTheirLook)
{
    const CGrid grid = views::BuildPeriodicPage(SampleRecord());
    CGridModel model(grid);
    // The sizes are asserted, not just expected, because every lookup below relies on grid and
    // model cells lining up.
    ASSERT_EQ(model.rowCount(), grid.RowCount());
    ASSERT_EQ(model.columnCount(), grid.ColCount());

    struct Case {
        int r, c;
        const char* text;
        int pointSize;
        bool bold, italic;
        QColor colour;
        Qt::Alignment align;
    };
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignVCenter;
    const Case cases[] = {
        {1, 3, "ID:", 8, true, false, Qt::black, Qt::AlignLeft | Qt::AlignVCenter},
        {4, 1, "Marovent Sentrova", 11, true, false, Qt::black, centred},
        {5, 1, "Personal Alarm", 12, true, false, Qt::black, centred},
        {9, 1, "Periodic Data Log", 10, true, false, Qt::black, Qt::AlignLeft | Qt::AlignVCenter},
        {11, 1, "Date", 8, true, false, QColor(0, 0, 160), centred},
        {11, 2, "Time", 8, true, false, QColor(0, 0, 160), centred},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        EXPECT_EQ(At(model, k.r, k.c, Qt::DisplayRole).toString(), k.text);
        const QFont font = At(model, k.r, k.c, Qt::FontRole).value<QFont>();
        EXPECT_EQ(font.family(), "Arial");
        EXPECT_EQ(font.pointSize(), k.pointSize);
        EXPECT_EQ(font.bold(), k.bold);
        EXPECT_EQ(font.italic(), k.italic);
        EXPECT_EQ(At(model, k.r, k.c, Qt::ForegroundRole).value<QColor>(), k.colour);
        EXPECT_EQ(At(model, k.r, k.c, Qt::TextAlignmentRole).value<Qt::Alignment>(), k.align);
    }
    // Every data row: date and time centred, readings right-aligned; an atmospheric
    // row is green italic.
    bool sawReading = false, sawAtmospheric = false;
    // Row 12 is the first below the Date and Time headings of row 11. The loop ends at the first
    // row with an empty date or at the end of the grid, whichever comes first.
    for (int r = 12; r <= grid.RowCount() && grid.Value(r, 1) != ""; ++r) {
        EXPECT_EQ(At(model, r, 1, Qt::TextAlignmentRole).value<Qt::Alignment>(), centred);
        const QString text = At(model, r, 3, Qt::DisplayRole).toString();
        if (text.startsWith("Atmospheric Reading")) {
            sawAtmospheric = true;
            EXPECT_TRUE(At(model, r, 3, Qt::FontRole).value<QFont>().italic());
            EXPECT_EQ(At(model, r, 3, Qt::ForegroundRole).value<QColor>(), QColor(0, 128, 0));
        } else {
            sawReading = true;
            // The mask drops the vertical part of the alignment, so only the right alignment is
            // compared here; the date check above compares both parts.
            EXPECT_EQ(At(model, r, 3, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
                      Qt::AlignRight);
        }
    }
    // Without these two flags a log with no rows, or with one kind of row only, would pass the
    // loop unnoticed.
    EXPECT_TRUE(sawReading);
    EXPECT_TRUE(sawAtmospheric);

    // The title picture shows no text; the widget draws it.
    EXPECT_EQ(At(model, 1, 1, CGridModel::ControlRole).toInt(), static_cast<int>(Control::Bitmap));
    EXPECT_EQ(At(model, 1, 1, Qt::DisplayRole).toString(), "");
    // The raw value still holds the stored text that the display role leaves out. BitmapName takes
    // the name from between the quotes of such a value; an empty name and a bare name without the
    // #BMP wrapper both give an empty string.
    EXPECT_EQ(At(model, 1, 1, CGridModel::RawValueRole).toString(), QString(kTitleBitmap));
    EXPECT_FALSE(DefaultImage("ORDASKTITLE2").isNull());
    EXPECT_EQ(BitmapName(kTitleBitmap), "ORDASKTITLE2");
    EXPECT_EQ(BitmapName("#BMP(\"\")"), "");
    EXPECT_EQ(BitmapName("ORDASKTITLE2"), "");

    // A report page is read-only.
    EXPECT_FALSE(model.flags(model.index(11, 2)) & Qt::ItemIsEditable);
    // These are zero-based numbers: (11, 2) is row 12, column 3, the first reading. setData is
    // tried as well as the flags because a caller can reach it without asking for the flags.
    EXPECT_FALSE(model.setData(model.index(11, 2), "x"));
}

TEST(GridModel, CheckBoxesComboTextAndTooltips)
{
    const CGrid general = views::BuildReportPage(SampleRecord());
    CGridModel model(general);
    for (int r = 2; r <= 6; ++r) {
        SCOPED_TRACE(r);
        ASSERT_EQ(general.Style(r, 7).control, Control::CheckBox);
        // Only the value "1" counts as ticked; any other text, the empty one included, is expected
        // as unticked. The display text must be empty so that the stored digit does not appear
        // beside the box.
        const Qt::CheckState expected = general.Value(r, 7) == "1" ? Qt::Checked : Qt::Unchecked;
        EXPECT_EQ(At(model, r, 7, Qt::CheckStateRole).toInt(), expected);
        EXPECT_EQ(At(model, r, 7, Qt::DisplayRole).toString(), "");
        EXPECT_FALSE(model.flags(model.index(r - 1, 6)) & Qt::ItemIsUserCheckable); // read-only page
    }
    EXPECT_FALSE(At(model, 1, 3, Qt::CheckStateRole).isValid()); // not a box

    // The alarm page: the combo shows its choice, value cells name their range, and
    // enabled cells may be edited.
    views::CAlarmPage alarms = views::BuildAlarmPage(SampleRecord(), views::kAccessExpert);
    CGridModel editable(alarms.grid);
    // Counted so that the test fails if the page has no enabled combo or no filled numeric cell,
    // as the checks inside the loop would then never run.
    int combos = 0, numeric = 0;
    for (int r = 1; r <= alarms.grid.RowCount(); ++r)
        for (int c = 1; c <= alarms.grid.ColCount(); ++c) {
            const CCellStyle& s = alarms.grid.Style(r, c);
            const QModelIndex index = editable.index(r - 1, c - 1);
            if (s.control == Control::Combo && s.enabled) {
                ++combos;
                const QStringList choices = At(editable, r, c, CGridModel::ChoicesRole).toStringList();
                // A combo cell stores the position of its choice as text, counted from zero: "2"
                // shows the third entry of the list. The assertion keeps the lookup below from
                // running past the end of the list.
                const int chosen = std::stoi(alarms.grid.Value(r, c));
                ASSERT_LT(chosen, choices.size());
                EXPECT_EQ(At(editable, r, c, Qt::DisplayRole).toString(), choices[chosen]);
                EXPECT_TRUE(editable.flags(index) & Qt::ItemIsEditable);
            }
            if (s.control == Control::NumericEdit && s.enabled && !alarms.grid.Value(r, c).empty()) {
                ++numeric;
                EXPECT_EQ(At(editable, r, c, Qt::ToolTipRole).toString().toStdString(), s.tooltip);
                EXPECT_TRUE(QString::fromStdString(s.tooltip).startsWith("Enter a value between"));
                EXPECT_TRUE(editable.flags(index) & Qt::ItemIsEditable);
            }
            // The whole flag set is compared, so a disabled cell of any control type may not even
            // be selected.
            if (!s.enabled) {
                EXPECT_EQ(editable.flags(index), Qt::NoItemFlags);
            }
        }
    EXPECT_GT(combos, 0);
    EXPECT_GT(numeric, 0);
}

TEST(GridView, SpansAndGeometryFollowTheGrid)
{
    const CGrid grid = views::BuildPeriodicPage(SampleRecord());
    CGridView view;
    view.resize(800, 600);
    view.SetGrid(grid);
    EXPECT_TRUE(view.horizontalHeader()->isHidden());
    EXPECT_TRUE(view.verticalHeader()->isHidden());
    EXPECT_FALSE(view.showGrid());

    const auto ranges = grid.CoveredRanges();
    ASSERT_FALSE(ranges.empty());
    // Ranges include both their ends, hence the + 1: the title picture, rows 1 to 3 and columns 1
    // to 2, spans 3 - 1 + 1 = 3 rows and 2 columns.
    for (const CRange& range : ranges) {
        EXPECT_EQ(view.rowSpan(range.top - 1, range.left - 1), range.bottom - range.top + 1);
        EXPECT_EQ(view.columnSpan(range.top - 1, range.left - 1), range.right - range.left + 1);
    }
    EXPECT_EQ(view.rowSpan(0, 0), 3); // the title picture (1,1)-(3,2)
    EXPECT_EQ(view.columnSpan(0, 0), 2);
    EXPECT_EQ(view.columnSpan(11, 0), 1); // data cells stand alone

    // The grid keeps its sizes in points. The expected pixels are worked out with the view's own
    // resolution, separately for each direction, so the test does not depend on one screen
    // setting.
    const int dpiX = view.logicalDpiX(), dpiY = view.logicalDpiY();
    for (int c = 1; c <= grid.ColCount(); ++c) EXPECT_EQ(view.columnWidth(c - 1), CGrid::PointsToPixels(grid.ColWidth(c), dpiX));
    for (int r : {1, 12, grid.RowCount()}) EXPECT_EQ(view.rowHeight(r - 1), CGrid::PointsToPixels(grid.RowHeight(r), dpiY));

    // A grid with a taller row and a changed size after a refill.
    CGrid custom = LayoutOrEmpty(kPeriodicLayout);
    custom.SetRowHeight(9, 30);
    view.SetGrid(custom);
    // Row 9 of the grid is row 8 of the view. The row after it is checked too, to show that the
    // new height stays with its own row.
    EXPECT_EQ(view.rowHeight(8), CGrid::PointsToPixels(30, dpiY));
    EXPECT_EQ(view.rowHeight(9), CGrid::PointsToPixels(custom.RowHeight(10), dpiY));
    custom.SetRowCount(50);
    custom.SetCovered({20, 1, 21, 3});
    // The view is not given the grid again: Refresh alone must pick up the new row count and the
    // new range, so it has to follow the changes to custom. The range runs over columns 1 to 3
    // from row 20, which is row 19 of the view.
    view.Refresh();
    EXPECT_EQ(view.model()->rowCount(), 50);
    EXPECT_EQ(view.columnSpan(19, 0), 3);

    // A page without a layout starts empty.
    const CGrid empty;
    view.SetGrid(empty);
    // repaint draws at once, whereas update would wait for an event loop that this test never
    // runs. That puts the painting code itself through a grid with no rows.
    view.show();
    view.viewport()->repaint();
    EXPECT_EQ(view.model()->rowCount(), 0);
    EXPECT_EQ(view.ContentSize(), QSize(0, 0));
}

} // namespace
} // namespace vidi::grid
