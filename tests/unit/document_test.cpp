/*
 * Tests how records are written to document files and read back, and how files and save targets
 * that do not qualify are turned down. Saving builds an image of the record, compresses it and
 * puts it in place as a whole; opening reverses this and decodes the raw copies again. Many tests
 * build an image, change bytes at known offsets and expect a reason for the refusal, so they
 * depend on the file layout. The last part covers what is left when things go wrong: temporary
 * files, recovery files and the note about missing replies.
 */
#include "document/atomic_file.h"
#include "document/document_file.h"
#include "document/document_image.h"
#include "document/partial_data.h"
#include "sim/sample_record.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace vidi;
namespace fs = std::filesystem;

namespace {

// Gives each test a folder of its own, so the files a test leaves cannot influence another one.
class DocumentTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process ID keeps test programs running at the same time apart, and the test name
        // keeps tests within one program apart.
        m_dir = fs::temp_directory_path() / ("vidi-doc-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    // remove_all deletes symbolic links themselves and does not follow them, so the link to
    // /dev/null made below does no harm here.
    void TearDown() override { fs::remove_all(m_dir); }
    std::string Path(const char* name) const { return (m_dir / name).string(); }

    fs::path m_dir;
};

// Compares the raw buffers and also the fields decoded from them, because equal bytes alone would
// not show that opening a document decodes them. The format version is left out of the comparison.
void ExpectSameRecord(const CSentrova& a, const CSentrova& b)
{
    EXPECT_EQ(a.instrumentClass, b.instrumentClass);
    EXPECT_EQ(a.instrumentId, b.instrumentId);
    EXPECT_EQ(a.lastTransferTime, b.lastTransferTime);
    for (BufferId id : {BufferId::Setup, BufferId::General, BufferId::Sensor, BufferId::Periodic, BufferId::Session})
        EXPECT_EQ(a.Buffer(id), b.Buffer(id));
    EXPECT_EQ(a.general.name, b.general.name);
    EXPECT_EQ(a.general.serialText, b.general.serialText);
    EXPECT_EQ(a.general.firmwareText, b.general.firmwareText);
    EXPECT_EQ(a.general.backlightText, b.general.backlightText);
    for (size_t s = 0; s < 5; ++s) {
        EXPECT_EQ(a.sensors[s].gasName, b.sensors[s].gasName);
        EXPECT_EQ(a.sensors[s].fullScaleText, b.sensors[s].fullScaleText);
        EXPECT_EQ(a.sensors[s].manufactureDateText, b.sensors[s].manufactureDateText);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(a.sensors[s].alarms[i].valueText, b.sensors[s].alarms[i].valueText);
            EXPECT_EQ(a.sensors[s].alarms[i].enable, b.sensors[s].alarms[i].enable);
        }
    }
    EXPECT_EQ(a.periodicInterval, b.periodicInterval);
    EXPECT_EQ(a.pdl.Items(), b.pdl.Items());
    EXPECT_EQ(a.sdl.Events(), b.sdl.Events());
    // Guards the indexing below. It leaves just this helper; the calling test carries on.
    ASSERT_EQ(a.Sessions().size(), b.Sessions().size());
    for (size_t i = 0; i < a.Sessions().size(); ++i) {
        EXPECT_EQ(a.Sessions()[i].startTime, b.Sessions()[i].startTime);
        EXPECT_EQ(a.Sessions()[i].endTime, b.Sessions()[i].endTime);
        EXPECT_EQ(a.Sessions()[i].events, b.Sessions()[i].events);
    }
}

// A failed read is reported but does not stop the test, since ASSERT cannot be used in a function
// that returns a value.
std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    std::string reason;
    EXPECT_TRUE(ReadWholeFile(path, bytes, reason)) << reason;
    return bytes;
}

// The stream is a temporary, so the file is written out and closed by the end of the statement and
// can be opened at once. An existing file is overwritten.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

} // namespace

