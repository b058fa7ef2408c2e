// The receive thread's hand-over under a sequence of operations, played on one thread: the
// receive side fills a batch and pushes it, the GUI side takes batches, holds a few while it
// reads them and gives them back for reuse. Every datagram is numbered, and its bytes and
// sender follow from its number and size, so a datagram taken can be checked whole. Across
// the sequence: what is taken comes in the order it was pushed, each datagram once and as it
// was; every pushed datagram is either waiting, taken, or counted as lost (a batch is lost
// whole or not at all); a batch held by the GUI side never changes under it; and while
// datagrams wait, a wake-up of the GUI thread is on its way, never more than one.
//
// Input: two bytes for the bounds (datagrams: 1 + the first % 64, or a million when it is
// 255; memory: the second % 5 batches, plus half a batch when its bit 7 is set), then
// operations, each an operation byte and its arguments:
//   0 add one datagram: two bytes of size (taken % (kMaxSyslogDatagram + 1)), one of sender
//   1 add datagrams until the batch is full: one byte of size (512 + 8 times it)
//   2 push the batch
//   3 take a batch (the GUI side holds at most kMaxHeld; the oldest held goes back first)
//   4 give back the oldest batch held
//   5 count lost datagrams: one byte of count
// At the end everything waiting is taken.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "FuzzRequire.h"
#include "core/syslog/DatagramBatch.h"
#include "core/syslog/DatagramHandover.h"
#include "core/syslog/SyslogDatagram.h"

namespace {

constexpr size_t kMaxHeld = 3;
// Filling batches to the brim costs a copy of a huge page each; a few per input keep the
// target fast.
constexpr int kMaxFills = 2;
constexpr size_t kMaxOperations = 256;

// What one datagram was when it was added.
struct Sent {
    uint64_t number;
    uint32_t size;
    uint32_t sender;
    uint16_t port;
};

uint32_t SenderOf(uint8_t byte) {
    return 0x0A000000u | byte;
}

uint16_t PortOf(uint64_t number) {
    return static_cast<uint16_t>(number * 7919);
}

// The datagram's bytes: its number, then a pattern that is the same in every datagram, so
// that making and checking them costs a copy and a compare, not a loop per byte here.
constexpr size_t kMaxSize = 4096;
constexpr size_t kNumberBytes = sizeof(uint64_t);

const std::string& Pattern() {
    static const std::string pattern = [] {
        std::string bytes(kMaxSize, '\0');
        for (size_t i = 0; i < kMaxSize; ++i) bytes[i] = static_cast<char>(i * 7 + i / 256);
        return bytes;
    }();
    return pattern;
}

std::string_view BytesOf(uint64_t number, size_t size, std::string& scratch) {
    scratch.assign(Pattern(), 0, size);
    std::memcpy(scratch.data(), &number, std::min(size, kNumberBytes));
    return scratch;
}

bool Holds(const DatagramBatch& batch, size_t at, const Sent& sent) {
    const DatagramBatch::Datagram& d = batch.At(at);
    const std::string_view bytes = batch.BytesOf(d);
    const size_t head = std::min<size_t>(sent.size, kNumberBytes);
    return d.senderIpv4 == sent.sender && d.senderPort == sent.port && bytes.size() == sent.size &&
           std::memcmp(bytes.data(), &sent.number, head) == 0 &&
           std::memcmp(bytes.data() + head, Pattern().data() + head, sent.size - head) == 0;
}

bool HoldsExactly(const DatagramBatch& batch, const std::deque<Sent>& sent) {
    if (batch.Count() != sent.size()) return false;
    for (size_t i = 0; i < sent.size(); ++i) {
        if (!Holds(batch, i, sent[i])) return false;
    }
    return true;
}

// A batch the GUI side holds, with what it held when taken.
struct Held {
    DatagramBatch batch;
    std::deque<Sent> sent;
};

class Sequence {
  public:
    Sequence(size_t maxDatagrams, size_t maxBytes) : handover_(maxDatagrams, maxBytes) {}

    void Run(FuzzInput& input) {
        for (size_t n = 0; n < kMaxOperations && !input.Done(); ++n) {
            Step(input);
            CheckAccounts();
        }
        while (Take()) {
        }
        FUZZ_REQUIRE(waiting_.empty());
        while (!held_.empty()) GiveBack();
        CheckAccounts();
    }

