#include "grid/qt/grid_printer.h"

#include "data/clock.h"
#include "data/ole_date_time.h"
#include "grid/qt/grid_model.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace vidi::grid {
namespace {

constexpr qreal kBandGapPoints = 8;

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

} // namespace

CGridPrinter::CGridPrinter(const CGrid& grid, CPrintJob job) : m_grid(grid), m_job(std::move(job))
{
    if (m_job.date.empty()) m_job.date = FormatTime(Now(), "%m-%d-%Y");
}

int CGridPrinter::LastPrintedRow() const
{
    int last = m_grid.RowCount();
    while (last > 0 && !RowHasContent(m_grid, last)) --last;
    // A covered range that reaches below stays whole.
    for (const CRange& range : m_grid.CoveredRanges())
        if (range.top <= last) last = std::max(last, std::min(range.bottom, m_grid.RowCount()));
    return last;
}

const QFont& CGridPrinter::FontOf(StyleId id)
{
    const size_t count = m_grid.Styles().Size();
    if (m_fonts.size() < count) {
        m_fonts.resize(count);
        m_fontMade.resize(count, 0);
    }
    if (id >= count) id = kDefaultStyle;
    if (!m_fontMade[id]) {
        m_fonts[id] = CGridModel::MakeFont(m_grid.Styles().Get(id));
        m_fontMade[id] = 1;
    }
    return m_fonts[id];
}

QFont CGridPrinter::BandFont(const CPageText& text) const
{
    QFont f = CGridModel::MakeFont(m_grid.Styles().Get(kDefaultStyle));
    if (text.pointSize > 0) f.setPointSize(text.pointSize);
    f.setBold(text.bold);
    return f;
}

qreal CGridPrinter::BandHeight(const CPageBand& band, QPrinter& printer) const
{
    if (band.Empty()) return 0;
    qreal h = 0;
    for (const CPageText* t : {&band.left, &band.centre, &band.right})
        if (!t->text.empty()) h = std::max(h, QFontMetricsF(BandFont(*t), &printer).height());
    return h + kBandGapPoints * m_unit;
}

int CGridPrinter::Paginate(QPrinter& printer)
{
    m_printer = &printer;
    const int res = printer.resolution();
    m_unit = res / 72.0;
    m_paper = printer.pageLayout().paintRectPixels(res);
    m_paper.moveTo(0, 0);

    const int cols = m_grid.ColCount();
    m_colX.assign(static_cast<size_t>(cols) + 2, 0);
    m_colW.assign(static_cast<size_t>(cols) + 2, 0);
    for (int c = 1; c <= cols; ++c) {
        m_colW[static_cast<size_t>(c)] = m_grid.ColWidth(c) * m_unit;
        m_colX[static_cast<size_t>(c) + 1] = m_colX[static_cast<size_t>(c)] + m_colW[static_cast<size_t>(c)];
    }
    const qreal gridWidth = m_colX[static_cast<size_t>(cols) + 1];
    m_scale = gridWidth > m_paper.width() && gridWidth > 0 ? m_paper.width() / gridWidth : 1.0;

    m_headerH = BandHeight(m_grid.PrintHeader(), printer);
    m_footerH = BandHeight(m_grid.PrintFooter(), printer);
    const qreal room = std::max<qreal>(m_unit * 36, (m_paper.height() - m_headerH - m_footerH) / m_scale);

    const int last = LastPrintedRow();
    m_rowH.assign(static_cast<size_t>(last) + 1, 0);
    for (int r = 1; r <= last; ++r) m_rowH[static_cast<size_t>(r)] = m_grid.RowHeight(r) * m_unit;
    // No page break inside a covered range.
    std::vector<char> keep(static_cast<size_t>(last) + 2, 0);
    for (const CRange& range : m_grid.CoveredRanges())
        for (int r = range.top + 1; r <= std::min(range.bottom, last); ++r) keep[static_cast<size_t>(r)] = 1;

    m_pages.clear();
    int start = 1;
    qreal y = 0;
    for (int r = 1; r <= last; ++r) {
        const qreal h = m_rowH[static_cast<size_t>(r)];
        if (y + h > room && r > start) {
            int cut = r;
            while (cut > start && keep[static_cast<size_t>(cut)]) --cut;
            if (cut == start) cut = r; // taller than a page: split where it must
            m_pages.push_back({start, cut - 1});
            start = cut;
            y = 0;
            for (int k = cut; k < r; ++k) y += m_rowH[static_cast<size_t>(k)];
        }
        y += h;
    }
    m_pages.push_back({start, std::max(start - 1, last)}); // an empty grid: one page, header only
    return static_cast<int>(m_pages.size());
}

