/*
 * Shows the alarm grid and moves its values between the grid, the host's record and the
 * instrument. A write reads the grid into the record, runs a write dialog on the instrument and,
 * on success, notes the grid's values as held. Comparing the grid with those noted values later
 * tells whether something is unwritten, which MayLeave asks about. Defaults and file contents go
 * into the grid without being noted, so where they differ from the held values they count as
 * unwritten until an update succeeds.
 */
#include "pages/alarms/alarm_page.h"

#include "data/format.h"
#include "data/string_table.h"
#include "grid/qt/grid_view.h"
#include "pages/instrument_host.h"
#include "pages/messages.h"
#include "pages/write_report.h"
#include "settings/rf_rules.h"
#include "views/alarm_chart/rf_grid.h"
#include "views/page_registry.h"
#include "vidi/alarm_read_dlg.h"
#include "vidi/alarm_set_dlg.h"
#include "vidi/rf_read_dlg.h"
#include "vidi/rf_set_dlg.h"

#include <QFileDialog>
#include <QVBoxLayout>

#include <algorithm>

namespace vidi::pages {
namespace {

constexpr const char* kUpdateFailed = "An Error occurred during transmission.\nThe settings may be invalid\nCheck Settings and retry";
constexpr const char* kDefaultsFailed = "Error Reading Default Alarm Information\n\nTry again.";
constexpr const char* kRFReadFailed = "Error Reading Response Factor Information\n\nTry again.";
constexpr const char* kFileFilter = "Text Files (*.txt);;All Files (*.*)";

// Returns an empty path when the user cancels, and both callers then do nothing. The default
// suffix completes a name typed without one: "factors" is saved as "factors.txt".
QString AskFile(QWidget* parent, bool save)
{
    if (CAlarmPageWidget::fileDialog) return CAlarmPageWidget::fileDialog(parent, save);
    QFileDialog dialog(parent);
    dialog.setNameFilter(kFileFilter);
    dialog.setDefaultSuffix("txt");
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

} // namespace

std::function<QString(QWidget*, bool)> CAlarmPageWidget::fileDialog;

CAlarmPageWidget::CAlarmPageWidget(IPageHost& host, QWidget* parent)
    : QWidget(parent), m_host(host), m_page(views::BuildAlarmPage(host.Record(), host.AccessFlags())),
      m_view(new grid::CGridView(this))
{
    setObjectName("page");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->SetEditableGrid(m_page.grid, &m_page.edit);
    m_view->SetMessageSink([this](QWidget*, const QString& text) { m_host.Messages().Tell(text.toStdString(), MsgIcon::Warning); });
    connect(m_view, &grid::CGridView::buttonClicked, this, &CAlarmPageWidget::OnButton);
    // The grid as first built from the record is the baseline, so a page nobody has edited has
    // nothing unwritten.
    NoteAlarmsHeld();
    NoteRFsHeld();
}

// Flattens the rows into one list, row by row, with rows and columns counted from 1. With 3
// columns, rows 1 to 2 give 6 values and cell (2, 1) lands at index 3. `last` is cut to the row
// count, so a grid that ends earlier gives a shorter list, and one that ends before `first` gives
// an empty list.
std::vector<std::string> CAlarmPageWidget::Values(int first, int last) const
{
    const grid::CGrid& g = m_page.grid;
    std::vector<std::string> values;
    for (int r = first; r <= std::min(last, g.RowCount()); ++r)
        for (int c = 1; c <= g.ColCount(); ++c) values.push_back(g.Value(r, c));
    return values;
}

// The alarm block runs above the response factor block (Duvane family only).
void CAlarmPageWidget::NoteAlarmsHeld() { m_alarmsHeld = Values(1, views::kRFFileFirstRow - 1); }
// Without a response factor block the held list stays empty, and RFsUnwritten answers false before
// it compares anything.
void CAlarmPageWidget::NoteRFsHeld() { m_rfsHeld = m_page.withRF ? Values(views::kRFFileFirstRow, m_page.grid.RowCount()) : std::vector<std::string>{}; }
bool CAlarmPageWidget::AlarmsUnwritten() const { return Values(1, views::kRFFileFirstRow - 1) != m_alarmsHeld; }
bool CAlarmPageWidget::RFsUnwritten() const
{
    return m_page.withRF && Values(views::kRFFileFirstRow, m_page.grid.RowCount()) != m_rfsHeld;
}

// True lets the user go: nothing is unwritten, the writes succeeded, or the edits are discarded.
// An answer other than Write or Discard keeps the page.
bool CAlarmPageWidget::MayLeave()
{
    const bool alarms = AlarmsUnwritten();
    // UpdateRFs refuses to write while the record's response factors are not loaded, so offering
    // to write them then could not succeed.
    const bool rfs = RFsUnwritten() && m_host.Record().rf.loaded;
    if (!alarms && !rfs) return true;
    const char* what = alarms && rfs ? "The alarm settings and response factors" : alarms ? "The alarm settings" : "The response factors";
    const std::string text = Format("%s on this page have not been written to %s.\n\n"
                                    "Write them to the instrument now, discard them, or stay on the page?",
                                    what, m_host.DocumentTitle().toStdString().c_str());
    switch (m_host.Messages().Show(text, MsgIcon::Warning, MsgButtons::WriteDiscardStay)) {
    // Alarms go first, and if they fail the response factors are not tried. Passing false keeps
    // UpdateAlarms from opening the General page while the user is heading for another one.
    case MsgAnswer::Yes: return (!alarms || UpdateAlarms(false)) && (!rfs || UpdateRFs());
    case MsgAnswer::No: return true;
    default: return false;
    }
}

void CAlarmPageWidget::Refresh() { m_view->Refresh(); }

// The two alarm buttons share one row and are told apart by column; the four response factor
// buttons share one column and are told apart by row. Clicks on other cells are ignored, as are
// those in the response factor column when the page has no such block.
void CAlarmPageWidget::OnButton(int row, int col)
{
    if (row == views::kButtonRow && col == views::kUpdateColumn) {
        UpdateAlarms();
        return;
    }
    if (row == views::kButtonRow && col == views::kDefaultsColumn) return ReadDefaults();
    if (!m_page.withRF || col != views::kRFButtonColumn) return;
    switch (row) {
    case views::kRFReadInstrumentRow: return ReadRFsFromInstrument();
    case views::kRFReadFileRow: return ReadRFsFromFile();
    case views::kRFWriteFileRow: return WriteRFsToFile();
    case views::kRFUpdateRow: UpdateRFs(); return;
    default: return;
    }
}

// Returns true only when the run ends as Done. On every other result the record is put back from
// the backup while the grid keeps what was typed, so the user can correct it and try again.
bool CAlarmPageWidget::UpdateAlarms(bool thenGeneral)
{
    IInstrumentHost* link = InstrumentHostOf(m_host);
    if (!link) return false;
    CSentrova& record = m_host.Record();
    // Must be taken before ReadAlarmGrid, which overwrites the record's alarm values with those of
    // the grid.
    const views::CAlarmBackup backup = views::BackupAlarms(record);
    views::ReadAlarmGrid(m_page, record);
    CAlarmSetDlg write(link->Link());
    const RunResult result = link->RunOnInstrument(write);
    if (result == RunResult::Done) {
        m_host.SetModified();
        m_host.ShowStatus(QString::fromStdString(WriteSuccessLine("Alarm settings", write, record)));
        // The instrument now has what the grid shows, so this becomes the new baseline for
        // AlarmsUnwritten.
        NoteAlarmsHeld();
        if (thenGeneral) m_host.PostCommand(views::kPageGeneral);
        return true;
    }
    // The grid keeps the edits; the record goes back to what the instrument had (the
    // class '4' outputs keep the values read from the grid).
    views::RestoreAlarms(record, backup);
    // The record is already restored here; this result ends without a message from this method.
    if (result == RunResult::OtherInstrument) return false;
    // The design's words, then what actually happened.
    const std::string detail = "\n\n" + WriteFailureDetail(result, write);
    if (m_page.withRF) m_host.Messages().Tell(std::string(LoadString(ids::kErrorApplyingChanges)) + detail, MsgIcon::Warning);
    else m_host.Messages().Tell(kUpdateFailed + detail, MsgIcon::None);
    return false;
}

// Fills the grid with the defaults read from the instrument but sends nothing. NoteAlarmsHeld is
// left out on purpose: defaults that differ from the held settings must show as unwritten until
// Update is pressed.
void CAlarmPageWidget::ReadDefaults()
{
    IInstrumentHost* link = InstrumentHostOf(m_host);
    if (!link) return;
    CSentrova& record = m_host.Record();
    CAlarmReadDlg read(link->Link());
    const RunResult result = link->RunOnInstrument(read);
    // These two results leave the grid as it was, with no message from here; a failed read is
    // reported below.
    if (result == RunResult::PortFailed || result == RunResult::OtherInstrument) return;
    if (result == RunResult::Failed) {
        m_host.Messages().Tell(kDefaultsFailed, MsgIcon::Warning);
        return;
    }
    settings::CAlarmBuffer buffer{};
    for (size_t k = 0; k < 5; ++k)
        for (size_t j = 0; j < 4; ++j) {
            // The 5 by 4 table becomes one flat buffer of 20 entries: k = 2, j = 3 goes to index 4
            // * 2 + 3 = 11.
            const CDefaultAlarm& d = read.defaults[k][j];
            CAlarmData& a = buffer[4 * k + j];
            a.hasData = d.filled;
            a.typeCode = d.typeCode;
            a.typeName = d.typeName;
            a.value = d.setPoint;
            a.valueText = d.setPointText;
            a.enable = d.enable;
            a.latch = d.latch;
        }
    views::FillAlarmGrid(m_page, record, buffer);
    Refresh();
}

// Replaces the whole response factor block, including edits not yet written. The values come from
// the instrument itself, so they are noted as held at once.
void CAlarmPageWidget::ReadRFsFromInstrument()
{
    IInstrumentHost* link = InstrumentHostOf(m_host);
    if (!link) return;
    CSentrova& record = m_host.Record();
    CRFReadDlg read(link->Link());
    const RunResult result = link->RunOnInstrument(read);
    if (result == RunResult::PortFailed || result == RunResult::OtherInstrument) return;
    if (result == RunResult::Failed) {
        m_host.Messages().Tell(kRFReadFailed, MsgIcon::Warning);
        return;
    }
    auto entries = std::make_unique<views::CRFEntries>();
    for (size_t k = 0; k < entries->size(); ++k) {
        const CRFEntry& e = read.entries[k];
        (*entries)[k] = {e.name, e.factors, e.texts};
    }
    views::FillRFGrid(m_page, record, *entries);
    NoteRFsHeld();
    Refresh();
}

// The file's values go into the grid only; the record changes when UpdateRFs reads the grid. They
// are not noted as held, so differences from the instrument count as unwritten.
void CAlarmPageWidget::ReadRFsFromFile()
{
    const QString path = AskFile(this, false);
    if (path.isEmpty()) return;
    if (!views::ReadRFFile(m_page.grid, path.toStdString())) {
        m_host.Messages().Tell(Format("File %s could not be opened!", path.toStdString().c_str()), MsgIcon::None);
        return;
    }
    Refresh();
}

// Saves what the grid shows, including edits the instrument was not given. The held values stay as
// they are: saving to a file does not count as writing to the instrument.
void CAlarmPageWidget::WriteRFsToFile()
{
    const QString path = AskFile(this, true);
    if (path.isEmpty()) return;
    if (!views::WriteRFFile(m_page.grid, path.toStdString()))
        m_host.Messages().Tell(Format("File %s could not be opened!", path.toStdString().c_str()), MsgIcon::None);
}

// Runs in the order grid, record, check, instrument. The check works on the record, so the grid
// has to be read into it first, and the copy in `before` undoes that when the table is refused.
bool CAlarmPageWidget::UpdateRFs()
{
    IInstrumentHost* link = InstrumentHostOf(m_host);
    CSentrova& record = m_host.Record();
    if (!link || !record.rf.loaded) return false;
    auto before = std::make_unique<CRFData>(record.rf);
    if (!views::ReadRFGrid(m_page.grid, record)) return false;
    // Whatever way the values came into the grid (typed, or pasted from a file), the
    // instrument only gets a table it can hold.
    const std::vector<std::string> problems = settings::CheckRFTable(record.rf);
    if (!problems.empty()) {
        // The record goes back to its former table while the grid keeps the refused values for
        // correction.
        record.rf = *before;
        std::string text = "The response factors were not sent:\n";
        // At most eight problems are listed to keep the message short; of twelve, the last four
        // are left out.
        for (size_t i = 0; i < problems.size() && i < 8; ++i) text += "\n" + problems[i];
        m_host.Messages().Tell(text, MsgIcon::Warning);
        return false;
    }
    CRFSetDlg write(link->Link());
    const RunResult result = link->RunOnInstrument(write);
    if (result == RunResult::Done) {
        m_host.SetModified();
        m_host.ShowStatus(QString::fromStdString(WriteSuccessLine("Response factors", write, record)));
        NoteRFsHeld();
        return true;
    }
    if (result == RunResult::OtherInstrument) {
        record.rf = *before;
        return false;
    }
    // After a failed write the grid may no longer match the instrument, so the table is read back.
    // When that succeeds, the typed values are replaced and the ones read are noted as held.
    m_host.Messages().Tell(std::string(LoadString(ids::kErrorApplyingChanges)) + "\n\n" + WriteFailureDetail(result, write), MsgIcon::Warning);
    ReadRFsFromInstrument();
    return false;
}

QWidget* MakeAlarmPage(int, IPageHost& host, QWidget* parent) { return new CAlarmPageWidget(host, parent); }

} // namespace vidi::pages
