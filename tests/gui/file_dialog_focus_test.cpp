// Every file dialog the pages open, answered as a user would (a file name typed into the
// dialog, Enter): when the dialog goes, the focus comes back to the main window and the
// Edit commands are worked out again, which must not touch the dialog being destroyed.
#include "sim_shell.h"

#include "pages/alarms/alarm_page.h"
#include "pages/charts/sensor_chart.h"
#include "shell/access_codes.h"
#include "shell/child_frame.h"
#include "shell/vell_doc.h"
#include "views/alarm_chart/rf_grid.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace vidi::shell::test {
namespace {

// Waits for the next file dialog (opened by what runs after this call) and answers it:
// the file name typed into its name box, then Enter, all while the dialog has the focus.
class CFileDialogAnswer {
public:
    explicit CFileDialogAnswer(QString path) : m_path(std::move(path))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }
    bool Answered() const { return m_answered; }

private:
    void Poll()
    {
        // A context menu on the way to the dialog: its "Save Image..." item.
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                if (action->text().startsWith("Save Image")) {
                    menu->setActiveAction(action);
                    // Posted: the dialog the item opens runs while this poll could not.
                    QMetaObject::invokeMethod(menu, [menu] { QTest::keyClick(menu, Qt::Key_Return); }, Qt::QueuedConnection);
                    return;
                }
        }
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        m_timer.stop();
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        dialog->activateWindow();
        name->setFocus();
        QApplication::processEvents();
        name->selectAll();
        QTest::keyClicks(name, m_path);
        m_answered = true;
        QTest::keyClick(name, Qt::Key_Return);
    }

    QString m_path;
    QTimer m_timer;
    bool m_answered = false;
};

struct CDialogShell : CSimShell {
    CChildFrame* child = nullptr;

    CDialogShell() : CSimShell(CSimOptionsForShell{"duvane", {}, 240, 20})
    {
        app->Settings().accessCode1 = CAccessCodes::MakeStoredForm("Alpha7", "00112233445566778899aabbccddeeff",
                                                                   "ffeeddccbbaa99887766554433221100", 1000);
        app->passwordPrompt = [] { return std::optional<std::string>("ALPHA7"); };
        app->Settings().newPeriodic = true;
        Frame().show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Frame()));
        EXPECT_NE(app->OnFileNew(), nullptr);
        child = Frame().ActiveChild();
        child->Document().SetModifiedFlag(false);
    }
    QWidget* Show(int command)
    {
        EXPECT_TRUE(child->ShowPage(command));
        QApplication::processEvents();
        Frame().activateWindow();
        child->Page()->setFocus();
        QApplication::processEvents();
        return child->Page();
    }
};

// A right click on a chart (its viewport takes the mouse).
void OpenContextMenu(pages::CSensorChart* chart)
{
    QWidget* widget = chart->viewport();
    const QPoint at = widget->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
}

TEST(FileDialogFocus, EveryPageFileDialogClosesWithoutHarm)
{
    CDialogShell s;
    ASSERT_NE(s.child, nullptr);
    QTemporaryDir dir;
    const QString rfFile = dir.filePath("factors.txt");
    struct Case {
        const char* dialog;
        int page;
        QString path;
        std::function<void(QWidget* page)> open;
    };
    const Case cases[] = {
        {"Write RFs to File", views::kPageAlarms, rfFile,
         [](QWidget* page) { dynamic_cast<pages::CAlarmPageWidget&>(*page).WriteRFsToFile(); }},
        {"Read RFs from File", views::kPageAlarms, rfFile,
         [](QWidget* page) { dynamic_cast<pages::CAlarmPageWidget&>(*page).ReadRFsFromFile(); }},
        {"Export File, General Information", views::kPageGeneral, dir.filePath("general.txt"),
         [&](QWidget*) { s.Frame().StandardAction("fileExport")->trigger(); }},
        {"Export File, Periodic Data Log", views::kPagePeriodic, dir.filePath("periodic.txt"),
         [&](QWidget*) { s.Frame().StandardAction("fileExport")->trigger(); }},
        {"Export File, Charts", views::kPageCharts, dir.filePath("charts.txt"),
         [&](QWidget*) { s.Frame().StandardAction("fileExport")->trigger(); }},
        {"Save Image, Charts", views::kPageCharts, dir.filePath("charts.png"),
         [](QWidget* page) { OpenContextMenu(page->findChildren<pages::CSensorChart*>().front()); }},
        {"Save Image, sensor chart", cmd::kChartFirst, dir.filePath("sensor.png"),
         [](QWidget* page) { OpenContextMenu(page->findChild<pages::CSensorChart*>()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        QWidget* page = s.Show(c.page);
        ASSERT_NE(page, nullptr);
        const bool copies = s.Frame().StandardAction("editCopy")->isEnabled();
        CFileDialogAnswer answer(c.path);
        c.open(page);
        QApplication::processEvents();
        EXPECT_TRUE(answer.Answered());
        EXPECT_TRUE(QFileInfo::exists(c.path));
        // The Edit commands follow the focus back into the page.
        EXPECT_EQ(s.Frame().StandardAction("editCopy")->isEnabled(), copies);
    }
    EXPECT_TRUE(s.messages.shown.empty()) << s.messages.shown.front();
}

} // namespace
} // namespace vidi::shell::test