void CGridPrinter::PaintBand(QPainter& painter, const CPageBand& band, const QRectF& area, int pageNumber, bool top)
{
    if (band.Empty()) return;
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
    PaintBand(painter, m_grid.PrintHeader(), QRectF(m_paper.left(), m_paper.top(), m_paper.width(), m_headerH), pageNumber,
              true);
    PaintBand(painter, m_grid.PrintFooter(),
              QRectF(m_paper.left(), m_paper.bottom() - m_footerH, m_paper.width(), m_footerH), pageNumber, false);

    painter.save();
    painter.translate(m_paper.left(), m_paper.top() + m_headerH);
    painter.scale(m_scale, m_scale);
    qreal pageHeight = 0;
    for (int r = rows.first; r <= rows.last; ++r) pageHeight += m_rowH[static_cast<size_t>(r)];
    const QRectF gridArea(0, 0, m_colX.back(), pageHeight);
    painter.setClipRect(gridArea);

    auto rowTop = [&](int r) {
        qreal y = 0;
        if (r >= rows.first)
            for (int k = rows.first; k < r; ++k) y += m_rowH[static_cast<size_t>(k)];
        else
            for (int k = r; k < rows.first; ++k) y -= m_grid.RowHeight(k) * m_unit;
        return y;
    };
    auto colWidth = [this](int c) { return c >= 1 && c < static_cast<int>(m_colW.size()) ? m_colW[static_cast<size_t>(c)] : 0.0; };
    const qreal pixel = std::max<qreal>(1, m_unit * 0.75) / std::max(m_scale, 0.5);

    std::vector<char> hidden;
    qreal y = 0;
    for (int r = rows.first; r <= rows.last; ++r) {
        m_grid.HiddenColumns(r, hidden);
        auto fontOf = [&](int c) { return FontOf(m_grid.StyleIdAt(r, c)); };
        for (int c = 1; c <= m_grid.ColCount(); ++c) {
            CRange range{r, c, r, c};
            if (const auto covered = m_grid.CoveringRange(r, c)) {
                const bool topLeft = covered->top == r && covered->left == c;
                // A range started on an earlier page shows again in the first row here.
                const bool carried = r == rows.first && covered->top < r && covered->left == c;
                if (!topLeft && !carried) continue;
                range = *covered;
            } else if (hidden[static_cast<size_t>(c - 1)]) {
                continue;
            }
            qreal height = 0;
            for (int k = range.top; k <= std::min(range.bottom, m_grid.RowCount()); ++k) height += m_grid.RowHeight(k) * m_unit;
            const qreal top = range.top == r ? y : rowTop(range.top);
            const qreal left = m_colX[static_cast<size_t>(range.left)];
            const qreal right = m_colX[static_cast<size_t>(std::min(range.right, m_grid.ColCount())) + 1];

            CCellPaint cell;
            cell.grid = &m_grid;
            cell.range = range;
            cell.rect = QRectF(left, top, right - left, height);
            cell.font = FontOf(m_grid.StyleIdAt(range.top, range.left));
            cell.pixel = pixel;
            cell.margin = 2.5 * m_unit;
            cell.images = &m_job.images;
            QRectF textRect = cell.rect;
            LayoutSpill(cell, textRect, m_printer, colWidth, fontOf);
            PaintCell(painter, cell, textRect, r == rows.first);
            if (m_job.ranges && (range.bottom > range.top || range.right > range.left)) {
                painter.save();
                m_job.ranges(painter, range, cell.rect);
                painter.restore();
            }
        }
        y += m_rowH[static_cast<size_t>(r)];
    }
    painter.restore();
}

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
    Paginate(printer);
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    int from = 1, to = static_cast<int>(m_pages.size());
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(from, printer.fromPage());
        to = std::min(to, printer.toPage() > 0 ? printer.toPage() : to);
    }
    for (int p = from; p <= to; ++p) {
        if (p > from && !printer.newPage()) return false;
        PaintPage(painter, m_pages[static_cast<size_t>(p - 1)], p);
    }
    return painter.end();
}

bool PrintGridWithDialog(QWidget* parent, const CGrid& grid, const CPrintJob& job)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(job.title);
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted) return false;
    CGridPrinter gp(grid, job);
    return gp.Print(printer);
}

void PreviewGrid(QWidget* parent, const CGrid& grid, const CPrintJob& job)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(job.title);
    QPrintPreviewDialog preview(&printer, parent);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* p) {
        CGridPrinter gp(grid, job);
        gp.Print(*p);
    });
    preview.exec();
}

bool PrintGridDirect(const CGrid& grid, const CPrintJob& job)
{
    if (QPrinterInfo::defaultPrinter().isNull()) return false;
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    printer.setDocName(job.title);
    CGridPrinter gp(grid, job);
    return gp.Print(printer);
}

bool PrintGridToPdf(const CGrid& grid, const CPrintJob& job, const QString& path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setDocName(job.title);
    printer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    CGridPrinter gp(grid, job);
    if (!gp.Print(printer)) return false;
    return QFileInfo(path).size() > 0;
}

} // namespace vidi::grid
