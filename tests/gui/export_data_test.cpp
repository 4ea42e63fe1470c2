// File, Export Data: the active document's periodic or session log as CSV with the
// export delimiter, the proposed name in the Datafile Directory, and write failures.
#include "fakes.h"

#include "data/format.h"
#include "fleet/civil_time.h"
#include "shell/child_frame.h"
#include "shell/main_frame.h"
#include "shell/vell_doc.h"
#include "sim/sample_record.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QTemporaryDir>

namespace vidi::shell::test {
namespace {

struct ExportShell : CTestShell {
    QTemporaryDir dir;
    QStringList proposals;
    QString answer; // file name in `dir` the save dialog gives; empty: Cancel
    int logQuestions = 0;
    std::optional<DataLog> logAnswer = DataLog::Periodic;

    ExportShell()
    {
        Start();
        app.Settings().defaultPath = dir.path().toStdString();
        app.MainFrame()->exportDataPrompts.chooseLog = [this](QWidget*) {
            ++logQuestions;
            return logAnswer;
        };
        app.MainFrame()->exportDataPrompts.askPath = [this](QWidget*, const QString& proposal) {
            proposals << proposal;
            return answer.isEmpty() ? QString() : (answer.startsWith('/') ? answer : dir.filePath(answer));
        };
    }
    const CSentrova& Open(int periodic, int session)
    {
        auto record = std::make_unique<CSentrova>();
        sim::FillSampleRecord(*record, periodic, session);
        auto doc = std::make_unique<CVellDoc>(std::move(record));
        doc->SetDownloadTitle();
        return *app.MainFrame()->AddDocument(std::move(doc))->Document().Record();
    }
    void Export() { app.MainFrame()->StandardAction("fileExportData")->trigger(); }
    QStringList Lines(const QString& name)
    {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split('\n');
    }
};

std::string Serial(const CSentrova& r) { return Format("%08d", int(r.general.serialNumber)); }

TEST(ExportData, PeriodicOrSessionLogWithTheDelimiterSetting)
{
    ExportShell shell;
    EXPECT_FALSE(shell.app.MainFrame()->StandardAction("fileExportData")->isVisible()); // no document yet
    shell.app.Settings().delimiter = ";";
    const CSentrova& r = shell.Open(60, 30);
    EXPECT_TRUE(shell.app.MainFrame()->StandardAction("fileExportData")->isEnabled());

    shell.answer = "periodic.csv";
    shell.Export();
    EXPECT_EQ(shell.logQuestions, 1);
    ASSERT_EQ(shell.proposals.size(), 1);
    EXPECT_EQ(shell.proposals[0], shell.dir.filePath(QString::fromStdString("p" + Serial(r) + "-periodic.csv")));
    const QStringList periodic = shell.Lines("periodic.csv");
    ASSERT_GT(periodic.size(), 3);
    EXPECT_EQ(periodic[0], "serial;time;sensor;gas;units;average;peak;pressure_mmhg;temperature_c");
    // The first reading of sensor 1 in the sensor's units, '.' decimals, an ISO time.
    const CPeriodicItem* first = nullptr;
    for (const CPeriodicItem& item : r.pdl.Items())
        if (item.kind == CPeriodicItem::kGas && item.gas.averagePresent[0]) {
            first = &item;
            break;
        }
    ASSERT_NE(first, nullptr);
    // Rows in the log's order: an atmospheric reading has its own row with the last two
    // columns; the first gas row is the first reading of sensor 1.
    QStringList fields, atmospheric;
    for (int i = 1; i < periodic.size(); ++i) {
        const QStringList row = periodic[i].split(';');
        if (fields.isEmpty() && row.value(2) == "1") fields = row;
        if (atmospheric.isEmpty() && row.value(2).isEmpty() && !row.value(7).isEmpty()) atmospheric = row;
    }
    ASSERT_EQ(fields.size(), 9);
    ASSERT_EQ(atmospheric.size(), 9);
    EXPECT_EQ(atmospheric[5] + atmospheric[6], ""); // no gas values on it
    EXPECT_GT(atmospheric[7].toInt(), 0);
    EXPECT_EQ(fields[0].toStdString(), Serial(r));
    EXPECT_EQ(fields[1].toStdString(), fleet::IsoTime(first->time));
    EXPECT_EQ(fields[2], "1");
    EXPECT_EQ(fields[3].toStdString(), r.sensors[0].gasName);
    EXPECT_FALSE(fields[5].contains(',')) << fields[5].toStdString();
    EXPECT_EQ(periodic.last(), ""); // every line ends in a line feed
    EXPECT_TRUE(shell.messages.shown.empty());

    shell.logAnswer = DataLog::Session;
    shell.answer = "session.csv";
    shell.Export();
    EXPECT_EQ(shell.proposals.last(), shell.dir.filePath(QString::fromStdString("p" + Serial(r) + "-session.csv")));
    const QStringList session = shell.Lines("session.csv");
    ASSERT_GT(session.size(), 2);
    EXPECT_EQ(session[0], "serial;session_start;session_end;time;type;code;location;value");
    EXPECT_TRUE(session[1].startsWith(QString::fromStdString(Serial(r) + ";"))) << session[1].toStdString();

    // Cancel at either question writes nothing.
    shell.logAnswer.reset();
    shell.Export();
    EXPECT_EQ(shell.proposals.size(), 2);
}

TEST(ExportData, OnlyTheLogsTheDocumentHoldsAndWriteFailuresNameTheReason)
{
    ExportShell shell;
    shell.app.Settings().delimiter.clear(); // empty setting: a comma
    const CSentrova& r = shell.Open(40, 0);
    shell.answer = "only.csv";
    shell.Export();
    EXPECT_EQ(shell.logQuestions, 0); // no session log: nothing to choose
    EXPECT_TRUE(shell.proposals.last().endsWith(QString::fromStdString("p" + Serial(r) + "-periodic.csv")));
    EXPECT_TRUE(shell.Lines("only.csv").value(0).startsWith("serial,time,sensor,"));

    shell.answer = shell.dir.filePath("missing/folder/out.csv");
    shell.Export();
    ASSERT_EQ(shell.messages.shown.size(), 1u);
    EXPECT_NE(shell.messages.shown[0].find("could not be written"), std::string::npos) << shell.messages.shown[0];
    EXPECT_NE(shell.messages.shown[0].find("No such file or directory"), std::string::npos) << shell.messages.shown[0];
    EXPECT_EQ(shell.messages.icons[0], MsgIcon::Error);
}

} // namespace
} // namespace vidi::shell::test
