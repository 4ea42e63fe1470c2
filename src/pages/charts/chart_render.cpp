/*
 * Writes the Charts page or one sensor's chart to a file. It first checks that the instrument has
 * a periodic log, that the log is loaded and that the sensor exists. A path ending in pdf is
 * printed through the page, and other paths get a PNG picture grabbed from the widget.
 */
#include "pages/charts/chart_render.h"

#include "data/class_table.h"
#include "grid/qt/grid_view.h"
#include "pages/charts/chart_single.h"
#include "pages/charts/chart_view.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

namespace vidi::pages {

namespace {

bool IsPdf(const QString& path) { return QFileInfo(path).suffix().compare("pdf", Qt::CaseInsensitive) == 0; }

// The widget is shown without appearing on screen, because layouts settle only for a shown widget.
// Pending events are handled before the grab so that the picture has the final size.
bool SaveWidget(QWidget& widget, const QSize& size, const QString& path)
{
    widget.resize(size);
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.show();
    QApplication::processEvents();
    const QImage image = widget.grab().toImage();
    return image.save(path, "PNG");
}

} // namespace

// Sensor 0 stands for the Charts page, 1 to 5 for a single sensor. `error` is set on every result
// except Ok.
RenderStatus RenderChartPicture(CSentrova& record, int sensor, const QString& path, const QString& title, QString& error)
{
    if (!ClassRow(record).periodicLog) {
        error = "This Option is not available for this instrument";
        return RenderStatus::NotAvailable;
    }
    if (record.pdl.Items().empty()) {
        error = "Periodic Datalog is not downloaded yet.";
        return RenderStatus::NoPeriodicLog;
    }
    bool ok = false;
    if (sensor == 0) {
        CChartView page(record, title);
        if (IsPdf(path)) {
            ok = page.PrintToPdf(path);
        } else {
            page.show(); // lays the grid out so that its size is known
            page.hide();
            const QSize content = page.View()->ContentSize();
            ok = SaveWidget(page, content + QSize(4, 4), path);
        }
    } else {
        // The range is tested before the array is indexed: sensor 5 reads element 4.
        if (sensor < 1 || sensor > 5 || !record.sensors[static_cast<size_t>(sensor - 1)].hasData) {
            error = QString("Sensor %1 is not installed").arg(sensor);
            return RenderStatus::NoSensor;
        }
        CChartSingle page(views::BuildSensorChart(record, sensor - 1), title);
        ok = IsPdf(path) ? page.PrintToPdf(path) : SaveWidget(page, QSize(1100, 780), path);
    }
    if (!ok) {
        error = QString("File %1 could not be opened!").arg(path);
        return RenderStatus::CannotWrite;
    }
    return RenderStatus::Ok;
}

} // namespace vidi::pages
