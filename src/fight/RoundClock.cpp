/*
 * Gives whole seconds for display: 98.2 left shows 99.
 */
#include "fight/RoundClock.h"

#include <cmath>

int RoundClock::shown() const { return static_cast<int>(std::ceil(remaining_)); }
