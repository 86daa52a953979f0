#pragma once

#include <pybind11/pybind11.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "logs/frame_columns.hpp"

namespace lin::logs {

template <typename T>
pybind11::bytes column_bytes(const std::vector<T>& column) {
    return pybind11::bytes(reinterpret_cast<const char*>(column.data()), column.size() * sizeof(T));
}

inline const char* unit_name(PositionUnit unit) {
    switch (unit) {
        case PositionUnit::Line: return "line";
        case PositionUnit::Byte: return "byte";
        case PositionUnit::Object: return "object";
    }
    return "";
}

// Hands what a reader gathered since the last call to Python and starts both afresh: a dict
// of each column's raw bytes (native byte order, for numpy.frombuffer), a dict of the event
// counts by kind name (kinds not seen are left out), and the kept events as tuples
// (kind, time or None, position, unit, detail).
inline pybind11::tuple take_gathered(FrameColumns& frames, EventTally& events) {
    namespace py = pybind11;
    py::dict columns;
    columns["time"] = column_bytes(frames.time);
    columns["channel"] = column_bytes(frames.channel);
    columns["frame_id"] = column_bytes(frames.frame_id);
    columns["length"] = column_bytes(frames.length);
    columns["data"] = column_bytes(frames.data);
    columns["direction"] = column_bytes(frames.direction);
    columns["checksum"] = column_bytes(frames.checksum);
    py::dict counts;
    for (std::size_t kind = 0; kind < events.counts().size(); ++kind) {
        if (events.counts()[kind] != 0) {
            counts[py::str(std::string(event_kind_names[kind]))] = events.counts()[kind];
        }
    }
    py::list kept;
    for (const Event& event : events.kept()) {
        py::object time = std::isnan(event.time) ? py::object(py::none()) : py::object(py::float_(event.time));
        kept.append(py::make_tuple(std::string(name_of(event.kind)), time, event.position,
                                   unit_name(event.unit), py::bytes(event.detail).attr("decode")("utf-8", "replace")));
    }
    frames.clear();
    events.clear();
    return py::make_tuple(columns, counts, kept);
}

}  // namespace lin::logs
