/*
 * Lays a grid out on the pages of a printer and draws them, on paper, into a PDF or for the
 * preview. Paginate comes first: it measures in the printer's pixels and fills the column
 * positions, row heights, scale and page list that the painting methods read. PaintPage then draws
 * one entry of that list, the header and footer at full size and the rows under a scale that
 * shrinks a wide grid to the paper. Print paginates anew and runs through the pages, and the free
 * functions at the end set up a printer and a job around it.
 */
#include "grid/qt/grid_printer.h"

#include "data/clock.h"
#include "data/ole_date_time.h"
#include "grid/qt/grid_model.h"
#include "grid/qt/grid_preview.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vidi::grid {
namespace {

// In points. The header is drawn at the top of its band and the footer at the bottom, so this
// space falls between them and the rows.
constexpr qreal kBandGapPoints = 8;

// Text is not required: a border or fill that differs from a default style's, or a colour swatch,
// also makes a row worth printing.
bool RowHasContent(const CGrid& grid, int r)
{
    static const CCellStyle kPlain = [] {
        CCellStyle s;
        return s;
    }();
    for (int c = 1; c <= grid.ColCount(); ++c) {
        if (!grid.Value(r, c).empty()) return true;
        const CCellStyle& s = grid.Style(r, c);
        if (s.borders != kPlain.borders || s.fill != kPlain.fill || s.control == Control::ColourSwatch) return true;
    }
    return false;
}

// The PDF writer compresses every page through buffers of several megabytes. With the
// C library's starting thresholds the heap hands that memory back to the system after
// each page and faults it in again for the next, which costs more than drawing the page.
// Printing sets the thresholds the C library reaches by itself once it has seen buffers
// of that size (they stay so), and gives the freed memory back when the printout ends.
class CPrintHeap {
public:
    CPrintHeap()
    {
#if defined(__GLIBC__)
        // Blocks below 32 MB now come from the heap, which keeps up to 64 MB of free memory at its
        // top. The settings hold for the whole process, and making them stops glibc from adjusting
        // these thresholds itself.
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
    }
    ~CPrintHeap()
    {
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    }
    CPrintHeap(const CPrintHeap&) = delete;
    CPrintHeap& operator=(const CPrintHeap&) = delete;
};

} // namespace

CGridPrinter::CGridPrinter(const CGrid& grid, CPrintJob job) : m_grid(grid), m_job(std::move(job)), m_header(grid.PrintHeader())
{
    if (m_job.date.empty()) m_job.date = FormatTime(Now(), "%m-%d-%Y");
    // Every page names the instrument it belongs to.
    if (!m_job.identity.isEmpty() && m_header.centre.text.empty()) {
        m_header.centre.text = m_job.identity.toStdString();
        m_header.centre.bold = true;
        // A '$' of the name is text, not a page token.
        std::string escaped;
        // The name A$B becomes A$$B. This applies to the identity alone; a centre text set in the
        // grid keeps its page tokens.
        for (char ch : m_header.centre.text) escaped += ch == '$' ? std::string("$$") : std::string(1, ch);
        m_header.centre.text = escaped;
    }
}

// Drops the blank rows at the end. Of 100 rows with the last content in row 60 the result is 60,
// or 63 if a covered range spans rows 58 to 63. A blank grid gives 0.
int CGridPrinter::LastPrintedRow() const
{
    int last = m_grid.RowCount();
    while (last > 0 && !RowHasContent(m_grid, last)) --last;
    // A covered range that reaches below stays whole.
    for (const CRange& range : m_grid.CoveredRanges())
        if (range.top <= last) last = std::max(last, std::min(range.bottom, m_grid.RowCount()));
    return last;
}

// Works like the model's font cache, but the sizes are in pixels of the current printer, which is
// why Paginate empties it. A returned reference holds until the cache grows or is emptied.
const QFont& CGridPrinter::FontOf(StyleId id)
{
    const size_t count = m_grid.Styles().Size();
    if (m_fonts.size() < count) {
        m_fonts.resize(count);
        m_fontMade.resize(count, 0);
    }
    if (id >= count) id = kDefaultStyle;
    if (!m_fontMade[id]) {
        m_fonts[id] = InDevicePixels(CGridModel::MakeFont(m_grid.Styles().Get(id)));
        m_fontMade[id] = 1;
    }
    return m_fonts[id];
}

