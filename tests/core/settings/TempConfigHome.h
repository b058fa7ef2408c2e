/*
 * A base fixture that swaps two environment variables before each test and puts them back after
 * it, with helpers to write and read whole files. The environment belongs to the whole process, so
 * a subclass with its own SetUp or TearDown must call these too.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

// Points XDG_CONFIG_HOME and HOME at a fresh temporary folder for the length of a test, so
// that nothing a test does can reach the real configuration, and removes it afterwards.
class TempConfigHome : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's in place, so it needs a string it can change.
        std::string pattern = (std::filesystem::temp_directory_path() / "quolmar-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        configHome_ = root_ + "/config";
        std::filesystem::create_directory(configHome_);
        Remember("XDG_CONFIG_HOME", savedConfigHome_);
        Remember("HOME", savedHome_);
        setenv("XDG_CONFIG_HOME", configHome_.c_str(), 1);
        // This folder is only named, not created; a test that needs it has to make it.
        setenv("HOME", (root_ + "/home").c_str(), 1);
    }

    void TearDown() override {
        Restore("XDG_CONFIG_HOME", savedConfigHome_);
        Restore("HOME", savedHome_);
        // With an error code, remove_all reports a failed cleanup there instead of throwing.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    const std::string& ConfigHome() const { return configHome_; }
    const std::string& Root() const { return root_; }

    static void WriteFile(const std::string& path, const std::string& bytes) {
        // A stream creates a file but not the folders above it.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static std::optional<std::string> ReadFile(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        // Nothing means the file could not be opened; an empty file gives an empty string instead.
        if (!file) return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

  private:
    static void Remember(const char* name, std::optional<std::string>& saved) {
        const char* value = getenv(name);
        // The text is copied because a later setenv may invalidate the pointer. An unset variable
        // leaves saved without a value, which tells Restore to unset it again.
        if (value != nullptr) saved = value;
    }

    static void Restore(const char* name, const std::optional<std::string>& saved) {
        if (saved) {
            setenv(name, saved->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    std::string root_;
    std::string configHome_;
    std::optional<std::string> savedConfigHome_;
    std::optional<std::string> savedHome_;
};
