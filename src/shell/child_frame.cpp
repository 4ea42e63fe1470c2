/*
 * Runs one document window: it owns the document, shows one page of it at a time and carries out
 * downloads into it. A click in the page list goes through ShowPage, which checks the instrument
 * class and the data, may fetch a missing log, and ends in SwitchView, where the page widget is
 * exchanged. Callers of SwitchView then set the current page, and pageChanged moves the mark in
 * the list. Downloads fill a copy of the record, and the document takes that copy over once the
 * outcome is acceptable.
 */
#include "shell/child_frame.h"

#include "data/class_table.h"
#include "data/format.h"
#include "data/instrument_identity.h"
#include "pages/leave_check.h"
#include "pages/messages.h"
#include "pages/page_factory.h"
#include "shell/access.h"
#include "shell/access_codes.h"
#include "shell/application.h"
#include "shell/commands.h"
#include "shell/documents.h"
#include "shell/link_control.h"
#include "shell/main_window.h"
#include "shell/operation_runner.h"
#include "shell/vell_doc.h"

#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace vidi::shell {

namespace {

constexpr const char* kNotAvailable = "This Option is not available for this instrument";
// How long a line of an operation stays in the status bar.
constexpr int kStatusMessageMs = 20000;
constexpr const char* kAskPeriodic = "Periodic Datalog is not downloaded yet.\nUpdate Periodic Datalog?";
constexpr const char* kAskSession = "Session Datalog is not downloaded yet.\nUpdate Session Datalog?";
constexpr const char* kIncomplete = "Data Download Incomplete";
constexpr const char* kUnableToRead = "Unable To Read Instrument Data";
constexpr const char* kAskPartial = "Data Download Incomplete\nDisplay Partial Data?";
// The first %s is the size of the log held, the second that of the partial one, as LogCount words
// them.
constexpr const char* kPartialBeside =
    "\n\nThe document's log of %s would be replaced by %s.\n"
    "OK opens the partial data in a new window instead; this document stays as it is.";
// The first %s describes the instrument found on the port, the second the document's own.
constexpr const char* kOtherInstrument =
    "The instrument on the port is %s,\nnot the instrument of this document, %s.\n\n"
    "Nothing was changed in this document.\nOpen the instrument on the port as a new document?";

// Draws a page list item as a large icon with its text centred below, across the bar.
class CPageItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // Room for the icon, two lines of text and 16 pixels of margins: with a line height of 15
        // that is 32 + 30 + 16 = 78. The width falls back to 100 while the view has none to give.
        return {option.rect.width() > 0 ? option.rect.width() : 100, 32 + 2 * option.fontMetrics.height() + 16};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect box = option.rect.adjusted(6, 3, -6, -3);
        if (option.state & QStyle::State_Selected) {
            painter->setPen(QColor(0xF2, 0xB7, 0x05));
            painter->setBrush(QColor(0x6A, 0x6A, 0x6A));
            painter->drawRoundedRect(box, 4, 4);
        } else if (option.state & QStyle::State_MouseOver) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor(0x74, 0x74, 0x74));
            painter->drawRoundedRect(box, 4, 4);
        }
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        const QRect iconRect(option.rect.center().x() - 16, option.rect.top() + 6, 32, 32);
        icon.paint(painter, iconRect);
        painter->setPen(Qt::white);
        // In a row 78 high starting at 0, the icon ends at 37, the text starts at 40 and gets 77 -
        // 37 - 4 = 36 pixels, enough for two lines of 15.
        const QRect textRect(option.rect.left() + 4, iconRect.bottom() + 3, option.rect.width() - 8,
                             option.rect.bottom() - iconRect.bottom() - 4);
        painter->drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, index.data().toString());
        painter->restore();
    }
};

// The readings of a periodic log or the sessions of a session log.
int LogSize(const CSentrova& record, bool periodic)
{
    return periodic ? record.pdl.ReadingCount() : static_cast<int>(record.Sessions().size());
}

// "1 reading", "59 readings", "3 sessions".
std::string LogCount(int n, bool periodic)
{
    return Format("%d %s%s", n, periodic ? "reading" : "session", n == 1 ? "" : "s");
}

