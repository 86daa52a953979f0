#pragma once

#include <pybind11/pybind11.h>

namespace lin::ldf {

// The read-only record classes, registered in an order where every class precedes
// the classes whose attributes return it.
void register_ldf_records(pybind11::module_& m);

// LdfParser: construction, parse, set_trace, get_diagnostics.
void register_ldf_parser(pybind11::module_& m);

}  // namespace lin::ldf
