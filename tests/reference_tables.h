#pragma once

// The reference tables of tests/data/reference_tables.tsv, which the engine,
// window and end-to-end tests all check.

#include "reference_file.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cmath>

struct ReferenceTable {
    QString name;
    QString grid;    // "10,20;30,40"
    QString notice;  // empty: none
    QString chiSquareLine;
    QString contingencyLine;
    QString phiLine;
    QString kappaLine;  // empty: not square, the kappa line is not touched
    // To six decimals; not-a-number where the file gives none.
    double chi2 = 0;
    qint64 df = 0;
    double contingency = 0;
    double phi = 0;
    double p = 0;
    double kappa = 0;

    // The visible result lines in the window's order, kappa last.
    QStringList lines() const
    {
        QStringList shown{chiSquareLine, contingencyLine, phiLine};
        if (!kappaLine.isEmpty())
            shown << kappaLine;
        return shown;
    }
    bool square() const { return !kappaLine.isEmpty(); }
};

inline QList<ReferenceTable> loadReferenceTables()
{
    const auto number = [](const QString& field) { return field == "-" ? std::nan("") : field.toDouble(); };
    QList<ReferenceTable> tables;
    for (const QStringList& f : referenceRows("reference_tables.tsv")) {
        if (f.size() != 13)
            qFatal("reference table line with %d fields: %s", int(f.size()), qPrintable(f.join('\t')));
        tables.append({f[0], f[1], f[2], f[3], f[4], f[5], f[6], number(f[7]), f[8].toLongLong(), number(f[9]),
                       number(f[10]), number(f[11]), number(f[12])});
    }
    return tables;
}