// Returns the pane for the splitter and hands the list inside it back through list. Qt parents own
// both.
QWidget* MakePageList(QWidget* parent, QListWidget*& list)
{
    auto* pane = new QWidget(parent);
    pane->setObjectName("pageListPane");
    pane->setMinimumWidth(110);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QLabel("Ordask", pane);
    bar->setObjectName("pageListBar");
    bar->setToolTip("The pages of this instrument");
    bar->setAlignment(Qt::AlignCenter);
    bar->setFrameShape(QFrame::Panel);
    bar->setFrameShadow(QFrame::Raised);
    bar->setMinimumHeight(bar->sizeHint().height() + 8);
    layout->addWidget(bar);
    list = new QListWidget(pane);
    list->setObjectName("pageList");
    list->setViewMode(QListView::ListMode);
    list->setItemDelegate(new CPageItemDelegate(list));
    list->setIconSize(QSize(32, 32));
    list->setMouseTracking(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFrameShape(QFrame::NoFrame);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Text, Qt::white);
    list->setPalette(palette);
    for (const CPageRow& row : kPageRows) {
        QIcon icon;
        icon.addFile(row.largeIcon, QSize(32, 32));
        icon.addFile(row.smallIcon, QSize(16, 16));
        auto* item = new QListWidgetItem(icon, row.text, list);
        // The command travels with the item; OnPageClicked and MarkCurrentPage read it back from
        // this role, so the rows can be reordered freely.
        item->setData(Qt::UserRole, row.command);
    }
    layout->addWidget(list, 1);
    return pane;
}

} // namespace

CChildFrame::CChildFrame(std::unique_ptr<CVellDoc> doc, const CWindowServices& services, QWidget* parent)
    : QWidget(parent), m_doc(std::move(doc)), m_app(services.app), m_access(services.access),
      m_documents(services.documents), m_link(services.link)
{
    setObjectName("childFrame");
    // The unique_ptr owns the document. A QObject parent would delete it as well, so it must have
    // none.
    m_doc->setParent(nullptr);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pageArea = new QWidget(this);
    m_pageArea->setObjectName("pageArea");
    m_pageLayout = new QVBoxLayout(m_pageArea);
    m_pageLayout->setContentsMargins(0, 0, 0, 0);
    // Without the buttons setting there is no splitter and no page list, and the methods that use
    // them test for null.
    if (m_app.Settings().includeButtons) {
        m_splitter = new QSplitter(Qt::Horizontal, this);
        m_splitter->addWidget(MakePageList(m_splitter, m_pageList));
        m_splitter->addWidget(m_pageArea);
        m_splitter->setStretchFactor(1, 1);
        m_splitter->setSizes({124, 700});
        m_splitter->setCollapsible(1, false);
        // When the second code was given before the window opened, the list counts as refreshed
        // already and RefreshPageList does nothing.
        m_pageListRefreshed = (m_access.AccessFlags() & kAccessSecond) != 0;
        connect(m_pageList, &QListWidget::itemClicked, this, &CChildFrame::OnPageClicked);
        layout->addWidget(m_splitter);
    } else {
        layout->addWidget(m_pageArea);
    }
    if (SwitchView(cmd::kPageGeneral)) m_currentPage = cmd::kPageGeneral;
    setWindowTitle(DisplayTitle());
    // The document's signal comes first, the display title is built from it: DisplayTitle adds the
    // file name and the partial note, so the window title must not be set from Title() directly.
    connect(m_doc.get(), &CVellDoc::titleChanged, this, [this] { setWindowTitle(DisplayTitle()); });
    connect(this, &CChildFrame::pageChanged, this, &CChildFrame::MarkCurrentPage);
    MarkCurrentPage();
}

// Without a path the document's title stands alone. With the file "a.dat" and the title
// "p00001234" the result is "a.dat - p00001234"; if the title is empty or equals the file name, it
// is just "a.dat".
QString CChildFrame::DisplayTitle() const
{
    const QString title = m_doc->Title();
    if (m_doc->PathName().isEmpty()) return title;
    const QString file = QFileInfo(m_doc->PathName()).fileName();
    QString shown = title.isEmpty() || title == file ? file : file + QStringLiteral(" - ") + title;
    // A file does not keep the incomplete flags; what its replies show stands in the title.
    if (!m_doc->PartialNote().isEmpty()) shown += QStringLiteral(" - ") + m_doc->PartialNote();
    return shown;
}

CChildFrame::~CChildFrame()
{
    // This needs the record, which is still there because the destructor's body runs before m_doc
    // is destroyed.
    if (const CSentrova* record = m_doc->Record()) m_documents.NoteClosed(record->general.serialNumber);
}

void CChildFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The page list takes a sixth of the window the first time it is shown.
    if (m_splitter && !m_splitterSized && width() > 0) {
        m_splitterSized = true;
        // At a width of 900 the list gets 150 and the page 750. At 600 a sixth would be 100, so
        // the pane's minimum of 110 applies and the page gets 490.
        const int list = std::max(m_splitter->widget(0)->minimumWidth(), width() / 6);
        m_splitter->setSizes({list, std::max(10, width() - list)});
    }
}

// The list has moved its current row to the clicked item by itself, so the mark is first put back
// and then set again once ShowPage has decided.
void CChildFrame::OnPageClicked(QListWidgetItem* item)
{
    if (!item) return;
    // Until another page is shown (a download may come first), the mark stays on the page shown.
    MarkCurrentPage();
    ShowPage(item->data(Qt::UserRole).toInt());
    MarkCurrentPage(); // a page that did not open (a question, a refusal) leaves the mark where it was
}

void CChildFrame::PostCommand(int command)
{
    // A zero timer fires after control is back in the event loop, so the command does not run
    // inside the handler that posted it. With this as context, the timer is dropped if the frame
    // is destroyed first.
    QTimer::singleShot(0, this, [this, command] { emit commandPosted(command); });
}

// The record is dereferenced without a test, here and in most methods below: a frame must be given
// a document that has one.
CSentrova& CChildFrame::Record() { return *m_doc->Record(); }
QString CChildFrame::DocumentTitle() const { return m_doc->Title(); }
int CChildFrame::SelectedChart() const { return m_doc->currentChart; }
uint32_t CChildFrame::AccessFlags() const { return m_access.AccessFlags(); }
void CChildFrame::SetModified() { m_doc->SetModifiedFlag(); }
IMessages& CChildFrame::Messages() { return m_app.Messages(); }

void CChildFrame::ShowStatus(const QString& text)
{
    if (IMainWindow* window = m_app.MainWindow()) window->ShowStatus(text, kStatusMessageMs);
}

// True means the caller may go on: nothing to save, saved, or the user chose not to. Cancel and a
// save that returns false both stop the caller.
bool CChildFrame::OfferSave(const std::string& question)
{
    if (!m_doc->IsModified()) return true;
    switch (m_app.Messages().Show(question, MsgIcon::Warning, MsgButtons::SaveDontSaveCancel)) {
    case MsgAnswer::Yes: return m_documents.DoSave(*m_doc, false);
    case MsgAnswer::No: return true;
    default: return false;
    }
}

CPortManager& CChildFrame::Link() { return m_link.PortManager(); }

pages::RunResult CChildFrame::RunOnInstrument(CThreadDlg& transfer)
{
    // Nothing is read from or written to an instrument other than the document's own.
    transfer.ExpectInstrument(IdentityOf(*m_doc->Record()));
    const OperationStatus status = m_link.Operations().RunTransfer(transfer, *m_doc->Record(), this);
    if (status == OperationStatus::PortFailed) return pages::RunResult::PortFailed;
    // A Busy result skips the question about another instrument and is reported as Failed.
    if (status != OperationStatus::Busy && transfer.MetOtherInstrument()) {
        OfferOtherInstrument(transfer.FoundInstrument());
        return pages::RunResult::OtherInstrument;
    }
    return status == OperationStatus::Succeeded ? pages::RunResult::Done : pages::RunResult::Failed;
}

bool CChildFrame::MayLeavePage()
{
    // A page takes part by also deriving from ILeaveCheck. One that does not, or no page at all,
    // gives a null pointer here and may be left.
    auto* check = dynamic_cast<pages::ILeaveCheck*>(m_page);
    return !check || check->MayLeave();
}

// Exchanges the page widget and nothing else: the caller must set m_currentPage and emit
// pageChanged when this returns true. The old page can refuse to go, and the new one is created
// before the old is removed, so on false the page shown stays in place.
bool CChildFrame::SwitchView(int command)
{
    // A page with edits not written to the instrument has a say before it goes.
    if (!MayLeavePage()) return false;
    QWidget* page = m_app.Pages().CreatePage(command, *this, m_pageArea);
    if (!page) return false;
    if (m_page) {
        m_pageLayout->removeWidget(m_page);
        // Deletion waits for the event loop because the call may have come from a handler of the
        // old page itself.
        m_page->deleteLater();
    }
    m_page = page;
    m_pageLayout->addWidget(page);
    page->show();
    page->setFocus();
    page->update();
    return true;
}

