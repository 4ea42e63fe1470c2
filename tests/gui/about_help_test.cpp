/*
 * Exercises the shell's small windows and widgets: the about box, the hyperlink control, help, the
 * status bar, the splash and the built-in pictures. Most tests build one widget directly and read
 * its state through accessors, while those that need the whole application go through CTestShell.
 * Message boxes are captured as text by CScriptedMessages, so a test reads what would have been
 * shown. The link opener and the C locale are shared by the process, so the tests that change them
 * put the old value back once they have finished with it.
 */
#include "fakes.h"

#include "shell/about_dlg.h"
#include "shell/help_window.h"
#include "shell/hvidi_ctrl.h"
#include "shell/main_frame.h"
#include "shell/splash.h"
#include "shell/status_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <clocale>

namespace vidi::shell::test {
namespace {

// The search goes through nested children too, so the checks on these texts don't depend on the
// dialog's layout or on object names.
QStringList LabelTexts(const QWidget& w)
{
    QStringList texts;
    for (const QLabel* label : w.findChildren<QLabel*>()) texts << label->text();
    return texts;
}

TEST(AboutDlg, ShowsNameVersionMakerBuildDateAndTwoLinks)
{
    CAboutDlg about;
    EXPECT_EQ(about.windowTitle(), "About Sentrova Vidi");
    const QStringList texts = LabelTexts(about);
    EXPECT_TRUE(texts.contains("Sentrova Vidi - Version 4.50"));
    EXPECT_TRUE(texts.contains("Ardentec"));
    EXPECT_TRUE(texts.contains(BuildDate()));
    // Exactly one space is allowed before the day, as in "Mar 1 2026". The compiler's __DATE__
    // pads a one-digit day with a second space, which this pattern rejects.
    EXPECT_TRUE(QRegularExpression("^[A-Z][a-z]{2} \\d{1,2} \\d{4}$").match(BuildDate()).hasMatch()) << BuildDate().toStdString();
    EXPECT_EQ(about.WebLink()->Target(), kWebAddress);
    EXPECT_EQ(about.WebLink()->Label(), kWebAddress);
    EXPECT_TRUE(about.MailLink()->Target().startsWith("mailto:"));
}

TEST(HVidiCtrl, TurnsPurpleOnceOpenedAndOffersItsMenu)
{
    std::vector<QUrl> opened;
    bool succeed = false;
    // Opener() hands out a reference to the function that links call, so assigning to it redirects
    // them and no browser starts.
    auto saved = CHVidiCtrl::Opener();
    CHVidiCtrl::Opener() = [&](const QUrl& url) {
        opened.push_back(url);
        return succeed;
    };
    CHVidiCtrl link;
    link.SetVidi("https://example.org/a", "Example site", true);
    EXPECT_EQ(link.TextColour(), QColor(0, 0, 0xC0));
    EXPECT_FALSE(link.Open()); // could not be opened: stays unvisited
    EXPECT_EQ(link.State(), 0);
    succeed = true;
    QTest::mouseClick(&link, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened.back(), QUrl("https://example.org/a"));
    EXPECT_EQ(link.State(), 1);
    EXPECT_EQ(link.TextColour(), QColor(0x55, 0x1A, 0x8B));

    QMenu* menu = link.CreateContextMenu();
    QStringList items;
    for (QAction* a : menu->actions()) items << a->text();
    // The order matters as well as the wording: the actions are triggered by index below, 1 for
    // copying and 2 for the favorites entry.
    EXPECT_EQ(items.join("|"), "&Open|Copy Shor&tcut|Add to &Favorites");
    menu->actions()[1]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "https://example.org/a");

