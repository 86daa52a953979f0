#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "logs/blf_layout.hpp"
#include "logs/blf_object_types.hpp"
#include "logs/frame_columns.hpp"

namespace lin::logs::blf {

// The object stream that a BLF log's containers hold once uncompressed, fed a piece at a time
// as the containers are read: LIN messages become frame rows, every other object counts as an
// event of its kind, and an object split between two pieces is kept until it is whole.
class BlfReader {
public:
    // Reads every object that `bytes` complete; `file_offset` is that of the container holding them.
    // Returns how many frames are held.
    std::size_t feed(Bytes bytes, std::size_t size, std::int64_t file_offset) {
        std::size_t used = 0;
        std::size_t carried = stream_.size();  // of the bytes held, those from earlier containers
        if (carried != 0) {
            used = top_up(bytes, size);
            carried -= std::min(carried, read_carried(carried, file_offset));
        }
        if (!stream_.empty() && used < size) {
            // Only after damage: the rest is searched together with what is held.
            stream_.insert(stream_.end(), bytes + used, bytes + size);
            read_carried(carried, file_offset);
        } else if (used < size) {
            // Read where it stands, without a copy: only an incomplete last object is kept.
            const std::size_t read = read_objects(bytes + used, size - used, 0, file_offset, file_offset);
            stream_.assign(bytes + used + read, bytes + size);
            carried_from_ = file_offset;
        }
        return frames_.size();
    }

    // The stream broke before the next bytes to be fed: what is left of its last object is lost,
    // and reading starts again at the next object signature.
    void skip_broken(std::int64_t file_offset, const std::string& reason) {
        events_.add(EventKind::CorruptContainer, no_time, file_offset, PositionUnit::Byte, reason);
        stream_.clear();
        padding_ = 0;
        searching_ = true;
    }

    // The stream ends; `cut_at` is the file offset where the file was found cut, if it was.
    // One cut gives one event, at the container where the lost bytes begin.
    void finish(std::optional<std::int64_t> cut_at) {
        if (!stream_.empty() && !searching_) {
            events_.add(EventKind::Truncated, no_time, carried_from_, PositionUnit::Byte,
                        "object " + std::to_string(object_index_) + " ends after " +
                            std::to_string(stream_.size()) + " bytes");
        } else if (cut_at) {
            events_.add(EventKind::Truncated, no_time, *cut_at, PositionUnit::Byte, "file ends inside an object");
        }
        stream_.clear();
        padding_ = 0;
        searching_ = false;
    }

    // How many more bytes end the object held, or once it is whole, its padding: feeding exactly
    // these until none is wanted stops the stream right where the next object starts. 0 when
    // nothing is held, and while searching after damage, where no object end is known.
    std::size_t wanted() const {
        if (searching_) return 0;
        if (stream_.empty()) return padding_;
        if (stream_.size() < base_header_size) return base_header_size - stream_.size();
        if (!starts_object(stream_.data())) return 0;
        return u32(stream_.data() + 8) - stream_.size();
    }

    // What the objects read so far gave, to be taken and cleared by the caller.
    FrameColumns& frames() { return frames_; }
    EventTally& events() { return events_; }

private:
    // Adds to the carried bytes what their first object lacks, and no more: its header, then
    // the rest of it. Returns how many bytes of `bytes` it took.
    std::size_t top_up(Bytes bytes, std::size_t size) {
        std::size_t used = 0;
        const auto add_up_to = [&](std::size_t wanted) {
            const std::size_t added = std::min(wanted > stream_.size() ? wanted - stream_.size() : 0, size - used);
            stream_.insert(stream_.end(), bytes + used, bytes + used + added);
            used += added;
        };
        add_up_to(base_header_size);
        if (!searching_ && stream_.size() >= base_header_size && starts_object(stream_.data())) {
            add_up_to(u32(stream_.data() + 8));
        }
        return used;
    }

    // Reads the bytes held, the first `boundary` of them from the container `carried_from_`, the
    // others from `file_offset`, and keeps what is left: returns how many it read.
    std::size_t read_carried(std::size_t boundary, std::int64_t file_offset) {
        const std::size_t read = read_objects(stream_.data(), stream_.size(), boundary, carried_from_, file_offset);
        if (read >= boundary) carried_from_ = file_offset;
        stream_.erase(stream_.begin(), stream_.begin() + static_cast<std::ptrdiff_t>(read));
        return read;
    }

    // Whether `object` holds a header that an object can have: the signature, and sizes neither
    // smaller than the header nor absurd.
    static bool starts_object(Bytes object) {
        const std::size_t header_size = u16(object + 4);
        const std::uint32_t object_size = u32(object + 8);
        return std::memcmp(object, signature, signature_size) == 0 && header_size >= base_header_size &&
               object_size >= header_size && object_size <= largest_object;
    }