// The grid's default style gives the family and slant. The band's text sets the weight, and the
// size too if it has one above 0.
QFont CGridPrinter::BandFont(const CPageText& text) const
{
    QFont f = CGridModel::MakeFont(m_grid.Styles().Get(kDefaultStyle));
    if (text.pointSize > 0) f.setPointSize(text.pointSize);
    f.setBold(text.bold);
    return InDevicePixels(f);
}

QFont CGridPrinter::InDevicePixels(QFont font) const
{
    // Sized in the printer's pixels, so that a page drawn scaled (the preview) keeps its
    // proportions whatever the resolution of the device it is drawn on.
    const qreal points = font.pointSizeF() > 0 ? font.pointSizeF() : 8;
    // At 600 dpi a unit is 8.33 pixels, so 10 points become 83. The lower limit of 1 is there
    // because QFont does not accept a pixel size of 0.
    font.setPixelSize(std::max(1, qRound(points * m_unit)));
    return font;
}

// The tallest part decides, and one line is enough because PaintBand draws single lines. An empty
// band takes no room at all, not even the gap.
qreal CGridPrinter::BandHeight(const CPageBand& band, QPrinter& printer) const
{
    if (band.Empty()) return 0;
    qreal h = 0;
    for (const CPageText* t : {&band.left, &band.centre, &band.right})
        if (!t->text.empty()) h = std::max(h, QFontMetricsF(BandFont(*t), &printer).height());
    return h + kBandGapPoints * m_unit;
}

// Rows past the end of m_rowH, which stops at the last printed row, are measured from the grid. A
// run whose last row lies before its first has height 0.
qreal CGridPrinter::RowsHeight(int first, int last) const
{
    qreal h = 0;
    for (int r = first; r <= last; ++r)
        h += r < static_cast<int>(m_rowH.size()) ? m_rowH[static_cast<size_t>(r)] : m_grid.RowHeight(r) * m_unit;
    return h;
}

