// The Alarms and Options pages writing to the simulated instrument through the child
// window's operation frame: what the instrument holds afterwards, the failure paths, the
// response factor file, and screenshots of the pages.
#include "sim_shell.h"

#include "data/format.h"
#include "document/document_file.h"
#include "fleet/fleet_queries.h"
#include "fleet/fleet_register.h"
#include "grid/grid_export.h"
#include "grid/qt/grid_view.h"
#include "pages/alarms/alarm_page.h"
#include "pages/grid_page.h"
#include "pages/options/options_page.h"
#include "pages/report_options/report_options.h"
#include "sim/sample_record.h"
#include "shell/access_codes.h"
#include "shell/child_frame.h"
#include "shell/fleet_recorder.h"
#include "shell/main_frame.h"
#include "shell/status_bar.h"
#include "shell/vell_doc.h"
#include "views/alarm_chart/rf_grid.h"
#include "vidi/command_catalogue.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <set>

namespace vidi::shell::test {
namespace {

using pages::CAlarmPageWidget;
using pages::COptionsPageWidget;
namespace ctl = settings::ctl;

// The desktop program with a document read from the simulated instrument, and expert
// access given.
struct CWriteShell : CSimShell {
    // The program owns the window and the document; these pointers are good until ~CSimShell
    // destroys it.
    CChildFrame* child = nullptr;
    CVellDoc* doc = nullptr;