bool CChildFrame::ShowSensorChart(int command)
{
    // Set before the page is made, so that the page can already read its chart through
    // SelectedChart().
    m_doc->currentChart = command;
    return SwitchView(command);
}

// The result tells whether the command is a known page, not whether it opened: a refusal, a
// question answered No or a failed download still returns true. The current page changes only when
// the new one is really shown.
bool CChildFrame::ShowPage(int command)
{
    const views::CPageRow* row = views::PageRulesOf(command);
    if (!row) return false;
    // Asking for the page already shown does nothing, except for rows marked to run again.
    if (command == m_currentPage && !views::RunsAgain(*row)) return true;

    const CSentrova& record = *m_doc->Record();
    bool shown = false;
    if (!views::ServesClass(*row, record.instrumentClass)) {
        m_app.Messages().Tell(kNotAvailable, MsgIcon::None);
    } else if (views::HasPageData(*row, record) || FetchMissingLog(*row)) {
        shown = OpenPage(*row, command);
    }
    if (shown) {
        m_currentPage = command;
        emit pageChanged(command);
    }
    return true;
}

// There are two ways to get the log. A row that updates in place downloads it here and lets
// ShowPage go on; for the others the update command is posted and false returned, so ShowPage
// opens nothing during this call.
bool CChildFrame::FetchMissingLog(const views::CPageRow& row)
{
    const bool periodic = row.needs == views::PageData::PeriodicLog;
    if (!m_app.Messages().AskYesNo(periodic ? kAskPeriodic : kAskSession)) return false;
    const TransferKind kind = periodic ? TransferKind::PeriodicDatalog : TransferKind::SessionDatalog;
    if (row.updatesInPlace) return RunDatalogUpdate(kind);
    PostCommand(periodic ? cmd::kUpdatePeriodic : cmd::kUpdateSession);
    return false;
}

bool CChildFrame::OpenPage(const views::CPageRow& row, int command)
{
    if (SensorOfChartCommand(command) > 0) return ShowSensorChart(command);
    // -1 stands for no single-sensor chart. A chart command has already left through the line
    // above.
    m_doc->currentChart = -1;
    // With false the password is asked for only while no code has been given; either of the two
    // codes is enough.
    if (row.access == views::PageAccess::AlarmCode && !m_access.AskPassword(false)) return false;
    return SwitchView(command);
}

void CChildFrame::MarkCurrentPage()
{
    if (!m_pageList) return;
    // A single-sensor chart belongs to the Charts item.
    const int command = SensorOfChartCommand(m_currentPage) > 0 ? cmd::kPageCharts : m_currentPage;
    // Setting the row from code does not emit itemClicked, so this cannot lead back into
    // OnPageClicked.
    for (int row = 0; row < m_pageList->count(); ++row)
        if (m_pageList->item(row)->data(Qt::UserRole).toInt() == command) m_pageList->setCurrentRow(row);
}

// Repaints the list at most once in the life of the frame; later calls return at once.
void CChildFrame::RefreshPageList()
{
    if (!m_pageList || m_pageListRefreshed) return;
    m_pageListRefreshed = true;
    m_pageList->viewport()->update();
}

// Gives the menu item's enabled state and text. Sensor 2 with data and the gas name "CO" gives
// "&2: CO", where the ampersand makes the digit the access key; without data it is "&2: -----" and
// disabled.
CChildFrame::CChartItem CChildFrame::ChartMenuItem(int command) const
{
    const int sensor = SensorOfChartCommand(command);
    if (sensor == 0) return {false, "-----"};
    const CSensorData& data = m_doc->Record()->sensors[size_t(sensor - 1)];
    if (data.hasData) return {true, QString::fromStdString(Format("&%d: %s", sensor, data.gasName.c_str()))};
    return {false, QString::fromStdString(Format("&%d: -----", sensor))};
}

