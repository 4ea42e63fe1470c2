// Paged printing of a page grid: the whole grid laid out on pages (scaled to the page
// width when it is wider, rows paged, covered cells kept whole on a page where they
// fit), with the grid's print header and footer and their page tokens expanded.
#pragma once

#include "grid/qt/cell_painter.h"
#include "grid/qt/edge_batch.h"
#include "grid/qt/text_cache.h"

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
    QString identity;   // the instrument (name and serial number), in the page header's centre
    QString fileName;   // the name a PDF is proposed under (a path), empty: none
    // Called after each printed page with the pages done and the pages to print; false
    // stops the printout (the printer is aborted).
    std::function<bool(int done, int total)> progress;
};

// The margins every printout keeps at least, in millimetres (left, top, right, bottom).
inline constexpr qreal kMinMarginLeftMm = 15, kMinMarginMm = 12;

struct CPageRows {
    int first = 1, last = 0;                // grid rows printed on the page
    int headingFirst = 0, headingLast = -1; // heading rows repeated at its top (none: last < first)
    bool HasHeading() const { return headingLast >= headingFirst && headingFirst > 0; }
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
    // when the printer cannot be opened or the job's progress stopped it.
    bool Print(QPrinter& printer);
    // The printable area of the last Paginate, in the printer's device pixels from the
    // top-left corner of the printer's own printable area (inside the margins we keep).
    QRectF PaperRect() const { return m_paper; }
    // Draws page `pageNumber` (from 1) of the last Paginate, in the printer's device
    // pixels from the top-left corner of the printable area.
    void PaintPage(class QPainter& painter, int pageNumber);

private:
    bool PrintPages(QPrinter& printer);
    void PaintPage(class QPainter& painter, const CPageRows& rows, int pageNumber);
    // Rows first..last from height y; `top`: the first of them draws its top edge.
    qreal PaintRows(class QPainter& painter, int first, int last, qreal y, bool top);
    qreal RowsHeight(int first, int last) const;
    void PaintBand(class QPainter& painter, const CPageBand& band, const QRectF& area, int pageNumber, bool top);
    qreal BandHeight(const CPageBand& band, QPrinter& printer) const;
    QFont BandFont(const CPageText& text) const;
    QFont InDevicePixels(QFont font) const;
    const QFont& FontOf(StyleId id);

    const CGrid& m_grid;
    CPrintJob m_job;
    std::vector<CPageRows> m_pages;
    std::vector<qreal> m_colX, m_colW; // by column (from 1), device pixels before scaling
    std::vector<qreal> m_rowH;         // by row (from 1)
    double m_scale = 1;
    qreal m_unit = 1;                  // device pixels per point
    qreal m_headerH = 0, m_footerH = 0;
    CPageBand m_header;                // the grid's print header with the instrument
    QRectF m_paper;                    // the printable area in device pixels
    std::vector<QFont> m_fonts;
    std::vector<char> m_fontMade;
    CEdgeBatch m_edges;                // the edges of the page being drawn
    CTextCache m_texts;                // cell texts laid out for the printer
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
// Sets a printer up for a job before its print dialog: document name, the margins we keep
// and, when no printer is installed (a PDF file is then the only choice), the job's file.
void PreparePrinter(QPrinter& printer, const CPrintJob& job);
// Prints with a progress window ("Printing page n of N", Cancel) over `parent`; false
// when cancelled or failed.
bool PrintWithProgress(QWidget* parent, const CGrid& grid, CPrintJob job, QPrinter& printer);

} // namespace vidi::grid
