#pragma once
// Date texts live in core/text/DateText.h; this header only keeps older includes building.
#include "core/text/DateText.h"
