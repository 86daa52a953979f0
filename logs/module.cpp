// The native readers of recorded LIN traffic: each turns the bytes of one log format into
// frame columns and counted events, leaving files, chunking and numpy to lin_tools.logs.
#include <pybind11/pybind11.h>

#include "logs/asc_scanner.hpp"
#include "logs/blf_objects.hpp"

PYBIND11_MODULE(_lin_logs, module) {
    module.doc() = "Native readers of Vector ASC text and BLF objects for lin_tools.logs";
    lin::logs::register_asc_scanner(module);
    lin::logs::register_blf_objects(module);
}
