#pragma once

#include <cstdint>

#include "logs/event_kinds.hpp"

namespace lin::logs::blf {

// What the reader makes of an object of the BLF stream, told by its type number alone.
enum class Treatment : std::uint8_t {
    LinMessage,   // a LIN frame in the original layout
    LinMessage2,  // a LIN frame in the layout of bus events, with its timing
    Event,        // counted under `event`
    FileIndex,    // written by the logger to find its way in the file, not recorded traffic
};

struct ObjectType {
    Treatment treatment;
    EventKind event;
};

inline constexpr std::uint32_t log_container_type = 10;

// LIN objects laid out as bus events (start of frame, baud rate, channel, ...) keep their channel
// at this offset of the body; the older ones open with it.
inline constexpr bool opens_with_bus_event(std::uint32_t type) {
    switch (type) {
        case 57: case 58: case 59: case 60: case 61: case 62: case 63: case 75: case 87: case 88: case 105:
            return true;
        default:
            return false;
    }
}

inline constexpr ObjectType event_of(EventKind kind) { return {Treatment::Event, kind}; }

inline constexpr ObjectType object_type(std::uint32_t type) {
    switch (type) {
        case 11: return {Treatment::LinMessage, EventKind::OtherLin};
        case 57: return {Treatment::LinMessage2, EventKind::OtherLin};
        case 12: case 60: return event_of(EventKind::ChecksumError);           // CRC error, 2
        case 13: return event_of(EventKind::DlcInfo);
        case 14: case 61: return event_of(EventKind::ReceiveError);            // receive error, 2
        case 15: case 58: return event_of(EventKind::NoResponse);              // send error, 2
        case 16: return event_of(EventKind::SlaveTimeout);
        case 17: return event_of(EventKind::SchedulerModeChange);
        case 18: case 59: return event_of(EventKind::SyncError);               // sync error, 2
        case 19: return event_of(EventKind::Baudrate);
        case 20: return event_of(EventKind::Sleep);
        case 21: case 62: return event_of(EventKind::Wakeup);                  // wakeup, 2
        case 42: return event_of(EventKind::ChecksumInfo);
        case 43: case 63: return event_of(EventKind::Spike);                   // spike, 2
        case 54: return event_of(EventKind::Statistics);
        case 64: case 75: return event_of(EventKind::DominantSignal);          // long dominant signal, 2
        case 87: return event_of(EventKind::UnexpectedWakeup);
        case 88: case 105: return event_of(EventKind::ShortOrSlowResponse);    // short or slow response, 2
        case 89: return event_of(EventKind::Disturbance);
        case 115: return {Treatment::FileIndex, EventKind::Other};             // restore points
        // CAN
        case 1: case 2: case 3: case 4: case 31: case 44: case 73: case 74: case 86: case 100: case 101:
        case 104: case 128:
        // MOST
        case 22: case 23: case 24: case 25: case 32: case 33: case 34: case 35: case 36: case 37: case 38:
        case 39: case 67: case 68: case 69: case 70: case 76: case 77: case 78: case 79: case 80: case 81:
        case 82: case 83: case 84: case 85: case 95:
        // FlexRay
        case 29: case 30: case 40: case 41: case 45: case 47: case 48: case 49: case 50: case 66:
        // J1708, Ethernet, serial, WLAN, AFDX, K-Line, ARINC 429
        case 55: case 56: case 71: case 102: case 103: case 114: case 119: case 120: case 121: case 122:
        case 90: case 93: case 94: case 97: case 98: case 106: case 107: case 109: case 99:
        case 110: case 111: case 112: case 113:
            return event_of(EventKind::OtherBus);
        // Application triggers and texts, environment and system variables, markers, comments,
        // clock and GPS, test structure, lost data: of no bus. So is a type we do not know.
        default:
            return event_of(EventKind::Other);
    }
}

}  // namespace lin::logs::blf
