// Geometry used by the widget interfaces: the host's points and rectangles.
#pragma once
#include "host/PMPoint.h"