int CGridPrinter::Paginate(QPrinter& printer)
{
    m_printer = &printer;
    const int res = printer.resolution();
    // Pixels per point, the factor for all grid measures: 8.33 at 600 dpi.
    m_unit = res / 72.0;
    // Cached fonts and texts were made for the previous printer or resolution.
    m_fonts.clear();
    m_fontMade.clear();
    m_texts.Reset(&printer);
    // The printable area, inside the margins we keep whatever the printer allows.
    const QPageLayout layout = printer.pageLayout();
    const QRectF full = layout.fullRectPixels(res);
    const QRectF paint = layout.paintRectPixels(res);
    const qreal mm = res / 25.4;
    // Adds what the printer's own margin lacks. If 10 mm are to be kept, that is 236 pixels at 600
    // dpi: a printable area starting at 100 is moved in by 136, one starting at 300 by nothing.
    const qreal left = std::max<qreal>(0, kMinMarginLeftMm * mm - paint.left());
    const qreal top = std::max<qreal>(0, kMinMarginMm * mm - paint.top());
    const qreal right = std::max<qreal>(0, kMinMarginMm * mm - (full.width() - paint.right()));
    const qreal bottom = std::max<qreal>(0, kMinMarginMm * mm - (full.height() - paint.bottom()));
    // Counted from the corner of the printable area, where the painter's origin lies. At least one
    // inch remains each way, which keeps the scale and the room for rows above zero.
    m_paper = QRectF(left, top, std::max<qreal>(m_unit * 72, paint.width() - left - right),
                     std::max<qreal>(m_unit * 72, paint.height() - top - bottom));

    const int cols = m_grid.ColCount();
    // Index 0 is unused and the extra entry at the end holds the right edge of the last column:
    // widths of 50 and 30 give positions 0, 50 and 80 for indexes 1 to 3.
    m_colX.assign(static_cast<size_t>(cols) + 2, 0);
    m_colW.assign(static_cast<size_t>(cols) + 2, 0);
    for (int c = 1; c <= cols; ++c) {
        m_colW[static_cast<size_t>(c)] = m_grid.ColWidth(c) * m_unit;
        m_colX[static_cast<size_t>(c) + 1] = m_colX[static_cast<size_t>(c)] + m_colW[static_cast<size_t>(c)];
    }
    const qreal gridWidth = m_colX[static_cast<size_t>(cols) + 1];
    // Shrinks a grid that is too wide but never enlarges one: 8000 pixels on paper 6000 wide give
    // 0.75.
    m_scale = gridWidth > m_paper.width() && gridWidth > 0 ? m_paper.width() / gridWidth : 1.0;

    m_headerH = BandHeight(m_header, printer);
    m_footerH = BandHeight(m_grid.PrintFooter(), printer);
    // Rows are added up unscaled, so the paper's height is converted to their measure: 8400 pixels
    // between the bands hold 11200 at a scale of 0.75.
    const qreal room = std::max<qreal>(m_unit * 36, (m_paper.height() - m_headerH - m_footerH) / m_scale);

    const int last = LastPrintedRow();
    m_rowH.assign(static_cast<size_t>(last) + 1, 0);
    for (int r = 1; r <= last; ++r) m_rowH[static_cast<size_t>(r)] = m_grid.RowHeight(r) * m_unit;
    // No page break inside a covered range, inside heading rows or right below them.
    std::vector<char> keep(static_cast<size_t>(last) + 2, 0);
    // A mark at row r forbids a break just above it. A range over rows 5 to 7 marks 6 and 7, so a
    // page may still start at 5; a heading in rows 1 and 2 marks 2 and 3.
    for (const CRange& range : m_grid.CoveredRanges())
        for (int r = range.top + 1; r <= std::min(range.bottom, last); ++r) keep[static_cast<size_t>(r)] = 1;
    const auto& headings = m_grid.HeadingRows();
    for (const CGrid::CRowSpan& h : headings)
        for (int r = h.first + 1; r <= std::min(h.last + 1, last); ++r) keep[static_cast<size_t>(r)] = 1;

    // The heading repeated on a page that starts at `start`: the block in effect there,
    // unless the page starts inside a block of its own (it then shows that one).
    auto headingAt = [&](int start) {
        CPageRows page;
        page.first = start;
        const CGrid::CRowSpan* h = m_grid.HeadingFor(start);
        // PaintRows reads m_rowH, which ends at the last printed row, so a heading block that
        // reaches further is not repeated.
        if (!h || h->last > last) return page;
        // The subtraction needs HeadingFor to return a pointer into this same list of headings.
        const size_t next = static_cast<size_t>(h - headings.data()) + 1;
        if (next < headings.size() && headings[next].first <= start) return page;
        page.headingFirst = h->first;
        page.headingLast = h->last;
        return page;
    };
    auto headingHeight = [&](const CPageRows& page) {
        return page.HasHeading() ? RowsHeight(page.headingFirst, page.headingLast) : 0.0;
    };

    m_pages.clear();
    CPageRows page = headingAt(1);
    qreal y = 0;
    for (int r = 1; r <= last; ++r) {
        const qreal h = m_rowH[static_cast<size_t>(r)];
        // A repeated heading takes its height from the room. The second condition gives each page
        // at least one row, so a row taller than the paper cannot stall the loop.
        if (y + h > room - headingHeight(page) && r > page.first) {
            // Moves the break up to the nearest row that allows one. If a range covers rows 48 to
            // 52 and row 51 no longer fits, the cut goes to 48 and the page ends at 47.
            int cut = r;
            while (cut > page.first && keep[static_cast<size_t>(cut)]) --cut;
            if (cut == page.first) cut = r; // taller than a page: split where it must
            page.last = cut - 1;
            m_pages.push_back(page);
            page = headingAt(cut);
            // A heading taller than the page is not repeated.
            if (headingHeight(page) > room / 2) page.headingFirst = 0, page.headingLast = -1;
            y = 0;
            // The rows between the cut and r have moved to the new page, so their heights count
            // there; row r itself is added below.
            for (int k = cut; k < r; ++k) y += m_rowH[static_cast<size_t>(k)];
        }
        y += h;
    }
    // With nothing to print, first is 1 and last becomes 0, a run of no rows that the painting
    // loops pass over.
    page.last = std::max(page.first - 1, last); // an empty grid: one page, header only
    m_pages.push_back(page);
    return static_cast<int>(m_pages.size());
}

