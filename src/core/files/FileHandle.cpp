/*
 * Moving leaves kNoHandle in the source, so one object closes the handle; assignment first closes
 * the target's own file, dropping its error.
 */
#include "core/files/FileHandle.h"

#include <utility>

FileHandle::FileHandle(FileHandle&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, kNoHandle);
    }
    return *this;
}
