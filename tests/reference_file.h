#pragma once

// The one reader of the reference files in tests/data (written by the R
// scripts beside them): tab-separated lines, comment lines starting with '#',
// and in some a line of column names starting with "name<TAB>".

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QtGlobal>

// The lines of tests/data/<name>, each split at tabs, without the comment
// lines, empty lines and the line of column names.
inline QList<QStringList> referenceRows(const char* name)
{
    QFile file(QStringLiteral(TABULON_SOURCE_DIR "/tests/data/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    QList<QStringList> rows;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith('#') || line.startsWith(QLatin1String("name\t")))
            continue;
        rows.append(line.split('\t'));
    }
    return rows;
}