void CGridPrinter::PaintBand(QPainter& painter, const CPageBand& band, const QRectF& area, int pageNumber, bool top)
{
    if (band.Empty()) return;
    // The total is that of the whole printout, even when a page range is printed.
    const CPageContext context{m_job.date, pageNumber, static_cast<int>(m_pages.size()), m_job.title.toStdString()};
    const Qt::Alignment vertical = top ? Qt::AlignTop : Qt::AlignBottom;
    const std::pair<const CPageText*, Qt::Alignment> parts[] = {
        {&band.left, Qt::AlignLeft}, {&band.centre, Qt::AlignHCenter}, {&band.right, Qt::AlignRight}};
    for (const auto& [text, align] : parts) {
        if (text->text.empty()) continue;
        painter.setFont(BandFont(*text));
        painter.setPen(Qt::black);
        painter.drawText(area, static_cast<int>(align | vertical) | Qt::TextSingleLine,
                         QString::fromStdString(ExpandPageTokens(text->text, context)));
    }
}

void CGridPrinter::PaintPage(QPainter& painter, const CPageRows& rows, int pageNumber)
{
    // The bands are drawn before the scale is set, so their text keeps its size when a wide grid
    // is shrunk.
    PaintBand(painter, m_header, QRectF(m_paper.left(), m_paper.top(), m_paper.width(), m_headerH), pageNumber, true);
    PaintBand(painter, m_grid.PrintFooter(),
              QRectF(m_paper.left(), m_paper.bottom() - m_footerH, m_paper.width(), m_footerH), pageNumber, false);

    painter.save();
    painter.translate(m_paper.left(), m_paper.top() + m_headerH);
    painter.scale(m_scale, m_scale);
    const qreal headingHeight = rows.HasHeading() ? RowsHeight(rows.headingFirst, rows.headingLast) : 0;
    // The clip cuts off what a covered range draws beyond this page's rows, since PaintRows draws
    // such a range at its full height.
    const QRectF gridArea(0, 0, m_colX.back(), headingHeight + RowsHeight(rows.first, rows.last));
    painter.setClipRect(gridArea);
    qreal y = 0;
    // The return value is where the page's own rows begin. The last argument marks whichever block
    // is drawn topmost.
    if (rows.HasHeading()) y = PaintRows(painter, rows.headingFirst, rows.headingLast, 0, true);
    PaintRows(painter, rows.first, rows.last, y, !rows.HasHeading());
    // PaintRows only gathers texts and edges. They are drawn here, edges over texts, while the
    // scale and the clip still apply.
    m_texts.Flush(painter);
    m_edges.Paint(painter);
    painter.restore();
}

