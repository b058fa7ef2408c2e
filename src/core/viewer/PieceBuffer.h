#pragma once

#include <cstddef>
#include <vector>

// What a reading thread reads its pieces of a file into: its share of memory taken for the
// whole load or, once a line longer than that has to be held whole, memory of its own.
class PieceBuffer {
  public:
    // `shared` must outlive the buffer.
    PieceBuffer(char* shared, size_t size) : data(shared), size(size) {}

    // Room for `bytes`, keeping the first `kept` of those held; may move them.
    char* Reserve(size_t bytes, size_t kept);

  private:
    char* data;
    size_t size;
    std::vector<char> grown;
};
