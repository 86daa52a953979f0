#pragma once

// What a log reader gives over all its takes, merged as lin_tools.logs merges the parts of a
// log, and the rules that hold for it whatever the input. A broken rule aborts, which
// libFuzzer reports as a crash with the input that caused it.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/text_checks.hpp"
#include "logs/frame_columns.hpp"

namespace lin::fuzz {

using logs::EventTally;
using logs::FrameColumns;

constexpr std::size_t event_kinds = static_cast<std::size_t>(logs::EventKind::Count);

// Two doubles are the same when their bits are: a NaN time stands for none and equals itself.
inline bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

inline bool same_event(const logs::Event& a, const logs::Event& b, bool with_position) {
    return a.kind == b.kind && same_bits(a.time, b.time) && a.unit == b.unit && a.detail == b.detail &&
           (!with_position || a.position == b.position);
}

struct LogResult {
    FrameColumns frames;
    std::array<std::uint64_t, event_kinds> counts{};
    std::array<std::vector<logs::Event>, event_kinds> first;  // the first kept_per_kind of each kind

    // Moves what the reader gathered since the last take into the result, after checking it.
    void take(FrameColumns& taken, EventTally& events) {
        check_frames(taken);
        check_tally(events);
        for (std::size_t row = 0; row < taken.size(); ++row) {
            frames.add(taken.time[row], taken.channel[row], taken.frame_id[row], taken.length[row],
                       &taken.data[row * logs::data_width], static_cast<logs::Direction>(taken.direction[row]),
                       taken.checksum[row]);
        }
        for (std::size_t kind = 0; kind < event_kinds; ++kind) counts[kind] += events.counts()[kind];
        for (const logs::Event& event : events.kept()) {
            auto& kept = first[static_cast<std::size_t>(event.kind)];
            if (kept.size() < EventTally::kept_per_kind) kept.push_back(event);
        }
        taken.clear();
        events.clear();
    }

    // Equal columns and counts, and the same first events; their positions only if asked.
    bool same_as(const LogResult& other, bool with_positions = true) const {
        const FrameColumns& a = frames;
        const FrameColumns& b = other.frames;
        if (a.size() != b.size() || a.channel != b.channel || a.frame_id != b.frame_id || a.length != b.length ||
            a.data != b.data || a.direction != b.direction || a.checksum != b.checksum || counts != other.counts) {
            return false;
        }
        for (std::size_t row = 0; row < a.size(); ++row) {
            if (!same_bits(a.time[row], b.time[row])) return false;
        }
        for (std::size_t kind = 0; kind < event_kinds; ++kind) {
            if (first[kind].size() != other.first[kind].size()) return false;
            for (std::size_t i = 0; i < first[kind].size(); ++i) {
                if (!same_event(first[kind][i], other.first[kind][i], with_positions)) return false;
            }
        }
        return true;
    }

private:
    // A row is a frame a LIN bus can carry: 1 to 8 data bytes, zeros past them, an identifier
    // of 6 bits, a direction, and a checksum byte or none.
    static void check_frames(const FrameColumns& taken) {
        const std::size_t rows = taken.size();
        if (taken.channel.size() != rows || taken.frame_id.size() != rows || taken.length.size() != rows ||
            taken.direction.size() != rows || taken.checksum.size() != rows ||
            taken.data.size() != rows * logs::data_width) {
            fail("frame columns", "of different lengths");
        }
        for (std::size_t row = 0; row < rows; ++row) {
            const std::uint8_t length = taken.length[row];
            if (length < 1 || length > logs::data_width) fail("frame length", std::to_string(length));
            if (taken.frame_id[row] > 63) fail("frame identifier", std::to_string(taken.frame_id[row]));
            if (taken.direction[row] > 1) fail("frame direction", std::to_string(taken.direction[row]));
            if (taken.checksum[row] < logs::no_checksum || taken.checksum[row] > 0xFF) {
                fail("frame checksum", std::to_string(taken.checksum[row]));
            }
            for (std::size_t i = length; i < logs::data_width; ++i) {
                if (taken.data[row * logs::data_width + i] != 0) fail("frame data", "a byte past the length");
            }
        }
    }

    // Each kind keeps exactly its first few events, and those are of that kind.
    static void check_tally(const EventTally& events) {
        std::array<std::uint64_t, event_kinds> kept{};
        for (const logs::Event& event : events.kept()) {
            if (static_cast<std::size_t>(event.kind) >= event_kinds) fail("event kind", "out of range");
            ++kept[static_cast<std::size_t>(event.kind)];
        }
        for (std::size_t kind = 0; kind < event_kinds; ++kind) {
            const std::uint64_t expected = std::min<std::uint64_t>(events.counts()[kind], EventTally::kept_per_kind);
            if (kept[kind] != expected) {
                fail("kept events", std::string(logs::name_of(static_cast<logs::EventKind>(kind))) + ": " +
                                        std::to_string(kept[kind]) + " kept of " +
                                        std::to_string(events.counts()[kind]));
            }
        }
    }
};

}  // namespace lin::fuzz