void CChildFrame::OnUpdateGeneral()
{
    CSentrova& record = *m_doc->Record();
    IMessages& messages = m_app.Messages();
    bool shown = false;
    std::optional<CInstrumentIdentity> other;
    m_link.Operations().Run(this, [&](COperation& operation) {
        // The replies go into a copy, which the document takes only when its own instrument
        // answered: a failed read or another instrument leaves the document as it was.
        CSentrova update = record;
        // Cleared before the read, so that the flag found set afterwards comes from this read and
        // not from an earlier one.
        update.incompleteFlags &= ~uint32_t(kIncompleteGeneral);
        const CInstrumentIdentity expected = IdentityOf(record);
        const CTransferOutcome outcome = operation.Run(TransferKind::GeneralInformation, update, &expected);
        // After a successful read only the flag for general information counts as partial; after a
        // failed one, any incomplete flag does.
        const bool partial = outcome.ok ? (update.incompleteFlags & kIncompleteGeneral) != 0 : update.incompleteFlags != 0;
        if (outcome.otherInstrument) {
            other = outcome.found;
            return;
        }
        // Two outcomes get past this point: a read that succeeded, and one the user cancelled
        // without transferIncomplete being set. Everything else is reported and leaves the record
        // alone.
        if (!outcome.ok && !(outcome.cancelled && !outcome.transferIncomplete)) {
            messages.Tell(kUnableToRead, MsgIcon::Warning);
            return;
        }
        if (!outcome.ok && !partial) return; // cancelled before anything arrived
        // Moves into the existing record object instead of replacing it, so references to it held
        // by pages stay valid.
        record = std::move(update);
        m_doc->SetModifiedFlag();
        m_doc->RefreshPartialNote();
        m_documents.RecordInRegister(*m_doc);
        if (partial) {
            messages.Tell(kIncomplete, MsgIcon::Information);
            m_doc->SetDownloadTitle();
        } else if (record.incompleteFlags == 0) {
            ApplyCompleteTitle();
        }
        // The page on show may refuse to go. The document keeps the new data then, but the current
        // page and its mark stay as they were.
        shown = SwitchView(cmd::kPageGeneral);
    });
    if (shown) {
        m_doc->currentChart = -1;
        m_currentPage = cmd::kPageGeneral;
        emit pageChanged(m_currentPage);
    }
    // Asked after Run has returned, outside the operation.
    if (other) OfferOtherInstrument(*other);
}

void CChildFrame::ApplyCompleteTitle()
{
    const QString before = m_doc->Title();
    m_doc->SetDownloadTitle();
    if (m_doc->Title() != before) m_doc->SetModifiedFlag();
}

void CChildFrame::OfferOtherInstrument(const CInstrumentIdentity& found)
{
    const std::string text = Format(kOtherInstrument, DescribeInstrument(found).c_str(),
                                    DescribeInstrument(IdentityOf(*m_doc->Record())).c_str());
    if (m_app.Messages().Show(text, MsgIcon::Warning, MsgButtons::YesNo) == MsgAnswer::Yes)
        m_documents.PostFileNew();
}

