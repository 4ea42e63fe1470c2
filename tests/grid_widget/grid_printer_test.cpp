// Printing: pages laid out over the whole grid, covered cells kept whole, wide grids
// narrowed to the page, and every page of a PDF carrying ink.
#include "data/sentrova.h"
#include "grid/qt/grid_printer.h"
#include "sim/sample_record.h"
#include "views/datalog/periodic_page.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace vidi::grid {
namespace {

// Lays grids out on A4 pages and checks the breaks, the scale, the repeated headings and the drawn
// result. A test points a QPrinter at a PDF in a temporary folder, builds a CGridPrinter over a
// grid and calls Paginate before it reads the pages, the scale or the paper rectangle; Print can
// also be called without that step. Results are judged in two ways: by counting the pages in the
// written PDF, and by painting a page into an image and counting its dark pixels. The grid must
// outlive the CGridPrinter calls in each test, so it is declared first.
CGrid PeriodicPage(int frames)
{
    CSentrova record;
    sim::FillSampleRecord(record, frames, 0);
    return views::BuildPeriodicPage(record);
}

// Fixes paper and margins so that the page breaks do not hang on a default paper size. A4 is 210
// by 297 mm, which leaves 186 by 273 mm inside the 12 mm margins.
void UsePdf(QPrinter& printer, const QString& path)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
}

// Counts the page objects in the raw file. Latin-1 turns each byte into one character, so binary
// parts do no harm, and the [^s] leaves out the "/Type /Pages" node that groups the pages. A file
// that cannot be opened gives -1, which matches no real page count.
int PdfPageCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QString text = QString::fromLatin1(file.readAll());
    return static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

CPrintJob Job()
{
    CPrintJob job;
    job.title = QStringLiteral("p00066051");
    job.date = "12-13-2026";
    return job;
}

// Dark pixels in a band of a page image.
int Ink(const QImage& image, int top, int bottom)
{
    int ink = 0;
    // The band includes top but not bottom and is cut to the image, so a caller may pass limits
    // outside it. Grey below 128 counts as ink, which takes in the coloured texts: the heading
    // blue (0, 0, 160) has a grey value of 25 and the green (0, 128, 0) one of 64.
    for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) ++ink;
    return ink;
}

TEST(GridPrinter, PeriodicPageFillsEveryPage)
{
    const CGrid grid = PeriodicPage(150);
    QTemporaryDir dir;
    const QString path = dir.filePath("periodic.pdf");
    QPrinter printer(QPrinter::ScreenResolution);
    UsePdf(printer, path);

    CGridPrinter gp(grid, Job());
    const int pages = gp.Paginate(printer);
    ASSERT_GE(pages, 2);
    EXPECT_GT(gp.Scale(), 0.9); // a little wider than A4 with margins
    EXPECT_LE(gp.Scale(), 1.0);
    // The pages follow each other over every printed row.
    int next = 1;
    // Each page must start right after the one before, with no row lost or printed twice: if page
    // 1 ends at row 40, next becomes 41 and page 2 must start there.
    for (const CPageRows& p : gp.Pages()) {
        EXPECT_EQ(p.first, next);
        EXPECT_GE(p.last, p.first);
        next = p.last + 1;
    }
    EXPECT_EQ(next - 1, gp.LastPrintedRow());

    ASSERT_TRUE(gp.Print(printer));
    EXPECT_EQ(PdfPageCount(path), pages);

    // Every page: the header (date and page number) and rows of the grid.
    const QRect paper = printer.pageLayout().paintRectPixels(printer.resolution());
    for (int p = 1; p <= pages; ++p) {
        SCOPED_TRACE(p);
        QImage image(paper.size(), QImage::Format_RGB32);
        // Gives the image the printer's resolution, so that fonts sized in points come out as
        // large as on the printed page. An inch is 0.0254 m: 96 dots per inch become 3780 per
        // metre.
        image.setDotsPerMeterX(qRound(printer.resolution() / 0.0254));
        image.setDotsPerMeterY(qRound(printer.resolution() / 0.0254));
        image.fill(Qt::white);
        QPainter painter(&image);
        gp.PaintPage(painter, p);
        painter.end();
        EXPECT_GT(Ink(image, 0, 20), 20);                   // header text
        EXPECT_GT(Ink(image, 30, image.height()), 2000);    // cells and borders
    }
}

