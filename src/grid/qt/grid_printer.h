// Paged printing of a page grid: the whole grid laid out on pages (scaled to the page
// width when it is wider, rows paged, covered cells kept whole on a page where they
// fit), with the grid's print header and footer and their page tokens expanded.
#pragma once

#include "grid/qt/cell_painter.h"

#include <QString>

#include <functional>

#include <string>
#include <vector>

class QPrinter;
class QWidget;

namespace vidi::grid {

// Draws what a page shows in a covered range besides its cell (a chart): the range and its
// rectangle in the painter's coordinates, after the cell itself was drawn.
using RangePainter = std::function<void(QPainter& painter, const CRange& range, const QRectF& rect)>;

struct CPrintJob {
    QString title;      // $R: the document's name
    std::string date;   // $D; empty: today's date, "%m-%d-%Y"
    ImageProvider images; // empty: the pictures we ship
    RangePainter ranges;  // empty: cells only
};

struct CPageRows {
    int first = 1, last = 0; // grid rows printed on the page
};

class CGridPrinter {
public:
    explicit CGridPrinter(const CGrid& grid, CPrintJob job = {});

    // Lays the grid out for the printer's page and resolution; returns the page count.
    int Paginate(QPrinter& printer);
    const std::vector<CPageRows>& Pages() const { return m_pages; }
    // Below 1 when the columns were narrowed to fit the page width.
    double Scale() const { return m_scale; }
    // The last row worth printing: empty, unstyled rows at the end are left off.
    int LastPrintedRow() const;

    // Paginates and prints every page (the printer's page range is respected); false
    // when the printer cannot be opened.
    bool Print(QPrinter& printer);
    // Draws page `pageNumber` (from 1) of the last Paginate, in the printer's device
    // pixels from the top-left corner of the printable area.
    void PaintPage(class QPainter& painter, int pageNumber);

private:
    bool PrintPages(QPrinter& printer);
    void PaintPage(class QPainter& painter, const CPageRows& rows, int pageNumber);
    void PaintBand(class QPainter& painter, const CPageBand& band, const QRectF& area, int pageNumber, bool top);
    qreal BandHeight(const CPageBand& band, QPrinter& printer) const;
    QFont BandFont(const CPageText& text) const;
    const QFont& FontOf(StyleId id);

    const CGrid& m_grid;
    CPrintJob m_job;
    std::vector<CPageRows> m_pages;
    std::vector<qreal> m_colX, m_colW; // by column (from 1), device pixels before scaling
    std::vector<qreal> m_rowH;         // by row (from 1)
    double m_scale = 1;
    qreal m_unit = 1;                  // device pixels per point
    qreal m_headerH = 0, m_footerH = 0;
    QRectF m_paper;                    // the printable area in device pixels
    std::vector<QFont> m_fonts;
    std::vector<char> m_fontMade;
    QPrinter* m_printer = nullptr;
};

// Entry points for the program's Print, Print Preview and Print without dialog commands.
// Print: the print dialog, then the pages; false when cancelled or failed.
bool PrintGridWithDialog(QWidget* parent, const CGrid& grid, const CPrintJob& job);
// The print preview window (modal).
void PreviewGrid(QWidget* parent, const CGrid& grid, const CPrintJob& job);
// Straight to the default printer; false when there is none or printing failed.
bool PrintGridDirect(const CGrid& grid, const CPrintJob& job);
// To a PDF file (A4 or Letter by locale, portrait); false when the file cannot be written.
bool PrintGridToPdf(const CGrid& grid, const CPrintJob& job, const QString& path);

} // namespace vidi::grid
