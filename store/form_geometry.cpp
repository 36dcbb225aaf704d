/*
 * Stores a window's rectangle in the settings file as "left:top:width:height" text and turns that
 * text back into a rectangle bounded by the work area. loadWindowGeometry reads the text, splits
 * it on colons and hands the pieces to applyGeometryPieces, which writes geometry back after each
 * piece. placedOnScreens is a separate step that moves a restored rectangle onto the nearest
 * screen when no screen shows enough of it.
 */
#include "store/form_geometry.h"

#include "errors/user_error.h"
#include "store/ini_file.h"
#include "store/int_conversion.h"
#include "store/split_string.h"

#include <algorithm>

namespace store {

namespace {

// Every value read or kept is clamped to this, so that left plus width stays far inside int's
// range.
constexpr int kLimit = 1 << 28;

int bounded(int value)
{
    return qBound(-kLimit, value, kLimit);
}

int pieceValue(const QString &piece)
{
    const auto value = textToInt(piece);
    if (!value)
        throw palvoric::UserError(
            QStringLiteral("''%1'' n'est pas une valeur entière valide").arg(piece));
    return bounded(*value);
}

} // namespace

QString formatGeometry(const QRect &geometry)
{
    return QStringLiteral("%1:%2:%3:%4")
        .arg(geometry.left())
        .arg(geometry.top())
        .arg(geometry.width())
        .arg(geometry.height());
}

void applyGeometryPieces(const QStringList &pieces, QRect &geometry, const QRect &workArea)
{
    const int areaWidth = workArea.width();
    const int areaHeight = workArea.height();
    int left = bounded(geometry.left());
    int top = bounded(geometry.top());
    int width = bounded(geometry.width());
    int height = bounded(geometry.height());
    // Writing geometry after each piece means that when a later piece throws, the caller still
    // holds the pieces applied before it.
    auto commit = [&] {
        geometry = QRect(left, top, width, height);
    };

    if (pieces.size() > 0) {
        // Example: areaWidth 1920, current width 800, left piece 3000: since 3000 exceeds 1920,
        // left becomes 1920 - 800 = 1120.
        left = pieceValue(pieces[0]);
        // The width the window has before its own piece is applied.
        if (left > areaWidth)
            left = areaWidth - width;
        commit();
    }
    if (pieces.size() > 1) {
        top = pieceValue(pieces[1]);
        if (top < 0)
            top = 0;
        commit();
    }
    if (pieces.size() > 2) {
        width = pieceValue(pieces[2]);
        if (areaWidth < width)
            width = areaWidth;
        commit();
    }
    if (pieces.size() > 3) {
        height = pieceValue(pieces[3]);
        if (areaHeight < height)
            height = areaHeight;
        commit();
    }
    // Missing pieces keep the current values, bounded the same way.
    if (pieces.size() < 1 && left > areaWidth)
        left = areaWidth - width;
    if (pieces.size() < 2 && top < 0)
        top = 0;
    if (pieces.size() < 3 && areaWidth < width)
        width = areaWidth;
    if (pieces.size() < 4 && areaHeight < height)
        height = areaHeight;
    // With an empty list, only this final commit runs, and it re-bounds the current geometry.
    commit();
}

QRect placedOnScreens(const QRect &geometry, const QList<QRect> &screens)
{
    // A window narrower than 100 must be shown whole across: width 60 needs 60, width 800 needs
    // 100.
    const int needWidth = qMin(kUsableWidth, geometry.width());
    const int needHeight = qMin(kUsableHeight, geometry.height());
    // Distances in 64 bits: stored values reach 2^28 each way.
    auto distance = [&](const QRect &screen) {
        const qint64 dx = std::max({qint64(0), qint64(screen.left()) - geometry.right(),
                                    qint64(geometry.left()) - screen.right()});
        const qint64 dy = std::max({qint64(0), qint64(screen.top()) - geometry.bottom(),
                                    qint64(geometry.top()) - screen.bottom()});
        // This is the squared gap between the rectangles, with each axis 0 where they overlap. A
        // screen that overlaps the window but shows too little of it is therefore at distance 0.
        return dx * dx + dy * dy;
    };
    const QRect *nearest = nullptr;
    qint64 nearestDistance = 0;
    for (const QRect &screen : screens) {
        const QRect shown = screen.intersected(geometry);
        if (shown.width() >= needWidth && shown.height() >= needHeight)
            return geometry;
        const qint64 d = distance(screen);
        // Strict comparison keeps the first of equally near screens.
        if (!nearest || d < nearestDistance) {
            nearest = &screen;
            nearestDistance = d;
        }
    }
    if (!nearest)
        return geometry;
    // Example: screen from 0, 1920 wide, window at 2500, 800 wide: qBound(0, 2500, 1120) gives
    // 1120; a window 2000 wide goes to 0.
    auto inside = [](int from, int length, int areaFrom, int areaLength) {
        if (length >= areaLength)
            return areaFrom;
        return qBound(areaFrom, from, areaFrom + areaLength - length);
    };
    return QRect(inside(geometry.left(), geometry.width(), nearest->left(), nearest->width()),
                 inside(geometry.top(), geometry.height(), nearest->top(), nearest->height()),
                 geometry.width(), geometry.height());
}

void saveWindowGeometry(const QString &section, const QString &windowName, const QRect &geometry,
                        const QString &file)
{
    iniWriteString(section, windowName, formatGeometry(geometry), file);
}

void loadWindowGeometry(const QString &section, const QString &windowName, QRect &geometry,
                        const QRect &workArea, const QString &file)
{
    // The default is the current geometry formatted, so a missing key re-applies it under the same
    // bounds.
    const QString stored = iniReadString(section, windowName, formatGeometry(geometry), file);
    applyGeometryPieces(splitString(stored, QStringLiteral(":")), geometry, workArea);
}

} // namespace store
