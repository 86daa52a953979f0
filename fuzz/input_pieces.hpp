#pragma once

// Where an input is cut into the pieces that a reader is fed one after another, chosen by
// bytes taken from the input's end (as FuzzedDataProvider takes numbers), so that its start
// stays a file's start.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lin::fuzz {

class CutPoints {
public:
    // Takes the choice of up to `most` cuts; they are placed once the length to cut is known.
    CutPoints(FuzzedDataProvider& input, std::size_t most) {
        const auto count = input.ConsumeIntegralInRange<std::size_t>(0, most);
        for (std::size_t i = 0; i < count; ++i) choices_.push_back(input.ConsumeIntegral<std::uint32_t>());
    }

    // The cut points in [0, size], sorted, 0 and `size` included.
    std::vector<std::size_t> in(std::size_t size) const {
        std::vector<std::size_t> points{0, size};
        for (const std::uint32_t choice : choices_) points.push_back(choice % (size + 1));
        std::sort(points.begin(), points.end());
        return points;
    }

private:
    std::vector<std::uint32_t> choices_;
};

}  // namespace lin::fuzz
