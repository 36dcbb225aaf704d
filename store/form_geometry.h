#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

// The main window's outer geometry in the settings file: "left:top:width:height" under
// the executable's base name, keyed by the window's name.
namespace store {

QString formatGeometry(const QRect &geometry);

// Applies the four pieces to geometry in order, each bound tested against the geometry
// at that moment: the left edge (past the work area's width: the width minus the
// window's width), the top edge (above 0: 0), the width and the height (each at most the
// work area's). A piece that is not an integer raises palvoric::UserError
// "''<piece>'' n'est pas une valeur entière valide"; geometry then holds the pieces
// applied before it. A missing piece (fewer than four) keeps the current value, bounds
// still applied. Values are kept within +/-2^28 so that a rectangle of them never
// overflows.
void applyGeometryPieces(const QStringList &pieces, QRect &geometry, const QRect &workArea);

// The least of a window that a screen must show for the user to reach it and move it:
// this wide and this high, or the window's whole width or height when it is smaller.
constexpr int kUsableWidth = 100;
constexpr int kUsableHeight = 50;

// Where a window restored at geometry (outer, in screen pixels) goes, given the screens'
// available areas: where it is when one screen shows a usable part of it (kUsableWidth by
// kUsableHeight); else onto the screen nearest to it (the first of equally near ones),
// moved just far enough to lie inside it, its size kept; the top left corner of that
// screen when the window is larger. A position stored with a screen that is no longer
// there would otherwise leave the window out of reach. No screens: geometry.
QRect placedOnScreens(const QRect &geometry, const QList<QRect> &screens);

void saveWindowGeometry(const QString &section, const QString &windowName, const QRect &geometry,
                        const QString &file = QString());

// Reads the stored geometry (the current one when absent) and applies it to geometry as
// applyGeometryPieces does. The window applies each value before reading the next; with
// plain values, computing them in the same order gives the same result, so the window
// sets the result at the end. When this raises, the window sets geometry (the pieces
// applied before the bad one) before passing the error on.
void loadWindowGeometry(const QString &section, const QString &windowName, QRect &geometry,
                        const QRect &workArea, const QString &file = QString());

} // namespace store
