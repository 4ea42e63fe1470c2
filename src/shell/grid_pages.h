// The report pages of a document window that show a page grid: General Information,
// Periodic Data Log and Session Data Log. Each page builds its grid from the record when
// it is shown, and prints, previews and exports it.
#pragma once

#include "grid/grid.h"
#include "grid/qt/grid_printer.h"
#include "shell/page_factory.h"

#include <QWidget>

namespace vidi::grid {
class CGridView;
}

namespace vidi::shell {

class CGridPage : public QWidget, public IPrintablePage {
    Q_OBJECT
public:
    CGridPage(grid::CGrid grid, QString title, QWidget* parent);

    void Print(QPrinter& printer) override;
    void ExportFile(QWidget* parent) override;
    void PreparePrinter(QPrinter& printer) override;
    bool ShowPreview(QWidget* parent) override;

    // What printouts and exports of the page are called: the instrument in every page
    // header, and the files proposed ("p%08d-<page>.pdf" and ".txt" in the Datafile
    // Directory).
    void SetFiles(QString identity, QString pdfPath, QString exportPath);
    const QString& PdfPath() const { return m_pdfPath; }
    const QString& ExportPath() const { return m_exportPath; }
    grid::CPrintJob PrintJob() const;

    const grid::CGrid& Grid() const { return m_grid; }
    grid::CGridView* View() const { return m_view; }

private:
    grid::CGrid m_grid;
    QString m_title;
    QString m_identity, m_pdfPath, m_exportPath;
    grid::CGridView* m_view;
};

// The pages with a grid; every other page comes from `fallback`.
class CGridPageFactory : public IPageFactory {
public:
    QWidget* CreatePage(int command, CVellDoc& doc, QWidget* parent) override;

private:
    CTitlePageFactory m_fallback;
};

} // namespace vidi::shell
