/*
 * Shows the pages that a CGridPrinter lays out in a scrolling area, and prints them on request.
 * The dialog prepares one QPrinter, paginates for it and hands both by reference to the page area,
 * which converts printer pixels to screen pixels through a zoom factor and paints the pages that
 * meet the viewport. Scrolling calls back into the dialog to renew the page label. After a change
 * to the printer, Paginate has to run again before the scroll bars and the label are brought up to
 * date.
 */
#include "grid/qt/grid_preview.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vidi::grid {

namespace {
constexpr int kGap = 16; // pixels around and between the pages
}

// The pages, one below the other; each is drawn when it is in sight.
class CGridPreview::CPages : public QAbstractScrollArea {
public:
    CPages(CGridPrinter& layout, QPrinter& printer, QWidget* parent)
        : QAbstractScrollArea(parent), m_layout(layout), m_printer(printer)
    {
        setObjectName(QStringLiteral("previewPages"));
        viewport()->setBackgroundRole(QPalette::Dark);
        viewport()->setAutoFillBackground(true);
        verticalScrollBar()->setSingleStep(40);
    }

    // Size of a page on screen at the current zoom.
    QSizeF PageSize() const
    {
        const QRectF full = m_printer.pageLayout().fullRectPixels(m_printer.resolution());
        // Printer pixels become inches, then screen pixels: a page 9600 pixels wide at 1200 dpi is
        // 8 inches, so 768 pixels on a 96 dpi screen at zoom 1.
        const qreal perPixel = m_zoom * logicalDpiX() / m_printer.resolution();
        return full.size() * perPixel;
    }
    int PageCount() const { return static_cast<int>(m_layout.Pages().size()); }

    void SetZoom(qreal zoom)
    {
        // The relative position is taken before the range changes, so the same place stays in
        // sight: 500 of 1000 becomes 700 when the new maximum is 1400.
        const qreal at = verticalScrollBar()->maximum() > 0 ? qreal(verticalScrollBar()->value()) / verticalScrollBar()->maximum() : 0;
        m_zoom = std::clamp(zoom, 0.2, 4.0);
        UpdateScrollBars();
        verticalScrollBar()->setValue(qRound(at * verticalScrollBar()->maximum()));
        viewport()->update();
    }
    qreal Zoom() const { return m_zoom; }
    void FitWidth()
    {
        // PageSize grows in proportion to the zoom, so this is the size at zoom 1. A viewport of
        // 832 pixels less two gaps of 16 fits a page of 800 at exactly 1.
        const QSizeF page = PageSize() / m_zoom;
        if (page.width() > 0) SetZoom((viewport()->width() - 2 * kGap) / page.width());
    }

    int CurrentPage() const
    {
        const qreal step = PageSize().height() + kGap;
        // The page a third of the way down the viewport counts as current. With a step of 1000 and
        // a viewport 600 high, scrolling to 850 gives (850 + 200) / 1000, so page 2.
        const int n = step > 0 ? int((verticalScrollBar()->value() + viewport()->height() / 3) / step) + 1 : 1;
        return std::clamp(n, 1, std::max(1, PageCount()));
    }

    // Draws page n with its top-left corner at `origin`, `size` large.
    void PaintPage(QPainter& painter, int n, const QPointF& origin, const QSizeF& size)
    {
        painter.fillRect(QRectF(origin, size), Qt::white);
        const QRectF full = m_printer.pageLayout().fullRectPixels(m_printer.resolution());
        const QRectF paint = m_printer.pageLayout().paintRectPixels(m_printer.resolution());
        const qreal scale = size.width() / full.width();
        painter.save();
        painter.setClipRect(QRectF(origin, size));
        painter.translate(origin);
        painter.scale(scale, scale);
        // The layout draws from the corner of the printable area, in printer pixels. This shift
        // therefore comes after the scaling, which makes the margin shrink along with the page.
        painter.translate(paint.topLeft());
        m_layout.PaintPage(painter, n);
        painter.restore();
    }

    std::function<void()> scrolled;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(viewport());
        const QSizeF page = PageSize();
        const qreal step = page.height() + kGap;
        const int top = verticalScrollBar()->value(), left = horizontalScrollBar()->value();
        // A page narrower than the viewport is centred; a wider one starts at the gap and moves
        // with the horizontal bar.
        const qreal x = std::max<qreal>(kGap, (viewport()->width() - page.width()) / 2) - left;
        // Skips the pages wholly above the viewport: with a step of 1000 and top at 2500, (2500 -
        // 16) / 1000 starts at index 2, the third page.
        const int first = std::max(0, int((top - kGap) / step));
        for (int i = first; i < PageCount(); ++i) {
            const qreal y = kGap + i * step - top;
            if (y > viewport()->height()) break;
            painter.fillRect(QRectF(x + 3, y + 3, page.width(), page.height()), QColor(0, 0, 0, 90)); // shadow
            PaintPage(painter, i + 1, QPointF(x, y), page);
        }
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        UpdateScrollBars();
    }
    void scrollContentsBy(int, int) override
    {
        viewport()->update();
        if (scrolled) scrolled();
    }

