// Drawing of grid cells, shared by the screen view and the printout: fill, text (running
// over empty cells to the right when it does not fit), pictures, check boxes, buttons,
// colour swatches and the per-side 1-pixel borders.
#pragma once

#include "grid/grid.h"

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>

class QPaintDevice;
class QPainter;
class QPen;
class QWidget;

namespace vidi::grid {

class CEdgeBatch;
class CTextCache;

// Gives the picture of a bitmap cell by name (a null image when there is none).
using ImageProvider = std::function<QImage(const QString& name)>;
// The pictures we ship (the title picture "ORDASKTITLE2").
QImage DefaultImage(const QString& name);

// "NAME" of a value #BMP("NAME"); empty when the value is not in that form.
QString BitmapName(const std::string& value);

// The pens drawn on the four edges of a cell or covered range. Two cells meeting at an
// edge draw one line: the right and bottom edges belong to the cell left of / above
// them, so the left edge is drawn only in column 1 and the top edge only in the first
// row (or the first row of a printed page: `firstRow`).
struct CEdgePens {
    Pen left = Pen::None, top = Pen::None, right = Pen::None, bottom = Pen::None;
};
CEdgePens EdgePens(const CGrid& grid, const CRange& range, bool firstRow);
// Draws the pens inside `rect`, each `pixel` wide, black.
void PaintEdges(QPainter& painter, const QRectF& rect, const CEdgePens& pens, qreal pixel);
// The black pen of an edge, `pixel` wide.
QPen EdgeLinePen(Pen pen, qreal pixel);

// Whether a cell's text may run over empty cells to its right.
bool CanSpill(const CGrid& grid, int r, int c);
// The last column the text of (r, c) runs over: c when it fits (or may not spill), else
// as many empty, uncovered cells to the right as the text needs (at most 10).
int SpillEnd(const CGrid& grid, int r, int c, qreal textWidth, const std::function<qreal(int)>& colWidth);
// For an empty cell, the column left of it whose text may run into it; 0 when none.
int SpillSource(const CGrid& grid, int r, int c);

struct CCellPaint {
    const CGrid* grid = nullptr;
    CRange range;           // the cell, or the covered range drawn as one
    QRectF rect;            // where, in painter coordinates
    QFont font;
    qreal pixel = 1;        // one line width
    qreal margin = 2;       // text inset
    QWidget* widget = nullptr; // on screen: the widget style draws boxes, buttons and arrows
    const ImageProvider* images = nullptr;
    bool pressed = false;   // a push button under the mouse
    bool selected = false;  // on screen: the selection tint
    // An empty cell that text from the left runs into: that cell's column and layout.
    int spillSource = 0;
    QRectF spillRect;
    QFont spillFont;
    // On paper: the edges are gathered here and drawn with the rest of the page.
    CEdgeBatch* edges = nullptr;
    // On paper: texts are laid out once and measured and drawn from here.
    CTextCache* texts = nullptr;
    // On paper: a text running over empty cells is drawn whole by its own cell, and the
    // empty cells draw none of it (on screen each cell draws its own piece).
    bool spillWhole = false;
};

// Fill, content and borders of one cell; `textRect` is where its own text is laid out
// (wider than rect when it runs over empty cells).
void PaintCell(QPainter& painter, const CCellPaint& cell, const QRectF& textRect, bool firstRow);

// Lays out text running over empty cells: widens `textRect` when the cell's own text
// needs more room, or fills the cell's spill fields when text from the left runs into it.
// `colWidth` gives column widths and `fontOf` the font of a column's cell in row r, both
// in the painter's units; `device` measures text.
void LayoutSpill(CCellPaint& cell, QRectF& textRect, const QPaintDevice* device, const std::function<qreal(int)>& colWidth,
                 const std::function<QFont(int)>& fontOf);

// The geometry of check boxes and button frames inside a cell rectangle.
QRectF CheckBoxRect(const CCellStyle& style, const QRectF& rect, qreal pixel);

} // namespace vidi::grid
