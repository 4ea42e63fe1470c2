// Export File: the chosen file gets exactly the page's text export; a file that cannot
// be written is reported with its path and nothing is left behind.
#include "data/sentrova.h"
#include "grid/grid_export.h"
#include "grid/qt/export_file.h"
#include "sim/sample_record.h"
#include "views/datalog/session_page.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vidi::grid {
namespace {

struct CFakePrompts {
    QString answer;
    QString proposed;
    QStringList errors;
    CExportPrompts Prompts()
    {
        return {[this](QWidget*, const QString& name) {
                    proposed = name;
                    return answer;
                },
                [this](QWidget*, const QString& text) { errors << text; }};
    }
};

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ExportFile, WritesTheCoreExportByteForByte)
{
    CSentrova record;
    sim::FillSampleRecord(record, 10, 60);
    const CGrid grid = views::BuildSessionPage(record);
    QTemporaryDir dir;
    CFakePrompts prompts;
    prompts.answer = dir.filePath("session.txt");

    EXPECT_EQ(ExportGridFile(nullptr, grid, "p00066051.txt", prompts.Prompts()), ExportOutcome::Written);
    EXPECT_EQ(prompts.proposed, "p00066051.txt");
    EXPECT_TRUE(prompts.errors.isEmpty());
    const std::string expected = ExportText(grid);
    const QByteArray written = ReadAll(prompts.answer);
    EXPECT_EQ(written.size(), static_cast<qsizetype>(expected.size()));
    EXPECT_TRUE(written == QByteArray::fromStdString(expected));

    // Exporting again replaces the file.
    CGrid small(2, 2);
    small.SetValue(1, 1, "a\tb");
    EXPECT_EQ(ExportGridFile(nullptr, small, {}, prompts.Prompts()), ExportOutcome::Written);
    EXPECT_EQ(ReadAll(prompts.answer), QByteArray("a\\tb\t\r\n\t\r\n"));
}

TEST(ExportFile, UnwritablePathIsReportedAndCancelWritesNothing)
{
    CGrid grid(3, 3);
    grid.SetValue(1, 1, "x");
    QTemporaryDir dir;
    CFakePrompts prompts;
    prompts.answer = dir.filePath("no such folder/page.txt");
    EXPECT_EQ(ExportGridFile(nullptr, grid, "page.txt", prompts.Prompts()), ExportOutcome::Failed);
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_EQ(prompts.errors[0], QStringLiteral("File %1 could not be opened!").arg(prompts.answer));
    EXPECT_FALSE(QFile::exists(prompts.answer));

    prompts.errors.clear();
    prompts.answer.clear(); // the user cancelled the dialog
    EXPECT_EQ(ExportGridFile(nullptr, grid, "page.txt", prompts.Prompts()), ExportOutcome::Cancelled);
    EXPECT_TRUE(prompts.errors.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

} // namespace
} // namespace vidi::grid