private:
    void UpdateScrollBars()
    {
        const QSizeF page = PageSize();
        // There is one gap more than there are pages: three pages of 984 pixels need 3 * 1000 + 16
        // = 3016.
        const int height = int(std::ceil(PageCount() * (page.height() + kGap) + kGap));
        const int width = int(std::ceil(page.width() + 2 * kGap));
        verticalScrollBar()->setPageStep(viewport()->height());
        verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
        horizontalScrollBar()->setPageStep(viewport()->width());
        horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    }

    CGridPrinter& m_layout;
    QPrinter& m_printer;
    qreal m_zoom = 1.0;
};

CGridPreview::CGridPreview(const CGrid& grid, CPrintJob job, QWidget* parent)
    : QDialog(parent), m_grid(grid), m_job(std::move(job)), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setWindowTitle(QStringLiteral("Print Preview"));
    setObjectName(QStringLiteral("printPreview"));
    // The margins set here shape the page layout that Paginate measures, so this comes first.
    PreparePrinter(*m_printer, m_job);
    m_layout = std::make_unique<CGridPrinter>(m_grid, m_job);
    m_layout->Paginate(*m_printer);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(this);
    layout->addWidget(bar);
    m_pages = new CPages(*m_layout, *m_printer, this);
    layout->addWidget(m_pages, 1);

    bar->addAction(QStringLiteral("&Print..."), this, &CGridPreview::Print);
    bar->addSeparator();
    QAction* in = bar->addAction(QStringLiteral("Zoom &In"), this, &CGridPreview::ZoomIn);
    in->setShortcut(QKeySequence::ZoomIn);
    QAction* out = bar->addAction(QStringLiteral("Zoom &Out"), this, &CGridPreview::ZoomOut);
    out->setShortcut(QKeySequence::ZoomOut);
    bar->addAction(QStringLiteral("Fit &Width"), this, &CGridPreview::FitWidth);
    bar->addSeparator();
    m_pageLabel = new QLabel(bar);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    m_pageLabel->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(m_pageLabel);
    bar->addSeparator();
    bar->addAction(QStringLiteral("&Close"), this, &QDialog::reject);
    // Set once the label exists, since the callback writes to it. The first text is written
    // directly, as nothing has scrolled yet.
    m_pages->scrolled = [this] { UpdatePageLabel(); };
    UpdatePageLabel();
    resize(900, 760);
}

CGridPreview::~CGridPreview() = default;

int CGridPreview::PageCount() const { return m_pages->PageCount(); }

int CGridPreview::CurrentPage() const { return m_pages->CurrentPage(); }

void CGridPreview::UpdatePageLabel()
{
    m_pageLabel->setText(QStringLiteral("Page %1 of %2").arg(CurrentPage()).arg(PageCount()));
}

// Zooming in and then out returns to the same zoom unless SetZoom's limits step in: 3.5 goes to
// 4.0, then back to 3.2.
void CGridPreview::ZoomIn() { m_pages->SetZoom(m_pages->Zoom() * 1.25); }

void CGridPreview::ZoomOut() { m_pages->SetZoom(m_pages->Zoom() / 1.25); }

void CGridPreview::FitWidth() { m_pages->FitWidth(); }

QImage CGridPreview::RenderPage(int n, int width)
{
    const QSizeF page = m_pages->PageSize();
    // The zoom cancels out of the ratio, so the image does not depend on it: a page of 800 by 1000
    // at width 600 becomes 750 high.
    const QSizeF size(width, page.width() > 0 ? width * page.height() / page.width() : width);
    QImage image(size.toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    m_pages->PaintPage(painter, n, QPointF(0, 0), size);
    return image;
}

void CGridPreview::Print()
{
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted) return;
    PrintWithProgress(this, m_grid, m_job, *m_printer);
    // The printer's page may have changed in the dialog.
    m_layout->Paginate(*m_printer);
    // The zoom stays as it was; the call recomputes the scroll ranges for the new page size and
    // count, and repaints.
    m_pages->SetZoom(m_pages->Zoom());
    UpdatePageLabel();
}

} // namespace vidi::grid
