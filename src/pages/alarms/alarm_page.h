// The Alarms page: the alarm grid with live editing, "Update Sensor" ("Update Instrument"
// in the Duvane family) and "Read Defaults"; for the Duvane family also the response
// factor block with its four buttons and the response factor text file.
#pragma once

#include "pages/leave_check.h"
#include "pages/page_host.h"
#include "views/alarm_chart/alarm_grid.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace vidi::grid {
class CGridView;
}

namespace vidi::pages {

class CAlarmPageWidget : public QWidget, public ILeaveCheck {
    Q_OBJECT
public:
    CAlarmPageWidget(IPageHost& host, QWidget* parent);

    // The button handler of the grid (rows and columns from 1).
    void OnButton(int row, int col);

    // The writes: true when the instrument took everything. `thenGeneral`: show the
    // General Information page afterwards (the button does; leaving for another page not).
    bool UpdateAlarms(bool thenGeneral = true);
    void ReadDefaults();
    void ReadRFsFromInstrument();
    void ReadRFsFromFile();
    void WriteRFsToFile();
    bool UpdateRFs();

    // Whether the grid holds alarm settings or response factors the instrument was not
    // given (typed, pasted, Read Defaults, read from a file).
    bool AlarmsUnwritten() const;
    bool RFsUnwritten() const;
    // Asks Write now / Discard / Stay when something is unwritten.
    bool MayLeave() override;

    const views::CAlarmPage& Page() const { return m_page; }
    grid::CGridView* View() const { return m_view; }

    // Replaces the file dialogs (tests): the path chosen, or empty on Cancel.
    static std::function<QString(QWidget* parent, bool save)> fileDialog;

private:
    void Refresh();
    // The grid's values of rows [first, last] (what the instrument holds, for comparing).
    std::vector<std::string> Values(int first, int last) const;
    void NoteAlarmsHeld();
    void NoteRFsHeld();

    IPageHost& m_host;
    views::CAlarmPage m_page;
    grid::CGridView* m_view;
    std::vector<std::string> m_alarmsHeld, m_rfsHeld;
};

QWidget* MakeAlarmPage(int command, IPageHost& host, QWidget* parent);

} // namespace vidi::pages
