/*
 * Checks how access codes are stored, matched and entered, from the comparison itself up to the
 * running application. Codes exist only as derived stored forms, and a match yields a flag that
 * the application adds to its access flags. Two routes lead there: the command line, where case
 * counts, and the password dialog, where it does not. PasswordShell replaces the dialog with a
 * queue of scripted answers, so the application's reaction can be tested without a window.
 */
#include "fakes.h"

#include "shell/access_codes.h"
#include "shell/child_frame.h"
#include "shell/cmd_line_info.h"
#include "shell/main_frame.h"
#include "shell/password_dlg.h"
#include "shell/vell_doc.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace vidi::shell::test {
namespace {

// Test codes only; the shipped codes never appear in the sources.
const std::string kFirstForm = CAccessCodes::MakeStoredForm("Alpha7", "00112233445566778899aabbccddeeff",
                                                            "ffeeddccbbaa99887766554433221100", 1000);
// The last argument is the iteration count, which appears in the stored form as $1000$; a later
// test edits that part. The hex strings are half as long as those of the first form, so both
// lengths are covered.
const std::string kSecondForm = CAccessCodes::MakeStoredForm("BRAVO", "0102030405060708", "0807060504030201", 1000);

TEST(AccessCodes, MatchesExactlyOrRegardlessOfCase)
{
    const CAccessCodes codes(kFirstForm, kSecondForm);
    // A match yields the flag of the code that fitted, and 0 means none did. Empty input and a
    // mere beginning of a code give 0, and a trailing blank is not trimmed.
    struct Case {
        const char* typed;
        bool ignoreCase;
        uint32_t flag;
    } cases[] = {
        {"Alpha7", false, kAccessFirst}, {"ALPHA7", false, 0},           {"alpha7", true, kAccessFirst},
        {"BRAVO", false, kAccessSecond}, {"bravo", false, 0},            {"bRaVo", true, kAccessSecond},
        {"", true, 0},                   {"Alpha", true, 0},             {"BRAVO ", false, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(codes.Match(c.typed, c.ignoreCase), c.flag) << c.typed << " " << c.ignoreCase;
}

TEST(AccessCodes, StoredFormsHoldNoCodeAndDamagedFormsMatchNothing)
{
    EXPECT_TRUE(CAccessCodes::IsWellFormed(CAccessCodes::DefaultFirst()));
    EXPECT_TRUE(CAccessCodes::IsWellFormed(CAccessCodes::DefaultSecond()));
    EXPECT_EQ(kFirstForm.find("Alpha7"), std::string::npos);
    EXPECT_EQ(kFirstForm.find("ALPHA7"), std::string::npos);
    // A form naming more iterations than accepted is refused before any derivation (a
    // setting of 10,000,000 iterations cost a minute of CPU at start-up).
    std::string tooMany = kFirstForm;
    // Six characters, "$1000$", are swapped for the larger count and the rest stays intact, so the
    // count alone makes the form unacceptable.
    tooMany.replace(tooMany.find("$1000$"), 6, "$10000000$");
    std::string justAbove = kFirstForm;
    // One above the limit is the smallest count that must be refused.
    justAbove.replace(justAbove.find("$1000$"), 6, "$" + std::to_string(CAccessCodes::kMaxIterations + 1) + "$");
    for (const std::string& bad : {std::string(), std::string("Alpha7"), kFirstForm.substr(0, kFirstForm.size() - 2),
                                  std::string("md5$1$00$00$00$00"), tooMany, justAbove}) {
        EXPECT_FALSE(CAccessCodes::IsWellFormed(bad)) << bad;
        // Building the object from a malformed form is allowed. It simply matches nothing, even
        // when given the right code with case ignored.
        EXPECT_EQ(CAccessCodes(bad, bad).Match("Alpha7", true), 0u);
    }
    // The shipped codes are not trivial words.
    const CAccessCodes shipped(CAccessCodes::DefaultFirst(), CAccessCodes::DefaultSecond());
    for (const char* guess : {"password", "PASSWORD", "admin", "Alpha7"}) EXPECT_EQ(shipped.Match(guess, true), 0u);
}

TEST(CmdLineInfo, PasswordSwitchNameIgnoresCaseButCodesDoNot)
{
    const CAccessCodes codes(kFirstForm, kSecondForm);
    // Only words after the password switch are tried as codes. One that fits adds its flag, and
    // one that does not is taken as the file name while the scan goes on: "-Password wrong BRAVO"
    // gives the file "wrong" and the second flag.
    struct Case {
        std::vector<std::string> args;
        uint32_t flags;
        std::string file;
        bool splash;
    } cases[] = {
        {{}, 0, "", true},
        {{"doc.qvd"}, 0, "doc.qvd", true},
        {{"-password", "BRAVO"}, kAccessSecond, "", true},
        {{"--Password", "bravo"}, 0, "bravo", true},
        {{"doc.qvd", "-PASSWORD", "Alpha7", "BRAVO"}, kAccessFirst | kAccessSecond, "doc.qvd", true},
        {{"Alpha7", "-Password"}, 0, "Alpha7", true}, // a code before the switch is a file name
        {{"-Embedding", "x.qvd"}, 0, "x.qvd", false},
        {{"-Password", "wrong", "BRAVO"}, kAccessSecond, "wrong", true},
    };
    for (const Case& c : cases) {
        // Parse stores its results in the object, so each case starts with a new one.
        CCmdLineInfo info(codes);
        info.Parse(c.args);
        EXPECT_EQ(info.accessFlags, c.flags) << ::testing::PrintToString(c.args);
        EXPECT_EQ(info.fileName, c.file) << ::testing::PrintToString(c.args);
        EXPECT_EQ(info.showSplash, c.splash) << ::testing::PrintToString(c.args);
    }
    CCmdLineInfo info(codes);
    info.Parse({"--demo"});
    // Switches are looked up without their dashes and regardless of case.
    EXPECT_TRUE(info.HasSwitch("DEMO"));
    EXPECT_FALSE(info.HasSwitch("Password"));
}

// A started shell whose password prompt answers from a queue. An empty optional stands for Cancel,
// and the counter shows how often a prompt was really requested.
struct PasswordShell : CTestShell {
    std::deque<std::optional<std::string>> typed;
    int prompts = 0;
    PasswordShell()
    {
        Start();
        // The codes are set after Start, so these tests rely on AskPassword reading the settings
        // at the time it is called.
        app.Settings().accessCode1 = kFirstForm;
        app.Settings().accessCode2 = kSecondForm;
        app.passwordPrompt = [this]() -> std::optional<std::string> {
            ++prompts;
            // The queue must hold an answer for every prompt a test causes, because front() on an
            // empty deque is undefined.
            auto t = typed.front();
            typed.pop_front();
            return t;
        };
    }
};

TEST(AskPassword, DialogIgnoresCaseAndWrongCodesWarn)
{
    PasswordShell s;
    // One answer for each of the first three calls: a wrong code, Cancel, and the right code in
    // another case. Only the wrong one may produce a message.
    s.typed = {std::string("nope"), std::nullopt, std::string("alpha7")};
    EXPECT_FALSE(s.app.AskPassword(false));
    ASSERT_EQ(s.messages.shown.size(), 1u);
    EXPECT_EQ(s.messages.shown[0], "Incorrect Password");
    EXPECT_EQ(s.messages.icons[0], MsgIcon::Warning);
    EXPECT_FALSE(s.app.AskPassword(false)); // Cancel
    EXPECT_EQ(s.messages.shown.size(), 1u);
    EXPECT_TRUE(s.app.AskPassword(false));
    EXPECT_EQ(s.app.AccessFlags(), kAccessFirst);
    // Granted: no dialog unless forced (F11).
    EXPECT_TRUE(s.app.AskPassword(false));
    EXPECT_EQ(s.prompts, 3);
    s.typed = {std::string("Bravo")};
    // The command prompts although access is already granted, and the new flag joins the first
    // instead of replacing it.
    s.app.MainFrame()->RunCommand(cmd::kPassword);
    EXPECT_EQ(s.prompts, 4);
    EXPECT_EQ(s.app.AccessFlags(), kAccessFirst | kAccessSecond);
}

TEST(AskPassword, SecondCodeRefreshesOpenPageListsOnce)
{
    PasswordShell s;
    auto record = std::make_unique<CSentrova>();
    record->instrumentId = 7;
    CChildFrame* child = s.app.MainFrame()->AddDocument(std::make_unique<CVellDoc>(std::move(record)));
    ASSERT_TRUE(child->HasPageList());
    // Checked before the code is entered, so that the later true can only come from AskPassword.
    EXPECT_FALSE(child->PageListRefreshed());
    s.typed = {std::string("BRAVO")};
    EXPECT_TRUE(s.app.AskPassword(true));
    EXPECT_TRUE(child->PageListRefreshed());
    // Frames made after the second code start refreshed.
    CChildFrame* later = s.app.MainFrame()->AddDocument(std::make_unique<CVellDoc>(std::make_unique<CSentrova>()));
    EXPECT_TRUE(later->PageListRefreshed());
}

TEST(AskPassword, CommandLineCodesNeedTheirExactCase)
{
    {
        CTestShell s;
        QSettings store(kOrganisation, kApplication);
        store.setValue("General Options/access code 1", QString::fromStdString(kFirstForm));
        store.setValue("General Options/access code 2", QString::fromStdString(kSecondForm));
        // Unlike PasswordShell, the codes must be stored before Start, because the command line is
        // matched during start-up.
        store.sync();
        s.Start({"-password", "BRAVO"});
        EXPECT_EQ(s.app.AccessFlags(), kAccessSecond);
        EXPECT_TRUE(s.messages.shown.empty());
    }
    {
        CTestShell s;
        QSettings store(kOrganisation, kApplication);
        store.setValue("General Options/access code 2", QString::fromStdString(kSecondForm));
        store.sync();
        s.Start({"-password", "bravo"}); // wrong case: taken as a document name, which cannot be read
        EXPECT_EQ(s.app.AccessFlags(), 0u);
        // A single message shows that the rejected word was treated as a document only, with no
        // password warning beside it.
        ASSERT_EQ(s.messages.shown.size(), 1u);
        EXPECT_EQ(s.messages.shown[0], "Could not read bravo");
    }
}

TEST(PasswordDlg, IsMaskedAndReturnsTheTypedText)
{
    CPasswordDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "Password");
    EXPECT_EQ(dialog.Edit()->echoMode(), QLineEdit::Password);
    // exec() blocks in its own event loop, so the typing is queued beforehand and runs once that
    // loop has started. The Return key then ends the dialog as accepted.
    QTimer::singleShot(0, &dialog, [&] {
        QTest::keyClicks(dialog.Edit(), "Secret");
        QTest::keyClick(dialog.Edit(), Qt::Key_Return);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.Text(), "Secret");
}

} // namespace
} // namespace vidi::shell::test
