/*
 * Exposes the BLF object stream reader to Python, which supplies uncompressed container data in
 * stream order. Feeding returns how many frames are held, not how many bytes were used; the rows
 * and events themselves come out through take or finish.
 */
#include "logs/blf_objects.hpp"

#include <pybind11/stl.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "logs/blf_reader.hpp"
#include "logs/python_columns.hpp"

namespace lin::logs {

namespace {

// The reader as Python sees it: containers' data as buffers, and what they gave as a tuple of columns.
class BlfObjects {
public:
    std::size_t feed(const pybind11::buffer& data, std::int64_t file_offset) {
        const pybind11::buffer_info info = data.request();
        // The reader gets only a pointer and a length, so a stepped view such as data[::2], with
        // stride 2 and item size 1, has to be refused.
        if (info.ndim != 1 || info.strides[0] != info.itemsize) {
            throw pybind11::value_error("BlfObjects.feed takes contiguous bytes");
        }
        return reader_.feed(static_cast<const std::uint8_t*>(info.ptr),
                            static_cast<std::size_t>(info.size * info.itemsize), file_offset);
    }

    void skip_broken(std::int64_t file_offset, const std::string& reason) { reader_.skip_broken(file_offset, reason); }

    // With 16 bytes of a 50-byte object held this gives 34; once those are fed it gives 2, the
    // padding from 50 % 4.
    std::size_t wanted() const { return reader_.wanted(); }

    pybind11::tuple take() { return take_gathered(reader_.frames(), reader_.events()); }

    pybind11::tuple finish(std::optional<std::int64_t> cut_at) {
        // An incomplete object still held is reported at its own container's offset, and cut_at
        // then goes unused.
        reader_.finish(cut_at);
        return take();
    }

private:
    blf::BlfReader reader_;
};

}  // namespace

void register_blf_objects(pybind11::module_& module) {
    pybind11::class_<BlfObjects>(module, "BlfObjects")
        .def(pybind11::init<>())
        .def("feed", &BlfObjects::feed, pybind11::arg("data"), pybind11::arg("file_offset"))
        .def("skip_broken", &BlfObjects::skip_broken, pybind11::arg("file_offset"), pybind11::arg("reason"))
        .def("wanted", &BlfObjects::wanted)
        .def("take", &BlfObjects::take)
        .def("finish", &BlfObjects::finish, pybind11::arg("cut_at") = pybind11::none());
}

}  // namespace lin::logs
