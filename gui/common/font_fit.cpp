/*
 * Steps a font down in size until the caller's test accepts it.
 */
#include "common/font_fit.h"

namespace {

constexpr qreal kPointSizeStep = 0.5;

}  // namespace

QFont largestFittingFont(QFont font, const std::function<bool(const QFont&)>& fits, qreal smallestPointSize)
{
    // A font sized in pixels reports -1 points, so it comes back unchanged.
    while (font.pointSizeF() > smallestPointSize && !fits(font))
        font.setPointSizeF(font.pointSizeF() - kPointSizeStep);
    return font;
}
