/*
 * Defines a typed test suite that checks any registry backend through the IRegistry interface
 * alone. The fixture owns one backend object, and each test reaches it through Registry(), creates
 * the key it needs, and reads back what it wrote. The tests are registered by name at the end, and
 * a backend's own source file then instantiates them with its type.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/settings/IRegistry.h"

// What every registry backend must do alike, so that the settings behave the same whichever
// one holds them. A backend's test instantiates the suite with a type that owns a fresh, empty
// registry and gives it out by Registry().
template <class Backend>
class RegistryContract : public testing::Test {
  protected:
    IRegistry& Registry() { return backend_.Registry(); }

    // Given without a root such as HKEY_LOCAL_MACHINE, so a backend has to accept the name in this
    // form.
    static constexpr std::string_view kKey = "SOFTWARE\\Halvane\\SysLog";

  private:
    // GoogleTest builds a new fixture for each test, so this is a new backend every time and no
    // test sees keys left by another.
    Backend backend_;
};

TYPED_TEST_SUITE_P(RegistryContract);

TYPED_TEST_P(RegistryContract, AbsentKeyHoldsNothingAndTakesNoWrites) {
    // The this-> is needed because the base class depends on the template parameter, and the
    // compiler does not look there for a plain name.
    IRegistry& registry = this->Registry();
    const std::string_view key = this->kKey;
    EXPECT_FALSE(registry.OpenKey(key, RegAccess::Read));
    EXPECT_FALSE(registry.OpenKey(key, RegAccess::ReadWrite));
    EXPECT_FALSE(registry.ReadValue(key, "Port"));
    EXPECT_FALSE(registry.WriteDword(key, "Port", 514));
    EXPECT_FALSE(registry.WriteString(key, "RelayIP", "10.0.0.1"));
    EXPECT_FALSE(registry.WriteValues(key, {{"Port", RegValue::Dword(514)}}));
    EXPECT_FALSE(registry.DeleteValue(key, "Port"));
    // Asked again after the refused writes, which must not have left a value or made the key.
    EXPECT_FALSE(registry.ReadValue(key, "Port"));

    ASSERT_TRUE(registry.CreateKey(key));
    // Creating a key that exists already succeeds, so callers need not check first.
    EXPECT_TRUE(registry.CreateKey(key));
    for (const RegAccess access : {RegAccess::Read, RegAccess::Write, RegAccess::ReadWrite}) {
        EXPECT_TRUE(registry.OpenKey(key, access));
    }
}

TYPED_TEST_P(RegistryContract, ValuesReadBackWithTheirTypeAndBytes) {
    IRegistry& registry = this->Registry();
    const std::string_view key = this->kKey;
    ASSERT_TRUE(registry.CreateKey(key));
    const struct {
        std::string_view name;
        RegValue value;
    } cases[] = {
        {"Port", RegValue::Dword(0x12345678)},
        {"Empty", RegValue::String("")},
        {"RelayIP", RegValue::String("192.168.1.254")},
        // UTF-8 inside, with a character outside the basic plane.
        {"ForwardCaFile", RegValue::String("C:\\Zertifikate\\\xC3\x9C"
                                           "berwachung \xE6\x97\xA5\xE6"
                                           "\x9C\xAC \xF0\x9F\x98\x80.pem")},
        {"Blob", RegValue{RegValue::kBinary, std::string("\0\x01\xFF\0", 4)}},
    };
    // Everything is written before anything is read back, so a write that disturbs an earlier
    // value is caught.
    for (const auto& [name, value] : cases) {
        ASSERT_TRUE(registry.WriteValues(key, {{name, value}})) << name;
    }
    ASSERT_TRUE(registry.WriteDword(key, "Relay", 1));
    ASSERT_TRUE(registry.WriteString(key, "TrustedRelays", "10.0.0.2 10.0.0.3"));
    for (const auto& [name, value] : cases) EXPECT_EQ(registry.ReadValue(key, name), value) << name;
    EXPECT_EQ(registry.ReadValue(key, "Relay"), RegValue::Dword(1));
    EXPECT_EQ(registry.ReadValue(key, "TrustedRelays"), RegValue::String("10.0.0.2 10.0.0.3"));
}

TYPED_TEST_P(RegistryContract, KeyAndValueNamesIgnoreCase) {
    IRegistry& registry = this->Registry();
    ASSERT_TRUE(registry.CreateKey(this->kKey));
    ASSERT_TRUE(registry.WriteDword("software\\halvane\\syslog", "LogColumns", 3));
    EXPECT_EQ(registry.ReadValue(this->kKey, "LOGCOLUMNS"), RegValue::Dword(3));
    // Replaces the dword under the same name in another case. A backend that compared case would
    // keep two values and still return 3 below.
    ASSERT_TRUE(registry.WriteString(this->kKey, "logcolumns", "text"));
    EXPECT_EQ(registry.ReadValue(this->kKey, "LogColumns"), RegValue::String("text"));
}

TYPED_TEST_P(RegistryContract, DeletingRemovesOneValueAndAnAbsentOneIsNoError) {
    IRegistry& registry = this->Registry();
    const std::string_view key = this->kKey;
    ASSERT_TRUE(registry.CreateKey(key));
    ASSERT_TRUE(registry.WriteValues(
        key, {{"Port", RegValue::Dword(514)}, {"RelayIP", RegValue::String("10.0.0.1")}}));
    // The lower-case name must remove the value written as Port, and RelayIP beside it has to
    // stay.
    EXPECT_TRUE(registry.DeleteValue(key, "port"));
    EXPECT_FALSE(registry.ReadValue(key, "Port"));
    EXPECT_EQ(registry.ReadValue(key, "RelayIP"), RegValue::String("10.0.0.1"));
    EXPECT_TRUE(registry.DeleteValue(key, "Port"));
    EXPECT_TRUE(registry.DeleteValue(key, "NeverThere"));
}

// A new test must be added to this list too, as GoogleTest reports an error for one that is
// defined but not registered.
REGISTER_TYPED_TEST_SUITE_P(RegistryContract, AbsentKeyHoldsNothingAndTakesNoWrites,
                            ValuesReadBackWithTheirTypeAndBytes, KeyAndValueNamesIgnoreCase,
                            DeletingRemovesOneValueAndAnAbsentOneIsNoError);