qreal CGridPrinter::PaintRows(QPainter& painter, int first, int last, qreal y, bool top)
{
    const qreal y0 = y;
    // Also places rows above the first one drawn: with rows of 20 pixels, a range that starts at
    // row 3 on a page starting at row 5 gets its top 40 above y0.
    auto rowTop = [&](int r) {
        qreal at = y0;
        if (r >= first)
            for (int k = first; k < r; ++k) at += m_rowH[static_cast<size_t>(k)];
        else
            for (int k = r; k < first; ++k) at -= m_grid.RowHeight(k) * m_unit;
        return at;
    };
    auto colWidth = [this](int c) { return c >= 1 && c < static_cast<int>(m_colW.size()) ? m_colW[static_cast<size_t>(c)] : 0.0; };
    // A line of 0.75 point, at least one pixel, made thicker to make up for the shrinking. At 600
    // dpi and a scale of 0.8, 6.25 becomes 7.8 and prints as 6.25. Below a scale of 0.5 the lines
    // do get thinner.
    const qreal pixel = std::max<qreal>(1, m_unit * 0.75) / std::max(m_scale, 0.5);

    // One cell description for all (its fonts are not made anew for every cell).
    CCellPaint cell;
    cell.grid = &m_grid;
    cell.pixel = pixel;
    cell.margin = 2.5 * m_unit;
    cell.images = &m_job.images;
    cell.edges = &m_edges;
    cell.texts = &m_texts;
    cell.spillWhole = true;
    std::vector<char> hidden;
    for (int r = first; r <= last; ++r) {
        m_grid.HiddenColumns(r, hidden);
        auto fontOf = [&](int c) { return FontOf(m_grid.StyleIdAt(r, c)); };
        for (int c = 1; c <= m_grid.ColCount(); ++c) {
            CRange range{r, c, r, c};
            if (const auto covered = m_grid.CoveringRange(r, c)) {
                // One cell draws the whole range: for rows 3 to 5 and columns 2 to 4 it is cell
                // (3, 2), or (5, 2) if the rows drawn here start at 5.
                const bool topLeft = covered->top == r && covered->left == c;
                // A range started above the rows drawn here shows again in their first row.
                const bool carried = r == first && covered->top < r && covered->left == c;
                if (!topLeft && !carried) continue;
                range = *covered;
            } else if (hidden[static_cast<size_t>(c - 1)]) {
                continue;
            }
            qreal height = 0;
            // Takes in all rows of the range, also those on other pages, so that its content is
            // laid out the same on each page that shows it.
            for (int k = range.top; k <= std::min(range.bottom, m_grid.RowCount()); ++k) height += m_grid.RowHeight(k) * m_unit;
            const qreal cellTop = range.top == r ? y : rowTop(range.top);
            const qreal left = m_colX[static_cast<size_t>(range.left)];
            const qreal right = m_colX[static_cast<size_t>(std::min(range.right, m_grid.ColCount())) + 1];

            cell.range = range;
            cell.rect = QRectF(left, cellTop, right - left, height);
            cell.font = FontOf(m_grid.StyleIdAt(range.top, range.left));
            // The description is reused, so the previous cell's spill must not carry over.
            cell.spillSource = 0;
            QRectF textRect = cell.rect;
            LayoutSpill(cell, textRect, m_printer, colWidth, fontOf);
            PaintCell(painter, cell, textRect, top && r == first);
            if (m_job.ranges && (range.bottom > range.top || range.right > range.left)) {
                m_texts.Flush(painter); // what the range shows lies over the texts and edges drawn so far
                m_edges.Paint(painter);
                // The callback may change the pen, clip or transform without affecting the next
                // cells.
                painter.save();
                m_job.ranges(painter, range, cell.rect);
                painter.restore();
            }
        }
        y += m_rowH[static_cast<size_t>(r)];
    }
    return y;
}

// A number outside the printout draws nothing.
void CGridPrinter::PaintPage(QPainter& painter, int pageNumber)
{
    if (pageNumber >= 1 && pageNumber <= static_cast<int>(m_pages.size()))
        PaintPage(painter, m_pages[static_cast<size_t>(pageNumber - 1)], pageNumber);
}

bool CGridPrinter::Print(QPrinter& printer)
{
    // A long datalog takes a while to print.
    const bool wait = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (wait) QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = PrintPages(printer);
    if (wait) QApplication::restoreOverrideCursor();
    return ok;
}