TEST(GridPrinter, CoveredCellsStayWholeAndEmptyEndRowsAreLeftOff)
{
    CGrid grid(200, 4);
    grid.SetDefaultRowHeight(15);
    for (int r = 1; r <= 120; ++r) grid.SetValue(r, 1, std::to_string(r));
    QTemporaryDir dir;
    QPrinter printer(QPrinter::ScreenResolution);
    UsePdf(printer, dir.filePath("plain.pdf"));

    CGridPrinter plain(grid);
    plain.Paginate(printer);
    EXPECT_EQ(plain.LastPrintedRow(), 120); // rows 121-200 are empty
    // The natural break is measured, not written down, so the test holds for any page height. With
    // a cut of 50 the range below covers rows 49 to 52, page 1 has to end at row 48 and page 2 to
    // start at row 49.
    const int cut = plain.Pages().front().last;
    ASSERT_GT(cut, 10);

    // A covered range across the natural page break moves to the next page whole.
    grid.SetCovered({cut - 1, 2, cut + 2, 3});
    grid.SetValue(cut - 1, 2, "kept whole");
    CGridPrinter covered(grid);
    covered.Paginate(printer);
    EXPECT_EQ(covered.Pages().front().last, cut - 2);
    EXPECT_EQ(covered.Pages()[1].first, cut - 1);

    // A bordered empty row still prints.
    grid.SetBorder(150, 1, Side::Bottom, Pen::Solid);
    CGridPrinter bordered(grid);
    // No Paginate comes before this: the last printed row depends on the grid alone, not on the
    // paper.
    EXPECT_EQ(bordered.LastPrintedRow(), 150);
}

TEST(GridPrinter, WideGridIsNarrowedToThePage)
{
    CGrid grid(10, 40);
    grid.SetDefaultColWidth(64); // 2560 points, far wider than A4
    grid.SetValue(1, 40, "last column");
    QTemporaryDir dir;
    const QString path = dir.filePath("wide.pdf");
    QPrinter printer(QPrinter::ScreenResolution);
    UsePdf(printer, path);
    CGridPrinter gp(grid);
    EXPECT_EQ(gp.Paginate(printer), 1);
    const double paperWidth = gp.PaperRect().width();
    // Points to printer pixels, 72 points to the inch. The scale must bring this width to that of
    // the paper within one pixel, so the grid is neither cut off nor made smaller than needed.
    const double gridWidth = 2560.0 * printer.resolution() / 72.0;
    EXPECT_LT(gp.Scale(), 1.0);
    EXPECT_NEAR(gp.Scale() * gridWidth, paperWidth, 1.0);
    // gp was only paginated, never printed, so the page counted next comes from this call.
    EXPECT_TRUE(PrintGridToPdf(grid, {}, path));
    EXPECT_EQ(PdfPageCount(path), 1);
    // filePath only joins the names and creates no folder, so the file cannot be opened and the
    // failure must be reported.
    EXPECT_FALSE(PrintGridToPdf(grid, {}, dir.filePath("missing/folder/out.pdf")));
}

TEST(GridPrinter, EmptyGridGivesOnePageWithItsHeader)
{
    // One grid without any rows and one with 30 rows that hold nothing. Both must give a last
    // printed row of 0, meaning none, and still one page.
    for (const CGrid& grid : {CGrid(), CGrid(30, 5)}) {
        CGrid page = grid;
        page.PrintHeader().right.text = "$P / $N";
        QTemporaryDir dir;
        const QString path = dir.filePath("empty.pdf");
        QPrinter printer(QPrinter::ScreenResolution);
        UsePdf(printer, path);
        CGridPrinter gp(page);
        EXPECT_EQ(gp.Paginate(printer), 1);
        EXPECT_EQ(gp.LastPrintedRow(), 0);
        ASSERT_TRUE(gp.Print(printer));
        EXPECT_EQ(PdfPageCount(path), 1);
    }
}

TEST(GridPrinter, HeadingRowsRepeatOnEveryPageInsideSaneMargins)
{
    const CGrid grid = PeriodicPage(400);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    UsePdf(printer, dir.filePath("periodic.pdf"));
    // Replaces the 12 mm set by UsePdf with margins narrower than the layout's own minimum, which
    // the last checks of this test rely on.
    printer.setPageMargins(QMarginsF(3, 3, 3, 3), QPageLayout::Millimeter); // what a printer may allow
    CGridPrinter gp(grid);
    const int pages = gp.Paginate(printer);
    ASSERT_GE(pages, 3);
    EXPECT_FALSE(gp.Pages().front().HasHeading()); // the first page shows them in place
    for (size_t p = 1; p < gp.Pages().size(); ++p) {
        const CPageRows& page = gp.Pages()[p];
        EXPECT_EQ(page.headingFirst, 10) << p;
        EXPECT_EQ(page.headingLast, 11) << p;
    }
    // A page never ends on the headings.
    EXPECT_GE(gp.Pages().front().last, 12);

    // At least 15 mm on the left and 12 mm on top, whatever the printer allows.
    const qreal mm = printer.resolution() / 25.4;
    const QRectF paint = printer.pageLayout().paintRectPixels(printer.resolution());
    // PaperRect is measured from the printable area, which itself starts at the printer's margin,
    // so the two are added to get the distance from the paper's edge. With 3 mm from the printer,
    // at least 12 mm must come from the layout. One pixel is allowed for rounding.
    EXPECT_GE(paint.left() + gp.PaperRect().left(), 15 * mm - 1);
    EXPECT_GE(paint.top() + gp.PaperRect().top(), 12 * mm - 1);
}

