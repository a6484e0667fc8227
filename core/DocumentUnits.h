#pragma once
// Document coordinates are doubles in 1/96 inch, y pointing down; what people see and type is in
// inches. Every conversion between the two goes through this one constant.

inline constexpr double kUnitsPerInch = 96.0;