    explicit CWriteShell(const std::string& profile, std::vector<std::string> faults = {})
        : CSimShell(CSimOptionsForShell{profile, std::move(faults), -1, -1})
    {
        // The prompt below answers with the word the second code is made from, so the program gets
        // its password without a window being shown.
        app->Settings().accessCode1 = CAccessCodes::MakeStoredForm("Alpha7", "00112233445566778899aabbccddeeff", "ffeeddccbbaa99887766554433221100", 1000);
        app->Settings().accessCode2 = CAccessCodes::MakeStoredForm("BRAVO", "0102030405060708", "0807060504030201", 1000);
        app->passwordPrompt = [] { return std::optional<std::string>("BRAVO"); };
        // Reads the instrument into a new document. The modified flag and the request list are
        // cleared afterwards, so that a test sees the effects of its own actions and not those of
        // the download.
        doc = app->OnFileNew();
        EXPECT_NE(doc, nullptr);
        child = Frame().ActiveChild();
        doc->SetModifiedFlag(false);
        server->ClearReceived();
    }
    // Gives nullptr when the page shown is of another type, which the tests check before use.
    // Fetch the page again after going to another one, since an old pointer need not be the page
    // now shown.
    template <typename Page> Page* Show(int command)
    {
        EXPECT_TRUE(child->ShowPage(command));
        QApplication::processEvents();
        return dynamic_cast<Page*>(child->Page());
    }
    CAlarmPageWidget* Alarms() { return Show<CAlarmPageWidget>(views::kPageAlarms); }
    COptionsPageWidget* Options() { return Show<COptionsPageWidget>(views::kPageOptions); }
    // Writes the requests received that change the instrument.
    std::vector<std::string> Writes()
    {
        // Requests with other codes are left out of the result. A new command that changes the
        // instrument must be added here, or the tests that expect no writes would pass without
        // noticing it.
        static const std::set<uint16_t> kWrites = {0x010A, 0x010C, 0x010D, 0x0110, 0x0112, 0x0204, 0x0205,
                                                   0x0417, 0x011D, 0x011F, 0x4002, 0x4006};
        std::vector<std::string> out;
        // 010A is listed by its code alone, while the others come with their data bytes, so the
        // order and the contents can be compared as text.
        for (const sim::CReceived& r : server->Received())
            if (kWrites.count(r.code)) out.push_back(r.code == 0x010A ? "010A" : r.Text());
        return out;
    }
    // Sensors count from 1 here and from 0 in the document's record: AlarmsHeld(1) belongs to
    // sensors[0].
    std::vector<uint8_t> AlarmsHeld(int sensor)
    {
        std::vector<uint8_t> bytes;
        server->WithModel([&](sim::CInstrumentModel& m) { bytes = m.sensorReads[{0x0201, sensor}]; });
        return bytes;
    }
};

// Types into a cell as the delegate would commit it.
void Type(CAlarmPageWidget* page, int r, int c, const char* text)
{
    QAbstractItemModel* model = page->View()->model();
    // ASSERT_ leaves this helper and not the test that called it, so the test goes on after a cell
    // that refused the text.
    ASSERT_TRUE(model->setData(page->View()->CellIndex(r, c), QString(text), Qt::EditRole)) << r << "," << c;
}

// Ticks a check box cell as a click would.
void Tick(CAlarmPageWidget* page, int r, int c, bool on)
{
    QAbstractItemModel* model = page->View()->model();
    ASSERT_TRUE(model->setData(page->View()->CellIndex(r, c), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
}

void Screenshot(QWidget* w, const char* name)
{
    // Does nothing without the folder, so an ordinary test run neither resizes nor shows the
    // window.
    const QString dir = qEnvironmentVariable("VIDI_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    w->resize(1000, 720);
    w->show();
    QApplication::processEvents();
    w->grab().save(dir + "/" + name + ".png");
}

// Follows an edit the whole way: grid cell, Update button, bytes held by the instrument, the
// document's record, and the page shown afterwards.
TEST(WritePages, AlarmEditedAndUpdatedReachesTheInstrument)
{
    CWriteShell s("classU");
    CAlarmPageWidget* page = s.Alarms();
    ASSERT_NE(page, nullptr);
    Screenshot(s.child, "alarms-classU");
    // Each sensor takes four grid rows from row 4 on, one for each alarm. Row 5 is alarm 2 of
    // sensor 1, and row 15 is 4 + 2 * 4 + 3, alarm 4 of sensor 3.
    EXPECT_EQ(page->Page().grid.Value(5, 4), "200");
    Type(page, 5, 4, "250");   // CO alarm 2
    Tick(page, 15, 8, true);   // H2S alarm 4 latching
    page->OnButton(views::kButtonRow, views::kUpdateColumn);
    QApplication::processEvents();
    // The message after << is evaluated only when the check fails, so indexing the list is fine
    // while it is empty.
    EXPECT_TRUE(s.messages.shown.empty()) << s.messages.shown[0];
    // The new 250 stands at index 6. Other tests look at index 3 for alarm 1 and index 9 for alarm
    // 3 of the same reply.
    EXPECT_EQ(s.AlarmsHeld(1), (std::vector<uint8_t>{1, 1, 0x40, 35, 2, 0xC0, 250, 3, 0x40, 35, 4, 1, 0x90}));
    EXPECT_EQ(s.AlarmsHeld(3)[11], 0xC0);
    // The record takes the new value as well, with both indexes counted from 0: sensor 1, alarm 2.
    EXPECT_EQ(s.doc->Record()->sensors[0].alarms[1].valueText, "250");
    EXPECT_TRUE(s.doc->IsModified());
    EXPECT_EQ(s.child->CurrentPage(), views::kPageGeneral); // General Information after the write
    // The status bar says what was done to which instrument.
    EXPECT_EQ(s.Frame().StatusBar()->currentMessage().toStdString(),
              Format("Alarm settings written to %08u", s.doc->Record()->general.serialNumber));
}

TEST(WritePages, AFailedUpdateRestoresTheRecordAndKeepsTheEdits)
{
    CWriteShell s("classU");
    CAlarmPageWidget* page = s.Alarms();
    ASSERT_NE(page, nullptr);
    const auto before = s.doc->Record()->sensors;
    Type(page, 4, 4, "50");
    // Stopped after the download, so the failure comes at opening the port and the message can say
    // that nothing was written.
    s.server->Stop(); // the instrument's port is gone
    page->OnButton(views::kButtonRow, views::kUpdateColumn);
    ASSERT_FALSE(s.messages.shown.empty());
    EXPECT_EQ(s.messages.shown.back(), "An Error occurred during transmission.\nThe settings may be invalid\nCheck Settings and retry\n\n"
                                       "Nothing was written to the instrument: the port could not be opened.");
    // Compares all five sensors with four alarms each, field by field, as the edit was put into
    // the record for the write and has to be taken out again.
    for (size_t k = 0; k < 5; ++k)
        for (size_t j = 0; j < 4; ++j) {
            const CAlarmData& a = s.doc->Record()->sensors[k].alarms[j];
            const CAlarmData& b = before[k].alarms[j];
            EXPECT_TRUE(a.value == b.value && a.valueText == b.valueText && a.typeCode == b.typeCode &&
                        a.enable == b.enable && a.latch == b.latch) << k << " " << j;
        }
    // The grid is not put back with the record: the user can press Update again without typing the
    // value a second time.
    EXPECT_EQ(page->Page().grid.Value(4, 4), "50");
    EXPECT_FALSE(s.doc->IsModified());
    EXPECT_EQ(s.child->CurrentPage(), views::kPageAlarms);
}

TEST(WritePages, AFailedWriteNamesTheWriteNotTakenAndWhatWasWrittenBeforeIt)
{
    int downloaded = 0;
    {
        // A run without faults counts the frames the download sends. The same profile downloads
        // the same way below, so the refusal can be placed by number.
        CWriteShell clean("classU");
        // With 100 frames, for example, 101 to 103 would answer identify, model and transfer mode,
        // 104 would take sensor 1's alarms, and 105 would be the first refusal.
        downloaded = clean.server->FramesSent();
    }
    // After the download the write gets identify, model and transfer mode replies, then
    // sensor 1's alarms are taken; from sensor 2's alarm write on the instrument refuses.
    CWriteShell s("classU", {"refuse:" + std::to_string(downloaded + 5)});
    CAlarmPageWidget* page = s.Alarms();
    ASSERT_NE(page, nullptr);
    Type(page, 4, 4, "50");
    page->OnButton(views::kButtonRow, views::kUpdateColumn);
    ASSERT_FALSE(s.messages.shown.empty());
    const std::string text = s.messages.shown.back();
    // rfind with position 0 tests whether the text begins with this, as more text follows it.
    EXPECT_EQ(text.rfind("An Error occurred during transmission.\nThe settings may be invalid\nCheck Settings and retry\n\n"
                         "Not taken: the alarm settings of sensor 2 (the instrument's reply was ERR_NACK)",
                         0),
              0u)
        << text;
    // The full stop right after "sensor 1" matters: no other sensor may be listed as written.
    EXPECT_NE(text.find("\nWritten before it: the alarm settings of sensor 1."), std::string::npos) << text;
    EXPECT_EQ(s.AlarmsHeld(1)[3], 50); // sensor 1 really holds the new value
}

TEST(WritePages, ReadDefaultsFillsTheGridOnly)
{
    CWriteShell s("classU");
    CAlarmPageWidget* page = s.Alarms();
    ASSERT_NE(page, nullptr);
    page->OnButton(views::kButtonRow, views::kDefaultsColumn);
    // The defaults go into the cells and no further: the grid shows 25 here while the record below
    // still has 35.
    EXPECT_EQ(page->Page().grid.Value(6, 4), "25");   // CO default alarm 3
    EXPECT_EQ(page->Page().grid.Value(7, 7), "1");    // default alarm 4 enabled
    EXPECT_EQ(s.doc->Record()->sensors[0].alarms[2].valueText, "35");
    EXPECT_TRUE(s.Writes().empty());
    EXPECT_FALSE(s.doc->IsModified());
}

TEST(WritePages, LeavingTheAlarmsPageWithUnwrittenEditsAsks)
{
    CWriteShell s("classU");
    // A page left as it came asks nothing.
    ASSERT_NE(s.Alarms(), nullptr);
    // Nothing was edited, so changing the page asks no question and needs no scripted answer.
    ASSERT_TRUE(s.child->ShowPage(views::kPageGeneral));
    EXPECT_EQ(s.child->CurrentPage(), views::kPageGeneral);
    EXPECT_TRUE(s.messages.shown.empty());

    // Stay: the page and its edit remain.
    CAlarmPageWidget* page = s.Alarms();
    ASSERT_NE(page, nullptr);
    Type(page, 4, 4, "50");
    s.messages.answers = {MsgAnswer::Cancel};
    s.child->ShowPage(views::kPageGeneral);
    ASSERT_EQ(s.messages.shown.size(), 1u);
    EXPECT_EQ(s.messages.shown[0], "The alarm settings on this page have not been written to " + s.doc->Title().toStdString() +
                                       ".\n\nWrite them to the instrument now, discard them, or stay on the page?");
    EXPECT_EQ(s.child->CurrentPage(), views::kPageAlarms);
    // The same page object is still there; a rebuilt page would have lost the typed value.
    EXPECT_EQ(s.child->Page(), page);
    EXPECT_EQ(page->Page().grid.Value(4, 4), "50");
    // Closing the window asks the same; Stay keeps it open.
    s.messages.answers = {MsgAnswer::Cancel};
    // Closing the window goes through the same question, and Cancel makes QueryClose return false.
    EXPECT_FALSE(s.child->QueryClose());

    // Discard: the other page opens, nothing reaches the instrument.
    s.messages.answers = {MsgAnswer::No};
    s.child->ShowPage(views::kPageGeneral);
    EXPECT_EQ(s.child->CurrentPage(), views::kPageGeneral);
    EXPECT_TRUE(s.Writes().empty());
    // The discarded 50 must not be left in the record either: alarm 1 still has the value that was
    // downloaded.
    EXPECT_EQ(s.doc->Record()->sensors[0].alarms[0].valueText, "35");

    // Read Defaults counts as an edit; Write now writes and goes to the page asked for.
    page = s.Alarms();
    ASSERT_NE(page, nullptr);
    page->OnButton(views::kButtonRow, views::kDefaultsColumn);
    s.messages.shown.clear();
    // Yes means write, then carry on. A plain Update ends on General Information, but here the
    // page the user asked for has to open.
    s.messages.answers = {MsgAnswer::Yes};
    s.child->ShowPage(views::kPageOptions);
    QApplication::processEvents();
    ASSERT_EQ(s.messages.shown.size(), 1u) << s.messages.shown.back();
    EXPECT_FALSE(s.Writes().empty());
    EXPECT_EQ(s.AlarmsHeld(1)[9], 25); // CO alarm 3 now holds the default
    EXPECT_EQ(s.child->CurrentPage(), views::kPageOptions);
}

TEST(WritePages, ResponseFactorsReadWrittenAndKeptInAFile)
{
    CWriteShell s("duvane");
    CAlarmPageWidget* page = s.Alarms();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->Page().withRF);
    page->OnButton(views::kRFReadInstrumentRow, views::kRFButtonColumn);
    // A reference to the page's own grid, so the later checks see what the buttons and edits have
    // changed.
    const grid::CGrid& g = page->Page().grid;
    EXPECT_EQ(g.Value(38, 2), "USER 1");
    EXPECT_EQ(g.Value(51, 2), "TOLUENE");
    EXPECT_EQ(g.Value(53, 2), "ISOBUTYL");
    Screenshot(s.child, "alarms-duvane");

    // The file round trip: write, spoil the grid, read back.
    QTemporaryDir dir;
    const QString file = dir.filePath("rf.txt");
    QString chosen = file;
    // The hook belongs to the class and not to one page, and it refers to a local variable. It is
    // therefore reset at the end of the test.
    CAlarmPageWidget::fileDialog = [&](QWidget*, bool) { return chosen; };
    // The exported text of the whole grid serves as the yardstick, so the round trip is checked
    // for all cells and not just the spoiled one.
    const std::string shown = grid::ExportText(g);
    page->OnButton(views::kRFWriteFileRow, views::kRFButtonColumn);
    Type(page, 38, 3, "9.99");
    page->OnButton(views::kRFReadFileRow, views::kRFButtonColumn);
    EXPECT_EQ(grid::ExportText(g), shown);
    // The folder does not exist, so opening the file fails and the message has to name the path.
    chosen = dir.filePath("missing/none.txt");
    page->OnButton(views::kRFReadFileRow, views::kRFButtonColumn);
    ASSERT_FALSE(s.messages.shown.empty());
    EXPECT_EQ(s.messages.shown.back(), "File " + chosen.toStdString() + " could not be opened!");

    // An edit goes to the instrument; a pasted factor above 40 does not.
    Type(page, 38, 3, "3.5");
    s.server->ClearReceived();
    page->OnButton(views::kRFUpdateRow, views::kRFButtonColumn);
    EXPECT_TRUE(s.doc->IsModified());
    s.server->WithModel([](sim::CInstrumentModel& m) {
        // ASSERT_ leaves just this lambda, but that is enough to keep the index 3 below within the
        // list.
        ASSERT_EQ(m.rfEntries.size(), 4u);
        // The factor is held in hundredths, high byte first: 3.5 becomes 350, which is 0x015E.
        EXPECT_EQ(m.rfEntries[3][9], 0x01);
        EXPECT_EQ(m.rfEntries[3][10], 0x5E);
    });
    s.server->ClearReceived();
    // Set directly in the grid, which goes past the checks made while a cell is edited, as a paste
    // would. Update has to find the value itself.
    const_cast<grid::CGrid&>(g).SetValue(38, 4, "41.00");
    page->OnButton(views::kRFUpdateRow, views::kRFButtonColumn);
    EXPECT_TRUE(s.Writes().empty());
    EXPECT_NE(s.messages.shown.back().find("10.6 Bulb RF 41.00 is not between 0.00 and 40.00"), std::string::npos);
    // The refused 41.00 reaches neither the instrument nor the record, which keeps 2.00.
    EXPECT_EQ(s.doc->Record()->rf.entries[3].factorTexts[1], "2.00");

    // A write that fails says so; the record keeps the grid's values.
    const_cast<grid::CGrid&>(g).SetValue(38, 4, "2.50");
    s.server->Stop();
    page->OnButton(views::kRFUpdateRow, views::kRFButtonColumn);
    // Looks through all the messages, as this one need not be the last.
    EXPECT_NE(std::find(s.messages.shown.begin(), s.messages.shown.end(),
                        "Error Applying Changes!\n\nSettings may be partially set.\nTry applying the changes again.\n\n"
                        "Nothing was written to the instrument: the port could not be opened."),
              s.messages.shown.end());
    // Unlike the alarm settings, the response factors are not put back after a failed write, so
    // the record has the grid's 2.50.
    EXPECT_EQ(s.doc->Record()->rf.entries[3].factorTexts[1], "2.50");
    CAlarmPageWidget::fileDialog = nullptr;
}

// The same three edits are made on each profile; which requests follow, and in which order,
// depends on the instrument's class.
TEST(WritePages, OptionsApplyPerClass)
{
    struct Case {
        const char* profile;
        std::vector<std::string> writes;
    };
    // In the first request the name "pump 7" is sent in capitals and filled up with spaces to
    // eight characters: 50 55 4D 50 20 37 and twice 20. The last byte of 4002 is hex 14, the 20
    // checked in the model below.
    const Case cases[] = {
        {"classU", {"0112 50 55 4D 50 20 37 20 20", "0205 01 CB", "4002 00 07 14"}},
        {"class4", {"0112 50 55 4D 50 20 37 20 20", "0205 01 CB", "0417 01 1E", "4002 00 07 14"}},
        {"classD", {"0112 50 55 4D 50 20 37 20 20", "4002 00 05 14"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        CWriteShell s(c.profile);
        COptionsPageWidget* page = s.Options();
        ASSERT_NE(page, nullptr);
        Screenshot(s.child, (std::string("options-") + c.profile).c_str());
        auto* name = qobject_cast<QLineEdit*>(page->ControlWidget(ctl::kName));
        ASSERT_NE(name, nullptr);
        name->setText("pump 7");
        // setText does not emit textEdited, so the signal is sent by hand to make the page take
        // the name as typed.
        emit name->textEdited(name->text());
        // Not all classes have this box. The cast then gives a null pointer and the click is left
        // out.
        if (auto* stel = qobject_cast<QCheckBox*>(page->ControlWidget(ctl::kSTEL))) stel->click();
        auto* interval = qobject_cast<QComboBox*>(page->ControlWidget(ctl::kInterval));
        interval->setCurrentIndex(4);
        // setCurrentIndex does not emit activated, the signal a user's choice gives, so it is
        // emitted here.
        emit interval->activated(4); // "5 minutes"
        page->Apply();
        QApplication::processEvents();
        EXPECT_TRUE(s.messages.shown.empty()) << s.messages.shown[0];
        EXPECT_EQ(s.Writes(), c.writes);
        s.server->WithModel([](sim::CInstrumentModel& m) {
            EXPECT_EQ(std::string(m.reads[0x0111].begin(), m.reads[0x0111].begin() + 8), "PUMP 7  ");
            EXPECT_EQ(m.reads[0x4001][2], 20);
        });
        EXPECT_EQ(s.child->CurrentPage(), views::kPageGeneral);
        EXPECT_TRUE(s.doc->IsModified());
    }
}

TEST(WritePages, DecliningTheClearQuestionSendsNothing)
{
    CWriteShell s("classU");
    COptionsPageWidget* page = s.Options();
    ASSERT_NE(page, nullptr);
    // click() behaves like the user's mouse: it changes the box and emits its signals.
    qobject_cast<QCheckBox*>(page->ControlWidget(ctl::kClearPeriodic))->click();
    qobject_cast<QCheckBox*>(page->ControlWidget(ctl::kClearSession))->click();
    s.messages.answers.push_back(MsgAnswer::No);
    page->Apply();
    ASSERT_EQ(s.messages.shown.size(), 1u);
    EXPECT_EQ(s.messages.shown[0], "Really Clear Periodic and Session Datalogs?");
    // Checks all requests and not only writes: the question comes before the instrument is even
    // asked to identify itself.
    EXPECT_TRUE(s.server->Received().empty());
    // No takes the ticks out again, in the widget as well as in the form behind it. Otherwise the
    // next Apply would ask the same question again.
    EXPECT_FALSE(qobject_cast<QCheckBox*>(page->ControlWidget(ctl::kClearPeriodic))->isChecked());
    EXPECT_FALSE(page->Form().Control(ctl::kClearSession).checked);

    // A bad ID is refused before anything is sent; the message names the field.
    auto* id = qobject_cast<QLineEdit*>(page->ControlWidget(ctl::kId));
    // Text set from code is not held back by the check made on typed keys, so 300 gets into the
    // box and Apply has to refuse it.
    id->setText("300");
    emit id->textEdited(id->text());
    page->Apply();
    EXPECT_EQ(s.messages.shown.back(), "ID: Please enter an integer between 1 and 255.");
    EXPECT_TRUE(s.server->Received().empty());
    page->Reset();

    // A failed write says so.
    page->Reset();
    // One changed setting gives Apply something to write; with the server stopped, the write fails
    // at opening the port.
    qobject_cast<QCheckBox*>(page->ControlWidget(ctl::kOperatingBeep))->click();
    s.server->Stop();
    page->Apply();
    EXPECT_EQ(s.messages.shown.back(), "Error Applying Changes!\n\nSettings may be partially set.\nTry applying the changes again.\n\n"
                                       "Nothing was written to the instrument: the port could not be opened.");
}

TEST(WritePages, OptionsNumberBoxesRefuseWhatCannotFitWhileTyping)
{
    CWriteShell s("classU");
    COptionsPageWidget* page = s.Options();
    ASSERT_NE(page, nullptr);
    page->window()->show();
    page->window()->activateWindow();
    // The keyboard focus checked at the end exists only in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(page->window()));
    struct Case {
        int id;
        const char* typed;
        const char* shown;
    };
    // Typed keys are taken one at a time, and a key that would leave the range is dropped. Of
    // "300" the box keeps 30, because 300 is above 255; "0" is refused at once where 1 is the
    // least; "181" stops at 18.
    const Case cases[] = {
        {ctl::kBacklight, "25", "2"},   // 0 to 20: the 5 is refused
        {ctl::kBacklight, "20", "20"},
        {ctl::kBacklight, "7x", "7"},
        {ctl::kId, "300", "30"},        // 1 to 255
        {ctl::kId, "0", ""},
        {ctl::kDaysPerCal, "181", "18"}, // 1 to 180
    };
    for (const Case& c : cases) {
        auto* edit = qobject_cast<QLineEdit*>(page->ControlWidget(c.id));
        ASSERT_NE(edit, nullptr);
        // A disabled box takes no keys, and a setting of the downloaded instrument may have left
        // this one disabled.
        edit->setEnabled(true);
        edit->clear();
        // Real key events are needed here, as setText would go round the check on typing.
        QTest::keyClicks(edit, c.typed);
        EXPECT_EQ(edit->text().toStdString(), c.shown) << c.id << " " << c.typed;
    }

    // What Apply still refuses (a box left empty) is named and gets the cursor.
    auto* backlight = qobject_cast<QLineEdit*>(page->ControlWidget(ctl::kBacklight));
    page->Reset();
    // Done after Reset, which would fill the box again. An empty box cannot be refused key by key,
    // so Apply has to catch it.
    backlight->clear();
    emit backlight->textEdited(backlight->text());
    page->Apply();
    ASSERT_FALSE(s.messages.shown.empty());
    EXPECT_EQ(s.messages.shown.back(), "Display Backlight Time On (minutes): Please enter an integer between 0 and 20.");
    // The cursor goes to the box the message names, so the user can correct it at once.
    EXPECT_EQ(QApplication::focusWidget(), backlight);
    EXPECT_TRUE(s.Writes().empty());
}

// Clearing a log on the instrument while the document holds it unsaved: the document is
// offered to be saved first. Cancel sends nothing; Save writes the file (with the log)
// before the clear; Don't Save clears at once. The fleet register keeps the readings it
// recorded at the download whatever the answer.
TEST(WritePages, ClearingALogOffersToSaveTheDocumentFirst)
{
    struct Case {
        const char* name;
        bool periodic;
        std::deque<MsgAnswer> answers; // to "Really Clear ...?" and to the offer
        bool saved;                    // the document had been saved before Apply
        bool offered;
        bool cleared;
        bool fileWritten;
    } cases[] = {
        {"periodic, cancel", true, {MsgAnswer::Yes, MsgAnswer::Cancel}, false, true, false, false},
        {"periodic, save", true, {MsgAnswer::Yes, MsgAnswer::Yes}, false, true, true, true},
        {"periodic, don't save", true, {MsgAnswer::Yes, MsgAnswer::No}, false, true, true, false},
        {"periodic, already saved", true, {MsgAnswer::Yes}, true, false, true, false},
        {"session, cancel", false, {MsgAnswer::Yes, MsgAnswer::Cancel}, false, true, false, false},
        {"session, save", false, {MsgAnswer::Yes, MsgAnswer::Yes}, false, true, true, true},
        {"session, don't save", false, {MsgAnswer::Yes, MsgAnswer::No}, false, true, true, false},
    };
    // Each case gets its own instrument, document, folder and register, so a cleared log or a
    // saved file cannot affect the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        CSimShell s({"classU", {}, 120, 60});
        const std::string location = dir.filePath("fleet.sqlite").toStdString();
        // The register and the recorder's pending folder both lie in the temporary folder and
        // disappear with it.
        s.app->Settings().fleetRegister = location;
        s.app->FleetRecorder().SetPendingFolder(dir.filePath("app").toStdString());
        s.app->Settings().newPeriodic = true;
        s.app->Settings().newSession = true;
        s.app->Settings().accessCode2 = CAccessCodes::MakeStoredForm("BRAVO", "0102030405060708", "0807060504030201", 1000);
        s.app->passwordPrompt = [] { return std::optional<std::string>("BRAVO"); };
        CVellDoc* doc = s.app->OnFileNew();
        ASSERT_NE(doc, nullptr);
        // The recorder works in the background; without this wait the register could be counted
        // before the download has been entered.
        s.app->FleetRecorder().WaitForIdle();
        // Counted before the clear, both for the text of the offer and for the check of the saved
        // file.
        const int readings = doc->Record()->pdl.ReadingCount();
        const int sessions = int(doc->Record()->Sessions().size());
        ASSERT_GT(readings, 0);
        ASSERT_GT(sessions, 0);
        const QString file = dir.filePath("p.qvd");
        s.app->saveFileNamePrompt = [&](const QString&) { return file; };
        if (c.saved) {
            // Saving now leaves the document without unsaved data, so Apply should ask about the
            // clear and make no offer to save.
            ASSERT_TRUE(s.app->DoSave(*doc, true));
        }
        s.app->FleetRecorder().WaitForIdle();
        // Opens the register anew for each count and takes all readings of this serial number,
        // with no limit on the start or end time.
        auto registered = [&] {
            fleet::CFleetRegister reg;
            EXPECT_TRUE(reg.Open(location)) << reg.Error();
            int n = 0;
            fleet::ForEachReading(reg, s.Serial(), std::nullopt, std::nullopt, [&](const fleet::CReadingRow&) { ++n; });
            return n;
        };
        const int registeredBefore = registered();
        ASSERT_GT(registeredBefore, 0);

        CChildFrame* child = s.Frame().ActiveChild();
        ASSERT_TRUE(child->ShowPage(views::kPageOptions));
        auto* page = dynamic_cast<COptionsPageWidget*>(child->Page());
        ASSERT_NE(page, nullptr);
        // From here on the list holds what Apply sends, so a clear request found below cannot come
        // from the download.
        s.server->ClearReceived();
        s.messages.shown.clear();
        qobject_cast<QCheckBox*>(page->ControlWidget(c.periodic ? ctl::kClearPeriodic : ctl::kClearSession))->click();
        // The answers are used in order: the first for the clear question, the second for the
        // offer to save.
        s.messages.answers = c.answers;
        page->Apply();
        QApplication::processEvents();

        ASSERT_EQ(s.messages.shown.size(), c.offered ? 2u : 1u);
        if (c.offered) {
            const std::string held = c.periodic ? Format("periodic datalog (%d readings)", readings)
                                                : Format("session datalog (%d sessions)", sessions);
            // The offer has to say what would be lost, with its size, for example "periodic
            // datalog (120 readings)" if 120 are held.
            EXPECT_NE(s.messages.shown[1].find(held), std::string::npos) << s.messages.shown[1];
        }
        bool clearSent = false;
        for (const sim::CReceived& r : s.server->Received()) clearSent |= r.code == vidi::cmd::kClearDatalog;
        EXPECT_EQ(clearSent, c.cleared);
        const int held = c.periodic ? doc->Record()->pdl.ReadingCount() : int(doc->Record()->Sessions().size());
        // The document follows the instrument: its log is empty if the clear was sent and
        // untouched if it was cancelled.
        EXPECT_EQ(held == 0, c.cleared);
        if (c.fileWritten || c.saved) {
            // The file keeps the log as it was before the clear.
            CSentrova kept;
            ASSERT_TRUE(OpenDocument(file.toStdString(), kept).ok);
            // A file written after the clear would hold no readings, so the full count shows that
            // the save came first.
            EXPECT_EQ(c.periodic ? kept.pdl.ReadingCount() : int(kept.Sessions().size()), c.periodic ? readings : sessions);
        } else {
            // Neither Cancel nor Don't Save may leave a file behind.
            EXPECT_FALSE(QFileInfo::exists(file));
        }
        s.app->FleetRecorder().WaitForIdle();
        // The register is compared with its count before Apply, so clearing the instrument must
        // not remove what was recorded.
        EXPECT_EQ(registered(), registeredBefore);
    }
}

// The Session Report Options dialog on a document with a session log.
TEST(ReportOptions, SessionTreeTriStateCancelAndApply)
{
    CScriptedMessages messages;
    CFakeRunner runner;
    pages::CPageFactory factory;
    QSettings(kOrganisation, kApplication).clear();
    // Uses the real page factory with a fake runner, as no instrument is needed. The three
    // services are declared before the program and so outlive it.
    CVellApp app{CShellServices{&messages, {}, &runner, &factory}};
    app.InitInstance({"-Embedding"});
    auto record = std::make_unique<CSentrova>();
    sim::FillSampleRecord(*record, 50, 300);
    // The record is handed to the document below, but moving a unique_ptr does not move the
    // object, so r stays valid while the document is open.
    CSentrova& r = *record;
    ASSERT_GE(r.Sessions().size(), 3u);
    // Two sessions on the first day (the generated log has one a day).
    r.Sessions()[1].startTime = r.Sessions()[0].endTime + 600;
    r.Sessions()[1].endTime = r.Sessions()[0].endTime + 1200;
    CChildFrame* child = app.MainFrame()->AddDocument(std::make_unique<CVellDoc>(std::move(record)));
    ASSERT_TRUE(child->ShowPage(views::kPageSession));
    auto* page = dynamic_cast<pages::CGridPage*>(child->Page());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->HasReportOptions());
    ASSERT_GE(r.Sessions().size(), 2u);
    std::vector<bool> shown;
    // The flags are copied before the dialog opens, so they can be compared after Cancel.
    for (const CSessionItem& si : r.Sessions()) shown.push_back(si.shownInReport);

    int opened = 0;
    // Called by ReportOptions with the open dialog, so the test can work its controls and close
    // it. The first call cancels and the second accepts, with the same clicks in both.
    pages::dialogShown = [&](QDialog& d) {
        ++opened;
        // The cast to a reference throws if another kind of dialog was opened.
        auto& dlg = dynamic_cast<pages::CSessionOptsDlg&>(d);
        Screenshot(&dlg, "session-report-options");
        // A second model built from the same record gives the expected days and their texts; the
        // tree must list them in the same order.
        const views::CSessionOptions model(r);
        QTreeWidget* tree = dlg.Tree();
        ASSERT_EQ(tree->topLevelItemCount(), int(model.Groups().size()));
        EXPECT_EQ(tree->headerItem()->text(0), "Session Log");
        QTreeWidgetItem* group = nullptr;
        // Stops at the first day with two sessions or more. With a single session a day could not
        // be partly checked.
        for (int g = 0; g < tree->topLevelItemCount() && !group; ++g)
            if (tree->topLevelItem(g)->childCount() >= 2) group = tree->topLevelItem(g);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->text(0).toStdString(), model.Groups()[size_t(tree->indexOfTopLevelItem(group))].text);
        // All shown at first: unchecking one session makes its day partly checked.
        EXPECT_EQ(group->checkState(0), Qt::Checked);
        group->child(0)->setCheckState(0, Qt::Unchecked);
        EXPECT_EQ(group->checkState(0), Qt::PartiallyChecked);
        // Clicking the partly checked day unchecks all its sessions.
        group->setCheckState(0, Qt::Checked);
        EXPECT_EQ(group->checkState(0), Qt::Unchecked);
        for (int i = 0; i < group->childCount(); ++i) EXPECT_EQ(group->child(i)->checkState(0), Qt::Unchecked);
        dlg.Box(0)->setChecked(false);
        if (opened == 1) dlg.reject();
        else dlg.accept();
    };
    page->ReportOptions(child);
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(r.Sessions()[i].shownInReport, shown[i]) << i; // Cancel keeps nothing
    EXPECT_TRUE(r.sessionReportEvents);

    page->ReportOptions(child);
    QApplication::processEvents();
    // The same clicks now count, as the dialog was accepted: the cleared box turns the events off,
    // and the sessions of one day are no longer shown.
    EXPECT_FALSE(r.sessionReportEvents);
    EXPECT_LT(std::count_if(r.Sessions().begin(), r.Sessions().end(), [](const CSessionItem& si) { return si.shownInReport; }),
              long(shown.size()));
    // Accepting replaces the page, so the old pointer is compared here and not used again.
    EXPECT_NE(child->Page(), page); // the page was built again
    // The hook refers to locals of this test and is shared by all dialogs, so it is taken out
    // before the next one is set.
    pages::dialogShown = nullptr;

    // The periodic page's dialog.
    ASSERT_TRUE(child->ShowPage(views::kPagePeriodic));
    auto* periodic = dynamic_cast<pages::CGridPage*>(child->Page());
    ASSERT_NE(periodic, nullptr);
    pages::dialogShown = [&](QDialog& d) {
        auto& dlg = dynamic_cast<pages::CPeriodicOptsDlg&>(d);
        Screenshot(&dlg, "periodic-report-options");
        EXPECT_EQ(dlg.Atmospheric()->text(), "Display Atmospheric Information");
        dlg.Atmospheric()->setChecked(false);
        dlg.accept();
    };
    periodic->ReportOptions(child);
    // The choice is stored in the document's record, where the page finds it when it is built.
    EXPECT_FALSE(r.displayAtmospheric);
    pages::dialogShown = nullptr;
}

} // namespace
} // namespace vidi::shell::test
