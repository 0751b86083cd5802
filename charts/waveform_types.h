#pragma once
// Value arrays the owners hand to the chart controls. Copies share their data
// until one side writes, so a series' stored and visible arrays cost one
// buffer until a zoom narrows the visible one.

#include <QList>
#include <cstdint>

using TArrOfDouble = QList<double>;
using TArrOfInteger = QList<std::int32_t>;
