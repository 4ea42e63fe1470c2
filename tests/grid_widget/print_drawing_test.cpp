// How printed pages draw: texts shaped once land exactly where drawText puts them, cell
// edges gathered over a page join into long lines that cover the same pixels, and a long
// text runs over the empty cells to its right.
#include "grid/qt/cell_painter.h"
#include "grid/qt/edge_batch.h"
#include "grid/qt/grid_printer.h"
#include "grid/qt/text_cache.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

namespace vidi::grid {
namespace {

QImage Blank()
{
    QImage image(360, 90, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

int Differing(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

TEST(PrintDrawing, ShapedTextsLandWhereDrawTextPutsThem)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(17);
    QFont bold = font;
    bold.setBold(true);
    struct Case {
        const char* text;
        int flags;
        QRectF rect;
        qreal scale;
        const QFont* font;
    };
    const int single = Qt::TextSingleLine;
    const Case cases[] = {
        {"20.80", Qt::AlignRight | Qt::AlignVCenter | single, {10.5, 5.25, 120, 30}, 1, &font},
        {"07:49:00 AM", Qt::AlignHCenter | Qt::AlignVCenter | single, {3, 4, 150, 26.5}, 1, &bold},
        {"Date  ", Qt::AlignLeft | Qt::AlignBottom | single, {7, 2, 200, 40}, 1, &font},
        {"Atmospheric Reading: Pressure", Qt::AlignLeft | Qt::AlignTop | single, {5, 5, 90, 30}, 1, &font}, // clipped
        {"H2S", Qt::AlignRight | Qt::AlignVCenter | single, {20, 10, 200, 40}, 0.93, &bold},          // a narrowed page
        {"two\nlines", Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, {5, 5, 200, 80}, 1, &font},
        {"tab\tand\rreturn", Qt::AlignLeft | Qt::AlignVCenter | single, {5, 5, 300, 40}, 1, &font},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        const QString text = QString::fromUtf8(k.text);
        QImage expected = Blank(), drawn = Blank();
        {
            QPainter painter(&expected);
            painter.scale(k.scale, k.scale);
            painter.setPen(QColor(0, 0, 160));
            painter.setFont(*k.font);
            painter.drawText(k.rect, k.flags, text);
        }
        CTextCache texts(&drawn);
        QImage first = Blank();
        for (QImage* image : {&first, &drawn}) { // the second time from the cache
            QPainter painter(image);
            painter.scale(k.scale, k.scale);
            painter.setPen(QColor(0, 0, 160));
            texts.Draw(painter, *k.font, k.rect, k.flags, text);
            texts.Flush(painter);
        }
        EXPECT_NEAR(texts.Width(*k.font, text), QFontMetricsF(*k.font, &drawn).horizontalAdvance(text), 0.01);
        EXPECT_NE(expected, Blank());
        EXPECT_EQ(Differing(first, expected), 0);
        EXPECT_EQ(Differing(drawn, expected), 0);
    }
}

TEST(PrintDrawing, EdgesOfAPageJoinIntoLongLinesOverTheSamePixels)
{
    // Three rows of four cells, each with a solid bottom and right edge; the first row
    // and column also with their top and left edges.
    CGrid grid(3, 4);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 4; ++c) {
            grid.SetBorder(r, c, Side::Bottom, Pen::Solid);
            grid.SetBorder(r, c, Side::Right, Pen::Solid);
            if (r == 1) grid.SetBorder(r, c, Side::Top, Pen::Solid);
            if (c == 1) grid.SetBorder(r, c, Side::Left, Pen::Solid);
        }
    grid.SetBorder(2, 2, Side::Bottom, Pen::Dotted); // another pen: a line of its own
    const qreal pixel = 1.6;
    auto cellRect = [](int r, int c) { return QRectF(5 + (c - 1) * 80.25, 4 + (r - 1) * 27.5, 80.25, 27.5); };

    QImage one = Blank(), batched = Blank();
    CEdgeBatch batch;
    {
        QPainter each(&one);
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 4; ++c) {
                const CEdgePens pens = EdgePens(grid, {r, c, r, c}, r == 1);
                if (!(r == 2 && c == 2)) PaintEdges(each, cellRect(r, c), pens, pixel);
                batch.Add(cellRect(r, c), pens, pixel);
            }
    }
    QPainter painter(&batched);
    // Four horizontal lines (one split by the dotted piece: two solid parts and the
    // dotted one) and five vertical ones.
    EXPECT_EQ(batch.Paint(painter), 4 + 2 + 5);
    EXPECT_TRUE(batch.Empty());
    painter.end();
    // Apart from the dotted piece the pixels are the same.
    QPainter blank(&batched);
    blank.fillRect(cellRect(2, 2), Qt::white);
    blank.end();
    EXPECT_EQ(Differing(one, batched), 0);
}

TEST(PrintDrawing, LongTextRunsOverEmptyCellsUpToTheNextValue)
{
    CGrid grid(3, 7);
    grid.SetDefaultColWidth(40);
    grid.SetDefaultRowHeight(20);
    grid.SetValue(1, 1, "Atmospheric Reading: Pressure 746 mm: Temperature 16 C");
    grid.SetValue(1, 5, "x");
    grid.SetValue(2, 1, "Atmospheric Reading: Pressure 746 mm: Temperature 16 C");
    QTemporaryDir dir;
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("spill.pdf"));
    CGridPrinter gp(grid);
    ASSERT_EQ(gp.Paginate(printer), 1);
    QImage page(printer.pageLayout().paintRectPixels(printer.resolution()).size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    gp.PaintPage(painter, 1);
    painter.end();

    const qreal unit = printer.resolution() / 72.0;
    const QPointF origin = gp.PaperRect().topLeft();
    auto ink = [&](int r, int c) { // the middle of a cell, one column wide
        const QRectF cell(origin.x() + (c - 1) * 40 * unit, origin.y() + (r - 1) * 20 * unit, 40 * unit, 20 * unit);
        int n = 0;
        for (int y = qRound(cell.top() + 3); y < qRound(cell.bottom() - 3); ++y)
            for (int x = qRound(cell.left() + 2); x < qRound(cell.right() - 2); ++x) n += qGray(page.pixel(x, y)) < 128;
        return n;
    };
    // Row 1 stops before the "x" of column 5; row 2 runs on past it.
    for (int c = 2; c <= 4; ++c) EXPECT_GT(ink(1, c), 10) << c;
    EXPECT_EQ(ink(1, 6), 0);
    for (int c = 2; c <= 6; ++c) EXPECT_GT(ink(2, c), 10) << c;
    EXPECT_EQ(ink(3, 2), 0);
}

} // namespace
} // namespace vidi::grid