TEST(GridPrinter, PageTwoStartsWithTheHeadingAndNamesTheInstrument)
{
    // Column 2 holds only the heading texts: ink there on page 2 comes from the repeat.
    auto make = [](bool headings) {
        CGrid g(300, 3);
        g.SetDefaultColWidth(100);
        for (int r = 4; r <= 300; ++r) g.SetValue(r, 1, "row " + std::to_string(r));
        g.SetValue(2, 2, "HEADING");
        g.SetValue(3, 2, "UNITS");
        if (headings) g.AddHeadingRows(2, 3);
        // Texts only at the left and right leave the middle of the header to the identity, so ink
        // there can come from nothing else.
        g.PrintHeader().left.text = "$D";
        g.PrintHeader().right.text = "$P";
        return g;
    };
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    UsePdf(printer, dir.filePath("page.pdf"));
    const qreal unit = printer.resolution() / 72.0;
    // A high-resolution page is painted at an eighth of its size to keep the image small. Areas
    // worked out in printer pixels must be divided by the same number before ink is counted in
    // them.
    constexpr int kShrink = 8;
    // Paints page 2 of a grid and passes back its paper rectangle in printer pixels, not shrunk.
    // Paginate runs first because both the rectangle and the page depend on it.
    auto page2 = [&](const CGrid& g, const QString& identity, QRectF& paper) {
        CPrintJob job = Job();
        job.identity = identity;
        CGridPrinter gp(g, job);
        EXPECT_GE(gp.Paginate(printer), 2);
        paper = gp.PaperRect();
        const QRectF paint = printer.pageLayout().paintRectPixels(printer.resolution());
        QImage image((paint.size() / kShrink).toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(1.0 / kShrink, 1.0 / kShrink);
        gp.PaintPage(painter, 2);
        return image;
    };
    auto ink = [](const QImage& image, const QRectF& area) {
        int n = 0;
        const QRect r = area.toRect().intersected(image.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) n += qGray(image.pixel(x, y)) < 128;
        return n;
    };
    QRectF paper;
    const QImage with = page2(make(true), QStringLiteral("QUINT 7  -  Serial Number: 00066051"), paper);
    const QImage without = page2(make(false), QString(), paper);
    // The heading's column, below the header band, where the two heading rows come.
    const QRectF column((paper.left() + 100 * unit) / kShrink, (paper.top() + 21 * unit) / kShrink, 100 * unit / kShrink,
                        (28 * unit) / kShrink);
    EXPECT_GT(ink(with, column), 10);
    EXPECT_EQ(ink(without, column), 0);
    // The middle of the header band: the instrument.
    const QRectF centre((paper.left() + paper.width() / 3) / kShrink, paper.top() / kShrink, paper.width() / 3 / kShrink,
                        12 * unit / kShrink);
    EXPECT_GT(ink(with, centre), 5);
    EXPECT_EQ(ink(without, centre), 0);
}

TEST(GridPrinter, ProgressFollowsEveryPageAndCancelStopsThePrintout)
{
    const CGrid grid = PeriodicPage(400);
    QTemporaryDir dir;
    const QString path = dir.filePath("cancelled.pdf");
    QPrinter printer(QPrinter::HighResolution);
    UsePdf(printer, path);
    std::vector<std::pair<int, int>> seen;
    CPrintJob job;
    // Returning false stops the printout. Page 1 gives 1 < 2 and goes on, page 2 gives 2 < 2 and
    // stops, so exactly two calls are seen although the log has more pages, and Print returns
    // false.
    job.progress = [&](int done, int total) {
        seen.emplace_back(done, total);
        return done < 2;
    };
    CGridPrinter gp(grid, job);
    EXPECT_FALSE(gp.Print(printer));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, 1);
    EXPECT_EQ(seen[1].second, static_cast<int>(gp.Pages().size()));
}

} // namespace
} // namespace vidi::grid
