/*
 * Runs the stream through a state machine: Feed hands the unread bytes to the current state's
 * method, which says how many it used, until none are left. The state, the partial frame and the
 * count still due live in the object, so a frame may be split anywhere between calls. One object
 * therefore serves one stream, fed in order and closed by Finish.
 */
#include "core/syslog/StreamFramer.h"

#include <algorithm>
#include <charconv>

namespace {

// More digits than this make no length a frame could have: the line is not counted.
constexpr size_t kLongestLength = 9;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

void StreamFramer::Feed(std::string_view bytes, const FrameSink& sink) {
    while (!bytes.empty()) {
        size_t used = 0;
        switch (state) {
            case State::FrameStart:
                frame.clear();
                frameCut = false;
                // No byte is used here, as the first one belongs to the length or the line. A
                // leading '0' starts a line, so a counted frame has at least one byte.
                state = bytes[0] >= '1' && bytes[0] <= '9' ? State::Length : State::Line;
                break;
            case State::Length:
                used = FeedLength(bytes);
                break;
            case State::Counted:
                used = FeedCounted(bytes, sink);
                break;
            case State::Line:
                used = FeedLine(bytes, sink);
                break;
            case State::Skipping:
                used = FeedSkipping(bytes);
                break;
        }
        bytes.remove_prefix(used);
    }
}

size_t StreamFramer::FeedLength(std::string_view bytes) {
    const char c = bytes[0];
    if (IsDigit(c) && frame.size() < kLongestLength) {
        frame += c;
        return 1;
    }
    if (c == ' ') {
        // At most nine digits, so the value fits: "5 hello" sets remaining to 5.
        std::from_chars(frame.data(), frame.data() + frame.size(), remaining);
        frame.clear();
        state = State::Counted;
        return 1;
    }
    // Digits that are not a length begin a line.
    state = State::Line;
    // The digits stay in frame as the line's start: "12:30 up" goes on from the ':'.
    return 0;
}

size_t StreamFramer::FeedCounted(std::string_view bytes, const FrameSink& sink) {
    const size_t take = static_cast<size_t>(std::min<uint64_t>(remaining, bytes.size()));
    const size_t room = kLongestFrame - std::min(frame.size(), kLongestFrame);
    frame.append(bytes.substr(0, std::min(take, room)));
    // Of a frame of 10000 bytes 8192 are kept; the other 1808 still come off remaining, so that
    // the next frame starts in the right place.
    if (take > room) frameCut = true;
    remaining -= take;
    if (remaining == 0) Emit(sink);
    return take;
}

size_t StreamFramer::FeedLine(std::string_view bytes, const FrameSink& sink) {
    const size_t end = bytes.find('\n');
    const size_t piece = end == std::string_view::npos ? bytes.size() : end;
    const size_t room = kLongestFrame - frame.size();
    if (piece > room) {
        frame.append(bytes.substr(0, room));
        frameCut = true;
        Emit(sink);
        // Must follow Emit, which sets FrameStart; the rest of the line would otherwise be read as
        // a new frame.
        state = State::Skipping;
        return room;
    }
    frame.append(bytes.substr(0, piece));
    if (end == std::string_view::npos) return piece;
    if (!frame.empty() && frame.back() == '\r') frame.pop_back();
    Emit(sink);
    return piece + 1;
}

size_t StreamFramer::FeedSkipping(std::string_view bytes) {
    const size_t end = bytes.find('\n');
    if (end == std::string_view::npos) return bytes.size();
    state = State::FrameStart;
    return end + 1;
}

void StreamFramer::Emit(const FrameSink& sink) {
    if (frameCut) ++cut;
    if (!frame.empty()) sink(frame);
    state = State::FrameStart;
}

void StreamFramer::Finish(const FrameSink& sink) {
    // Digits alone at the end are a line too.
    if (state == State::Line || state == State::Length) {
        if (!frame.empty() && frame.back() == '\r') frame.pop_back();
        Emit(sink);
    } else if (state == State::Counted) {
        ++broken;
    }
    state = State::FrameStart;
    frame.clear();
}
