/*
 * Draws an incident as a column of a title, one chart per sensor and a list of events, and uses
 * that same widget for screen, printer and file. CIncidentDialog asks its maker for a new incident
 * when the minutes change and replaces the whole view with one built from it. PrintTo scales the
 * laid-out children onto a page, and SaveIncidentPicture lays out a view of its own unseen.
 * PrintTo skips children that are not visible, so a view has to be shown before it is printed.
 */
#include "pages/exposure/incident_view.h"

#include "pages/exposure/time_chart.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace vidi::pages {

std::function<void(CIncidentDialog&)> incidentShown;

namespace {

const QColor kAverage(61, 137, 68);
const QColor kPeak(182, 16, 66);
// The first three are taken in turn by set points that are on; the last, grey, is for those that
// are off.
const QColor kSetPoints[] = {QColor(230, 126, 34), QColor(142, 68, 173), QColor(41, 128, 185), QColor(127, 140, 141)};

// The alarm flag is tested before the code, so an alarm is red whatever its code. The colours must
// agree with the key in the Events heading, as the chart lines and the list entries both take them
// from here.
QColor MarkerColour(const exposure::CIncidentMarker& m)
{
    if (m.alarm) return QColor(200, 0, 0);
    if (m.code == 0x20) return QColor(30, 90, 200); // bump test, calibration and other events
    if (m.code == 0x22) return QColor(0, 128, 0);   // tags
    return QColor(110, 110, 110);                   // power and status
}

QString Clock(std::time_t t) { return QDateTime::fromSecsSinceEpoch(t).toString("MM/dd/yy hh:mm:ss"); }

// A missing reading is NaN, and an empty list also counts as having none. Without this check an
// all-NaN series would add a legend entry with no line.
bool HasAny(const std::vector<double>& values)
{
    for (double v : values)
        if (!std::isnan(v)) return true;
    return false;
}

} // namespace

CIncidentView::CIncidentView(const exposure::CIncident& incident, QWidget* parent) : QWidget(parent)
{
    setObjectName("incidentView");
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QString("<b>%1</b><br>Serial Number %2: %3 to %4")
                                 .arg(QString::fromStdString(incident.title).toHtmlEscaped(),
                                      QString::fromStdString(incident.serial), Clock(incident.from), Clock(incident.to)));
    title->setObjectName("incidentTitle");
    layout->addWidget(title);
    for (const exposure::CIncidentSensor& sensor : incident.sensors) {
        auto* chart = new QChart;
        chart->setTitle(QString("Sensor %1: %2").arg(sensor.sensorNumber).arg(QString::fromStdString(sensor.gas)));
        chart->legend()->setAlignment(Qt::AlignRight);
        chart->setMargins(QMargins(4, 4, 4, 4));
        CTimeChart c(chart);
        if (HasAny(sensor.peak)) c.AddSeries("Peak", incident.times, sensor.peak, kPeak);
        if (HasAny(sensor.average)) c.AddSeries("Average", incident.times, sensor.average, kAverage);
        size_t colour = 0;
        // With set points on, off, on, the colours are orange, grey, violet: one that is off uses
        // up no colour. A fourth that is on gets orange again.
        for (const exposure::CIncidentSetPoint& point : sensor.setPoints) {
            const QString name = QString("%1 %2%3").arg(QString::fromStdString(point.name)).arg(point.value).arg(point.enabled ? "" : " (off)");
            c.AddLevel(name, point.value, point.enabled ? kSetPoints[colour++ % 3] : kSetPoints[3]);
        }
        // Each chart gets all the markers of the window, not just those of its own sensor.
        for (const exposure::CIncidentMarker& m : incident.markers) c.AddMoment(m.time, MarkerColour(m));
        // Comes last, as the levels and moments get their points here, from the final ranges.
        c.Finish(incident.from, incident.to, QString::fromStdString(sensor.units));
        auto* view = new QChartView(chart);
        view->setRenderHint(QPainter::Antialiasing);
        view->setMinimumHeight(190);
        // The stretch gives spare height to the charts and not to the labels.
        layout->addWidget(view, 1);
        ++m_charts;
    }
    if (incident.sensors.empty()) layout->addWidget(new QLabel("The periodic log holds no readings of this time."));
    QString events = "<b>Events</b> (dotted lines: red alarm, blue bump test or calibration, grey power and status, green tag)";
    if (incident.markers.empty()) events += "<br>none in this time";
    for (const exposure::CIncidentMarker& m : incident.markers) {
        QString line = QString("%1  %2  %3").arg(m.number).arg(Clock(m.time), QString::fromStdString(m.type));
        for (const std::string* part : {&m.detail, &m.location, &m.value})
            if (!part->empty()) line += ", " + QString::fromStdString(*part);
        // The text is escaped because the label reads the string as HTML.
        events += "<br><span style='color:" + MarkerColour(m).name() + "'>" + line.toHtmlEscaped() + "</span>";
    }
    auto* list = new QLabel(events);
    list->setObjectName("incidentEvents");
    list->setWordWrap(true);
    layout->addWidget(list);
}

