#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "logs/asc_words.hpp"
#include "logs/frame_columns.hpp"

namespace lin::logs::asc {

// The word that names a LIN event, where CANoe writes it: right after the channel, after the
// frame identifier, or after the identifier and a length.
inline std::optional<EventKind> lin_event_named(std::string_view word) {
    if (!word.empty() && word.back() == ':') word.remove_suffix(1);
    static constexpr std::array<std::pair<std::string_view, EventKind>, 18> names{{
        {"CSErr", EventKind::ChecksumError},
        {"RcvError", EventKind::ReceiveError},
        {"TransmErr", EventKind::NoResponse},
        {"SlaveTimeout", EventKind::SlaveTimeout},
        {"SyncError", EventKind::SyncError},
        {"WakeupFrame", EventKind::Wakeup},
        {"Unexpected", EventKind::UnexpectedWakeup},
        {"SleepModeEvent", EventKind::Sleep},
        {"Spike", EventKind::Spike},
        {"DisturbanceEvent", EventKind::Disturbance},
        {"Dominant", EventKind::DominantSignal},
        {"ShortOrSlowResponse", EventKind::ShortOrSlowResponse},
        {"Statistic", EventKind::Statistics},
        {"Baudrate", EventKind::Baudrate},
        {"SchedModChng", EventKind::SchedulerModeChange},
        {"CSInfo", EventKind::ChecksumInfo},
        {"DlcInfo", EventKind::DlcInfo},
        {"EvTrigFrmInfo", EventKind::EventTriggeredInfo},
    }};
    for (const auto& [name, kind] : names) {
        if (word == name) return kind;
    }
    return std::nullopt;
}

// What CANoe writes in place of a channel number for the buses other than CAN and LIN.
inline bool is_other_bus_name(std::string_view word) {
    static constexpr std::array<std::string_view, 8> names{"CANFD", "FR", "Fr", "FlexRay", "ETH", "MOST", "KLine",
                                                            "J1708"};
    for (const std::string_view name : names) {
        if (word == name) return true;
    }
    return false;
}

// The names of the fields CANoe may write after a frame's data bytes. Their values are never
// digits-first words, which lets most words skip the comparisons.
inline bool is_frame_field(std::string_view word) {
    if (word.empty() || is_digit(word.front())) return false;
    static constexpr std::array<std::string_view, 15> names{"checksum", "header", "full", "SOF", "BR",
                                                             "break", "EOH", "EOB", "sim", "EOF",
                                                             "RBR", "HBR", "HSO", "RSO", "CSM"};
    for (const std::string_view name : names) {
        if (word == name) return true;
    }
    return false;
}

// Turns the lines of an ASC log, one at a time, into frames and counted events, and keeps what
// the header says about the lines after it.
class AscLines {
public:
    // A kept event's detail is the start of its line: enough to find it, bounded in size.
    static constexpr std::size_t detail_limit = 200;

    FrameColumns frames;
    EventTally events;

    const std::optional<std::string>& start_text() const { return start_text_; }
    bool hex_base() const { return hex_; }
    bool absolute_timestamps() const { return absolute_; }

    // One line, without its line feed.
    void read(std::string_view line) {
        ++number_;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        Words words(line);
        const std::string_view first = words.next();
        if (first.empty() || first.substr(0, 2) == "//") return;  // blank, comment or the version
        if (is_digit(first.front())) {
            timed(first, words, line);
        } else if (!header(first, words)) {
            not_understood(line);
        }
    }

    // The log's last line when no line feed ends it. If it was cut, what is left of a LIN line
    // would read as one of a kind not known, so here that counts as a line that does not parse.
    void read_last(std::string_view line) {
        last_ = true;
        read(line);
        last_ = false;
    }

    // A line too long to be one CANoe writes, of which only the start was kept.
    void read_overlong(std::string_view start) {
        ++number_;
        not_understood(start);
    }

private:
    // date <text> | base (hex|dec) [timestamps (absolute|relative)] | [no] internal events logged
    // | Begin Triggerblock <text> | End TriggerBlock
    bool header(std::string_view first, Words& words) {
        if (first == "date") {
            const std::string_view text = without_trailing_blanks(words.rest());
            if (!text.empty()) start_text_ = std::string(text);
            return true;
        }
        if (first == "base") return base(words);
        if (first == "no") return same_word(words.next(), "internal") && events_logged(words);
        if (first == "internal") return events_logged(words);
        if (first == "Begin") return same_word(words.next(), "Triggerblock");
        if (first == "End") return same_word(words.next(), "TriggerBlock") && words.rest().empty();
        return false;
    }

    bool events_logged(Words& words) {
        return words.next() == "events" && words.next() == "logged" && words.rest().empty();
    }

