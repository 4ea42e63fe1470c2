// The Alarms page: the alarm grid with live editing, "Update Sensor" ("Update Instrument"
// in the Duvane family) and "Read Defaults"; for the Duvane family also the response
// factor block with its four buttons and the response factor text file.
#pragma once

#include "pages/page_host.h"
#include "views/alarm_chart/alarm_grid.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace vidi::grid {
class CGridView;
}

namespace vidi::pages {

class CAlarmPageWidget : public QWidget {
    Q_OBJECT
public:
    CAlarmPageWidget(IPageHost& host, QWidget* parent);

    // The button handler of the grid (rows and columns from 1).
    void OnButton(int row, int col);

    void UpdateAlarms();
    void ReadDefaults();
    void ReadRFsFromInstrument();
    void ReadRFsFromFile();
    void WriteRFsToFile();
    void UpdateRFs();

    const views::CAlarmPage& Page() const { return m_page; }
    grid::CGridView* View() const { return m_view; }

    // Replaces the file dialogs (tests): the path chosen, or empty on Cancel.
    static std::function<QString(QWidget* parent, bool save)> fileDialog;

private:
    void Refresh();

    IPageHost& m_host;
    views::CAlarmPage m_page;
    grid::CGridView* m_view;
};

QWidget* MakeAlarmPage(int command, IPageHost& host, QWidget* parent);

} // namespace vidi::pages
