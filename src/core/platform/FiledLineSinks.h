#pragma once

#include <vector>

#include "core/platform/IFiledLineSink.h"

// Hands each filed line to every sink added, in the order they were added.
class FiledLineSinks : public IFiledLineSink {
  public:
    // The sink must outlive this.
    void Add(IFiledLineSink& sink) { sinks.push_back(&sink); }
    void Filed(const SyslogEntryView& entry, int category) override {
        for (IFiledLineSink* sink : sinks) sink->Filed(entry, category);
    }

  private:
    std::vector<IFiledLineSink*> sinks;
};
