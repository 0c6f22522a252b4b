#pragma once

#include <memory>

// A loaded picture, shared by every canvas that shows it; empty when a file
// could not be loaded.
class Picture {
public:
    struct Data;

    Picture() = default;
    explicit Picture(std::shared_ptr<const Data> data) : data_(std::move(data)) {}

    explicit operator bool() const { return data_ != nullptr; }
    const Data* data() const { return data_.get(); }

private:
    std::shared_ptr<const Data> data_;
};