TEST(DocumentImage, Sizes)
{
    CSentrova r;
    // The smallest image: 4 bytes of length, 21 of header fields and five buffer counts of 4 bytes
    // each.
    EXPECT_EQ(BuildDocumentImage(r).size(), 45u);
    const auto image = BuildDocumentImage(r);
    // The length at the start includes its own four bytes.
    EXPECT_EQ(image[0], 45);
    EXPECT_EQ(image[4], 0x01); // version 257, little-endian
    EXPECT_EQ(image[5], 0x01);
    const uint8_t identify[14] = {0x01, 0x11};
    r.Buffer(BufferId::General).AddCopy(14, identify);
    // A copy is stored behind one length byte, so 14 bytes add 15.
    EXPECT_EQ(BuildDocumentImage(r).size(), 45u + 15u);
}

TEST_F(DocumentTest, SaveAndOpenGiveTheSameRecord)
{
    CSentrova saved;
    sim::FillSampleRecord(saved, 400, 300);
    // Set to the older version to show that saving writes the current one and updates the record
    // to match.
    saved.formatVersion = kFormatVersion256;
    ASSERT_TRUE(SaveDocument(Path("a.qvd"), saved).ok);
    EXPECT_EQ(saved.formatVersion, kFormatVersion257);

    const auto bytes = FileBytes(Path("a.qvd"));
    const std::vector<uint8_t> header(bytes.begin(), bytes.begin() + 10);
    // The time field of the gzip header is zero, so these ten bytes do not change with the moment
    // of saving.
    EXPECT_EQ(header, test::Bytes({0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0B}));

    CSentrova opened;
    const CFileResult result = OpenDocument(Path("a.qvd"), opened);
    ASSERT_TRUE(result.ok) << result.reason;
    ExpectSameRecord(saved, opened);
    // Without these two checks the comparison above could pass on two empty logs.
    EXPECT_FALSE(opened.pdl.Items().empty());
    EXPECT_FALSE(opened.Sessions().empty());
}

