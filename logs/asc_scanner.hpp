/*
 * Declares the function that adds AscScanner to a Python module.
 */
#pragma once

#include <pybind11/pybind11.h>

namespace lin::logs {

void register_asc_scanner(pybind11::module_& module);

}  // namespace lin::logs
