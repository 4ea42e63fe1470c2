// Print Preview of a page grid: the printed pages one below the other, drawn only when
// they come into sight (the first page of a long datalog shows at once), with Print,
// zoom and the page number of the page in sight.
#pragma once

#include "grid/qt/grid_printer.h"

#include <QDialog>
#include <QImage>

#include <memory>

class QAbstractScrollArea;
class QLabel;
class QPrinter;

namespace vidi::grid {

class CGridPreview : public QDialog {
    Q_OBJECT
public:
    CGridPreview(const CGrid& grid, CPrintJob job, QWidget* parent = nullptr);
    ~CGridPreview() override;

    int PageCount() const;
    // Page `n` (from 1) as the preview draws it, `width` pixels wide.
    QImage RenderPage(int n, int width);
    // The page in sight (from 1).
    int CurrentPage() const;
    void ZoomIn();
    void ZoomOut();
    void FitWidth();

private:
    class CPages;
    void Print();
    void UpdatePageLabel();

    const CGrid& m_grid;
    CPrintJob m_job;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<CGridPrinter> m_layout;
    CPages* m_pages = nullptr;
    QLabel* m_pageLabel = nullptr;
};

} // namespace vidi::grid
