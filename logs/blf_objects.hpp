/*
 * Declares the function that adds BlfObjects to a Python module.
 */
#pragma once

#include <pybind11/pybind11.h>

namespace lin::logs {

void register_blf_objects(pybind11::module_& module);

}  // namespace lin::logs