    // Reads every whole object of `data`, whose first `boundary` bytes came from the container
    // at `before` and the others from the one at `after`: returns how many bytes it read.
    std::size_t read_objects(Bytes data, std::size_t end, std::size_t boundary, std::int64_t before,
                             std::int64_t after) {
        std::size_t at = 0;
        while (true) {
            const std::size_t padding = std::min(padding_, end - at);
            at += padding;
            padding_ -= padding;
            if (searching_) at = next_signature(data, end, at);
            if (end - at < base_header_size) break;
            const Bytes object = data + at;
            if (!starts_object(object)) {
                lose_track(at < boundary ? before : after);
                ++at;
                continue;
            }
            searching_ = false;
            const std::uint32_t object_size = u32(object + 8);
            if (end - at < object_size) break;
            read_object(object, u16(object + 4), object_size);
            ++object_index_;
            at += object_size;
            // As BLF writes them: the size modulo 4, not what rounds it up to 4.
            padding_ = object_size % 4;
        }
        return at;
    }

    // The first place from `at` that may hold a signature: where one starts, or where the
    // bytes end on a part of one that the next feed may complete.
    static std::size_t next_signature(Bytes data, std::size_t end, std::size_t at) {
        while (end - at >= signature_size) {
            const void* found = std::memchr(data + at, signature[0], end - at - signature_size + 1);
            if (found == nullptr) return end - (signature_size - 1);
            at = static_cast<std::size_t>(static_cast<Bytes>(found) - data);
            if (std::memcmp(data + at, signature, signature_size) == 0) return at;
            ++at;
        }
        return at;
    }

    // Bytes that hold no object where one should start: reported once until an object is read again.
    void lose_track(std::int64_t file_offset) {
        if (!searching_) {
            events_.add(EventKind::NotUnderstood, no_time, file_offset, PositionUnit::Byte,
                        "no object where object " + std::to_string(object_index_) + " should start");
        }
        searching_ = true;
    }

    void read_object(Bytes object, std::size_t header_size, std::uint32_t object_size) {
        const std::uint32_t type = u32(object + 12);
        const ObjectType what = object_type(type);
        const double time = time_of(object, header_size);
        const Bytes body = object + header_size;
        const std::size_t body_size = object_size - header_size;
        switch (what.treatment) {
            case Treatment::LinMessage: return read_frame(body, body_size, lin_message, time);
            case Treatment::LinMessage2: return read_frame(body, body_size, lin_message2, time);
            case Treatment::FileIndex: return;
            case Treatment::Event: break;
        }
        add_event(what.event, time, [&] {
            std::string detail = "object type " + std::to_string(type);
            const std::size_t channel_at = opens_with_bus_event(type) ? bus_event_channel_at : 0;
            const bool lin = what.event != EventKind::OtherBus && what.event != EventKind::Other;
            if (lin && body_size >= channel_at + 2) detail += ", channel " + std::to_string(u16(body + channel_at));
            return detail;
        });
    }

    void read_frame(Bytes body, std::size_t body_size, const MessageLayout& layout, double time) {
        if (body_size < layout.body_size) {
            return add_event(EventKind::InvalidFrame, time, [&] {
                return "a LIN message of " + std::to_string(body_size) + " bytes after its header";
            });
        }
        const std::uint8_t id = body[layout.id];
        const std::uint8_t dlc = body[layout.dlc];
        const std::uint8_t direction = body[layout.direction];
        if (id > highest_id || dlc == 0 || dlc > data_width || direction > tx_request) {
            return add_event(EventKind::InvalidFrame, time, [&] {
                return "identifier " + std::to_string(id) + ", " + std::to_string(dlc) + " data bytes, direction " +
                       std::to_string(direction);
            });
        }
        if (direction == tx_request) {
            // The node asking to send: the frame it sent follows as an object of its own.
            return add_event(EventKind::OtherLin, time, [&] {
                return "a transmit request of identifier " + std::to_string(id);
            });
        }
        const std::uint16_t crc = u16(body + layout.crc);
        frames_.add(time, u16(body + layout.channel), id, dlc, body + layout.data,
                    direction == 0 ? Direction::Rx : Direction::Tx,
                    crc > 0xFF ? no_checksum : static_cast<std::int16_t>(crc));
    }

    // Counts an event of the current object; only one that keeps its place is described, so
    // that a long log's many events cost no text each.
    template <typename Describe>
    void add_event(EventKind kind, double time, const Describe& describe) {
        const bool kept = events_.counts()[static_cast<std::size_t>(kind)] < EventTally::kept_per_kind;
        events_.add(kind, time, object_index_, PositionUnit::Object, kept ? describe() : std::string{});
    }

    static double time_of(Bytes object, std::size_t header_size) {
        if (header_size < timed_header_size) return no_time;
        const auto stamp = static_cast<double>(u64(object + time_stamp_at));
        return (u32(object + flags_at) & nanosecond_flag) != 0 ? stamp / 1e9 : stamp / 1e5;
    }

    FrameColumns frames_;
    EventTally events_;
    std::vector<std::uint8_t> stream_;  // bytes fed and not yet read: an incomplete last object
    std::int64_t carried_from_ = 0;     // the file offset of the container that held the first of them
    std::size_t padding_ = 0;           // padding after the last object read, still to come
    std::int64_t object_index_ = 0;
    bool searching_ = false;            // looking for an object's header after damage already reported
};

}  // namespace lin::logs::blf
