#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Splits the bytes of a syslog stream (TCP or TLS) into lines, each frame framed either way
// the senders use, told apart per frame: counted ("LEN SP LINE", when the frame starts with a
// digit and the digits end in a blank) or ended by LF (a CR before it dropped). A frame longer
// than kLongestFrame is cut there and counted, the rest of it skipped; so the framer never
// holds more than that, whatever a sender sends.
class StreamFramer {
  public:
    static constexpr size_t kLongestFrame = 8192;
    using FrameSink = std::function<void(std::string_view line)>;

    // Takes the next bytes of the stream; `sink` gets each line they complete, in order.
    void Feed(std::string_view bytes, const FrameSink& sink);
    // The stream ended: a line ended by the end gets to `sink`; a counted frame cut short is
    // counted as broken.
    void Finish(const FrameSink& sink);

    uint64_t Cut() const { return cut; }
    uint64_t Broken() const { return broken; }

  private:
    enum class State { FrameStart, Length, Counted, Line, Skipping };

    void Emit(const FrameSink& sink);
    // Returns how many bytes of `bytes` it used.
    size_t FeedLength(std::string_view bytes);
    size_t FeedCounted(std::string_view bytes, const FrameSink& sink);
    size_t FeedLine(std::string_view bytes, const FrameSink& sink);
    size_t FeedSkipping(std::string_view bytes);

    State state = State::FrameStart;
    std::string frame;
    uint64_t remaining = 0;  // bytes of the counted frame still to come
    bool frameCut = false;   // the frame being read passed the limit
    uint64_t cut = 0;
    uint64_t broken = 0;
};
