#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace lin::logs {

// Everything a log holds besides LIN frames falls into one of these kinds, shared by every
// format so that a summary reads the same whichever format the log came in.
enum class EventKind : std::uint8_t {
    ChecksumError,
    ReceiveError,
    NoResponse,  // a header that no slave answered
    SlaveTimeout,
    SyncError,
    Wakeup,
    UnexpectedWakeup,
    Sleep,
    Spike,
    Disturbance,
    DominantSignal,
    ShortOrSlowResponse,
    Statistics,
    Baudrate,
    SchedulerModeChange,
    ChecksumInfo,
    DlcInfo,
    EventTriggeredInfo,
    InvalidFrame,      // a frame a LIN bus cannot carry, such as one of more than 8 data bytes
    OtherLin,          // a LIN record of a kind not listed above
    OtherBus,          // CAN, FlexRay, Ethernet and every other bus
    Other,             // records of no bus: texts, variables, markers
    NotUnderstood,     // a text line that does not parse
    Truncated,         // the recording ends inside a record
    CorruptContainer,  // a compressed container that does not decompress
    Count
};

inline constexpr std::array<std::string_view, static_cast<std::size_t>(EventKind::Count)> event_kind_names{
    "checksum_error", "receive_error", "no_response", "slave_timeout", "sync_error",
    "wakeup", "unexpected_wakeup", "sleep", "spike", "disturbance", "dominant_signal",
    "short_or_slow_response", "statistics", "baudrate", "scheduler_mode_change",
    "checksum_info", "dlc_info", "event_triggered_info", "invalid_frame", "other_lin",
    "other_bus", "other", "not_understood", "truncated", "corrupt_container",
};

inline constexpr std::string_view name_of(EventKind kind) {
    return event_kind_names[static_cast<std::size_t>(kind)];
}

}  // namespace lin::logs
