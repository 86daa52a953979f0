#pragma once

#include <pybind11/pybind11.h>

namespace lin::ncf {

// Registers the read-only record classes, leaves before roots.
void register_records(pybind11::module_& module);

}  // namespace lin::ncf