bool CGridPrinter::PrintPages(QPrinter& printer)
{
    // Declared first so that it is destroyed last, when the painter has already released its
    // buffers.
    const CPrintHeap heap;
    // Always done anew, as this printer may differ from the one laid out before.
    Paginate(printer);
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    int from = 1, to = static_cast<int>(m_pages.size());
    // A first page of 0 means that no range was set. Pages 3 to 10 of a printout of 6 become 3 to
    // 6.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(from, printer.fromPage());
        to = std::min(to, printer.toPage() > 0 ? printer.toPage() : to);
    }
    for (int p = from; p <= to; ++p) {
        // Beginning the painter has already opened the first sheet, so a new one is asked for from
        // the second page on.
        if (p > from && !printer.newPage()) return false;
        PaintPage(painter, m_pages[static_cast<size_t>(p - 1)], p);
        // Progress counts within the chosen range: for pages 3 to 6, page 3 reports 1 of 4. A
        // false result stops the job, and Print returns false.
        if (m_job.progress && !m_job.progress(p - from + 1, to - from + 1)) {
            printer.abort();
            painter.end();
            return false;
        }
    }
    return painter.end();
}

void PreparePrinter(QPrinter& printer, const CPrintJob& job)
{
    const QString name = job.fileName.isEmpty() ? job.title : QFileInfo(job.fileName).completeBaseName();
    printer.setDocName(name);
    // Paginate keeps the same margins, so it adds something only where the printer's turn out
    // smaller.
    printer.setPageMargins(QMarginsF(kMinMarginLeftMm, kMinMarginMm, kMinMarginMm, kMinMarginMm), QPageLayout::Millimeter);
    // Without a printer the print dialog offers only a PDF file: propose ours.
    if (!job.fileName.isEmpty() && QPrinterInfo::availablePrinterNames().isEmpty()) printer.setOutputFileName(job.fileName);
}

bool PrintWithProgress(QWidget* parent, const CGrid& grid, CPrintJob job, QPrinter& printer)
{
    QProgressDialog progress(QStringLiteral("Printing..."), QStringLiteral("Cancel"), 0, 1, parent);
    progress.setWindowTitle(QStringLiteral("Print"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    // With both off, the dialog neither hides nor resets itself on reaching its maximum, so a
    // Cancel on the last page can still be read.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setValue(0);
    // Taken before the callback is replaced, so that the caller's own progress still runs and can
    // stop the job too. The new callback refers to this variable and to the dialog, which both
    // outlive the printing below.
    auto previous = job.progress;
    job.progress = [&](int done, int total) {
        if (progress.maximum() != total) progress.setMaximum(total);
        progress.setLabelText(QStringLiteral("Printing page %1 of %2").arg(done).arg(total));
        progress.setValue(done); // a window-modal progress lets Cancel through
        if (previous && !previous(done, total)) return false;
        return !progress.wasCanceled();
    };
    CGridPrinter gp(grid, std::move(job));
    return gp.Print(printer);
}

bool PrintGridWithDialog(QWidget* parent, const CGrid& grid, const CPrintJob& job)
{
    QPrinter printer(QPrinter::HighResolution);
    PreparePrinter(printer, job);
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    // Cancelling the dialog and a printout that fails or is stopped both return false.
    if (dialog.exec() != QDialog::Accepted) return false;
    return PrintWithProgress(parent, grid, job, printer);
}

void PreviewGrid(QWidget* parent, const CGrid& grid, const CPrintJob& job)
{
    CGridPreview preview(grid, job, parent);
    preview.exec();
}

bool PrintGridDirect(const CGrid& grid, const CPrintJob& job)
{
    // No dialog is shown on this path, so without a default printer there is nothing to fall back
    // on.
    if (QPrinterInfo::defaultPrinter().isNull()) return false;
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    PreparePrinter(printer, job);
    CGridPrinter gp(grid, job);
    return gp.Print(printer);
}

bool PrintGridToPdf(const CGrid& grid, const CPrintJob& job, const QString& path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    PreparePrinter(printer, job);
    // PreparePrinter may propose a file name and sets a document name of its own, so the path and
    // the title are set after it.
    printer.setOutputFileName(path);
    printer.setDocName(job.title);
    CGridPrinter gp(grid, job);
    if (!gp.Print(printer)) return false;
    // A missing file has size 0 too, so success means that something was written to the path.
    return QFileInfo(path).size() > 0;
}

} // namespace vidi::grid