TEST_F(DocumentTest, UncompressedAndOlderFilesOpen)
{
    CSentrova saved;
    sim::FillSampleRecord(saved, 20, 20);
    std::vector<uint8_t> image = BuildDocumentImage(saved);
    // Written without compression: opening has to tell a plain image from a gzip file by its
    // content.
    WriteBytes(Path("plain.qvd"), image);
    CSentrova plain;
    ASSERT_TRUE(OpenDocument(Path("plain.qvd"), plain).ok);
    ExpectSameRecord(saved, plain);

    // Version 256: no class byte, everything from the ID on one byte earlier.
    std::vector<uint8_t> old(image.begin(), image.end());
    // The class byte is at offset 8, after the length and the version.
    old.erase(old.begin() + 8);
    old[4] = 0x00;
    // Taken after the erase, because a length that does not fit the file would be refused before
    // the older layout is tried.
    const uint32_t length = static_cast<uint32_t>(old.size());
    for (int i = 0; i < 4; ++i) old[static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
    WriteBytes(Path("old.qvd"), CompressDocument(old));
    CSentrova opened;
    ASSERT_TRUE(OpenDocument(Path("old.qvd"), opened).ok);
    EXPECT_EQ(opened.formatVersion, kFormatVersion256);
    // The file holds no class, so this value is supplied while opening.
    EXPECT_EQ(opened.instrumentClass, 'U');
    EXPECT_EQ(opened.instrumentId, saved.instrumentId);
    EXPECT_EQ(opened.general.name, saved.general.name);
}

TEST_F(DocumentTest, DamagedOrForeignFilesFailWithAReason)
{
    CSentrova saved;
    sim::FillSampleRecord(saved, 30, 30);
    const std::vector<uint8_t> image = BuildDocumentImage(saved);
    const std::vector<uint8_t> gz = CompressDocument(image);

    // Takes the image by value and changes the copy, so the same image serves several cases. The
    // lowest byte goes first.
    auto withLength = [](std::vector<uint8_t> b, uint32_t length) {
        for (int i = 0; i < 4; ++i) b[static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
        return b;
    };
    auto idZero = image;
    // The ID takes the four bytes after the class byte, offsets 9 to 12.
    std::fill(idZero.begin() + 9, idZero.begin() + 13, 0);
    auto version = image;
    // Together with the 0x01 behind it this makes 0x0102, or 258.
    version[4] = 0x02;
    auto hugeCount = image;
    // Offset 25 is where the first buffer count starts; the count now asks for far more copies
    // than the file has bytes.
    hugeCount[25] = hugeCount[26] = hugeCount[27] = 0xFF;
    auto corrupt = gz;
    // Starts behind the gzip header, so the file is still taken for gzip and the damage is met
    // while inflating.
    for (size_t i = 20; i < 40 && i < corrupt.size(); ++i) corrupt[i] ^= 0xA5;

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason; // part of the reason
    };
    // Each case gets past the checks before the one it is meant for. The image of 60 bytes, for
    // example, has a matching length, so it fails at a copy instead. The text file is read as a
    // plain image: "hell" as a length is 0x6C6C6568, about 1.8 billion, far beyond its six bytes.
    const Case cases[] = {
        {"empty file", {}, "empty"},
        {"three bytes", {1, 2, 3}, "too short"},
        {"length says nothing follows", withLength(image, 4), "empty after"},
        {"length beyond the file", withLength(image, static_cast<uint32_t>(image.size() + 10)), "truncated"},
        {"truncated image", withLength(std::vector<uint8_t>(image.begin(), image.begin() + 60), 60), "runs past"},
        {"truncated gzip", std::vector<uint8_t>(gz.begin(), gz.begin() + static_cast<long>(gz.size() / 2)), "truncated"},
        {"corrupt gzip", corrupt, "damaged"},
        {"version 258", version, "version"},
        {"buffer count beyond the file", hugeCount, "more copies"},
        {"instrument ID 0", idZero, "ID 0"},
        {"text file", std::vector<uint8_t>({'h', 'e', 'l', 'l', 'o', '\n'}), "truncated"},
    };
    for (const Case& c : cases) {
        WriteBytes(Path("bad.qvd"), c.bytes);
        // A new record per case, so nothing from an earlier attempt can affect the result.
        CSentrova r;
        const CFileResult result = OpenDocument(Path("bad.qvd"), r);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_NE(result.reason.find(c.reason), std::string::npos) << c.what << ": " << result.reason;
    }
    CSentrova r;
    const CFileResult missing = OpenDocument(Path("missing.qvd"), r);
    EXPECT_FALSE(missing.ok);
    // The system's own message is passed on when the file cannot be opened.
    EXPECT_EQ(missing.reason, "No such file or directory");
}

TEST(DocumentImage, EmptyAndShortCopiesRoundTrip)
{
    // Damaged files can hold copies of 0 or 1 bytes; they are kept, skipped when decoding,
    // and written back as they were.
    CSentrova r;
    // Loading refuses an ID of 0, so one has to be set even though the test is about the copies.
    r.instrumentId = 3;
    r.Buffer(BufferId::General).AddCopy(0, nullptr);
    const uint8_t one[] = {0x01};
    r.Buffer(BufferId::Sensor).AddCopy(1, one);
    // A reply code without any record behind it, high byte first.
    const uint8_t codeOnly[] = {0x40, 0x11};
    r.Buffer(BufferId::Periodic).AddCopy(2, codeOnly);
    CSentrova reread;
    ASSERT_TRUE(LoadDocumentImage(BuildDocumentImage(r), reread).ok);
    EXPECT_EQ(reread.Buffer(BufferId::General), r.Buffer(BufferId::General));
    EXPECT_EQ(reread.Buffer(BufferId::Sensor), r.Buffer(BufferId::Sensor));
    EXPECT_EQ(reread.pdl.Items().size(), 0u); // kind 0: ignored
}

TEST_F(DocumentTest, SavingIsAtomic)
{
    CSentrova first, second;
    sim::FillSampleRecord(first, 10, 10);
    ASSERT_TRUE(SaveDocument(Path("doc.qvd"), first).ok);
    // Remembered to show further down that the failed saves did not touch this document.
    const auto before = FileBytes(Path("doc.qvd"));

    // A save that cannot complete leaves no temporary file and no partial target behind.
    fs::create_directories(Path("folder.qvd") + "/inside");
    sim::FillSampleRecord(second, 50, 50);
    // The target is a folder with something in it, so it cannot be replaced by a file. In the next
    // case there is no folder to write into.
    EXPECT_FALSE(SaveDocument(Path("folder.qvd"), second).ok);
    EXPECT_FALSE(SaveDocument(Path("no-such-folder/doc.qvd"), second).ok);
    EXPECT_TRUE(fs::is_directory(Path("folder.qvd") + "/inside"));
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(m_dir)) {
        (void)entry;
        ++files;
    }
    // Counts the top level of the test folder, where a forgotten temporary file would be a third
    // entry.
    EXPECT_EQ(files, 2u); // doc.qvd and folder.qvd only
    EXPECT_EQ(FileBytes(Path("doc.qvd")), before);

    // A successful save replaces the file as a whole.
    ASSERT_TRUE(SaveDocument(Path("doc.qvd"), second).ok);
    CSentrova opened;
    ASSERT_TRUE(OpenDocument(Path("doc.qvd"), opened).ok);
    ExpectSameRecord(second, opened);
}

