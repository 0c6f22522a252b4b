/*
 * Tests CaseCounter, which tallies cases given as a column category, a row category and a weight
 * into a table of rounded cell counts with labels, or else an error. countedText feeds each case
 * through categoryOf and weightOfText into add, numbering the cases from 1 and stopping at the
 * first one that add rejects. It then prints what finish returns on one line. The data rows trace
 * how weights are parsed, summed per cell and rounded, which cases are left out and why, how
 * categories are ordered, and where the count limit lies.
 */
#include "stats/reader/case_counter.h"

#include <QtTest>

namespace {

// A case as "column|row|weight": an empty category is missing, "name=2"
// gives it the number 2, and the weight is read as text.
CaseCategory categoryOf(const std::string& text, std::string& name)
{
    // Everything before the first '=' is the name and the rest is the number: "a=2" gives a and 2,
    // "a" gives a with no number, and "" is a missing category.
    const auto equals = text.find('=');
    name = text.substr(0, equals);
    if (equals == std::string::npos)
        return {name.empty(), name, std::nullopt};
    return {false, name, std::stod(text.substr(equals + 1))};
}

std::string caseWords(std::size_t where, CasePart part)
{
    constexpr const char* kParts[] = {"", ", column", ", row", ", weight"};
    // kParts is indexed by the CasePart value, so its entries follow that enum's order; a result
    // reads as "Case 2, weight".
    return "Case " + std::to_string(where) + kParts[static_cast<int>(part)];
}

QString optional(const auto& value) { return value ? QString::number(*value) : QString("-"); }

// The table counted as "rows / row labels|column labels / left out / of them
// for a weight / weighted total", rows as "1,2;3,4"; an error as itself.
QString countedText(const QStringList& cases, const CaseCountOptions& options)
{
    CaseCounter counter(options, caseWords);
    std::size_t where = 1;
    for (const QString& line : cases) {
        const QStringList parts = line.split('|');
        std::string column, row;
        const CaseCategory c = categoryOf(parts[0].toStdString(), column);
        const CaseCategory r = categoryOf(parts[1].toStdString(), row);
        // The case number rises with each line, the rejected one included; once add returns false,
        // no further case is fed.
        if (!counter.add(where++, c, r, weightOfText(parts[2].toStdString())))
            break;
    }
    const TableRead read = counter.finish();
    if (read.error)
        return QString::fromStdString(*read.error);
    QStringList rows, rowLabels, columnLabels;
    for (const auto& cells : read.rows) {
        QStringList counts;
        for (const CellCount& cell : cells)
            counts.append(QString::number(cell.value_or(-1)));
        rows.append(counts.join(','));
    }
    for (const auto& label : read.labels.rows)
        rowLabels.append(QString::fromStdString(label));
    for (const auto& label : read.labels.columns)
        columnLabels.append(QString::fromStdString(label));
    return rows.join(';') + " / " + rowLabels.join(',') + '|' + columnLabels.join(',') + " / "
        + optional(read.labels.casesLeftOut) + " / " + optional(read.labels.casesLeftOutForWeight) + " / "
        + optional(read.labels.weightedTotal);
}

CaseCountOptions weighted(CategoryOrder order = CategoryOrder::firstSeen, std::int32_t maxCount = kLargestTableCount)
{
    CaseCountOptions options;
    // Up to 10 rows and 10 columns, counting by weight; maxCount defaults to kLargestTableCount,
    // shown as 2147483647 in the messages below.
    options.maxRows = options.maxColumns = 10;
    options.order = order;
    options.maxCount = maxCount;
    options.weighted = true;
    return options;
}

} // namespace

Q_DECLARE_METATYPE(CaseCountOptions)

class CaseCounterTest : public QObject {
    Q_OBJECT

private slots:
    void counts_data();
    void counts();
    void weightsOfNumbers();
};

