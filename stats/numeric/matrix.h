#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

// A rows x columns block of values in one allocation, indexed [row][column]
// as nested arrays are, so a table's size can follow its data.
template <typename T>
class Matrix {
public:
    Matrix() = default;
    Matrix(std::size_t rows, std::size_t columns, const T& value = T{})
        : columns_(columns), values_(rows * columns, value)
    {
    }

    std::span<T> operator[](std::size_t row) { return {values_.data() + row * columns_, columns_}; }
    std::span<const T> operator[](std::size_t row) const { return {values_.data() + row * columns_, columns_}; }

    std::size_t rows() const { return columns_ == 0 ? 0 : values_.size() / columns_; }
    std::size_t columns() const { return columns_; }
    void fill(const T& value) { std::fill(values_.begin(), values_.end(), value); }

    bool operator==(const Matrix&) const = default;

private:
    std::size_t columns_ = 0;
    std::vector<T> values_;
};
