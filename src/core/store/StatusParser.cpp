#include "core/store/StatusParser.h"

#include <cstdint>
#include <string>

namespace {

constexpr size_t kNone = std::string_view::npos;

// Finds `key` anywhere after the section's tag and returns the text up to the terminator.
// A missing tag, key or terminator gives an empty value; the section's closing bracket is
// deliberately not a bound.
class Section {
  public:
    Section(std::string_view text, std::string_view tag) : text_(text) {
        const size_t at = text.find(tag);
        start_ = at == kNone ? kNone : at + tag.size();
    }

    std::string Value(std::string_view key, char terminator = ' ') const {
        if (start_ == kNone) return {};
        const size_t at = text_.find(key, start_);
        if (at == kNone) return {};
        const size_t from = at + key.size();
        const size_t to = text_.find(terminator, from);
        if (to == kNone) return {};
        return std::string(text_.substr(from, to - from));
    }

  private:
    std::string_view text_;
    size_t start_;
};

// Leading blanks, an optional sign, then digits; anything else gives 0.
int64_t LeadingNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < INT32_MAX; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

// Models with a Style of 50 to 99 have an ADSL line.
constexpr int64_t kFirstAdslStyle = 50;
constexpr int64_t kLastAdslStyle = 99;

}  // namespace

StatusKind ParseStatusText(std::string_view text, RouterStatus& status) {
    if (text.find("ADSL_Status:[") != kNone) {
        const Section adsl(text, "ADSL_Status:[");
        status.adsl.mode = adsl.Value("Mode=");
        status.adsl.state = adsl.Value("States=");
        status.adsl.upSpeed = adsl.Value("UpSpeed=");
        status.adsl.downSpeed = adsl.Value("DownSpeed=");
        status.adsl.snrMargin = adsl.Value("SNR=");
        status.adsl.loopAtten = adsl.Value("Atten=");
        status.adsl.present = 1;
        return StatusKind::Adsl;
    }

    const Section lan(text, "LAN_Status:[");
    status.lan.txPackets = lan.Value("Tx=");
    status.lan.rxPackets = lan.Value("Rx=");

    const Section wan(text, "WAN_Status:[");
    status.wan.mode = wan.Value("BBandMode=");
    status.wan.gatewayIp = wan.Value("GW_IP=");
    status.wan.ipAddress = wan.Value("BBandIp=");
    status.wan.txPackets = wan.Value("TxPkt=");
    status.wan.txRate = wan.Value("TxRate=");
    status.wan.rxPackets = wan.Value("RxPkt=");
    status.wan.rxRate = wan.Value("RxRate=");

    const Section model(text, "Model:[");
    const int64_t style = LeadingNumber(model.Value("Style=", ']'));
    status.adsl.present = style >= kFirstAdslStyle && style <= kLastAdslStyle ? 1 : 0;
    status.modelName = model.Value("ModelName=", ']');
    return StatusKind::General;
}
