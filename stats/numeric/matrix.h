#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <span>
#include <vector>

// A rows x columns block of values in one allocation, indexed [row][column]
// as nested arrays are, so a table's size can follow its data. An index out
// of range fails an assertion in a debug build; a release build checks
// nothing, as the statistics' inner loops index it.
template <typename T> class Matrix {
public:
    // One row, indexed by column.
    template <typename Value> class Row {
    public:
        explicit Row(std::span<Value> values) : values_(values) {}
        Value& operator[](std::size_t column) const
        {
            assert(column < values_.size());
            return values_[column];
        }
        auto begin() const { return values_.begin(); }
        auto end() const { return values_.end(); }
        std::size_t size() const { return values_.size(); }

    private:
        std::span<Value> values_;
    };

    Matrix() = default;
    Matrix(std::size_t rows, std::size_t columns, const T& value = T{})
        : columns_(columns), values_(rows * columns, value)
    {}

    Row<T> operator[](std::size_t row)
    {
        assert(row < rows());
        return Row<T>({values_.data() + row * columns_, columns_});
    }
    Row<const T> operator[](std::size_t row) const
    {
        assert(row < rows());
        return Row<const T>({values_.data() + row * columns_, columns_});
    }

    std::size_t rows() const { return columns_ == 0 ? 0 : values_.size() / columns_; }
    std::size_t columns() const { return columns_; }
    void fill(const T& value) { std::fill(values_.begin(), values_.end(), value); }

    bool operator==(const Matrix&) const = default;

private:
    std::size_t columns_ = 0;
    std::vector<T> values_;
};
