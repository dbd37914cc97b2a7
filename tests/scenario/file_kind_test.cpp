// What the editor is given: recognising the kind of a file before it is
// shown, reading only regular files of a sane size, setting a non-empty
// file aside, and appends and saves that never leave a damaged file.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "scenario/entries.h"
#include "scenario/file_kind.h"
#include "scenario/scenario_file.h"
#include "tests/support/support.h"

namespace mirvol {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as stored, in binary; a file that cannot be opened gives an empty string.
std::string Bytes(const fs::path& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so the file is written and closed before the next statement.
void Write(const fs::path& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

struct KindCase {
    const char* name;
    std::string bytes;
    FileKind kind;
    std::size_t line, column;  // of the first offending character, 0 when none
    char32_t character;
};

class FileKindTest : public ::testing::TestWithParam<KindCase> {};

// CheckScenarioBytes names the kind and, for text it cannot take, the 1-based line and column of
// the first offending character and that character.
TEST_P(FileKindTest, TellsWhatTheBytesAre) {
    const KindCase& c = GetParam();
    const FileCheck check = CheckScenarioBytes(c.bytes);
    EXPECT_EQ(check.kind, c.kind);
    EXPECT_EQ(check.at.line, c.line);
    EXPECT_EQ(check.at.column, c.column);
    EXPECT_EQ(check.character, c.character);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FileKindTest,
    ::testing::Values(
        KindCase{"Empty", "", FileKind::Dos, 0, 0, 0},
        KindCase{"Dos866CrLf", "#\x8a\xae\xac\xad\xa0\xe2\xa0\r\n \"\xf0\"\r\n", FileKind::Dos, 0,
                 0, 0},
        KindCase{"Dos866Lf", "#\x8a\xae\xac\xad\xa0\xe2\xa0\n", FileKind::Dos, 0, 0, 0},
        KindCase{"AsciiWithTab", "#hall\n\tx\r\n", FileKind::Dos, 0, 0, 0},
        KindCase{"Utf8", "#комната\n Ёлка №1\n", FileKind::Utf8, 0, 0, 0},
        KindCase{"Utf8Unmappable", "#комната\n звезда ★\n", FileKind::Unmappable, 2, 9, U'★'},
        // Valid UTF-8 by chance, with no Cyrillic: code page 866 "рап".
        KindCase{"Dos866ThatDecodes", "\xe0\xa0\xaf\r\n", FileKind::Dos, 0, 0, 0},
        KindCase{"Dos866PseudoGraphics", "#a\r\n \xc4\xc4\r\n", FileKind::Unmappable, 2, 2,
                 0xC4},
        KindCase{"Encoded", std::string("ESC\x01\x02\x00", 6), FileKind::Encoded, 0, 0, 0},
        KindCase{"Nul", std::string("#a\r\nb\0c", 7), FileKind::Binary, 2, 2, 0},
        KindCase{"Picture", std::string("\x89PNG\r\n\x1a\n", 8), FileKind::Binary, 2, 1, 0x1A},
        KindCase{"Escape", "#a\n\x1b[1m", FileKind::Binary, 2, 1, 0x1B}),
    [](const auto& row) { return std::string(row.param.name); });

struct UnmappableCase {
    const char* name;
    std::string utf8;
    std::size_t line, column;  // 0 when every character fits
    char32_t character;
};

class UnmappableTest : public ::testing::TestWithParam<UnmappableCase> {};

// FirstUnmappable returns the position and character of the first character the text holds that a
// file cannot, or nothing when all fit.
TEST_P(UnmappableTest, NamesTheFirstCharacterAFileCannotHold) {
    const UnmappableCase& c = GetParam();
    const auto found = FirstUnmappable(c.utf8);
    if (c.line == 0) {
        EXPECT_FALSE(found);
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(found->first.line, c.line);
    EXPECT_EQ(found->first.column, c.column);
    EXPECT_EQ(found->second, c.character);
}

// Columns count characters: in "а★б" the star is column 2 though "а" takes two bytes. A byte that
// is not valid UTF-8 is reported at its own column, with 0xFFFFFFFF as the character.
INSTANTIATE_TEST_SUITE_P(
    Texts, UnmappableTest,
    ::testing::Values(UnmappableCase{"Russian", "#Зал\n Ёлка ё №", 0, 0, 0},
                      UnmappableCase{"Star", "#Зал\nа★б", 2, 2, U'★'},
                      // Windows-1251 has these, code page 866 keeps them elsewhere.
                      UnmappableCase{"Guillemet", "«x»", 1, 1, U'«'},
                      UnmappableCase{"Dash", "a\nb\nc — d", 3, 3, U'—'},
                      UnmappableCase{"Invalid", "ab\xff", 1, 3, 0xFFFFFFFF}),
    [](const auto& row) { return std::string(row.param.name); });

class FileReadingTest : public testing::EngineTest {};

// Only a regular file is read: a link to a device, a folder and a named pipe are NotRegular, a
// file one byte over kMaxScenarioBytes is TooLarge, and an absent one is Missing.
TEST_F(FileReadingTest, ReadsOnlyRegularFilesOfAScenariosSize) {
    Write("story.scn", "#a\r\n");
    fs::create_symlink("/dev/zero", "zero.scn");
    fs::create_directory("folder.scn");
    ASSERT_EQ(::mkfifo("pipe.scn", 0600), 0);
    {
        std::ofstream huge("huge.scn", std::ios::binary);
        // Seeking to the limit and putting one byte makes a file of kMaxScenarioBytes + 1 bytes
        // without writing the gap, which reads back as zeros.
        huge.seekp(static_cast<std::streamoff>(kMaxScenarioBytes));
        huge.put('x');
    }
    struct Case {
        const char* name;
        ReadStatus status;
    };
    for (const Case& c : {Case{"story.scn", ReadStatus::Read}, Case{"zero.scn", ReadStatus::NotRegular},
                          Case{"folder.scn", ReadStatus::NotRegular},
                          Case{"pipe.scn", ReadStatus::NotRegular},
                          Case{"huge.scn", ReadStatus::TooLarge},
                          Case{"missing.scn", ReadStatus::Missing}}) {
        std::string bytes;
        EXPECT_EQ(ReadFileBytes(c.name, bytes), c.status) << c.name;
    }
    std::string bytes;
    ReadFileBytes("story.scn", bytes);
    EXPECT_EQ(bytes, "#a\r\n");
}

TEST_F(FileReadingTest, EachUseHasItsOwnLimit) {
    // One byte past a save's limit: a save no more, a scenario still.
    {
        std::ofstream big("big", std::ios::binary);
        big.seekp(static_cast<std::streamoff>(kMaxSaveBytes));
        big.put('x');
    }
    struct Case {
        FileUse use;
        ReadStatus status;
    };
    for (const Case& c : {Case{FileUse::Save, ReadStatus::TooLarge},
                          Case{FileUse::Scenario, ReadStatus::Read},
                          Case{FileUse::Walkthrough, ReadStatus::Read},
                          Case{FileUse::Page, ReadStatus::Read}}) {
        std::string bytes = "kept";
        EXPECT_EQ(ReadFileBytes("big", bytes, c.use), c.status) << static_cast<int>(c.use);
        // A refused read leaves the output string untouched, still "kept"; a successful one
        // replaces it with the whole file.
        EXPECT_EQ(bytes.size(), c.status == ReadStatus::Read ? kMaxSaveBytes + 1 : 4);
    }
}

// An empty file is not set aside and stays. A non-empty one is moved away, in the same folder,
// under a name built from the given time; set aside again at the same time, the taken name gets
// "-2" before the extension.
TEST_F(FileReadingTest, NonEmptyFileIsSetAsideUnderADatedName) {
    std::tm when{};
    when.tm_year = 124;
    when.tm_mon = 4;
    when.tm_mday = 1;
    when.tm_hour = 9;
    when.tm_min = 30;
    const std::time_t now = std::mktime(&when);
    const std::string first = (dir / "noname-2024-05-01-093000.scn").string();
    const std::string second = (dir / "noname-2024-05-01-093000-2.scn").string();

    Write("noname.scn", "");
    EXPECT_FALSE(SetAsideIfNotEmpty((dir / "noname.scn").string(), now).needed);
    EXPECT_TRUE(fs::exists("noname.scn"));

    for (const std::string& backup : {first, second}) {
        Write("noname.scn", "work " + backup);
        const SetAside kept = SetAsideIfNotEmpty((dir / "noname.scn").string(), now);
        EXPECT_TRUE(kept.needed && kept.done);
        EXPECT_EQ(kept.backup, backup);
        EXPECT_EQ(Bytes(backup), "work " + backup);
        EXPECT_FALSE(fs::exists("noname.scn"));
    }
}

// Leftover temporaries are told apart by the file's own name: the one for story.scn is removed by
// the save, the one for other.scn is kept.
TEST_F(FileReadingTest, SaveRemovesTheLeftoversOfAKilledSave) {
    Write("story.scn", "old\r\n");
    // A process id that no process has: the save that left it was killed.
    Write(".story.scn.tmp999999999-0", "half");
    Write(".other.scn.tmp999999999-0", "not ours");
    EXPECT_EQ(WriteScenarioFile("story.scn", {"new"}), WriteResult::Replaced);
    EXPECT_EQ(Bytes("story.scn"), "new\r\n");
    EXPECT_FALSE(fs::exists(".story.scn.tmp999999999-0"));
    EXPECT_TRUE(fs::exists(".other.scn.tmp999999999-0"));
}

// A small file system that fills up: a tmpfs where one can be mounted,
// otherwise the file size limit, which makes a write fail part way the same.
class FullDiskTest : public testing::EngineTest {
protected:
    fs::path disk;
    bool mounted = false;
    rlimit oldLimit{};

    void SetUp() override {
        testing::EngineTest::SetUp();
        disk = dir / "disk";
        fs::create_directory(disk);
        // Mounting needs privilege; when it fails, mounted stays false and Fill falls back to the
        // file size limit.
        mounted = ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    void TearDown() override {
        if (mounted) ::umount(disk.c_str());
        testing::EngineTest::TearDown();
    }
    // Leaves room for about `room` more bytes.
    void Fill(std::size_t room) {
        // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with EFBIG instead of ending the
        // test process.
        std::signal(SIGXFSZ, SIG_IGN);
        if (!mounted) {
            getrlimit(RLIMIT_FSIZE, &oldLimit);
            rlimit small = oldLimit;
            // RLIMIT_FSIZE caps how large any file this process writes may grow, so room is a file
            // size: old.size() + 20 lets the story grow by only 20 bytes, far below a 9000-byte
            // description.
            small.rlim_cur = room;
            setrlimit(RLIMIT_FSIZE, &small);
            return;
        }
        // On the tmpfs, 1 KiB blocks are written and flushed until one fails, leaving the disk
        // full; shrinking the filler by room then frees that many bytes.
        std::ofstream filler(disk / "filler", std::ios::binary);
        const std::string block(1024, 'f');
        while (filler.write(block.data(), block.size())) filler.flush();
        filler.close();
        fs::resize_file(disk / "filler", fs::file_size(disk / "filler") - room);
    }
    void Unfill() {
        if (!mounted) setrlimit(RLIMIT_FSIZE, &oldLimit);
        std::signal(SIGXFSZ, SIG_DFL);
    }
};

// However the disk is filled, the entry cannot fit, and the story must keep exactly its old bytes,
// with no part of the entry.
TEST_F(FullDiskTest, AppendIsWholeOrNothing) {
    const fs::path story = disk / "story.scn";
    const std::string old = "#start\r\n" + std::string(100, 'x') + "\r\n";
    Write(story, old);
    Fill(mounted ? 0 : old.size() + 20);
    RoomFields room;
    room.label = "hall";
    room.description = {std::string(9000, 'd')};
    const AddResult result = AddRoom(story.string(), room);
    // Restored right after the call, so only the add runs with the small limit.
    Unfill();
    EXPECT_EQ(result, AddResult::WriteFailed);
    EXPECT_EQ(Bytes(story), old);
}

TEST_F(FullDiskTest, FailedSaveKeepsTheOldFile) {
    const fs::path story = disk / "story.scn";
    Write(story, "old text\r\n");
    Fill(mounted ? 0 : 1000);
    const WriteResult result = WriteScenarioFile(story.string(), {std::string(9000, 'z')});
    Unfill();
    EXPECT_EQ(result, WriteResult::Failed);
    EXPECT_EQ(Bytes(story), "old text\r\n");
    // Only the story and the filler are left: the failed save leaves no temporary file behind.
    for (const auto& entry : fs::directory_iterator(disk))
        EXPECT_TRUE(entry.path().filename() == "story.scn" || entry.path().filename() == "filler")
            << entry.path();
}

}  // namespace
}  // namespace mirvol
