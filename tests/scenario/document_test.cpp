// The file the editor shows: one rule for what every command needs before
// it runs, the way each kind of file is written back, and the copy of a
// text that is run and checked as it is shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scenario/document.h"

namespace mirvol {
namespace {

namespace fs = std::filesystem;

// The states a file can be in, as the rule sees them.
enum class State {
    NoFile,
    Unchanged,
    Modified,
    ReadOnly,          // unchanged, cannot be written back
    ReadOnlyModified,  // edited, cannot be written back
    Converted,         // a scenario that came in UTF-8
    Walkthrough,
    WalkthroughModified,
};

Document Make(State state) {
    Document d;
    switch (state) {
        case State::NoFile: return d;
        case State::Unchanged: d.Open("/g/zal.scn", DocumentKind::Scenario, DiskEncoding::Cp866); break;
        case State::Modified:
            d.Open("/g/zal.scn", DocumentKind::Scenario, DiskEncoding::Cp866);
            d.SetModified(true);
            break;
        case State::ReadOnly:
            d.Open("/g/zal.scn", DocumentKind::Scenario, DiskEncoding::Cp866, "нет права на запись");
            break;
        case State::ReadOnlyModified:
            d.Open("/g/zal.scn", DocumentKind::Scenario, DiskEncoding::Utf8, "знак «☺» в строке 2");
            d.SetModified(true);
            break;
        case State::Converted: d.Open("/g/zal.scn", DocumentKind::Scenario, DiskEncoding::Utf8); break;
        case State::Walkthrough:
            d.Open("/g/a.walkthrough", DocumentKind::Walkthrough, DiskEncoding::Utf8);
            break;
        case State::WalkthroughModified:
            d.Open("/g/a.walkthrough", DocumentKind::Walkthrough, DiskEncoding::Utf8);
            d.SetModified(true);
            break;
    }
    return d;
}

struct PolicyCase {
    const char* name;
    DocumentCommand command;
    State state;
    Need need;
};

class DocumentPolicy : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(DocumentPolicy, SaysWhatTheCommandNeeds) {
    const PolicyCase& c = GetParam();
    const Decision decision = Make(c.state).Before(c.command);
    EXPECT_EQ(decision.need, c.need);
    // A refusal always says why; nothing else carries a reason.
    EXPECT_EQ(decision.reason.empty(), c.need != Need::Refuse) << decision.reason;
}

using C = DocumentCommand;
using S = State;

INSTANTIATE_TEST_SUITE_P(
    Table, DocumentPolicy,
    ::testing::Values(
        // Saving, when asked for, writes any file that may be written (a
        // converted one after asking); a read-only one never.
        PolicyCase{"SaveNoFile", C::Save, S::NoFile, Need::Refuse},
        PolicyCase{"SaveUnchanged", C::Save, S::Unchanged, Need::Save},
        PolicyCase{"SaveModified", C::Save, S::Modified, Need::Save},
        PolicyCase{"SaveReadOnly", C::Save, S::ReadOnlyModified, Need::Refuse},
        PolicyCase{"SaveConverted", C::Save, S::Converted, Need::Save},
        PolicyCase{"SaveWalkthrough", C::Save, S::WalkthroughModified, Need::Save},
        // Checking and running agree: the text shown is what is checked and
        // played, from the disk when it is there, from memory when it cannot be.
        PolicyCase{"CheckNoFile", C::Check, S::NoFile, Need::Refuse},
        PolicyCase{"CheckUnchanged", C::Check, S::Unchanged, Need::Nothing},
        PolicyCase{"CheckModified", C::Check, S::Modified, Need::Save},
        PolicyCase{"CheckReadOnly", C::Check, S::ReadOnly, Need::FromMemory},
        PolicyCase{"CheckReadOnlyModified", C::Check, S::ReadOnlyModified, Need::FromMemory},
        PolicyCase{"CheckConverted", C::Check, S::Converted, Need::FromMemory},
        PolicyCase{"CheckWalkthrough", C::Check, S::Walkthrough, Need::Refuse},
        PolicyCase{"RunNoFile", C::Run, S::NoFile, Need::Refuse},
        PolicyCase{"RunUnchanged", C::Run, S::Unchanged, Need::Nothing},
        PolicyCase{"RunModified", C::Run, S::Modified, Need::Save},
        PolicyCase{"RunReadOnly", C::Run, S::ReadOnly, Need::FromMemory},
        PolicyCase{"RunReadOnlyModified", C::Run, S::ReadOnlyModified, Need::FromMemory},
        PolicyCase{"RunConverted", C::Run, S::Converted, Need::FromMemory},
        PolicyCase{"RunWalkthrough", C::Run, S::WalkthroughModified, Need::Refuse},
        // Encoding, publishing and templates work on the file itself.
        PolicyCase{"EncodeUnchanged", C::Encode, S::Unchanged, Need::Nothing},
        PolicyCase{"EncodeModified", C::Encode, S::Modified, Need::Save},
        PolicyCase{"EncodeConverted", C::Encode, S::Converted, Need::Save},
        PolicyCase{"EncodeReadOnly", C::Encode, S::ReadOnly, Need::Refuse},
        PolicyCase{"EncodeWalkthrough", C::Encode, S::Walkthrough, Need::Refuse},
        PolicyCase{"PublishNoFile", C::Publish, S::NoFile, Need::Refuse},
        PolicyCase{"PublishModified", C::Publish, S::Modified, Need::Save},
        PolicyCase{"PublishReadOnly", C::Publish, S::ReadOnlyModified, Need::Refuse},
        PolicyCase{"AddEntryNoFile", C::AddEntry, S::NoFile, Need::Refuse},
        PolicyCase{"AddEntryUnchanged", C::AddEntry, S::Unchanged, Need::Nothing},
        PolicyCase{"AddEntryModified", C::AddEntry, S::Modified, Need::Save},
        PolicyCase{"AddEntryReadOnly", C::AddEntry, S::ReadOnly, Need::Refuse},
        PolicyCase{"AddEntryWalkthrough", C::AddEntry, S::Walkthrough, Need::Refuse},
        // A walkthrough is played from the disk: edits are saved first.
        PolicyCase{"WalkthroughNoFile", C::CheckWalkthrough, S::NoFile, Need::Nothing},
        PolicyCase{"WalkthroughModifiedScenario", C::CheckWalkthrough, S::Modified, Need::Save},
        PolicyCase{"WalkthroughEdited", C::CheckWalkthrough, S::WalkthroughModified, Need::Save},
        PolicyCase{"WalkthroughReadOnly", C::CheckWalkthrough, S::ReadOnlyModified, Need::Nothing}),
    [](const ::testing::TestParamInfo<PolicyCase>& each) { return std::string(each.param.name); });

TEST(Document, EachKindKeepsItsEncoding) {
    EXPECT_EQ(KindOfName("/g/a.walkthrough"), DocumentKind::Walkthrough);
    EXPECT_EQ(KindOfName("/g/zal.scn"), DocumentKind::Scenario);
    EXPECT_EQ(KindOfName("/g/room.txt"), DocumentKind::Scenario);  // an include
    EXPECT_EQ(Make(State::Walkthrough).SaveEncoding(), DiskEncoding::Utf8);
    EXPECT_EQ(Make(State::Converted).SaveEncoding(), DiskEncoding::Cp866);

    // Once saved, a converted scenario is code page 866 like any other.
    Document converted = Make(State::Converted);
    converted.Saved();
    EXPECT_FALSE(converted.IsConverted());
    EXPECT_EQ(converted.Before(C::Run).need, Need::Nothing);
}

TEST(Document, SavingAsAnotherNameMakesAWritableFileOfThatName) {
    Document d = Make(State::ReadOnlyModified);
    d.SavedAs("/h/copy.scn");
    EXPECT_EQ(d.FileName(), "/h/copy.scn");
    EXPECT_EQ(d.Folder(), "/h");
    EXPECT_FALSE(d.IsReadOnly());
    EXPECT_FALSE(d.IsModified());
    EXPECT_EQ(d.Before(C::Run).need, Need::Nothing);
}

TEST(Document, ForgettingTheFileKeepsNoReason) {
    Document d = Make(State::ReadOnly);
    d.Forget();
    EXPECT_FALSE(d.HasFile());
    EXPECT_FALSE(d.IsReadOnly());
    EXPECT_EQ(d.Before(C::Run).reason, "Нет открытого сценария");
    EXPECT_EQ(d.Before(C::Save).reason, "Scenario not open");
}

TEST(TextCopy, HoldsTheLinesInCodePage866UntilItGoes) {
    std::string path;
    {
        const TextCopy copy({"#\xe7\xe0\xeb", "\xce\xef\xe8\xf1\xe0\xed\xe8\xe5"}, "/g/zal.scn");
        ASSERT_TRUE(copy.ok());
        path = copy.Path();
        EXPECT_EQ(fs::path(path).filename(), "zal.scn");
        std::ifstream in(path, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(bytes, "#\xA7\xA0\xAB\r\n\x8E\xAF\xA8\xE1\xA0\xAD\xA8\xA5\r\n");
    }
    EXPECT_FALSE(fs::exists(fs::path(path).parent_path()));
}

}  // namespace
}  // namespace mirvol
