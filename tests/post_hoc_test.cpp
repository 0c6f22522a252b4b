#include "reference_file.h"
#include "stats/analysis/analysis.h"
#include "table_text.h"

#include <QtTest>

#include <cmath>
#include <map>

// Which cells and which columns: the pairwise comparisons of column
// proportions against R's, and the letters that tell them.

namespace {

std::string lettersOf(const Analysis& a, std::int64_t r, std::int64_t c)
{
    std::string text;
    appendLetters(text, a.columnLetters.letters[r][c]);
    return text;
}

} // namespace

class PostHocTest : public QObject {
    Q_OBJECT

private slots:
    void columnPairsAgreeWithR();
    void letters_data();
    void letters();
};

// Every pair of columns of every row of the reference tables: the adjusted
// p as R gives it, and a letter shared exactly when that p is .05 or more.
void PostHocTest::columnPairsAgreeWithR()
{
    std::map<QString, QString> grids;
    for (const QStringList& line : referenceRows("analysis_reference.tsv"))
        if (line[0] == "table")
            grids[line[1]] = line[2];
    int pairs = 0;
    for (const QStringList& line : referenceRows("analysis_reference.tsv")) {
        if (line[0] != "columnpair")
            continue;
        const Analysis a = analysisOf(grids.at(line[1]).toStdString());
        const std::int64_t r = line[2].toLongLong();
        const std::int64_t i = line[3].toLongLong();
        const std::int64_t j = line[4].toLongLong();
        const double reference = line[5].toDouble();
        const double p = columnPairP(a.table, r, i, j, a.table.nc * (a.table.nc - 1) / 2);
        const QString where = QString("%1, row %2, columns %3 and %4").arg(line[1]).arg(r).arg(i).arg(j);
        QVERIFY2(std::fabs(p - reference) <= 1e-10 * reference + 1e-14, qPrintable(where + ": " + QString::number(p, 'g', 17)));
        const bool share = (a.columnLetters.letters[r][i] & a.columnLetters.letters[r][j]) != 0;
        QVERIFY2(share == (reference >= kColumnComparisonLevel), qPrintable(where));
        ++pairs;
    }
    QVERIFY(pairs > 500);
}

void PostHocTest::letters_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QStringList>("firstRow");

    // Row 1's shares .10, .50, .90 in columns of 100 cases: all differ.
    QTest::newRow("all differ") << "10,50,90;90,50,10" << QStringList{"a", "b", "c"};
    // .40, .50, .60 of 100: only the ends differ.
    QTest::newRow("only the ends differ") << "40,50,60;60,50,40" << QStringList{"a", "ab", "b"};
    QTest::newRow("none differ") << "50,52,49;50,48,51" << QStringList{"a", "a", "a"};
    // Columns 1 and 3 alike, column 2 apart from both: letters read from the left.
    QTest::newRow("outer pair alike") << "10,90,12;90,10,88" << QStringList{"a", "b", "a"};
    // A row whose cells are all 0 in two columns: equal shares, no test.
    QTest::newRow("both shares 0") << "0,0,30;10,20,30" << QStringList{"a", "a", "b"};
}

void PostHocTest::letters()
{
    QFETCH(QString, grid);
    QFETCH(QStringList, firstRow);
    const Analysis a = analysisOf(grid.toStdString());
    QStringList found;
    for (std::int64_t c = 1; c <= a.table.nc; ++c)
        found.append(QString::fromStdString(lettersOf(a, 1, c)));
    QCOMPARE(found, firstRow);
}

QTEST_APPLESS_MAIN(PostHocTest)
#include "post_hoc_test.moc"
