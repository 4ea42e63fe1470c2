// The report painter on paper: a table longer than a page repeats its heading rows under
// its section's title on every page it runs onto, loses no row at a page break, and every
// page is numbered "Page n of N".
#include "report/qt/report_pdf.h"

#include "data/format.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace vidi::report::qt {
namespace {

QString PageText(const QString& path, int page)
{
    QProcess p;
    p.start("pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page), path, "-"});
    return p.waitForFinished(60000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

TEST(ReportPdf, LongTablesRepeatTheirHeadingsOnEveryPage)
{
    CReport r;
    r.title = r.heading = "Long Table";
    r.pageHeader = "Fleet register test";
    r.program = "Sentrova Vidi";
    CTable t;
    t.columns = {{"Serial", 1}, {"Detail", 3}};
    t.groupHeadings = {{"Instrument", "Finding"}};
    for (int i = 0; i < 150; ++i)
        t.rows.push_back({Format("S%04d", i), i == 70 ? CValue("a detail long enough to wrap onto a second line of its cell, " + std::string(120, 'x'))
                                                       : CValue(Format("row %d", i))});
    r.sections.push_back({"Before", {CParagraph{"A paragraph before the table."}}, false});
    r.sections.push_back({"Findings", {t}, false});

    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("long.pdf");
    const CPdfResult result = WriteReportPdf(r, path, QPageSize(QPageSize::A4));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    ASSERT_GE(result.pages, 3);

    QString all;
    for (int page = 1; page <= result.pages; ++page) {
        const QString text = PageText(path, page);
        all += text;
        EXPECT_TRUE(text.contains(QString("Page %1 of %2").arg(page).arg(result.pages))) << page;
        EXPECT_TRUE(text.contains("Instrument") && text.contains("Finding") && text.contains("Serial") && text.contains("Detail"))
            << "page " << page << ":\n" << text.toStdString();
        EXPECT_EQ(text.contains("Findings (continued)"), page > 1) << page;
    }
    for (int i = 0; i < 150; ++i) EXPECT_EQ(all.count(Format("S%04d", i).c_str()), 1) << i;
}

} // namespace
} // namespace vidi::report::qt
