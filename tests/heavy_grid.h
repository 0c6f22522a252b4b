#pragma once

#include <QString>
#include <QStringList>

// The full grid at its heaviest for Fisher's test, written as typeGrid
// (window_fixture.h) reads it: 9999 on the diagonal, 1000 + 37 r + 11 c
// elsewhere. Far beyond the exact enumeration, and its estimate runs long:
// the window tests cancel it, bench/window_fisher_memory measures it.
inline QString heavyGrid()
{
    QStringList rows;
    for (int r = 1; r <= 10; ++r) {
        QStringList cells;
        for (int c = 1; c <= 10; ++c)
            cells << QString::number(r == c ? 9999 : 1000 + 37 * r + 11 * c);
        rows << cells.join(',');
    }
    return rows.join(';');
}
