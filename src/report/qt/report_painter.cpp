/*
 * Lays a report out on the pages of a paged Qt paint device and paints it. The same layout code
 * runs twice: first without a painter, to measure and to count the pages, then with one, to draw
 * them with "Page x of y" in the footer. A running vertical position moves down the page as blocks
 * are placed, and a block that no longer fits starts a new page. Both passes must take the same
 * steps, or the page count would not match the painted pages. Table measurements are shared
 * between the passes by the table's address, so the report must stay in place and unchanged until
 * both are done.
 */
#include "report/qt/report_painter.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace vidi::report::qt {

// Letter is used only where the system's measurement system is the US one; the UK imperial setting
// gets A4 like the metric one.
QPageSize DefaultPageSize()
{
    return QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize(QPageSize::Letter)
                                                                               : QPageSize(QPageSize::A4);
}

QPageLayout ReportPageLayout(const QPageSize& size)
{
    // The margins are in millimetres: an A4 page of 210 by 297 leaves 180 by 267 for the report.
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

namespace {

const QColor kText(0, 0, 0);
const QColor kMuted(90, 90, 90);
const QColor kRule(150, 150, 150);
const QColor kGrid(215, 215, 215);
const QColor kHeadingFill(232, 232, 232);
const QColor kAlert(192, 0, 0);
const QColor kCaution(168, 100, 0);

QColor MarkColour(Mark m) { return m == Mark::Alert ? kAlert : m == Mark::Caution ? kCaution : kText; }
QColor Colour(CRgb c) { return QColor(c.r, c.g, c.b); }
// The report's strings are read as UTF-8, which is what fromStdString expects.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The family every report is set in: one that the PDF embeds the same on every machine
// that has it, else the system's sans serif.
QString Family()
{
    // Looked up once, at the first call, and kept for the rest of the process. The font database
    // needs the Qt GUI application to exist by then.
    static const QString family = [] {
        for (const char* f : {"DejaVu Sans", "Liberation Sans", "Arial"})
            if (QFontDatabase::hasFamily(f)) return QString(f);
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return family;
}

QFont Font(double points, bool bold = false)
{
    QFont f(Family());
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setStyleHint(QFont::SansSerif);
    // Unshaped Latin text keeps "fi" and "ff" as two letters, so a PDF gives the words back
    // as they are spelled (a ligature would come back as one character).
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// What the measuring pass found out about a table, so the painting pass does not lay its
// text out again: the column edges, each column's wrap mode and the height of every row.
struct CTableMeasure {
    // Holds one entry more than there are columns: column c runs from x[c] to x[c + 1], and the
    // last entry is the right edge.
    std::vector<double> x;
    std::vector<int> wrap;
    // Heights include the cell padding and are stored in drawing order, so the painting pass finds
    // them by the same index.
    std::vector<double> headingHeights, rowHeights;
};
using CMeasures = std::unordered_map<const CTable*, CTableMeasure>;

// One pass over the report: with a painter it paints, without one it only measures, so the
// first pass counts the pages the second one numbers.
class CLayout {
public:
    // Page size and resolution are read from the device once, here, so they must be set before the
    // layout is built. A device that reports no resolution is taken as 72 dots per inch, where one
    // point is one unit.
    CLayout(const CReport& report, QPagedPaintDevice& device, QPainter* painter, int pageCount, CMeasures& measures)
        : m_report(report), m_device(device), m_p(painter), m_pageCount(pageCount), m_measures(measures),
          m_dpi(device.logicalDpiY() > 0 ? device.logicalDpiY() : 72), m_width(device.width()), m_height(device.height())
    {
    }

    // Returns the number of the last page started, which is the page count. StartPage has to come
    // first, because it sets the position at which the heading begins.
    int Run()
    {
        StartPage();
        Heading();
        for (const CSection& section : m_report.sections) Section(section);
        return m_page;
    }

private:
    // Converts points, 72 to the inch, to device units: at 1200 dots per inch, 15 points are 250
    // units.
    double Pt(double points) const { return points * m_dpi / 72.0; }
    // The lowest position for body content; the 22 points below it are kept for the footer and its
    // rule.
    double Bottom() const { return m_height - Pt(22); }
    // Becomes negative once something taller than the space left has been placed, and the next
    // NeedRoom then starts a page.
    double Room() const { return Bottom() - m_y; }

    // Measured for the target device rather than the screen, so that widths and line heights suit
    // the resolution that is painted on.
    QFontMetricsF Metrics(const QFont& f) const { return QFontMetricsF(f, &m_device); }

    double TextHeight(const QFont& f, const QString& text, double width, int flags = Qt::TextWordWrap) const
    {
        const QFontMetricsF m = Metrics(f);
        // One line that fits (most table cells) is one line high, without laying it out.
        if (text.isEmpty() || (!text.contains(QLatin1Char('\n')) && m.horizontalAdvance(text) <= width)) return m.height();
        // The height of 1e9 leaves the text free to grow downwards, so only the width decides
        // where it wraps. The width is held to at least 1 so that a very narrow cell still gives a
        // valid rectangle.
        return m.boundingRect(QRectF(0, 0, std::max(width, 1.0), 1e9), flags, text).height();
    }

    void Text(const QRectF& r, const QFont& f, const QColor& c, const QString& text, int flags = Qt::TextWordWrap)
    {
        // Without a painter this does nothing, which lets callers run the same code in both
        // passes; moving m_y is left to them.
        if (!m_p) return;
        m_p->setFont(f);
        m_p->setPen(c);
        m_p->drawText(r, flags, text);
    }

    void Line(double x1, double y1, double x2, double y2, const QColor& c, double widthPt = 0.5, Qt::PenStyle style = Qt::SolidLine)
    {
        if (!m_p) return;
        // The width is given in points, so a rule has the same thickness on paper at any
        // resolution.
        QPen pen(c, Pt(widthPt));
        pen.setStyle(style);
        pen.setCapStyle(Qt::FlatCap);
        m_p->setPen(pen);
        m_p->drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }

    void StartPage()
    {
        // The device already has its first page when painting begins, so only later pages are
        // requested. The measuring pass counts pages without touching the device.
        if (m_page > 0 && m_p) m_device.newPage();
        ++m_page;
        const QFont small = Font(7.5);
        const double h = Metrics(small).height();
        Text(QRectF(0, 0, m_width * 0.7, h), small, kMuted, Q(m_report.pageHeader), Qt::AlignLeft | Qt::TextSingleLine);
        Text(QRectF(m_width * 0.7, 0, m_width * 0.3, h), small, kMuted, Q(m_report.heading), Qt::AlignRight | Qt::TextSingleLine);
        Line(0, h + Pt(3), m_width, h + Pt(3), kRule);
        const double footer = m_height - h;
        Line(0, footer - Pt(3), m_width, footer - Pt(3), kRule);
        Text(QRectF(0, footer, m_width * 0.75, h), small, kMuted, Q(m_report.GeneratedLine()), Qt::AlignLeft | Qt::TextSingleLine);
        // While measuring, the page count is still 0, and the page's own number stands in for it;
        // nothing is drawn then.
        Text(QRectF(m_width * 0.75, footer, m_width * 0.25, h), small, kMuted,
             QStringLiteral("Page %1 of %2").arg(m_page).arg(std::max(m_pageCount, m_page)), Qt::AlignRight | Qt::TextSingleLine);
        // The body starts here on each page. This must stay under the 40 points by which NeedRoom
        // and Section recognise a page as still empty.
        m_y = h + Pt(14);
    }

    // Starts a new page unless `height` still fits on this one (or the page is empty).
    void NeedRoom(double height)
    {
        // The second condition keeps a block taller than a whole page from leaving an empty page
        // before it: on a fresh page it is placed as it is.
        if (height > Room() && m_y > Pt(40)) StartPage();
    }

    void Heading()
    {
        const QFont big = Font(16, true);
        // The heading and the line under it may wrap, so their heights are measured and not taken
        // as one line.
        const double h = TextHeight(big, Q(m_report.heading), m_width);
        Text(QRectF(0, m_y, m_width, h), big, kText, Q(m_report.heading));
        m_y += h + Pt(2);
        const QFont sub = Font(10);
        const double s = TextHeight(sub, Q(m_report.pageHeader), m_width);
        Text(QRectF(0, m_y, m_width, s), sub, kText, Q(m_report.pageHeader));
        m_y += s + Pt(6);
    }

    void Section(const CSection& section)
    {
        // Remembered for Continued, which repeats this title when one of the section's tables runs
        // onto another page.
        m_section = &section;
        // No page is added when the current one is still empty, so a break just before does not
        // produce a blank page.
        if (section.newPage && m_y > Pt(40)) StartPage();
        if (!section.title.empty()) {
            const QFont f = Font(11, true);
            const double h = Metrics(f).height();
            NeedRoom(h + Pt(60)); // a title stays with the start of what it heads
            m_y += Pt(6);
            Text(QRectF(0, m_y, m_width, h), f, kText, Q(section.title), Qt::AlignLeft | Qt::TextSingleLine);
            m_y += h + Pt(1);
            Line(0, m_y, m_width, m_y, kRule, 0.75);
            m_y += Pt(5);
        }
        for (const CBlock& block : section.blocks) {
            // The block's type selects the Block overload. A type added to CBlock needs an
            // overload of its own here, or this does not compile.
            std::visit([this](const auto& b) { Block(b); }, block);
            m_y += Pt(5);
        }
    }

    void Block(const CParagraph& p)
    {
        // A marked paragraph is bold as well as coloured. The same font is used for measuring and
        // drawing, since bold text is wider and may wrap earlier.
        const QFont f = Font(8.5, p.bold || p.mark != Mark::None);
        const double h = TextHeight(f, Q(p.text), m_width);
        // Must come before m_y is read for the rectangle, because a new page resets it.
        NeedRoom(h);
        Text(QRectF(0, m_y, m_width, h), f, MarkColour(p.mark), Q(p.text));
        m_y += h;
    }

    void Block(const CFields& fields)
    {
        const QFont label = Font(8.5, true), value = Font(8.5);
        double labelWidth = 0;
        // The widest label sets the width of the label column for the whole block, so the values
        // line up; they wrap in the width that remains.
        for (const auto& [l, v] : fields.rows) labelWidth = std::max(labelWidth, Metrics(label).horizontalAdvance(Q(l)));
        labelWidth += Pt(12);
        const double valueWidth = m_width - labelWidth;
        for (const auto& [l, v] : fields.rows) {
            const double h = std::max(TextHeight(value, Q(v.text), valueWidth), Metrics(label).height()) + Pt(1.5);
            // Room is checked row by row, so a long list of fields may continue on the next page,
            // but a row is not split.
            NeedRoom(h);
            Text(QRectF(0, m_y, labelWidth, h), label, kMuted, Q(l), Qt::AlignLeft | Qt::TextSingleLine);
            Text(QRectF(labelWidth, m_y, valueWidth, h), v.mark == Mark::None ? value : Font(8.5, true), MarkColour(v.mark), Q(v.text));
            m_y += h;
        }
    }

    struct CCellText {
        QString text;
        QColor colour;
        bool bold;
        // Qt alignment flags, combined with the wrap mode when the cell is measured and drawn.
        int align;
    };

    // Column widths: shares of the width by the columns' weights, widened where a column's
    // longest word would not fit (taking the room from the others), so words are not cut.
    // Where the longest words of all columns together are wider than the page, the columns
    // with the widest words give way down to their share; their words are broken at the
    // cell's edge (`breakWords`), the other columns keep theirs whole.
    std::vector<double> ColumnWidths(const CTable& t, const QFont& body, const QFont& bold, double padX,
                                     std::vector<bool>& breakWords) const
    {
        const size_t n = t.columns.size();
        // The least width each column needs to keep its longest word whole, padding included.
        std::vector<double> least(n, 0);
        const QFontMetricsF bodyMetrics = Metrics(body), boldMetrics = Metrics(bold);
        // The widest word of a text (words split at blanks and line breaks).
        auto words = [&](size_t c, const std::string& text, const QFont& f) {
            // The font is recognised by its address, so callers must pass the `body` or `bold`
            // reference itself; a copy of `bold` would be measured as body text.
            const QFontMetricsF& m = &f == &bold ? boldMetrics : bodyMetrics;
            size_t start = 0;
            while (start < text.size()) {
                const size_t end = text.find_first_of(" \t\r\n", start);
                // Several blanks in a row give empty words here, which the next test skips.
                const size_t stop = end == std::string::npos ? text.size() : end;
                if (stop > start)
                    least[c] = std::max(least[c], m.horizontalAdvance(QString::fromUtf8(text.data() + start, qsizetype(stop - start))) + 2 * padX + 1);
                start = stop + 1;
            }
        };
        for (const auto& row : t.groupHeadings)
            for (size_t c = 0; c < n && c < row.size(); ++c) words(c, row[c], bold);
        for (size_t c = 0; c < n; ++c) words(c, t.columns[c].title, bold);
        for (const auto& row : t.rows)
            for (size_t c = 0; c < n && c < row.size(); ++c) words(c, row[c].text, row[c].mark == Mark::None ? body : bold);
        double weights = 0;
        for (const CColumn& c : t.columns) weights += c.weight;
        // Kept from before the capping below, so that the narrowed columns can be recognised
        // afterwards.
        const std::vector<double> longest = least;
        // Each round narrows the widest column only as far as needed, but not below its share.
        // With a width of 500, equal weights and least widths of 300, 250 and 50, the sum is 600;
        // the first column goes down to 200, and the total then fits.
        for (size_t round = 0; round < n; ++round) {
            double sum = 0;
            for (double l : least) sum += l;
            if (sum <= m_width) break;
            const size_t widest = size_t(std::max_element(least.begin(), least.end()) - least.begin());
            const double share = weights > 0 ? m_width * t.columns[widest].weight / weights : 0;
            const double capped = std::max(share, m_width - (sum - least[widest]));
            // The widest column is already within its share, so narrowing stops even if the sum is
            // still too wide. The table block handles that case by scaling the column edges.
            if (capped >= least[widest]) break;
            least[widest] = capped;
        }
        breakWords.assign(n, false);
        for (size_t c = 0; c < n; ++c) breakWords[c] = least[c] < longest[c];

        std::vector<double> w(n, 0);
        std::vector<bool> fixed(n, false);
        // Columns whose share is below their least width are fixed at that width, and the others
        // share what remains. With a width of 600, equal weights and least widths of 300, 50 and
        // 50, the shares start at 200; the first column is fixed at 300 and the others get 150
        // each. Each repeat has fixed at least one more column, so the loop ends.
        for (bool changed = true; changed;) {
            changed = false;
            double room = m_width, weight = 0;
            for (size_t c = 0; c < n; ++c) {
                if (fixed[c]) room -= w[c];
                else weight += t.columns[c].weight;
            }
            for (size_t c = 0; c < n; ++c)
                if (!fixed[c]) w[c] = weight > 0 ? room * t.columns[c].weight / weight : 0;
            for (size_t c = 0; c < n; ++c)
                if (!fixed[c] && w[c] < least[c]) {
                    w[c] = least[c];
                    fixed[c] = changed = true;
                }
        }
        return w;
    }

    void Block(const CTable& t)
    {
        const size_t n = t.columns.size();
        if (n == 0) return;
        const QFont body = Font(8), bold = Font(8, true);
        const double padX = Pt(2.5), padY = Pt(1.8);
        const double lineHeight = Metrics(body).height();
        // Found by address in the painting pass, because the measuring pass has stored it. Both
        // passes must therefore be given the same report object.
        const auto known = m_measures.find(&t);
        const bool measured = known != m_measures.end();
        // The reference stays valid when other tables are added, since an unordered_map does not
        // move its elements.
        CTableMeasure& measure = measured ? known->second : m_measures[&t];
        if (!measured) {
            std::vector<bool> breakWords;
            std::vector<double> widths = ColumnWidths(t, body, bold, padX, breakWords);
            double sum = 0;
            for (double w : widths) sum += w;
            // Words too long for their column are broken where they meet the edge.
            measure.wrap.assign(n, int(Qt::TextWordWrap));
            // The extra unit allows for rounding in the sum; beyond it the columns get squeezed,
            // so words may have to break in any of them.
            for (size_t c = 0; c < n; ++c)
                if (breakWords[c] || sum > m_width + 1) measure.wrap[c] = int(Qt::TextWrapAnywhere);
            measure.x.assign(n + 1, 0);
            // Columns that are too wide together are scaled to the page: a sum of 600 on a width
            // of 500 multiplies each by 5/6. Narrower sums are not stretched.
            for (size_t c = 0; c < n; ++c) measure.x[c + 1] = measure.x[c] + widths[c] * std::min(1.0, m_width / sum);
        }
        const std::vector<double>& x = measure.x;
        const std::vector<int>& wrap = measure.wrap;

        auto alignOf = [](Align a) { return int(a == Align::Right ? Qt::AlignRight : a == Align::Centre ? Qt::AlignHCenter : Qt::AlignLeft); };
        // The tallest cell sets the height, with one body line as the minimum, so a row of empty
        // cells keeps a normal height. It needs the column edges and wrap modes set above.
        auto rowHeight = [&](const std::vector<CCellText>& cells) {
            double h = lineHeight;
            for (size_t c = 0; c < n; ++c)
                h = std::max(h, TextHeight(cells[c].bold ? bold : body, cells[c].text, x[c + 1] - x[c] - 2 * padX, wrap[c] | cells[c].align));
            return h + 2 * padY;
        };
        // Moves m_y by the row's height in both passes, so pages break at the same rows whether or
        // not anything is drawn.
        auto drawRow = [&](const std::vector<CCellText>& cells, double h, bool heading) {
            if (m_p && heading) m_p->fillRect(QRectF(0, m_y, m_width, h), kHeadingFill);
            // A row of one line holds no text to wrap: it is drawn without laying out lines.
            const bool oneLine = h - 2 * padY <= lineHeight * 1.01;
            for (size_t c = 0; c < n; ++c)
                Text(QRectF(x[c] + padX, m_y + padY, x[c + 1] - x[c] - 2 * padX, h - 2 * padY), cells[c].bold ? bold : body,
                     cells[c].colour, cells[c].text, (oneLine ? int(Qt::TextSingleLine) : wrap[c]) | cells[c].align);
            Line(0, m_y + h, m_width, m_y + h, heading ? kRule : kGrid, heading ? 0.6 : 0.4);
            m_y += h;
        };

        std::vector<std::vector<CCellText>> headings;
        for (const auto& row : t.groupHeadings) {
            std::vector<CCellText> cells;
            // A group heading row may be shorter than the table; the cells it lacks are drawn
            // empty.
            for (size_t c = 0; c < n; ++c) cells.push_back({c < row.size() ? Q(row[c]) : QString(), kText, true, alignOf(Align::Left)});
            headings.push_back(std::move(cells));
        }
        std::vector<CCellText> titles;
        for (const CColumn& c : t.columns) titles.push_back({Q(c.title), kText, true, alignOf(c.align)});
        // The column titles go last, so they stand directly above the rows with the group headings
        // over them.
        headings.push_back(std::move(titles));
        if (!measured)
            for (const auto& h : headings) measure.headingHeights.push_back(rowHeight(h));
        double headingTotal = 0;
        for (double h : measure.headingHeights) headingTotal += h;
        auto drawHeadings = [&] {
            for (size_t i = 0; i < headings.size(); ++i) drawRow(headings[i], measure.headingHeights[i], true);
        };

        if (t.rows.empty()) {
            // The text shown in place of rows is measured in both passes, as it has no entry in
            // the stored heights. Room is asked for it together with the headings, so they are not
            // parted.
            const double h = TextHeight(body, Q(t.emptyText), m_width - 2 * padX) + 2 * padY;
            NeedRoom(headingTotal + h);
            drawHeadings();
            Text(QRectF(padX, m_y + padY, m_width - 2 * padX, h), body, kMuted, Q(t.emptyText));
            m_y += h;
            return;
        }
        if (!measured) measure.rowHeights.reserve(t.rows.size());
        std::vector<CCellText> cells(n);
        for (size_t r = 0; r < t.rows.size(); ++r) {
            const auto& row = t.rows[r];
            for (size_t c = 0; c < n; ++c) {
                // A row with fewer cells than columns is filled up with empty values, and cells
                // beyond the last column are ignored.
                const CValue v = c < row.size() ? row[c] : CValue();
                cells[c] = {Q(v.text), MarkColour(v.mark), v.mark != Mark::None, alignOf(t.columns[c].align)};
            }
            if (!measured) measure.rowHeights.push_back(rowHeight(cells));
            const double h = measure.rowHeights[r];
            if (r == 0) {
                // The headings need room together with the first row, so they are not left alone
                // at the foot of a page.
                NeedRoom(headingTotal + h);
                drawHeadings();
            } else if (h > Room()) {
                // The row is drawn after this whatever its height, so the loop moves on even when
                // a row is taller than a page.
                StartPage();
                Continued();
                drawHeadings(); // a table that runs onto a new page repeats its heading rows
            }
            drawRow(cells, h, false);
        }
    }

    // Above a table continued on a new page: its section's title, so the page says what
    // the rows are.
    void Continued()
    {
        // A section without a title has nothing to repeat, and the table's headings then start at
        // the top of the page.
        if (!m_section || m_section->title.empty()) return;
        const QFont f = Font(9, true);
        const double h = Metrics(f).height();
        Text(QRectF(0, m_y, m_width, h), f, kMuted, Q(m_section->title + " (continued)"), Qt::AlignLeft | Qt::TextSingleLine);
        m_y += h + Pt(3);
    }

    void Block(const CChart& chart)
    {
        const QFont title = Font(9, true), label = Font(7), legend = Font(7.5);
        const double lh = Metrics(label).height();
        const double plotHeight = Pt(130);
        // The sum of the parts placed below: title, plot, time labels and legend with the gaps
        // between them. A change to one of those steps must be made here too, because the chart is
        // kept on one page and m_y is finally set from this height.
        const double height = Metrics(title).height() + Pt(4) + plotHeight + Pt(3) + lh + Pt(6) + Metrics(legend).height();
        NeedRoom(height);
        const double top = m_y;
        Text(QRectF(0, m_y, m_width, Metrics(title).height()), title, kText, Q(chart.title), Qt::AlignLeft | Qt::TextSingleLine);
        m_y += Metrics(title).height() + Pt(4);

        double labelWidth = 0;
        for (const CTick& t : chart.y.ticks) labelWidth = std::max(labelWidth, Metrics(label).horizontalAdvance(Q(t.text)));
        // The plot starts 5 points right of the widest value label and leaves 30 points at the
        // right for the set point labels.
        const QRectF plot(labelWidth + Pt(5), m_y, m_width - labelWidth - Pt(5) - Pt(30), plotHeight);
        // These map values to positions and divide by the axis range, so min and max must differ
        // on both axes. On an axis from 0 to 50, 25 falls halfway; the vertical one is turned
        // round because device positions grow downwards.
        auto px = [&](double v) { return plot.left() + (v - chart.x.min) / (chart.x.max - chart.x.min) * plot.width(); };
        auto py = [&](double v) { return plot.bottom() - (v - chart.y.min) / (chart.y.max - chart.y.min) * plot.height(); };

        for (const CTick& t : chart.y.ticks) {
            const double y = py(t.at);
            Line(plot.left(), y, plot.right(), y, kGrid, 0.4);
            Text(QRectF(0, y - lh / 2, labelWidth, lh), label, kMuted, Q(t.text), Qt::AlignRight | Qt::TextSingleLine);
        }
        // Far to the left, so the first label is not taken for an overlap.
        double lastRight = -1e9;
        for (const CTick& t : chart.x.ticks) {
            const double x = px(t.at);
            Line(x, plot.top(), x, plot.bottom(), kGrid, 0.4);
            const double w = Metrics(label).horizontalAdvance(Q(t.text));
            // Centred on its grid line, but moved inwards where it would run over the edge of the
            // page.
            const double left = std::clamp(x - w / 2, 0.0, m_width - w);
            if (left < lastRight + Pt(4)) continue; // a label that would overlap the last one is left out
            Text(QRectF(left, plot.bottom() + Pt(3), w + 1, lh), label, kMuted, Q(t.text), Qt::AlignLeft | Qt::TextSingleLine);
            lastRight = left + w;
        }
        // The painter is used directly here, not through Text and Line, so the measuring pass has
        // to skip this part.
        if (m_p) {
            m_p->save();
            // Keeps curves that leave the axis range from running over the labels. The clip is
            // lifted before the set points are drawn, as their labels stand outside the plot.
            m_p->setClipRect(plot);
            for (const CSeriesData& s : chart.series) {
                QPen pen(Colour(s.colour), Pt(0.8));
                pen.setJoinStyle(Qt::RoundJoin);
                m_p->setPen(pen);
                QPolygonF run;
                // Draws the points gathered so far and starts afresh. A NaN marks a gap: 3, 4,
                // NaN, 7 gives a line from 3 to 4 and a single dot at 7, with nothing joining
                // them.
                auto flush = [&] {
                    if (run.size() > 1) m_p->drawPolyline(run);
                    else if (run.size() == 1) m_p->drawPoint(run.front());
                    run.clear();
                };
                for (const CPoint& p : s.points) {
                    if (std::isnan(p.y)) flush();
                    else run.append(QPointF(px(p.x), py(p.y)));
                }
                // The last stretch has no NaN after it and would otherwise not be drawn.
                flush();
            }
            m_p->restore();
        }
        for (const CLevelLine& l : chart.levels) {
            // A level outside the axis is left out, since no clip is active here and its line
            // would lie outside the plot.
            if (l.value < chart.y.min || l.value > chart.y.max) continue;
            const double y = py(l.value);
            Line(plot.left(), y, plot.right(), y, Colour(l.colour), 0.6, Qt::DashLine);
            // Only the last word of the label is shown: "Low alarm 10" gives "10". For a label
            // without a blank, rfind returns npos, and adding 1 wraps to 0, so the whole label is
            // shown.
            Text(QRectF(plot.right() + Pt(2), y - lh / 2, Pt(28), lh), label, Colour(l.colour), Q(l.label.substr(l.label.rfind(' ') + 1)),
                 Qt::AlignLeft | Qt::TextSingleLine);
        }
        Line(plot.left(), plot.top(), plot.left(), plot.bottom(), kRule, 0.6);
        Line(plot.left(), plot.bottom(), plot.right(), plot.bottom(), kRule, 0.6);

        m_y = plot.bottom() + Pt(3) + lh + Pt(6);
        double x = plot.left();
        const double lg = Metrics(legend).height();
        // Draws a short line sample and its name, then moves x on, so the keys stand side by side
        // in the order of the calls.
        auto key = [&](const QColor& c, Qt::PenStyle style, const QString& text) {
            Line(x, m_y + lg / 2, x + Pt(14), m_y + lg / 2, c, 1.2, style);
            x += Pt(17);
            const double w = Metrics(legend).horizontalAdvance(text);
            Text(QRectF(x, m_y, w + 1, lg), legend, kText, text, Qt::AlignLeft | Qt::TextSingleLine);
            x += w + Pt(12);
        };
        for (const CSeriesData& s : chart.series) key(Colour(s.colour), Qt::SolidLine, Q(s.name));
        // One key stands for the set points together, in the colour of the first.
        if (!chart.levels.empty()) key(Colour(chart.levels.front().colour), Qt::DashLine, QStringLiteral("Alarm set points"));
        m_y = top + height;
    }

    void Block(const CSignature& s)
    {
        const QFont f = Font(8);
        const double h = Pt(34) + Metrics(f).height();
        NeedRoom(h);
        // At least 1, so that an empty list of labels neither divides by zero nor wraps round in n
        // - 1.
        const size_t n = std::max<size_t>(s.labels.size(), 1);
        // The gaps lie only between the fields: with a width of 500, a gap of 18 and two labels,
        // each line is 241 wide and the second starts at 259.
        const double gap = Pt(18), w = (m_width - gap * double(n - 1)) / double(n);
        for (size_t i = 0; i < s.labels.size(); ++i) {
            const double x = double(i) * (w + gap);
            Line(x, m_y + Pt(30), x + w, m_y + Pt(30), kText, 0.6);
            Text(QRectF(x, m_y + Pt(32), w, Metrics(f).height()), f, kMuted, Q(s.labels[i]), Qt::AlignLeft | Qt::TextSingleLine);
        }
        m_y += h;
    }

    const CReport& m_report;
    QPagedPaintDevice& m_device;
    QPainter* m_p;
    int m_pageCount;
    // Owned by PaintReport and filled by the first pass; it has to outlive both layouts.
    CMeasures& m_measures;
    const CSection* m_section = nullptr;
    double m_dpi;
    double m_width, m_height;
    // The top of the next thing to be placed, in device units from the top of the page.
    double m_y = 0;
    int m_page = 0;
};

} // namespace

// The device's page size, margins and resolution must be set before the call. Returns the number
// of pages, or 0 if painting could not begin.
int PaintReport(const CReport& report, QPagedPaintDevice& device)
{
    CMeasures measures;
    // Measures with no painter and fills `measures`, which the second layout reads instead of
    // measuring the table rows again.
    const int pages = CLayout(report, device, nullptr, 0, measures).Run();
    QPainter painter;
    if (!painter.begin(&device)) return 0;
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A new layout, so page number and position start again from zero as they did in the measuring
    // pass.
    CLayout(report, device, &painter, pages, measures).Run();
    painter.end();
    return pages;
}

} // namespace vidi::report::qt
