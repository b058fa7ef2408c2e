/*
 * Turns the text of a lease database into one lease, in stages. Words cuts the text into words,
 * LeaseBlocks groups them into statements per lease block, and ParseDhclientLease picks the block
 * that LeaseOf checks and converts. Values are looked up through Find, which matches a statement
 * by its leading words and returns a pointer into the block, valid only while the blocks live.
 */
#include "core/net/DhclientLease.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/net/AsctimeText.h"
#include "core/net/Ipv4Address.h"
#include "core/net/TextFields.h"

namespace {

using Statement = std::vector<std::string>;
using Block = std::vector<Statement>;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Must hold for just the characters that the earlier branches of Words handle. With one more here,
// the last branch would take an empty word and never advance.
bool EndsWord(char c) {
    return IsBlank(c) || std::string_view(";{}\"#").find(c) != std::string_view::npos;
}

// Splits the file into words. A quoted string is one word without its quotes, "#" starts a
// comment to the end of the line, and ";", "{" and "}" are words of their own.
std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (IsBlank(c)) {
            ++pos;
        } else if (c == '#') {
            // Without a further newline this is npos, which ends the loop.
            pos = text.find('\n', pos);
        } else if (c == ';' || c == '{' || c == '}') {
            words.emplace_back(1, c);
            ++pos;
        } else if (c == '"') {
            const size_t end = text.find('"', pos + 1);
            // If the closing quote is missing, the length is huge and substr cuts it to the rest
            // of the text, which becomes the last word.
            words.emplace_back(text.substr(pos + 1, end - pos - 1));
            pos = end == std::string_view::npos ? end : end + 1;
        } else {
            const size_t start = pos;
            while (pos < text.size() && !EndsWord(text[pos])) {
                ++pos;
            }
            words.emplace_back(text.substr(start, pos - start));
        }
    }
    return words;
}

// The statements of every "lease { ... }" block, in file order.
std::vector<Block> LeaseBlocks(std::string_view text) {
    const auto words = Words(text);
    std::vector<Block> blocks;
    bool inBlock = false;
    Statement statement;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (!inBlock) {
            // "lease" opens a block only with "{" right after it; the brace is then skipped so
            // that it does not become part of the first statement.
            inBlock = word == "lease" && i + 1 < words.size() && words[i + 1] == "{";
            if (inBlock) {
                blocks.emplace_back();
                ++i;
            }
        } else if (word == ";" || word == "}") {
            // Nothing is pending at "}" after a final ";", so no empty statement is stored. A
            // statement that lacks its ";" is still stored when "}" arrives.
            if (!statement.empty()) {
                blocks.back().push_back(std::move(statement));
                // A moved-from vector has no specified content, so it is cleared before the next
                // statement collects into it.
                statement.clear();
            }
            inBlock = word == ";";
        } else {
            statement.push_back(word);
        }
    }
    return blocks;
}

// The words after `head` of the block's first statement that starts with it.
const Statement* Find(const Block& block, const Statement& head) {
    for (const Statement& statement : block) {
        // Strictly longer, so that at least one word follows the head; Word relies on this when it
        // indexes past it. For "option dhcp-lease-time 86400" the head has two words and the value
        // is at index 2.
        if (statement.size() > head.size() &&
            std::equal(head.begin(), head.end(), statement.begin())) {
            return &statement;
        }
    }
    return nullptr;
}

std::optional<std::string> Word(const Block& block, const Statement& head) {
    const Statement* statement = Find(block, head);
    if (!statement) {
        return std::nullopt;
    }
    return (*statement)[head.size()];
}

// "2023/11/16" "12:00:00", in UTC.
std::optional<std::chrono::sys_seconds> ParseUtc(const std::string& date, const std::string& time) {
    using namespace std::chrono;
    int y = 0;
    unsigned mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char end = 0;
    // The trailing %c catches leftovers: "2023/11/16x" converts four items instead of three and is
    // refused.
    if (std::sscanf(date.c_str(), "%d/%u/%u%c", &y, &mo, &d, &end) != 3 ||
        std::sscanf(time.c_str(), "%u:%u:%u%c", &h, &mi, &s, &end) != 3) {
        return std::nullopt;
    }
    const year_month_day day{year{y}, month{mo}, std::chrono::day{d}};
    // Second 60, a leap second, is let through and the sum carries it over: 23:59:60 becomes
    // 00:00:00 of the next day.
    if (!day.ok() || h > 23 || mi > 59 || s > 60) {
        return std::nullopt;
    }
    return sys_days{day} + hours{h} + minutes{mi} + seconds{s};
}

// "expire 4 2023/11/16 12:00:00" (the weekday is redundant) or "expire epoch 1700136000".
std::optional<std::chrono::sys_seconds> Expiry(const Block& block) {
    // The number of words tells the forms apart: three with "epoch", four with weekday, date and
    // time. "expire never" has two and fits neither, so it gives nothing.
    const Statement* expire = Find(block, {"expire"});
    if (!expire) {
        return std::nullopt;
    }
    if (expire->size() == 3 && (*expire)[1] == "epoch") {
        const auto value = ParseWholeNumber<int64_t>((*expire)[2]);
        return value ? std::optional(std::chrono::sys_seconds{std::chrono::seconds{*value}})
                     : std::nullopt;
    }
    if (expire->size() == 4) {
        return ParseUtc((*expire)[2], (*expire)[3]);
    }
    return std::nullopt;
}

std::optional<DhcpLease> LeaseOf(const Block& block) {
    const auto address = Word(block, {"fixed-address"});
    const auto server = Word(block, {"option", "dhcp-server-identifier"});
    const auto leaseTime = Word(block, {"option", "dhcp-lease-time"});
    // The option is an unsigned 32-bit number of seconds.
    const auto seconds = leaseTime ? ParseWholeNumber<uint32_t>(*leaseTime) : std::nullopt;
    const auto expires = Expiry(block);
    // The expiry is checked before the subtraction below uses it, as the epoch form can carry any
    // 64-bit number.
    if (!address || !ParseIpv4(*address) || !server || !ParseIpv4(*server) || !seconds ||
        !expires || !IsShowableTime(*expires)) {
        return std::nullopt;
    }
    // An expiry of 1700136000 with a lease time of 86400 was obtained at 1700049600, a day
    // earlier. The lease time can reach about 136 years, so the result needs its own range check.
    const std::chrono::sys_seconds obtained = *expires - std::chrono::seconds{*seconds};
    if (!IsShowableTime(obtained)) return std::nullopt;
    return DhcpLease{*address, *server, obtained, *expires};
}

}  // namespace

std::optional<DhcpLease> ParseDhclientLease(std::string_view text, std::string_view interfaceName) {
    const Block* last = nullptr;
    const auto blocks = LeaseBlocks(text);
    for (const Block& block : blocks) {
        // A block without an interface statement yields an empty optional, which equals no name.
        if (Word(block, {"interface"}) == interfaceName) {
            last = &block;
        }
    }
    // Only the last matching block counts: if LeaseOf refuses it, no earlier block is tried.
    return last ? LeaseOf(*last) : std::nullopt;
}
