#pragma once

// Finds the running program's widgets the way a user sees them: windows by
// their registry name, controls by their names.

#include "app/tabulon_app.h"
#include "stats/calculation/frequency_table.h"
#include "stats/calculation/table_labels.h"

#include <QApplication>
#include <QClipboard>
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

// As the user does: the item of the active window's bar, which must be
// there and enabled.
inline void chooseFromBar(Tabulon& app, const char* item)
{
    app.UpdateMenus();
    MenuItem* found = app.ActiveWindow()->ShownMenuBar().Find(item);
    QVERIFY2(found && found->Enabled(), item);
    app.Choose(*found);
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

// The main window's grid written as typeGrid reads it, empty cells and rows
// at the ends left out.
inline QString gridTextsOf(QWidget* window)
{
    QStringList rows;
    for (int r = 1; r <= kGridRows; ++r) {
        QStringList cells;
        for (int c = 1; c <= kGridColumns; ++c)
            cells << cellWidget(window, r, c)->text();
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        rows << cells.join(',');
    }
    while (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    return rows.join(';');
}

// Fills the top-left cells of the grid at once, as a test's starting point.
inline void setGridOf(QWidget* window, const QString& grid)
{
    const QStringList rows = grid.split(';');
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList cells = rows[r].split(',');
        for (int c = 0; c < cells.size(); ++c)
            cellWidget(window, r + 1, c + 1)->setText(cells[c]);
    }
}

// Pastes text with the keyboard into the grid's cell at (row, column).
inline void pasteInto(QWidget* window, int row, int column, const QString& text)
{
    QApplication::clipboard()->setText(text);
    QLineEdit* cell = cellWidget(window, row, column);
    cell->setFocus();
    QTest::keyClick(cell, Qt::Key_V, Qt::ControlModifier);
}

// Labels written "rows|columns", each list joined by commas.
inline QString joinedLabels(const TableLabels& labels)
{
    const auto joined = [](const std::vector<std::string>& list) {
        QStringList texts;
        for (const std::string& label : list)
            texts << QString::fromStdString(label);
        return texts.join(',');
    };
    return joined(labels.rows) + "|" + joined(labels.columns);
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