void CaseCounterTest::counts_data()
{
    QTest::addColumn<CaseCountOptions>("options");
    QTest::addColumn<QStringList>("cases");
    QTest::addColumn<QString>("counted");

    const auto row = [](const char* name, const CaseCountOptions& options, const char* cases, const char* counted) {
        // The cases are one string split at spaces, so no category or weight in it may hold a
        // space.
        QTest::newRow(name) << options << QString(cases).split(' ') << QString::fromUtf8(counted);
    };
    const CaseCountOptions plain = weighted();
    row("whole weights, summed exactly", plain, "a|x|3 b|y|2 a|y|1 b|x|4 a|x|2000000000",
        "2000000003,4;1,2 / x,y|a,b / 0 / 0 / -");
    row("weights as numbers are written", plain, "a|x|1e3 b|y|+2 a|y|1.0 b|x|004 a|x|-0",
        "1000,4;1,2 / x,y|a,b / 0 / 0 / -");
    // 2.5 rounds up, as every half does; the total is that before rounding.
    row("fractions summed per cell, each cell rounded", plain, "a|x|0.5 b|x|1.5 a|y|2.25 b|y|2.4 b|y|0.1 a|x|0.49",
        "1,2;2,3 / x,y|a,b / 0 / 0 / 7.24");
    row("fractions that add up to whole counts", plain, "a|x|0.1 a|x|0.2 a|x|0.7 b|y|1.5 b|y|0.5 a|y|1 b|x|1",
        "1,1;1,2 / x,y|a,b / 0 / 0 / 5");
    row("a category seen only with weight 0 is none", plain, "c|x|0 a|x|1 b|y|1 a|z|0 b|x|2 c|w|0",
        "1,2;0,1 / x,y|a,b / 0 / 0 / -");
    // z is seen first with weight 0, so it only becomes a column at its first weighted case, after
    // b.
    row("a category first weighted later takes its place then", plain, "z|x|0 a|x|1 b|y|1 z|y|1",
        "1,0,0;0,1,1 / x,y|a,b,z / 0 / 0 / -");
    row("weights that are no count leave their case out", plain, "a|x|1 a|x|-1 b|y|1 a|y| b|x|x a|x|1,5 b|x|1",
        "1,1;0,1 / x,y|a,b / 4 / 4 / -");
    // The weights of the cases with a missing category, 5 and 2.5, sum to 7.5 and are reported as
    // 8 left out, none of them for a weight.
    row("a missing category leaves out the cases its weight holds", plain, "a|x|1 |x|5 b||2.5 b|y|1 a|y|1 b|x|1",
        "1,1;1,1 / x,y|a,b / 8 / 0 / -");
    row("left out for the weight before the category", plain, "a|x|1 ||-2 b|y|1 a|y|1 b|x|1",
        "1,1;1,1 / x,y|a,b / 1 / 1 / -");
    row("a category whose cells round to 0 is none", plain, "a|x|1 b|y|1 c|x|0.25 a|y|1 b|x|1 c|y|0.2 a|z|0.4",
        "1,1;1,1 / x,y|a,b / 0 / 0 / 4.85");
    row("every cell rounds to 0", plain, "a|x|0.2 b|y|0.3",
        "The weights of the cases, summed per cell, round to 0 in every cell.");
    row("every weight 0", plain, "a|x|0 b|y|0", "The input holds no case to count: 2 cases weigh 0.");
    row("nothing to count, for each reason", plain, "a||3 b|y|x a|x|0",
        "The input holds no case to count: 3 cases were left out for a missing category, 1 case was left out for a "
        "weight that is missing, negative or not a number and 1 case weighs 0.");
    row("only missing categories, as without weights", plain, "a||1 |y|1",
        "The input holds no case with both categories: 2 cases were left out for a missing one.");
    // Cell a,x sums to 10.25, which rounds to 10 and stays within a most of 10; the total is
    // 13.25.
    row("a cell up to the most and a half less", weighted(CategoryOrder::firstSeen, 10), "a|x|6 a|x|4.25 b|y|1 a|y|1 b|x|1",
        "10,1;1,1 / x,y|a,b / 0 / 0 / 13.25");
    // Adding 0.25 makes 10.5, which rounds to 11, so case 3 is rejected.
    row("a cell that rounds past the most", weighted(CategoryOrder::firstSeen, 10), "a|x|6 a|x|4.25 a|x|0.25",
        "Case 3: the cell of column \"a\" and row \"x\" would count more than 10 cases.");
    row("one weight past the most", plain, "a|x|1 a|x|1e300",
        "Case 2: the cell of column \"a\" and row \"x\" would count more than 2147483647 cases.");
    row("a weight past the most, left out", plain, "a|x|1 |x|3e9",
        "Case 2, weight: a weight of more than 2147483647 cases is more than a table counts.");
    // Even a case of weight 0 is rejected when its category text holds a control byte.
    row("a weight of 0 with a category that is none", plain, "a|x|1 \x01|x|0",
        "Case 2, column: \"\\x01\" is no category: it holds control characters or bytes that are not UTF-8.");
    row("order by codes, text after them", weighted(CategoryOrder::codes),
        "a=2|x=10|1 b=1|y=2|1 c|x=10|1 a=2|y=2|1 d=1|y=2|1 b=1|x=10|1",
        "1,1,1,0;1,0,1,1 / y,x|b,d,a,c / 0 / 0 / -");
    row("order numeric, the first not a number", weighted(CategoryOrder::numeric), "1|2|1 2|x|1 y|1|1",
        "Case 2, row: \"x\" is not a number, which the numeric order needs.");
}

void CaseCounterTest::counts()
{
    QFETCH(CaseCountOptions, options);
    QFETCH(QStringList, cases);
    QFETCH(QString, counted);
    QCOMPARE(countedText(cases, options), counted);
}

void CaseCounterTest::weightsOfNumbers()
{
    const auto fault = [](std::optional<double> number) { return weightOfNumber(number).fault; };
    QCOMPARE(fault(std::nullopt), WeightFault::missing);
    QCOMPARE(fault(std::nan("")), WeightFault::notNumber);
    QCOMPARE(fault(HUGE_VAL), WeightFault::notNumber);
    QCOMPARE(fault(-0.5), WeightFault::negative);
    QCOMPARE(fault(-0.0), WeightFault::none);
    QCOMPARE(weightOfNumber(2.5).value, 2.5);
    // A weight as small as 1e-12 is taken as 0.
    QCOMPARE(weightOfNumber(1e-12).value, 0.0);

    // A weight made by hand is checked as well: no cell takes it.
    CaseCounter counter({}, [](std::size_t, CasePart) { return std::string("Case"); });
    // Weights built with no fault but a NaN or infinite value are still accepted by add, then
    // counted as left out for their weight.
    QVERIFY(counter.add(1, {false, "a", std::nullopt}, {false, "x", std::nullopt}, {WeightFault::none, std::nan("")}));
    QVERIFY(counter.add(2, {false, "a", std::nullopt}, {false, "x", std::nullopt}, {WeightFault::none, -HUGE_VAL}));
    QCOMPARE(QString::fromStdString(counter.finish().error.value_or("")),
             "The input holds no case to count: 2 cases were left out for a weight that is missing, negative or not a "
             "number.");
}

QTEST_APPLESS_MAIN(CaseCounterTest)
#include "case_counter_test.moc"