  private:
    void Step(FuzzInput& input) {
        switch (input.Byte() % 6) {
            case 0:
                AddOne(input);
                break;
            case 1:
                Fill(512 + size_t{input.Byte()} * 8);
                break;
            case 2:
                Push();
                break;
            case 3:
                Take();
                break;
            case 4:
                GiveBack();
                break;
            case 5:
                CountLost(input.Byte());
                break;
        }
    }

    void AddOne(FuzzInput& input) {
        const size_t high = input.Byte();
        const size_t size = (high << 8 | input.Byte()) % (kMaxSyslogDatagram + 1);
        Add(size, SenderOf(input.Byte()));
    }

    bool Add(size_t size, uint32_t sender) {
        const bool roomy = filling_.HasRoomFor(1, size);
        if (!filling_.Add(BytesOf(next_, size, scratch_), sender, PortOf(next_))) {
            // Only a full batch refuses, never one with room promised.
            FUZZ_REQUIRE(!roomy);
            return false;
        }
        added_.push_back({next_, static_cast<uint32_t>(size), sender, PortOf(next_)});
        ++next_;
        FUZZ_REQUIRE(filling_.Count() == added_.size());
        return true;
    }

    void Fill(size_t size) {
        if (fills_ == kMaxFills) return;
        ++fills_;
        while (Add(size, SenderOf(static_cast<uint8_t>(next_)))) {
        }
    }

    void Push() {
        const uint64_t lostBefore = handover_.Overflowed();
        const bool wake = handover_.Push(filling_);
        const uint64_t lost = handover_.Overflowed() - lostBefore;
        // The batch is left empty to fill again, whatever became of it.
        FUZZ_REQUIRE(filling_.Empty());
        FUZZ_REQUIRE(lost == 0 || lost == added_.size());
        pushed_ += added_.size();
        lost_ += lost;
        const bool accepted = !added_.empty() && lost == 0;
        FUZZ_REQUIRE(wake == (accepted && !wakePending_));
        wakePending_ = wakePending_ || wake;
        if (accepted) waiting_.insert(waiting_.end(), added_.begin(), added_.end());
        added_.clear();
    }

    bool Take() {
        if (held_.size() == kMaxHeld) GiveBack();
        Held held;
        if (!handover_.Take(held.batch)) {
            FUZZ_REQUIRE(waiting_.empty());
            wakePending_ = false;
            return false;
        }
        FUZZ_REQUIRE(wakePending_);
        FUZZ_REQUIRE(!held.batch.Empty() && held.batch.Count() <= waiting_.size());
        for (size_t i = 0; i < held.batch.Count(); ++i) {
            FUZZ_REQUIRE(Holds(held.batch, i, waiting_.front()));
            held.sent.push_back(waiting_.front());
            waiting_.pop_front();
        }
        taken_ += held.batch.Count();
        held_.push_back(std::move(held));
        return true;
    }

    void GiveBack() {
        if (held_.empty()) return;
        // Nothing the receive side did since touched a batch the GUI side was reading.
        FUZZ_REQUIRE(HoldsExactly(held_.front().batch, held_.front().sent));
        handover_.Recycle(std::move(held_.front().batch));
        held_.pop_front();
    }

    void CountLost(uint8_t count) {
        handover_.CountLost(count);
        pushed_ += count;
        lost_ += count;
    }

    void CheckAccounts() {
        FUZZ_REQUIRE(handover_.Overflowed() == lost_);
        FUZZ_REQUIRE(taken_ + waiting_.size() + lost_ == pushed_);
        // Datagrams that wait always have a wake-up on its way to the GUI thread.
        FUZZ_REQUIRE(waiting_.empty() || wakePending_);
    }

    DatagramHandover handover_;
    DatagramBatch filling_;
    std::string scratch_;
    std::deque<Sent> added_;
    std::deque<Sent> waiting_;
    std::deque<Held> held_;
    uint64_t next_ = 0;
    uint64_t pushed_ = 0;
    uint64_t taken_ = 0;
    uint64_t lost_ = 0;
    bool wakePending_ = false;
    int fills_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t maxDatagrams = data[0] == 255 ? size_t{1} << 20 : 1 + data[0] % 64;
    const size_t maxBytes = (data[1] % 5) * DatagramBatch::kCapacityBytes +
                            ((data[1] & 0x80) ? DatagramBatch::kCapacityBytes / 2 : 0);
    FuzzInput input(data + 2, size - 2);
    Sequence(maxDatagrams, maxBytes).Run(input);
    return 0;
}
