// A short list of plain records kept inside its owner: up to N of them in
// place, a longer list on the heap. The loaded rule base holds thousands of
// such lists (a variable's rule numbers, a rule's antecedents and THEN
// statements), nearly all of one or two entries; in place, they cost no
// allocation each.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace orv {

template <class T, std::size_t N> class inline_list {
    static_assert(std::is_trivially_copyable_v<T>, "the entries are copied as plain records");
    static_assert(N > 0);

public:
    using value_type = T;
    using iterator = T *;
    using const_iterator = const T *;

    inline_list() = default;
    inline_list(std::initializer_list<T> items) {
        for (const T &t : items)
            push_back(t);
    }
    inline_list(const inline_list &) = default;
    inline_list &operator=(const inline_list &) = default;
    // A list moved from is empty.
    inline_list(inline_list &&o) noexcept
        : size_(o.size_), spilled_(o.spilled_), heap_(std::move(o.heap_)) {
        std::copy(o.in_place_, o.in_place_ + N, in_place_);
        o.forget();
    }
    inline_list &operator=(inline_list &&o) noexcept {
        if (this != &o) {
            size_ = o.size_;
            spilled_ = o.spilled_;
            heap_ = std::move(o.heap_);
            std::copy(o.in_place_, o.in_place_ + N, in_place_);
            o.forget();
        }
        return *this;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    T *data() { return spilled_ ? heap_.data() : in_place_; }
    const T *data() const { return spilled_ ? heap_.data() : in_place_; }
    T *begin() { return data(); }
    T *end() { return data() + size_; }
    const T *begin() const { return data(); }
    const T *end() const { return data() + size_; }

    T &operator[](std::size_t k) { return data()[k]; }
    const T &operator[](std::size_t k) const { return data()[k]; }
    T &at(std::size_t k) {
        if (k >= size_)
            throw std::out_of_range("inline_list::at");
        return data()[k];
    }
    const T &at(std::size_t k) const {
        if (k >= size_)
            throw std::out_of_range("inline_list::at");
        return data()[k];
    }
    T &front() { return data()[0]; }
    T &back() { return data()[size_ - 1]; }

    // Room for n entries: beyond N they move to the heap.
    void reserve(std::size_t n) {
        if (n > N) {
            spill();
            heap_.reserve(n);
        }
    }

    void push_back(const T &t) {
        if (!spilled_ && size_ < N) {
            in_place_[size_] = t;
        } else {
            spill();
            heap_.push_back(t);
        }
        ++size_;
    }

    // n entries; new ones are T{}.
    void resize(std::size_t n) {
        if (spilled_) {
            heap_.resize(n);
        } else if (n <= N) {
            for (std::size_t k = size_; k < n; ++k)
                in_place_[k] = T{};
        } else {
            spill();
            heap_.resize(n);
        }
        size_ = static_cast<std::uint32_t>(n);
    }

    void clear() {
        heap_.clear();
        size_ = 0;
    }

    friend bool operator==(const inline_list &a, const inline_list &b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const inline_list &a, const std::vector<T> &b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    // The entries move to the heap, where they stay.
    void spill() {
        if (!spilled_) {
            heap_.assign(in_place_, in_place_ + size_);
            spilled_ = true;
        }
    }
    void forget() {
        size_ = 0;
        spilled_ = false;
        heap_.clear();
    }

    std::uint32_t size_ = 0;
    bool spilled_ = false; // the entries are in heap_, not in place
    T in_place_[N] = {};
    std::vector<T> heap_;
};

} // namespace orv
