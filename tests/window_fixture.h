#pragma once

// Finds the running program's widgets the way a user sees them: windows by
// their registry name, controls by their names.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <string>

inline QWidget* topLevel(const char* registryKey)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(registryKey))
            return widget;
    return nullptr;
}

template <class W>
W* child(QWidget* window, const QString& name)
{
    W* found = window ? window->findChild<W*>(name) : nullptr;
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

inline QLineEdit* cellWidget(QWidget* window, int row, int column)
{
    return child<QLineEdit>(window, QStringLiteral("data%1%2").arg(row).arg(column));
}

// Types a grid written "10,20;30,40" into the top-left cells, key by key.
inline void typeGrid(QWidget* window, const QString& grid)
{
    const QStringList rows = grid.split(';');
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList cells = rows[r].split(',');
        for (int c = 0; c < cells.size(); ++c)
            QTest::keyClicks(cellWidget(window, r + 1, c + 1), cells[c]);
    }
}

// What a command-line tool writes, or nothing when it fails.
inline QString toolOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}
