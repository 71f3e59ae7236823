// FEM: the base of finite-element simulators. Here only its class-wide switch that lets field
// evaluation reuse the local values of the element it last worked in and lets the element-level
// enforcement of essential conditions visit boundary elements only.
#pragma once

class FEM {
public:
  // Off at program start; set from "--FEM::optimize true|false".
  static bool optimize;

  // Reads "--FEM::optimize" followed by "true" or "false" from the command line and, when the
  // option is given, sets the switch to its value; true when the option was given.
  static bool readOptimizeOption();
};
