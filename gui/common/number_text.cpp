#include "common/number_text.h"

#include <QtGlobal>

#include <cmath>

QString numberText(double value, int maxDecimals)
{
    if (!(value > 0))
        return "0";
    // 2^64 bytes are 1.8e13 MB: only a number written by hand goes beyond, and reads as huge.
    if (value >= 1e15)
        return QString::number(value, 'g', 6);
    const int wholeDigits = value < 1 ? 1 : static_cast<int>(std::floor(std::log10(value))) + 1;
    QString text = QString::number(value, 'f', qBound(0, 6 - wholeDigits, maxDecimals));
    if (text.contains('.')) {
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.'))
            text.chop(1);
    }
    return text;
}