void CIncidentView::PrintTo(QPrinter& printer)
{
    QPainter painter(&printer);
    if (!painter.isActive()) return;
    const QRect page = painter.viewport();
    // The smaller ratio keeps the proportions and fits both ways: a 1000 by 500 view on a 7000 by
    // 5000 page gives 7 rather than 10.
    const double scale = std::min(page.width() / double(width()), page.height() / double(height()));
    painter.scale(scale, scale);
    // Child by child, so that the charts print as lines and text rather than as a picture.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // isVisible is also false while the view itself has not been shown.
        if (!child->isVisible()) continue;
        if (auto* chart = qobject_cast<QChartView*>(child)) {
            chart->render(&painter, QRectF(child->geometry()), chart->viewport()->rect());
        } else if (auto* label = qobject_cast<QLabel*>(child)) {
            QTextDocument text;
            text.documentLayout()->setPaintDevice(label); // laid out as on screen, then scaled with the rest
            text.setDefaultFont(label->font());
            text.setHtml(label->text());
            // The label's own width makes the lines break where they do on screen.
            text.setTextWidth(label->width());
            painter.save();
            painter.translate(label->pos());
            text.drawContents(&painter);
            painter.restore();
        } else {
            child->render(&painter, child->pos(), QRegion(), QWidget::DrawChildren);
        }
    }
}

bool SaveIncidentPicture(const exposure::CIncident& incident, const QString& path, QString& error)
{
    CIncidentView view(incident);
    // Two charts and five markers give 120 + 480 + 80 = 680 pixels of height; with no chart, room
    // for one is kept for the message.
    view.resize(1100, 120 + 240 * std::max(1, view.ChartCount()) + 16 * static_cast<int>(incident.markers.size()));
    // Set before show, so that the view is laid out and counts as visible without a window
    // appearing.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    // Lets pending layout and resize events run, so that the children have their sizes before
    // drawing.
    QApplication::processEvents();
    bool ok = false;
    if (QFileInfo(path).suffix().compare("pdf", Qt::CaseInsensitive) == 0) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setDocName(QString::fromStdString(incident.title));
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
        // PrintTo's painter ends when it returns, which finishes the PDF before its size is read.
        view.PrintTo(printer);
        ok = QFileInfo(path).size() > 0;
    } else {
        ok = view.grab().toImage().save(path, "PNG");
    }
    if (!ok) error = QString("File %1 could not be opened!").arg(path);
    return ok;
}

CIncidentDialog::CIncidentDialog(IncidentMaker make, QString documentTitle, QWidget* parent)
    : QDialog(parent), m_make(std::move(make)), m_documentTitle(std::move(documentTitle)), m_minutes(new QSpinBox),
      m_layout(new QVBoxLayout(this))
{
    setWindowTitle("Incident");
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Minutes before and after:"));
    m_minutes->setRange(1, 1440);
    // Set before the signals are connected, so the first build is the explicit one at the end.
    m_minutes->setValue(exposure::kIncidentMinutes);
    m_minutes->setObjectName("minutes");
    top->addWidget(m_minutes);
    top->addStretch(1);
    m_layout->addLayout(top);
    auto* buttons = new QDialogButtonBox;
    QPushButton* save = buttons->addButton("Save Image...", QDialogButtonBox::ActionRole);
    QPushButton* print = buttons->addButton("Print...", QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close);
    connect(save, &QPushButton::clicked, this, &CIncidentDialog::SaveImage);
    connect(print, &QPushButton::clicked, this, &CIncidentDialog::PrintView);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_layout->addWidget(buttons);
    connect(m_minutes, &QSpinBox::editingFinished, this, &CIncidentDialog::Rebuild);
    connect(m_minutes, qOverload<int>(&QSpinBox::valueChanged), this, [this] {
        if (!m_minutes->hasFocus()) Rebuild(); // arrows and wheel; typing waits for editing to finish
    });
    resize(1000, 760);
    Rebuild();
}

void CIncidentDialog::Rebuild()
{
    m_incident = m_make(m_minutes->value());
    auto* view = new CIncidentView(m_incident, this);
    if (m_view) {
        m_layout->replaceWidget(m_view, view);
        delete m_view;
    } else {
        // Position 1 lies between the minutes row and the buttons; later views take over this
        // place.
        m_layout->insertWidget(1, view, 1);
    }
    m_view = view;
    setWindowTitle("Incident - " + QString::fromStdString(m_incident.title));
}

void CIncidentDialog::SaveImage()
{
    const QString proposed = m_documentTitle + "-incident.png";
    const QString path = QFileDialog::getSaveFileName(this, "Save Image", proposed, "PNG image (*.png);;PDF file (*.pdf)");
    if (path.isEmpty()) return;
    QString error;
    // Draws a fresh view of m_incident at its own width, so the picture does not depend on the
    // size of the dialog.
    if (!SaveIncidentPicture(m_incident, path, error)) QMessageBox::warning(this, "Save Image", error);
}

void CIncidentDialog::PrintView()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_documentTitle + " incident");
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    m_view->PrintTo(printer);
}

void ShowIncident(IncidentMaker make, const QString& documentTitle, QWidget* parent)
{
    CIncidentDialog dialog(std::move(make), documentTitle, parent);
    // exec blocks until the dialog closes, so the callback is queued beforehand and runs from
    // exec's event loop.
    if (incidentShown) QTimer::singleShot(0, &dialog, [&dialog] { incidentShown(dialog); });
    dialog.exec();
}

} // namespace vidi::pages
