#pragma once

#include <cstddef>
#include <cstdint>

namespace lin::logs::blf {

// Where the fields of the objects in a BLF object stream stand, and how they are read.
using Bytes = const std::uint8_t*;

// BLF is little-endian whatever the machine.
inline std::uint16_t u16(Bytes at) { return static_cast<std::uint16_t>(at[0] | at[1] << 8); }
inline std::uint32_t u32(Bytes at) { return u16(at) | static_cast<std::uint32_t>(u16(at + 2)) << 16; }
inline std::uint64_t u64(Bytes at) { return u32(at) | static_cast<std::uint64_t>(u32(at + 4)) << 32; }

// Every object opens with the signature, the header size (u16), the header version (u16), the
// object size (u32, header included) and the type (u32). Headers of versions 1 and 2 go on with
// the flags (u32) and, at the same places in both, the object version (u16) and time stamp (u64).
inline constexpr std::size_t base_header_size = 16;
inline constexpr std::size_t timed_header_size = 32;
inline constexpr std::size_t flags_at = 16;
inline constexpr std::size_t time_stamp_at = 24;
inline constexpr std::uint32_t nanosecond_flag = 2;  // otherwise the time stamp counts 10 µs
inline constexpr char signature[] = "LOBJ";
inline constexpr std::size_t signature_size = 4;
// No logged object comes near this; a size beyond it is damage, not something to wait for.
inline constexpr std::uint32_t largest_object = 64u << 20;
inline constexpr std::size_t bus_event_channel_at = 12;

// Where the fields of a LIN frame stand in the body (after the header) of each message layout,
// and how long a body must be to hold them all.
struct MessageLayout {
    std::size_t channel, id, dlc, data, crc, direction, body_size;
};
inline constexpr MessageLayout lin_message{0, 2, 3, 4, 16, 18, 20};
// After the bus event (16 bytes), the sync field (16), the ids (8) and nine byte time stamps.
inline constexpr MessageLayout lin_message2{bus_event_channel_at, 37, 38, 112, 120, 122, 124};

inline constexpr std::uint8_t highest_id = 63;
inline constexpr std::uint8_t tx_request = 2;  // a node asking to send; the frame it sent is logged apart

}  // namespace lin::logs::blf
