// vidi-page-view: shows one report page of a document in a window, prints it to PDF or
// saves a picture of the window. For looking at pages and their printouts.
//
//   vidi-page-view FILE.qvd --page general|periodic|session|charts|alarms
//                  [--pdf OUT.pdf] [--png OUT.png] [--size WxH] [--row N]
#include "data/clock.h"
#include "data/sentrova.h"
#include "document/document_file.h"
#include "grid/qt/export_file.h"
#include "grid/qt/grid_printer.h"
#include "grid/qt/grid_view.h"
#include "views/alarm_chart/alarm_grid.h"
#include "views/page_registry.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>

using namespace vidi;

namespace {

// The page of `name` as the expert user sees it; false for a name without a page grid.
bool BuildPage(const QString& name, CSentrova& record, views::CPageContent& page)
{
    // FindPageByName gives null for an unknown name. A page that exists but has no grid is refused
    // as well, so main reports both as an unknown page and lists the names that work.
    const views::CPageRow* row = views::FindPageByName(name.toStdString());
    if (!row || !views::InSet(*row, views::PageSet::WithGrid)) return false;
    page = row->build(record, views::kAccessExpert);
    return true;
}

// Returns the exit code so that main can report and leave in one statement.
int Fail(const QString& text)
{
    std::fprintf(stderr, "vidi-page-view: %s\n", text.toLocal8Bit().constData());
    return 1;
}

} // namespace

// Problems with the document or the page name are settled before a window exists, and each returns
// 1 through Fail. A PDF request alone is then served without opening a window; otherwise the page
// is shown and the event loop supplies the exit code.
int main(int argc, char** argv)
{
    CacheLocalTimeZone();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sentrova Vidi"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows a report page of a Sentrova Vidi document."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("the document (.qvd)"));
    parser.addOption({QStringLiteral("page"), QString::fromStdString(views::PageNames(views::PageSet::WithGrid)), QStringLiteral("PAGE"),
                      QStringLiteral("general")});
    parser.addOption({QStringLiteral("pdf"), QStringLiteral("print the page to this PDF file and exit"), QStringLiteral("OUT")});
    parser.addOption({QStringLiteral("png"), QStringLiteral("save a picture of the window and exit"), QStringLiteral("OUT")});
    parser.addOption({QStringLiteral("size"), QStringLiteral("window size, WxH"), QStringLiteral("WxH"), QStringLiteral("900x700")});
    parser.addOption({QStringLiteral("row"), QStringLiteral("scroll to this grid row"), QStringLiteral("N")});
    parser.process(app);
    if (parser.positionalArguments().size() != 1) return Fail(QStringLiteral("expected one document (see --help)"));

    const QString path = parser.positionalArguments().front();
    CSentrova record;
    // Converts the path to the byte encoding Qt uses for file names, since OpenDocument takes a
    // byte string.
    const CFileResult opened = OpenDocument(QFile::encodeName(path).toStdString(), record);
    if (!opened.ok) return Fail(QStringLiteral("cannot read %1: %2").arg(path, QString::fromStdString(opened.reason)));

    views::CPageContent page;
    if (!BuildPage(parser.value(QStringLiteral("page")), record, page))
        return Fail(QStringLiteral("unknown page '%1' (%2)").arg(parser.value("page"), QString::fromStdString(views::PageNames(views::PageSet::WithGrid))));

    grid::CPrintJob job;
    // Only the last suffix is cut: site.2.qvd gives the title site.2, which also names the
    // exported text file.
    job.title = QFileInfo(path).completeBaseName();
    if (parser.isSet(QStringLiteral("pdf"))) {
        const QString out = parser.value(QStringLiteral("pdf"));
        if (!grid::PrintGridToPdf(page.grid, job, out)) return Fail(QStringLiteral("cannot write %1").arg(out));
        // With --png as well, the program goes on to the window after the PDF is written.
        if (!parser.isSet(QStringLiteral("png"))) return 0;
    }

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("%1 - %2").arg(QFileInfo(path).fileName(), parser.value("page")));
    auto* view = new grid::CGridView(&window);
    // The view gets a pointer to page.edit, and the menu actions below refer to page and job. Both
    // are declared before window and so outlive it and the view it owns.
    if (page.editable) view->SetEditableGrid(page.grid, &page.edit);
    else view->SetGrid(page.grid);
    window.setCentralWidget(view);
    // Shows only the position of the button; no action of the page is run.
    QObject::connect(view, &grid::CGridView::buttonClicked, &window, [&](int r, int c) {
        QMessageBox::information(&window, QApplication::applicationName(),
                                 QStringLiteral("Button at row %1, column %2").arg(r).arg(c));
    });

    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
    // Print, preview and export all work on the page built above, with the title that --pdf uses.
    file->addAction(QStringLiteral("&Print..."), &window, [&] { grid::PrintGridWithDialog(&window, page.grid, job); });
    file->addAction(QStringLiteral("Print Pre&view"), &window, [&] { grid::PreviewGrid(&window, page.grid, job); });
    file->addAction(QStringLiteral("&Export File..."), &window,
                    [&] { grid::ExportGridFile(&window, page.grid, job.title + QStringLiteral(".txt")); });
    file->addSeparator();
    file->addAction(QStringLiteral("E&xit"), &window, &QWidget::close);

    const QStringList size = parser.value(QStringLiteral("size")).split(QLatin1Char('x'));
    // Each half falls back by itself when it is missing, zero, negative or not a number: 1200
    // gives 1200 by 700, and x500 gives 900 by 500.
    window.resize(size.value(0).toInt() > 0 ? size.value(0).toInt() : 900, size.value(1).toInt() > 0 ? size.value(1).toInt() : 700);
    window.show();
    // Text that is not a number asks for row 0. Column 1 is only there to complete the cell index.
    if (parser.isSet(QStringLiteral("row"))) view->scrollTo(view->CellIndex(parser.value("row").toInt(), 1), QAbstractItemView::PositionAtTop);

    if (parser.isSet(QStringLiteral("png"))) {
        const QString out = parser.value(QStringLiteral("png"));
        QTimer::singleShot(200, &window, [&] {
            const bool ok = window.grab().save(out);
            QApplication::exit(ok ? 0 : 1);
        });
    }
    return QApplication::exec();
}
