// Amounts written out as they read in a sentence.
#pragma once

#include <QString>

// Six significant digits but at most `maxDecimals` decimals, no trailing zeros, and no exponent for
// any amount a device can hold. What is not above zero reads "0", never a negative amount.
QString numberText(double value, int maxDecimals);
