#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

// A fresh folder under the system's temporary folder, only its owner's, removed with all it
// holds at the end of the scope. Its paths are handed to the core as UTF-8.
class TempFolder {
  public:
    explicit TempFolder(std::string_view prefix = "quolmar") {
        namespace fs = std::filesystem;
        std::error_code error;
        const fs::path base = fs::temp_directory_path(error);
        // Another process may race for a name: the one that makes the folder owns it.
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const fs::path candidate = base / (std::string(prefix) + "-" + UniqueWord());
            if (fs::create_directory(candidate, error)) path_ = candidate;
        }
        if (!path_.empty()) fs::permissions(path_, fs::perms::owner_all, error);
    }
    ~TempFolder() {
        std::error_code error;
        if (!path_.empty()) std::filesystem::remove_all(path_, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path Path(std::string_view name) const { return path_ / Utf8Path(name); }
    std::string Utf8() const { return Utf8Text(path_); }
    std::string Utf8(std::string_view name) const { return Utf8Text(Path(name)); }

    // A path's UTF-8 text, whatever the system's own encoding of paths.
    static std::string Utf8Text(const std::filesystem::path& path) {
        const std::u8string text = path.u8string();
        return std::string(text.begin(), text.end());
    }
    // A UTF-8 name as a path; a std::string would be read in the ANSI code page on Windows.
    static std::filesystem::path Utf8Path(std::string_view text) {
        return std::filesystem::path(std::u8string(text.begin(), text.end()));
    }

  private:
    static std::string UniqueWord() {
        static std::atomic<unsigned> counter{0};
        std::random_device device;
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        std::mt19937_64 random(device() ^ static_cast<uint64_t>(now) ^ counter++);
        constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
        std::string word;
        for (int i = 0; i < 10; ++i) word += kLetters[random() % kLetters.size()];
        return word;
    }

    std::filesystem::path path_;
};
