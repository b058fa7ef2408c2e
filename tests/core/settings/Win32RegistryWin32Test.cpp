/*
 * Runs the shared registry contract against the Win32 implementation, then checks what is
 * particular to Windows: the stored form of texts, and the layering of the user's values over the
 * machine's. Scratch roots stand in for both hives, and values are read back through the registry
 * class or directly with RegGetValueW.
 */
#include "core/settings/Win32Registry.h"

#include <gtest/gtest.h>

#include <string>

#include "RegistryContract.h"
#include "ScratchRegistryRoots.h"

namespace {

// Gives the typed contract suite its registry through Registry(). The roots come first because the
// registry is made from them and must be destroyed before them.
struct Win32Backend {
    IRegistry& Registry() { return registry; }
    ScratchRegistryRoots roots;
    Win32Registry registry = roots.Registry();
};

INSTANTIATE_TYPED_TEST_SUITE_P(Win32, RegistryContract, Win32Backend);

constexpr std::string_view kKey = "SOFTWARE\\Halvane\\SysLog";

// The value as the registry itself holds it, as other programs (regedit, an installer) see it.
std::wstring StoredText(HKEY root, const wchar_t* key, const wchar_t* name) {
    wchar_t text[512] = {};
    DWORD size = sizeof text - sizeof(wchar_t);
    if (RegGetValueW(root, key, name, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS) {
        return L"<absent>";
    }
    return text;
}

TEST(Win32Registry, StoresTextsAsUtf16ForOtherPrograms) {
    ScratchRegistryRoots roots;
    Win32Registry registry = roots.Registry();
    ASSERT_TRUE(registry.CreateKey(kKey));
    // The UTF-8 bytes C3 9C and E6 97 A5 must arrive as the single UTF-16 units 00DC and 65E5. The
    // literal is split so that the "be" of "ber" is not read as part of the hex escape.
    ASSERT_TRUE(registry.WriteString(kKey, "ForwardCaFile",
                                     "C:\\\xC3\x9C"
                                     "ber\\\xE6\x97\xA5.pem"));
    EXPECT_EQ(StoredText(roots.User(), L"SOFTWARE\\Halvane\\SysLog", L"ForwardCaFile"),
              L"C:\\\u00DCber\\\u65E5.pem");
}

TEST(Win32Registry, ReadsTheUsersValuesFirstAndTheMachinesWhereTheUserHasNone) {
    ScratchRegistryRoots roots;
    Win32Registry machine = roots.MachineWide();
    ASSERT_TRUE(machine.CreateKey(kKey));
    ASSERT_TRUE(machine.WriteValues(
        kKey, {{"Port", RegValue::Dword(1514)}, {"RelayIP", RegValue::String("10.0.0.1")}}));
    Win32Registry registry = roots.Registry();

    // Only the machine has the key: it reads, but the user cannot write into it.
    EXPECT_TRUE(registry.OpenKey(kKey, RegAccess::Read));
    EXPECT_FALSE(registry.OpenKey(kKey, RegAccess::Write));
    EXPECT_FALSE(registry.WriteDword(kKey, "Port", 2000));
    EXPECT_EQ(registry.ReadValue(kKey, "Port"), RegValue::Dword(1514));

    ASSERT_TRUE(registry.CreateKey(kKey));
    ASSERT_TRUE(registry.WriteDword(kKey, "Port", 2000));
    EXPECT_EQ(registry.ReadValue(kKey, "Port"), RegValue::Dword(2000));
    // The fallback works value by value: having a key of his own does not hide the machine's
    // RelayIP from the user.
    EXPECT_EQ(registry.ReadValue(kKey, "RelayIP"), RegValue::String("10.0.0.1"));
    EXPECT_EQ(machine.ReadValue(kKey, "Port"), RegValue::Dword(1514)) << "machine left alone";

    // Removing the user's value brings the machine's back; the machine's own stays.
    EXPECT_TRUE(registry.DeleteValue(kKey, "Port"));
    EXPECT_EQ(registry.ReadValue(kKey, "Port"), RegValue::Dword(1514));
    // The user never had a RelayIP, so deleting a value that is absent from his key still counts
    // as success.
    EXPECT_TRUE(registry.DeleteValue(kKey, "RelayIP"));
    EXPECT_EQ(registry.ReadValue(kKey, "RelayIP"), RegValue::String("10.0.0.1"));
}

}  // namespace
