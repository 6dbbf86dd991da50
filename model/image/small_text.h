#pragma once
// A short string kept in place, for the identifiers and Joliet names of a plan's many entries:
// no allocation per name.

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tolvane::iso {

template <class Char, std::size_t Capacity> class SmallText {
public:
    using View = std::basic_string_view<Char>;

    SmallText() = default;
    SmallText(View text) { append(text); }
    // Copies what the text holds, not its whole room.
    SmallText(const SmallText& other) : size_(other.size_) {
        std::copy(other.chars_, other.chars_ + other.size_, chars_);
    }
    SmallText& operator=(const SmallText& other) {
        if (this != &other) {
            size_ = other.size_;
            std::copy(other.chars_, other.chars_ + other.size_, chars_);
        }
        return *this;
    }

    View view() const { return View(chars_, size_); }
    operator View() const { return view(); }
    std::basic_string<Char> str() const { return std::basic_string<Char>(view()); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const Char* data() const { return chars_; }
    Char operator[](std::size_t i) const { return chars_[i]; }

    void clear() { size_ = 0; }
    void push_back(Char c) {
        if (size_ == Capacity)
            throw std::length_error("name longer than an image name can be");
        chars_[size_++] = c;
    }
    void append(View text) {
        if (text.size() > Capacity - size_)
            throw std::length_error("name longer than an image name can be");
        std::copy(text.begin(), text.end(), chars_ + size_);
        size_ = static_cast<std::uint8_t>(size_ + text.size());
    }
    // Room for `count` more characters, to be written through the pointer.
    Char* Grow(std::size_t count) {
        if (count > Capacity - size_)
            throw std::length_error("name longer than an image name can be");
        Char* at = chars_ + size_;
        size_ = static_cast<std::uint8_t>(size_ + count);
        return at;
    }
    SmallText& operator+=(View text) {
        append(text);
        return *this;
    }
    SmallText& operator+=(Char c) {
        push_back(c);
        return *this;
    }

    friend bool operator==(const SmallText& a, const SmallText& b) { return a.view() == b.view(); }
    friend auto operator<=>(const SmallText& a, const SmallText& b) {
        return a.view() <=> b.view();
    }

private:
    static_assert(Capacity < 256);
    std::uint8_t size_ = 0; // first, beside the characters in use
    Char chars_[Capacity];
};

} // namespace tolvane::iso