    QTemporaryDir home;
    // Only the temporary directory exists at this point. The action has to create the Favorites
    // folder itself before it can write the file.
    link.favoritesDirectory = home.filePath("Favorites");
    menu->actions()[2]->trigger();
    QFile file(home.filePath("Favorites/Example site.desktop"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains("Type=Link"));
    EXPECT_TRUE(text.contains("URL=https://example.org/a"));
    // The replacement refers to local variables of this test, so the saved opener goes back before
    // they are destroyed.
    CHVidiCtrl::Opener() = saved;
}

TEST(Help, MissingPagesAreReported)
{
    CScriptedMessages messages;
    EXPECT_EQ(ShowHelp(nullptr, "/nowhere/help/index.html", messages), nullptr);
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Unable to find help file /nowhere/help/index.html"});
    EXPECT_EQ(messages.icons[0], MsgIcon::Error);
}

TEST(Help, ShippedManualOpensAndEveryLinkedPageExists)
{
    const QDir dir(VIDI_HELP_SOURCE_DIR);
    CScriptedMessages messages;
    QWidget owner;
    CHelpWindow* window = ShowHelp(&owner, dir.filePath("index.html"), messages);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(window->Browser()->documentTitle(), "Sentrova Vidi Help");
    EXPECT_EQ(ShowHelp(&owner, dir.filePath("index.html"), messages), window); // one window
    // Captures links to local pages only. A colon excludes addresses with a scheme, and the quote
    // required right after .html excludes links with a fragment, so href="a.html" yields a.html
    // but href="a.html#top" yields nothing.
    const QRegularExpression href("href=\"([^\"#:]+\\.html)\"");
    int pages = 0;
    for (const QString& name : dir.entryList({"*.html"})) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        for (auto it = href.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            EXPECT_TRUE(QFile::exists(dir.filePath(target))) << name.toStdString() << " -> " << target.toStdString();
        }
        // Loading each page in the browser also covers pages that no other page links to.
        window->Browser()->setSource(QUrl::fromLocalFile(dir.filePath(name)));
        EXPECT_FALSE(window->Browser()->documentTitle().isEmpty()) << name.toStdString();
        ++pages;
    }
    // Without a lower bound, an empty or wrong directory would run the loop zero times and still
    // pass.
    EXPECT_GE(pages, 7);
}

TEST(Help, MenuCommandUsesTheApplicationsHelpPath)
{
    CTestShell s;
    s.Start();
    // Set after Start, so the path has to be read when the command runs and not remembered from
    // start-up.
    s.app.helpIndexPath = "/missing/index.html";
    s.app.MainFrame()->OnHelp();
    EXPECT_EQ(s.messages.shown.back(), "Unable to find help file /missing/index.html");
}

TEST(StatusBar, ClockHasNoLeadingZero)
{
    // The cases sit at the edges of the 12-hour clock: hour 0 becomes 12 AM, 12 stays 12 but turns
    // PM, and 23 becomes 11. Minutes keep two digits, as in 9:05.
    struct Case {
        int hour, minute;
        const char* text;
    } cases[] = {{0, 0, "12:00 AM"}, {9, 5, "9:05 AM"}, {12, 30, "12:30 PM"}, {23, 59, "11:59 PM"}};
    for (const Case& c : cases) EXPECT_EQ(ClockText(MakeLocalTime(2026, 3, 1, c.hour, c.minute)), c.text);
    // The same in a locale without AM and PM.
    const std::string saved = std::setlocale(LC_TIME, nullptr);
    // setlocale returns null when the locale is not installed, and the check is then skipped. The
    // old name was copied into a string because a later setlocale call may overwrite the buffer it
    // came from.
    if (std::setlocale(LC_TIME, "de_DE.UTF-8")) {
        EXPECT_EQ(ClockText(MakeLocalTime(2026, 3, 1, 21, 7)), "9:07 PM");
        std::setlocale(LC_TIME, saved.c_str());
    }
    CCustomStatBar bar;
    EXPECT_FALSE(bar.Clock()->text().isEmpty());
    EXPECT_GE(bar.Clock()->minimumWidth(), bar.fontMetrics().horizontalAdvance("12:00 AM"));
}

TEST(StatusBar, IndicatorAlternatesWhilePollingAndRestsWhenStopped)
{
    CAutoDetectIndicator indicator;
    EXPECT_EQ(indicator.State(), 0);
    std::vector<int> states;
    for (int i = 0; i < 4; ++i) {
        indicator.OnPoll();
        states.push_back(indicator.State());
    }
    // The first poll leaves the resting state 0 for 2, and from there the states swap between 2
    // and 1.
    EXPECT_EQ(states, (std::vector<int>{2, 1, 2, 1}));
    indicator.OnStopped();
    EXPECT_EQ(indicator.State(), 0);
    // State 3 is not reached by the polls above, so the transition function is called directly.
    // Polling leads from 3 to 2, just as it does from 0.
    EXPECT_EQ(NextIndicatorState(3, true), 2);
    EXPECT_EQ(indicator.size(), QSize(16, 16));
}

TEST(Splash, MainWindowAndAutoDetectionWaitForTheSplash)
{
    QMainWindow main;
    auto* splash = new CSplash(&main, Qt::WindowNoState, 50);
    int requested = 0;
    QObject::connect(splash, &CSplash::autoDetectRequested, [&] { ++requested; });
    splash->show();
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(requested, 0);
    // qWaitFor keeps the event loop running, which the splash needs to end by itself. The wait
    // stops as soon as the request arrives, or after two seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return requested == 1; }, 2000));
    EXPECT_TRUE(main.isVisible());
}

TEST(Splash, StartUpPollsOnlyAfterTheSplashCloses)
{
    CTestShell s;
    QSettings store(kOrganisation, kApplication);
    store.setValue("General Options/auto detect", 1);
    // The value has to be in the store before InitInstance runs, so it is flushed first.
    store.sync();
    std::vector<bool> detect;
    QObject::connect(&s.app, &CVellApp::autoDetectChanged, [&](bool on) { detect.push_back(on); });
    ASSERT_TRUE(s.app.InitInstance({}));
    EXPECT_TRUE(detect.empty());
    EXPECT_FALSE(s.app.MainFrame()->isVisible());
    CSplash* splash = nullptr;
    // The splash is found by its type among the top-level widgets, and the pointer stays null if
    // start-up made none.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<CSplash*>(w)) splash = found;
    ASSERT_NE(splash, nullptr);
    // No event loop runs between this call and the checks, so the signal and the showing of the
    // main window have to happen inside Finish.
    splash->Finish();
    EXPECT_EQ(detect, std::vector<bool>{true});
    EXPECT_TRUE(s.app.MainFrame()->isVisible());
    // Closing the main window stops polling and lets the port go.
    s.app.MainFrame()->close();
    EXPECT_EQ(detect, (std::vector<bool>{true, false}));
    EXPECT_FALSE(s.PortOpen());
}

} // namespace
} // namespace vidi::shell::test

namespace vidi::shell::test {
namespace {

TEST(Resources, EveryIconAndBitmapIsBuiltIn)
{
    QStringList paths = {":/icons/app_32.png", ":/icons/key_32.png", ":/images/splash.png", ":/icons/detect_idle.png",
                         ":/icons/detect_poll_a.png", ":/icons/detect_poll_b.png", ":/icons/detect_found.png"};
    for (const CPageRow& row : kPageRows) paths << row.largeIcon << row.smallIcon;
    // QPixmap reports a missing or unreadable resource only by being null, so each path is tested
    // and named on failure.
    for (const QString& path : paths) EXPECT_FALSE(QPixmap(path).isNull()) << path.toStdString();
    EXPECT_EQ(QPixmap(kPageRows[0].largeIcon).size(), QSize(32, 32));
    EXPECT_EQ(QPixmap(kPageRows[0].smallIcon).size(), QSize(16, 16));
}

} // namespace
} // namespace vidi::shell::test
