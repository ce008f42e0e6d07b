// Fonts brought down to the room their texts have on this desktop.
#pragma once

#include <QFont>

#include <functional>

// `font` at its own size when `fits` holds for it, else at the largest smaller size, in half
// points, for which it holds, but never below `smallestPointSize`.
QFont largestFittingFont(QFont font, const std::function<bool(const QFont&)>& fits, qreal smallestPointSize = 8);
