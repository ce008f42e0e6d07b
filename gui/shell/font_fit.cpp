/*
 * Steps a font down half a point at a time until the caller's test accepts it or the floor is
 * reached.
 */
#include "shell/font_fit.h"

namespace {

constexpr qreal kPointSizeStep = 0.5;
constexpr qreal kSmallestPointSize = 8;

}  // namespace

QFont largestFittingFont(QFont font, const std::function<bool(const QFont&)>& fits)
{
    while (font.pointSizeF() > kSmallestPointSize && !fits(font))
        font.setPointSizeF(font.pointSizeF() - kPointSizeStep);
    return font;
}
