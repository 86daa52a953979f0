#pragma once

#include <array>
#include <cmath>
#include <limits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "logs/event_kinds.hpp"

namespace lin::logs {

// A LIN response carries at most 8 data bytes; every row keeps 8, zeros past its length.
inline constexpr std::size_t data_width = 8;
inline constexpr std::int16_t no_checksum = -1;
enum class Direction : std::uint8_t { Rx = 0, Tx = 1 };

// What a position of an event counts: a text line (from 1), a byte of the file (from 0), or
// an object of a binary log, counted from 0 over every object in recording order.
enum class PositionUnit : std::uint8_t { Line, Byte, Object };

struct Event {
    EventKind kind;
    double time;  // NaN where the record has none
    std::int64_t position;
    PositionUnit unit;
    std::string detail;
};

// The frames read so far, column by column, in recording order.
struct FrameColumns {
    std::vector<double> time;
    std::vector<std::uint16_t> channel;
    std::vector<std::uint8_t> frame_id;
    std::vector<std::uint8_t> length;
    std::vector<std::uint8_t> data;  // data_width bytes a row
    std::vector<std::uint8_t> direction;
    std::vector<std::int16_t> checksum;

    std::size_t size() const { return time.size(); }

    void add(double at, std::uint16_t on_channel, std::uint8_t id, std::uint8_t bytes,
             const std::uint8_t* payload, Direction sent, std::int16_t recorded_checksum) {
        time.push_back(at);
        channel.push_back(on_channel);
        frame_id.push_back(id);
        length.push_back(bytes);
        const std::size_t row = data.size();
        data.resize(row + data_width, 0);
        for (std::size_t i = 0; i < bytes && i < data_width; ++i) data[row + i] = payload[i];
        direction.push_back(static_cast<std::uint8_t>(sent));
        checksum.push_back(recorded_checksum);
    }

    void clear() { *this = FrameColumns{}; }
};

// Counts every event by kind and keeps the first few of each kind with where they stood:
// a long log's thousandth checksum error adds to a count, not to memory.
class EventTally {
public:
    static constexpr std::size_t kept_per_kind = 5;

    void add(EventKind kind, double time, std::int64_t position, PositionUnit unit, std::string detail = {}) {
        const auto index = static_cast<std::size_t>(kind);
        if (counts_[index]++ < kept_per_kind) kept_.push_back(Event{kind, time, position, unit, std::move(detail)});
    }

    const std::array<std::uint64_t, static_cast<std::size_t>(EventKind::Count)>& counts() const { return counts_; }
    const std::vector<Event>& kept() const { return kept_; }
    void clear() { *this = EventTally{}; }

private:
    std::array<std::uint64_t, static_cast<std::size_t>(EventKind::Count)> counts_{};
    std::vector<Event> kept_;
};

inline constexpr double no_time = std::numeric_limits<double>::quiet_NaN();

}  // namespace lin::logs
