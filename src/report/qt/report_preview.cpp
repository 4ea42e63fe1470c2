/*
 * Shows one of several reports in a QPrintPreviewWidget and prints or saves the one shown. The
 * view asks for pages through paintRequested, and Paint answers by running PaintReport on the
 * printer it is given. Current builds a report on first use and keeps it, so preview, print and
 * PDF draw the same data. The page layout of m_printer is the one record of the paper size, read
 * by all three.
 */
#include "report/qt/report_preview.h"

#include "report/qt/report_painter.h"
#include "report/qt/report_pdf.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vidi::report::qt {

// The choices must hold at least one entry, since index 0 is used at once for the title. m_built
// is sized from m_choices, which works because m_choices is declared, and so initialised, first.
CReportPreview::CReportPreview(std::vector<CReportChoice> choices, QWidget* parent)
    : QDialog(parent), m_choices(std::move(choices)), m_built(m_choices.size()), m_printer(new QPrinter(QPrinter::HighResolution))
{
    // Both hooks are public and called only from SavePdf, so a caller can replace the dialogs
    // after construction.
    chooseFile = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(this, tr("Save Report"), suggested, tr("PDF Files (*.pdf)"));
    };
    tell = [this](const QString& text, bool error) {
        if (error) QMessageBox::warning(this, windowTitle(), text);
        else QMessageBox::information(this, windowTitle(), text);
    };

    m_printer->setPageLayout(ReportPageLayout(DefaultPageSize()));
    m_view = new QPrintPreviewWidget(m_printer, this);
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, &CReportPreview::Paint);
    // The label is created further down and read only when the signal arrives, so nothing before
    // that point may trigger a preview.
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, [this] {
        m_pageLabel->setText(tr("Page %1 of %2").arg(m_view->currentPage()).arg(m_view->pageCount()));
    });

    auto* bar = new QHBoxLayout;
    if (m_choices.size() > 1) {
        m_choice = new QComboBox(this);
        for (const CReportChoice& c : m_choices) m_choice->addItem(c.label);
        // Connected after the items are added, because adding the first one already changes the
        // current index.
        connect(m_choice, &QComboBox::currentIndexChanged, this, &CReportPreview::SetChoice);
        bar->addWidget(new QLabel(tr("Report:"), this));
        bar->addWidget(m_choice);
    }
    m_size = new QComboBox(this);
    m_size->addItem(QStringLiteral("A4"), int(QPageSize::A4));
    m_size->addItem(QStringLiteral("Letter"), int(QPageSize::Letter));
    // Set before the connection below, so this initial selection does not call SetPageSize.
    m_size->setCurrentIndex(DefaultPageSize().id() == QPageSize::Letter ? 1 : 0);
    connect(m_size, &QComboBox::currentIndexChanged, this,
            [this](int i) { SetPageSize(QPageSize(QPageSize::PageSizeId(m_size->itemData(i).toInt()))); });
    bar->addWidget(new QLabel(tr("Paper:"), this));
    bar->addWidget(m_size);
    auto button = [&](const QString& text, auto slot) {
        auto* b = new QToolButton(this);
        b->setText(text);
        connect(b, &QToolButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button(tr("Fit Width"), [this] { m_view->fitToWidth(); });
    button(tr("Zoom In"), [this] { m_view->zoomIn(); });
    button(tr("Zoom Out"), [this] { m_view->zoomOut(); });
    button(tr("Previous"), [this] { m_view->setCurrentPage(m_view->currentPage() - 1); });
    button(tr("Next"), [this] { m_view->setCurrentPage(m_view->currentPage() + 1); });
    m_pageLabel = new QLabel(this);
    bar->addWidget(m_pageLabel);
    bar->addStretch();
    auto* print = new QPushButton(tr("&Print..."), this);
    connect(print, &QPushButton::clicked, this, &CReportPreview::Print);
    bar->addWidget(print);
    auto* save = new QPushButton(tr("&Save PDF..."), this);
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, &CReportPreview::SavePdf);
    bar->addWidget(save);
    auto* close = new QPushButton(tr("Close"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    bar->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_view, 1);
    resize(900, 760);
    UpdateTitle();
}

// QPrinter is no QObject, so no parent frees it as happens with the widgets.
CReportPreview::~CReportPreview() { delete m_printer; }

// The returned reference stays valid as long as the dialog, because m_built is never resized and a
// built report is never replaced.
const CReport& CReportPreview::Current()
{
    std::optional<CReport>& built = m_built[size_t(m_current)];
    if (!built) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        built = m_choices[size_t(m_current)].build();
        QApplication::restoreOverrideCursor();
    }
    return *built;
}

QPageSize CReportPreview::PageSize() const { return m_printer->pageLayout().pageSize(); }

void CReportPreview::SetPageSize(const QPageSize& size)
{
    // The layout must change before updatePreview, which repaints from it. Moving the combo box
    // can call this method again; the nested call finds the index already set and goes no deeper.
    m_printer->setPageLayout(ReportPageLayout(size));
    m_size->setCurrentIndex(size.id() == QPageSize::Letter ? 1 : 0);
    m_view->updatePreview();
}

void CReportPreview::SetChoice(int index)
{
    // The last test also stops the echo: moving the combo box below signals back into this method,
    // which by then finds m_current equal to the index.
    if (index < 0 || index >= int(m_choices.size()) || index == m_current) return;
    m_current = index;
    if (m_choice) m_choice->setCurrentIndex(index);
    UpdateTitle();
    m_view->updatePreview();
}

void CReportPreview::UpdateTitle() { setWindowTitle(tr("%1 - Print Preview").arg(m_choices[size_t(m_current)].label)); }

void CReportPreview::Paint(QPrinter* printer)
{
    m_pages = PaintReport(Current(), *printer);
}

void CReportPreview::Print()
{
    // A separate printer keeps what the user picks in the print dialog out of the preview's own
    // printer.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(m_printer->pageLayout());
    printer.setDocName(QString::fromStdString(Current().title));
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted) PaintReport(Current(), printer);
}

bool CReportPreview::SavePdf()
{
    const QString path = chooseFile(m_choices[size_t(m_current)].suggestedPath);
    if (path.isEmpty()) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const CPdfResult result = WriteReportPdf(Current(), path, PageSize());
    // The cursor is restored before tell, so a message box does not open under the wait cursor.
    // Current may set its own inside this pair; Qt stacks them.
    QApplication::restoreOverrideCursor();
    if (!result.ok) {
        tell(result.error, true);
        return false;
    }
    emit Saved(path);
    accept();
    return true;
}

} // namespace vidi::report::qt