// Reads one log and returns true only if the document itself took it, complete or partial. Partial
// data opened in another window gives false, so callers do not switch this window's page.
bool CChildFrame::RunDatalogUpdate(TransferKind kind)
{
    const bool periodic = kind == TransferKind::PeriodicDatalog;
    const uint32_t flag = periodic ? kIncompletePeriodic : kIncompleteSession;
    CSentrova& record = *m_doc->Record();
    bool taken = false;
    std::optional<CInstrumentIdentity> other;
    std::unique_ptr<CSentrova> partial; // partial data the user opens in a new window
    m_link.Operations().Run(this, [&](COperation& operation) {
        // The log is read into a copy of the record whose log starts empty. The document's
        // log (items, raw copies, incomplete flag) is replaced only by a complete read or
        // by partial data the user accepts; anything else leaves the document as it was.
        CSentrova update = record;
        // Starting from an empty log makes the buffer count below a test of whether this transfer
        // brought anything, not of what the record held before.
        periodic ? update.ClearPeriodicData() : update.ClearSessionData();
        update.incompleteFlags &= ~flag;
        const CInstrumentIdentity expected = IdentityOf(record);
        const CTransferOutcome outcome = operation.Run(kind, update, &expected);
        const bool gotData = update.Buffer(periodic ? BufferId::Periodic : BufferId::Session).Count() > 0;
        if (outcome.otherInstrument) {
            other = outcome.found;
        } else if (outcome.ok) {
            update.incompleteFlags &= ~flag;
            record = std::move(update);
            taken = true;
        } else if (gotData && (outcome.cancelled || (update.incompleteFlags & flag) != 0)) {
            // Partial data never takes the place of a log the document holds: the question
            // says so, and OK opens the partial data in a window of its own.
            const int held = LogSize(record, periodic);
            const bool newWindow = held > 0;
            std::string question = kAskPartial;
            // With 59 readings held and 1 read, the added text speaks of "59 readings" being
            // replaced by "1 reading".
            if (newWindow)
                question += Format(kPartialBeside, LogCount(held, periodic).c_str(),
                                   LogCount(LogSize(update, periodic), periodic).c_str());
            if (m_app.Messages().Show(question, MsgIcon::Question, MsgButtons::OkCancel) == MsgAnswer::Ok) {
                // Set here again because a cancelled read reaches this point even when the
                // transfer left the flag clear.
                update.incompleteFlags |= flag;
                if (newWindow) {
                    partial = std::make_unique<CSentrova>(std::move(update));
                    // Leaves with taken still false, so this document is neither marked modified
                    // nor recorded; the partial record is opened further down.
                    return;
                }
                record = std::move(update);
                // Serial number 1234 gives "p00001234 DATA DOWNLOAD INCOMPLETE". The flag set
                // above keeps ApplyCompleteTitle from replacing this title.
                m_doc->SetTitle(QString::fromStdString(
                    Format("p%08d DATA DOWNLOAD INCOMPLETE", static_cast<int>(record.general.serialNumber))));
                taken = true;
            }
        } else if (!outcome.cancelled) {
            m_app.Messages().Tell(kUnableToRead, MsgIcon::Warning);
        }
        if (!taken) return;
        m_doc->SetModifiedFlag();
        if (record.incompleteFlags == 0) ApplyCompleteTitle();
        m_documents.RecordInRegister(*m_doc);
    });
    if (other) OfferOtherInstrument(*other);
    if (partial) OpenPartialData(std::move(partial), periodic);
    return taken;
}

// The new document takes over the record. It is marked modified, so closing its window asks
// whether to save the data.
void CChildFrame::OpenPartialData(std::unique_ptr<CSentrova> record, bool periodic)
{
    auto doc = std::make_unique<CVellDoc>(std::move(record));
    doc->SetDownloadTitle(); // "p%08d DATA DOWNLOAD INCOMPLETE"
    doc->SetModifiedFlag();
    m_documents.ShowPartialData(std::move(doc), periodic ? cmd::kPagePeriodic : cmd::kPageSession);
}

void CChildFrame::OnUpdatePeriodic()
{
    if (!ClassRow(*m_doc->Record()).periodicLog) {
        m_app.Messages().Tell(kNotAvailable, MsgIcon::None);
        return;
    }
    // The page is switched only after the log was taken. If the page on show refuses to go, the
    // log stays in the document and the current page is unchanged.
    if (RunDatalogUpdate(TransferKind::PeriodicDatalog) && SwitchView(cmd::kPagePeriodic)) {
        m_doc->currentChart = -1;
        m_currentPage = cmd::kPagePeriodic;
        emit pageChanged(m_currentPage);
    }
}

void CChildFrame::OnUpdateSession()
{
    if (RunDatalogUpdate(TransferKind::SessionDatalog) && SwitchView(cmd::kPageSession)) {
        m_doc->currentChart = -1;
        m_currentPage = cmd::kPageSession;
        emit pageChanged(m_currentPage);
    }
}

// Asks in a fixed order: the page with its unwritten edits, then the document's changes, then the
// file format. False from the first two keeps the window open.
bool CChildFrame::QueryClose()
{
    if (!MayLeavePage()) return false;
    if (m_doc->IsModified()) {
        const std::string text = "Save changes to " + m_doc->Title().toStdString() + "?";
        switch (m_app.Messages().Show(text, MsgIcon::Warning, MsgButtons::YesNoCancel)) {
        case MsgAnswer::Cancel: return false;
        case MsgAnswer::Yes:
            // A save that returns false stops the close, so the changes are not lost with the
            // window.
            if (!m_documents.DoSave(*m_doc, false)) return false;
            break;
        default: break;
        }
    }
    // This last question cannot stop the close: with No, or when the save returns false, the
    // window still goes.
    if (m_doc->HasOldFormat() &&
        m_app.Messages().Show("File format has changed\n\nSave this file with the new format?", MsgIcon::Information,
                              MsgButtons::YesNo) == MsgAnswer::Yes) {
        m_documents.DoSave(*m_doc, true);
    }
    return true;
}

} // namespace vidi::shell