    bool base(Words& words) {
        const std::string_view numbers = words.next();
        if (numbers != "hex" && numbers != "dec") return false;
        const std::string_view label = words.next();
        if (label.empty()) {
            hex_ = numbers == "hex";
            return true;
        }
        const std::string_view timestamps = words.next();
        if (label != "timestamps" || (timestamps != "absolute" && timestamps != "relative") || !words.rest().empty()) {
            return false;
        }
        hex_ = numbers == "hex";
        absolute_ = timestamps == "absolute";
        return true;
    }

    // <time> Start of measurement | <time> L<n>|Li ... | <time> <CAN channel or bus name> ...
    void timed(std::string_view first, Words& words, std::string_view line) {
        const std::optional<double> seconds = seconds_of(first);
        if (!seconds) return not_understood(line);
        // Relative timestamps count from the line before; the running sum gives the log's time.
        running_ = absolute_ ? *seconds : running_ + *seconds;
        const double time = running_;
        const std::string_view channel = words.next();
        if (channel == "Start") {
            if (words.next() != "of" || words.next() != "measurement" || !words.rest().empty()) not_understood(line);
            return;
        }
        if (channel.size() >= 2 && channel.front() == 'L') {
            // "Li" is how the format's description writes a LIN channel without its number.
            if (channel == "Li") return lin(0, time, words, line);
            if (const auto number = number_of(channel.substr(1), false, 0xFFFF)) {
                return lin(static_cast<std::uint16_t>(*number), time, words, line);
            }
        }
        if (number_of(channel, false, 0xFFFF) || is_other_bus_name(channel)) {
            return note(EventKind::OtherBus, time, line);
        }
        not_understood(line);
    }

    // <event> ... | <id> <event> ... | <id> <length> <event> ... | <id> (Rx|Tx) <frame>
    void lin(std::uint16_t channel, double time, Words& words, std::string_view line) {
        const std::string_view first = words.next();
        if (const auto kind = lin_event_named(first)) return note(*kind, time, line);
        const std::optional<unsigned> id = number_of(first, hex_, 0xFFFF);
        const std::string_view second = words.next();
        if (id && (second == "Rx" || second == "Tx")) {
            return frame(channel, time, *id, second == "Rx" ? Direction::Rx : Direction::Tx, words, line);
        }
        if (const auto kind = lin_event_named(second)) return note(*kind, time, line);
        if (id && number_of(second, false, 0xFF)) {
            if (const auto kind = lin_event_named(words.next())) return note(*kind, time, line);
        }
        // Among the rest, TxRq: a node's request to send, whose frame on the bus is a Tx line
        // of its own, so it is not counted as a frame twice.
        if (last_) return not_understood(line);
        note(EventKind::OtherLin, time, line);
    }

    // <length> <data bytes> [checksum = <byte>] [header time = <a>, full time = <b>] [<timing field> = ...]...
    void frame(std::uint16_t channel, double time, unsigned id, Direction direction, Words& words,
               std::string_view line) {
        const std::optional<unsigned> length = number_of(words.next(), false, 0xFF);
        if (!length) return not_understood(line);
        if (*length == 0 || *length > data_width || id > 63) return note(EventKind::InvalidFrame, time, line);
        std::array<std::uint8_t, data_width> data{};
        for (unsigned i = 0; i < *length; ++i) {
            const std::optional<unsigned> byte = number_of(words.next(), hex_, 0xFF);
            if (!byte) return not_understood(line);
            data[i] = static_cast<std::uint8_t>(*byte);
        }
        std::int16_t checksum = no_checksum;
        std::string_view field = words.next();
        while (!field.empty()) {
            if (!is_frame_field(field)) return not_understood(line);
            if ((field == "header" || field == "full") && words.next() != "time") return not_understood(line);
            if (words.next() != "=") return not_understood(line);
            if (field == "checksum") {
                const std::optional<unsigned> byte = number_of(words.next(), hex_, 0xFF);
                if (!byte) return not_understood(line);
                checksum = static_cast<std::int16_t>(*byte);
                field = words.next();
                continue;
            }
            // The timing fields are for the bus's physical layer; a frame row keeps none of them.
            std::size_t values = 0;
            while (!(field = words.next()).empty() && !is_frame_field(field)) ++values;
            if (values == 0) return not_understood(line);
        }
        frames.add(time, channel, static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(*length), data.data(),
                   direction, checksum);
    }

    void note(EventKind kind, double time, std::string_view line) {
        // Only the first few events of a kind keep their text; copying it for the others would
        // cost an allocation a line.
        const bool kept = events.counts()[static_cast<std::size_t>(kind)] < EventTally::kept_per_kind;
        events.add(kind, time, number_, PositionUnit::Line,
                   kept ? std::string(trimmed(line.substr(0, detail_limit))) : std::string());
    }

    // The parts of a line that does not parse cannot be trusted, its time among them.
    void not_understood(std::string_view line) { note(EventKind::NotUnderstood, no_time, line); }

    std::int64_t number_ = 0;
    double running_ = 0;
    std::optional<std::string> start_text_;
    bool hex_ = true;
    bool absolute_ = true;
    bool last_ = false;
};

}  // namespace lin::logs::asc