namespace {

// The conversions to uint8_t keep the low eight bits, so 0x01020304 becomes 04 03 02 01.
std::vector<uint8_t> Le32Bytes(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

// An image whose periodic buffer holds `copies` copies of `length` bytes each.
std::vector<uint8_t> ImageWithCopies(uint32_t copies, uint8_t length)
{
    // Starts from an empty record and patches its image: two copies of 3 bytes, for example, add 2
    // x 4 bytes to the 45 and give 53. The ID is set so that a refusal cannot come from a missing
    // one.
    CSentrova r;
    r.instrumentId = 5;
    std::vector<uint8_t> image = BuildDocumentImage(r);
    // This is offset 37. It holds only while the three buffers in front are empty, since a
    // buffer's copies follow directly after its count.
    const size_t periodicCount = 4 + 21 + 3 * 4; // setup, general and sensor counts come first
    const auto count = Le32Bytes(copies);
    std::copy(count.begin(), count.end(), image.begin() + static_cast<long>(periodicCount));
    // One length byte and then zeros, so a copy takes length + 1 bytes in the image.
    std::vector<uint8_t> copy(1 + length, 0);
    copy[0] = length;
    std::vector<uint8_t> body;
    for (uint32_t i = 0; i < copies; ++i) body.insert(body.end(), copy.begin(), copy.end());
    image.insert(image.begin() + static_cast<long>(periodicCount + 4), body.begin(), body.end());
    // Done last, when the size is final, because the stored length has to match the image.
    const auto total = Le32Bytes(static_cast<uint32_t>(image.size()));
    std::copy(total.begin(), total.end(), image.begin());
    return image;
}

} // namespace

// Files that are not documents, or larger than any instrument's document, are refused
// before their bytes are read or inflated: nothing here may wait, grow or take long.
TEST_F(DocumentTest, HostileFilesAreRefusedBeforeMemoryGrows)
{
    // Nobody writes to this FIFO, so an ordinary open for reading would wait forever.
    ASSERT_EQ(::mkfifo(Path("fifo.qvd").c_str(), 0600), 0);
    fs::create_directories(Path("folder.qvd"));
    {
        // A sparse file of 1 GiB: refused by its size, not read.
        const int fd = ::open(Path("sparse.qvd").c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        // Extends the file without writing data, so it reports 1 GiB but takes hardly any disk
        // space.
        ASSERT_EQ(::ftruncate(fd, 1LL << 30), 0);
        ::close(fd);
    }
    // 256 MiB announced; a gzip member of zero-length copies that would inflate to it.
    std::vector<uint8_t> bomb = ImageWithCopies(0, 0);
    // The announced length is not corrected after the resize below: the image really has 1 MiB,
    // and it is the announcement that must lead to the refusal.
    const auto huge = Le32Bytes(256u << 20);
    std::copy(huge.begin(), huge.end(), bomb.begin());
    bomb.resize(1 << 20, 0);
    WriteBytes(Path("bomb.qvd"), CompressDocument(bomb));
    // More copies than a log holds, each of zero length (the file itself is small).
    WriteBytes(Path("copies.qvd"), CompressDocument(ImageWithCopies(kMaxCopiesPerBuffer + 1, 0)));
    // A plain image longer than the largest document.
    WriteBytes(Path("long.qvd"), ImageWithCopies(kMaxImageLength / 256 + 1, 255));

    struct Case {
        const char* file;
        const char* reason; // part of the reason
    };
    // In long.qvd each copy takes 256 bytes, so the limit divided by 256, plus one, already
    // exceeds the limit without the header.
    const Case cases[] = {
        {"fifo.qvd", "FIFO"},
        {"folder.qvd", "folder"},
        {"sparse.qvd", "too large"},
        {"bomb.qvd", "more than any instrument's document"},
        {"copies.qvd", "more than an instrument's log holds"},
        {"long.qvd", "more than any instrument's document"},
    };
    for (const Case& c : cases) {
        CSentrova r;
        const CFileResult result = OpenDocument(Path(c.file), r);
        EXPECT_FALSE(result.ok) << c.file;
        EXPECT_NE(result.reason.find(c.reason), std::string::npos) << c.file << ": " << result.reason;
    }
    CSentrova r;
    // Reading this device never reaches an end, so it has to be turned down by its type and not by
    // a size.
    const CFileResult zero = OpenDocument("/dev/zero", r);
    EXPECT_FALSE(zero.ok);
    EXPECT_NE(zero.reason.find("device"), std::string::npos) << zero.reason;

    // The limit itself: a log of 65,535 copies of 18 bytes opens.
    std::vector<uint8_t> largest = ImageWithCopies(kMaxCopiesPerBuffer, kMaxCopyLength);
    // 65,535 copies of 19 bytes and the 45 bytes of an empty image make 1,245,210. This ties the
    // two limits together: lowering the image limit below that would refuse a full log.
    EXPECT_LE(largest.size(), kMaxImageLength);
    WriteBytes(Path("largest.qvd"), CompressDocument(largest));
    CSentrova big;
    EXPECT_TRUE(OpenDocument(Path("largest.qvd"), big).ok);
    EXPECT_EQ(big.Buffer(BufferId::Periodic).Count(), kMaxCopiesPerBuffer);
}

// Saving replaces only regular files: a symbolic link is followed to the file it names,
// anything else is refused with a reason and left as it was.
TEST_F(DocumentTest, SavingRefusesTargetsThatAreNotRegularFiles)
{
    CSentrova record;
    sim::FillSampleRecord(record, 10, 10);
    ASSERT_TRUE(SaveDocument(Path("real.qvd"), record).ok);
    fs::create_symlink(Path("real.qvd"), Path("link.qvd"));
    // The file this link names is never created.
    fs::create_symlink(Path("gone.qvd"), Path("dangling.qvd"));
    fs::create_symlink("/dev/null", Path("devlink.qvd"));
    ASSERT_EQ(::mkfifo(Path("fifo.qvd").c_str(), 0600), 0);

    // A changed ID shows whether the save through the link reached the file behind it.
    record.instrumentId = 99;
    ASSERT_TRUE(SaveDocument(Path("link.qvd"), record).ok);
    // Renaming a new file onto the link would have replaced the link and left the real document as
    // it was.
    EXPECT_TRUE(fs::is_symlink(Path("link.qvd")));
    CSentrova reopened;
    ASSERT_TRUE(OpenDocument(Path("real.qvd"), reopened).ok);
    EXPECT_EQ(reopened.instrumentId, 99);

    const struct {
        const char* file;
        const char* reason;
    } refused[] = {{"dangling.qvd", "does not exist"}, {"devlink.qvd", "not a regular file"}, {"fifo.qvd", "FIFO"},
                   {"/dev/null", "device"}};
    for (const auto& c : refused) {
        const std::string path = c.file[0] == '/' ? c.file : Path(c.file);
        std::string reason;
        // The check can be made ahead of a save, so it has to reach the same verdict, and below
        // the same reason, as the save itself.
        EXPECT_FALSE(CheckSaveTarget(path, reason)) << c.file;
        const CFileResult saved = SaveDocument(path, record);
        EXPECT_FALSE(saved.ok) << c.file;
        EXPECT_NE(saved.reason.find(c.reason), std::string::npos) << c.file << ": " << saved.reason;
        EXPECT_EQ(reason, saved.reason);
    }
    EXPECT_TRUE(fs::is_symlink(Path("dangling.qvd")));
    EXPECT_TRUE(fs::is_fifo(Path("fifo.qvd")));
    std::string reason;
    EXPECT_TRUE(CheckSaveTarget(Path("new.qvd"), reason)) << reason;
    // Checking a target must not create it.
    EXPECT_FALSE(fs::exists(Path("new.qvd")));
    EXPECT_FALSE(CheckSaveTarget(Path("no-such-folder/new.qvd"), reason));
    EXPECT_EQ(reason, "No such file or directory");
}

// A save killed after creating its temporary file leaves it behind; the next save to the
// same place removes it, but never the temporary file of a save still running.
TEST_F(DocumentTest, StaleTemporaryFilesAreRemovedOnTheNextSave)
{
    CSentrova record;
    sim::FillSampleRecord(record, 10, 10);
    // A temporary file is named after its target, with ".tmp-" and six characters added. "notours"
    // has seven, so that file must stay.
    WriteBytes(Path("doc.qvd.tmp-Ab12Cd"), {1, 2, 3});     // left by a killed save
    WriteBytes(Path("doc.qvd.tmp-notours"), {1});          // not our pattern
    WriteBytes(Path("other.qvd.tmp-Ab12Cd"), {1});         // another target's
    WriteBytes(Path("doc.qvd.tmp-Zz99Yy"), {4});           // a save still running holds it
    const int held = ::open(Path("doc.qvd.tmp-Zz99Yy").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    // The lock marks the file as in use. A flock belongs to the opened file and not to the
    // process, so the save below finds it taken although it runs in the same process.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    ASSERT_TRUE(SaveDocument(Path("doc.qvd"), record).ok);
    // Of the four files just this one has the right target, the right pattern and no lock.
    EXPECT_FALSE(fs::exists(Path("doc.qvd.tmp-Ab12Cd")));
    EXPECT_TRUE(fs::exists(Path("doc.qvd.tmp-notours")));
    EXPECT_TRUE(fs::exists(Path("other.qvd.tmp-Ab12Cd")));
    EXPECT_TRUE(fs::exists(Path("doc.qvd.tmp-Zz99Yy")));
    ::close(held);
}

// A document that cannot be written where it was asked to go is kept in a recovery file.
TEST_F(DocumentTest, AFailedSaveKeepsTheDataInARecoveryFile)
{
    CSentrova record;
    sim::FillSampleRecord(record, 10, 10);
    std::string recovered;
    // Neither the target's folder nor the recovery folder exists, so the second has to be created
    // on the way.
    const CFileResult saved = SaveDocumentWithRecovery(Path("gone/p00066051.qvd"), record, Path("recovery"), recovered);
    // Keeping the data elsewhere does not turn the save into a success; the caller learns the
    // place from the last argument.
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.reason, "No such file or directory");
    // rfind with position 0 tests whether the path starts with this text. The recovery name is
    // built from the target's name without its extension.
    ASSERT_EQ(recovered.rfind(Path("recovery") + "/p00066051-recovered-", 0), 0u) << recovered;
    CSentrova opened;
    ASSERT_TRUE(OpenDocument(recovered, opened).ok);
    ExpectSameRecord(record, opened);

    // Beside the target when only the target itself cannot be written.
    fs::create_directories(Path("taken.qvd"));
    // With no recovery folder given, the file goes into the folder of the target.
    EXPECT_FALSE(SaveDocumentWithRecovery(Path("taken.qvd"), record, "", recovered).ok);
    EXPECT_EQ(recovered.rfind(Path("taken-recovered-"), 0), 0u) << recovered;
    EXPECT_TRUE(SaveDocumentWithRecovery(Path("fine.qvd"), record, Path("recovery"), recovered).ok);
    // The variable still held the path from the call before, so a successful save has to clear it.
    EXPECT_TRUE(recovered.empty());
}

// A reopened document shows which replies of the general information it lacks.
TEST(PartialData, MissingGeneralRepliesAreNamed)
{
    CSentrova r;
    sim::FillSampleRecord(r, 10, 10);
    // Establishes that the sample is complete; otherwise the gaps made below could not be told
    // from gaps already there.
    EXPECT_EQ(MissingGeneralReplies(r), std::vector<std::string>{}) << PartialDataNote(r);
    EXPECT_EQ(PartialDataNote(r), "");

    // Drop the alarm settings of the second installed sensor and the datalog options.
    const int second = r.general.installed[1];
    auto& sensor = r.Buffer(BufferId::Sensor).Items();
    // The first data byte is the sensor number, so the alarm settings of the other sensors stay.
    // The decoded fields are not touched, which shows that the note is worked out from the stored
    // copies.
    std::erase_if(sensor, [&](const CBufferItem& c) { return c.Code() == 0x0201 && c.Data()[0] == second; });
    auto& setup = r.Buffer(BufferId::Setup).Items();
    std::erase_if(setup, [](const CBufferItem& c) { return c.Code() == 0x4001; });
    // The gaps are named in the order of the download and not in the order they were made here.
    EXPECT_EQ(PartialDataNote(r), "general information incomplete: no datalog options, no alarm settings of sensor " +
                                      std::to_string(second));

    // With no identify reply the installed sensors are unknown, so nothing is listed per sensor.
    CSentrova bare;
    bare.instrumentId = 1;
    EXPECT_EQ(PartialDataNote(bare), "general information incomplete: no name and serial number, no model and firmware version");
    // A title names a few and counts the rest; counting a single one would be no shorter.
    EXPECT_EQ(PartialDataNote(bare, 1), PartialDataNote(bare));
    EXPECT_EQ(PartialDataNote(bare, 0), "general information incomplete: no name and serial number, no model and firmware version");
    // Removes this reply for each sensor, which adds one gap per installed sensor to the two from
    // before.
    std::erase_if(sensor, [](const CBufferItem& c) { return c.Code() == 0x030A; });
    const size_t missing = MissingGeneralReplies(r).size();
    ASSERT_GT(missing, 3u);
    // One gap is named, so the number given for the rest is the total less one.
    EXPECT_EQ(PartialDataNote(r, 1),
              "general information incomplete: no datalog options and " + std::to_string(missing - 1) + " more");
}
