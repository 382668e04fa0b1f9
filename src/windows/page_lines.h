// PageLines: the lines of the message page as drawn so far (Shift-JIS bytes). Clearing
// keeps the strings and their storage, and the first lines of a page have room made at
// construction, so that typing and redrawing a page do not allocate.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class PageLines {
public:
    static constexpr size_t kReadyLines = 16;
    static constexpr size_t kReadyBytes = 256;

    PageLines() : lines_(kReadyLines) {
        for (std::string& line : lines_) line.reserve(kReadyBytes);
    }

    void clear() { count_ = 0; }
    void push_back(const std::string& line) {
        if (count_ < lines_.size()) {
            lines_[count_].assign(line);
        } else {
            lines_.push_back(line);
        }
        ++count_;
    }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const std::string& operator[](size_t i) const { return lines_[i]; }

private:
    std::vector<std::string> lines_;
    size_t count_ = 0;
};
