/*
 * Runs ForwardSpool against real Windows folders and file handles. Each test works under a
 * temporary root, appends short numbered messages, reads them back from a position and commits the
 * position after the last one read. Committed messages no longer count as waiting, and a position
 * saved to disk is where a reopened spool carries on.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/forward/ForwardSpool.h"
#include "core/text/WideText.h"

#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Messages(int first, int count) {
    std::vector<std::string> messages;
    for (int i = first; i < first + count; ++i) messages.push_back("m" + std::to_string(i));
    return messages;
}

std::vector<std::string> ReadAll(ForwardSpool& spool) {
    std::vector<std::string> all;
    for (const SpooledMessage& message : spool.Read(spool.Begin(), 1 << 20))
        all.push_back(message.bytes);
    return all;
}

class WindowsSpool : public testing::Test {
  protected:
    // root refers to what temp gives, so temp has to be declared first: members are initialised in
    // the order of their declaration.
    const TempFolder temp{"quolmar-spool"};
    const fs::path& root = temp.Path();
};

// The folder comes from the user's profile: a drive, backslashes, names in any script, folders
// on the way still to be made.
TEST_F(WindowsSpool, MakesAndReopensItsFolderWhateverTheWindowsPathsForm) {
    const std::wstring nested = L"\u00c9tat \u65e5\u672c\\Zust\u00e4nde\\forward-spool";
    struct Case {
        const char* what;
        std::wstring folder;
    };
    // Each form gets a parent of its own (a to d), so that Open has to make the whole chain of
    // folders every time.
    const std::vector<Case> cases = {
        {"backslashes", (root / L"a" / nested).wstring()},
        {"forward slashes", (root / L"b" / nested).generic_wstring()},
        {"long-path prefix", L"\\\\?\\" + (root / L"c" / nested).wstring()},
        {"trailing separator", (root / L"d" / nested).wstring() + L"\\"},
    };
    for (const Case& c : cases) {
        const std::string folder = Utf8FromWide(c.folder);
        {
            // This spool has to be gone before the same folder is opened again, hence the inner
            // block.
            ForwardSpool spool;
            ASSERT_TRUE(spool.Open(folder, 1 << 20, 64)) << c.what << " " << spool.LastError();
            ASSERT_TRUE(spool.Append(Messages(0, 30))) << c.what;
            // m0 to m9 take 14 bytes each as records, so a limit of 140 stops before m10. The
            // reopened spool must then give the 20 messages m10 to m29.
            spool.Commit(spool.Read(spool.Begin(), 10 * 14).back().next);
            ASSERT_TRUE(spool.SavePosition()) << c.what << " " << spool.LastError();
        }
        ForwardSpool reopened;
        ASSERT_TRUE(reopened.Open(folder, 1 << 20, 64)) << c.what;
        EXPECT_EQ(ReadAll(reopened), Messages(10, 20)) << c.what;
        EXPECT_TRUE(fs::is_directory(fs::path(c.folder))) << c.what;
    }
}

// Others may hold a segment open, as a backup or a virus scanner does; delivered segments still
// go, and appending goes on.
TEST_F(WindowsSpool, SegmentsHeldOpenByOthersStillGoOnceDelivered) {
    const std::string folder = Utf8FromWide((root / L"spool").wstring());
    ForwardSpool spool;
    ASSERT_TRUE(spool.Open(folder, 1 << 20, 64));
    ASSERT_TRUE(spool.Append(Messages(0, 20)));  // 64-byte segments: four records each
    const fs::path first = root / L"spool" / L"0000000000000000.spool";
    // Sharing deletion lets the spool remove the segment while this handle is open.
    const HANDLE held = CreateFileW(first.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    spool.Commit(spool.Read(spool.Begin(), 1 << 20).back().next);
    // Windows may keep a deleted file's name until the last handle closes, so the check for the
    // file comes after this.
    CloseHandle(held);
    EXPECT_FALSE(fs::exists(first));
    EXPECT_EQ(spool.WaitingMessages(), 0u);
    ASSERT_TRUE(spool.Append(Messages(20, 3)));
    EXPECT_EQ(ReadAll(spool), Messages(20, 3));
}

}  // namespace
