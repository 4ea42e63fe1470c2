// The incident view: every sensor's readings around a moment as one chart per sensor,
// with the sensor's alarm set points as horizontal lines and the session events of the
// window as markers (listed below the charts). The dialog lets the user change the minutes
// either side, save the view as an image (PNG or PDF) and print it; the vidi-incident tool
// draws the same view into a file.
#pragma once

#include "exposure/incident.h"

#include <QDialog>
#include <QString>

#include <functional>

class QPrinter;
class QSpinBox;
class QVBoxLayout;

namespace vidi::pages {

class CIncidentView : public QWidget {
    Q_OBJECT
public:
    explicit CIncidentView(const exposure::CIncident& incident, QWidget* parent = nullptr);
    int ChartCount() const { return m_charts; }
    // Draws the view onto a printer page (or a PDF), scaled to fit.
    void PrintTo(QPrinter& printer);

private:
    int m_charts = 0;
};

// The view as a PNG or PDF file (by suffix). Needs a QApplication. False with `error` set.
bool SaveIncidentPicture(const exposure::CIncident& incident, const QString& path, QString& error);

// Builds the incident for a number of minutes either side.
using IncidentMaker = std::function<exposure::CIncident(int minutes)>;

class CIncidentDialog : public QDialog {
    Q_OBJECT
public:
    CIncidentDialog(IncidentMaker make, QString documentTitle, QWidget* parent = nullptr);
    QSpinBox* Minutes() const { return m_minutes; }
    CIncidentView* View() const { return m_view; }
    const exposure::CIncident& Incident() const { return m_incident; }
    void SaveImage();
    void PrintView();

private:
    void Rebuild();

    IncidentMaker m_make;
    QString m_documentTitle;
    exposure::CIncident m_incident;
    QSpinBox* m_minutes;
    QVBoxLayout* m_layout;
    CIncidentView* m_view = nullptr;
};

// Runs the dialog (tests reach it through `incidentShown` once it runs, and close it).
void ShowIncident(IncidentMaker make, const QString& documentTitle, QWidget* parent);
extern std::function<void(CIncidentDialog&)> incidentShown;

} // namespace vidi::pages
