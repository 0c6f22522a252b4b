/*
 * Checks three text conversions against fixed tables: formatByPattern turns a double into text by
 * a picture pattern, parseLeadingNumber reads the number at the start of a string, and integerText
 * writes a 64-bit integer. Each _data slot registers typed columns and rows. QtTest then runs the
 * slot of the same stem once per row, and that slot fetches the columns by name. So the column
 * names and types in each _data slot must match its QFETCH calls.
 */
#include "stats/calculation/conversions.h"

#include <QtTest>

#include <cmath>
#include <limits>

// Each *_data slot feeds the slot named without the suffix; integers has no table and runs once.
class ConversionsTest : public QObject {
    Q_OBJECT

private slots:
    void format_data();
    void format();
    void parse_data();
    void parse();
    void integers();
};

void ConversionsTest::format_data()
{
    // One row per case: the double to format, the pattern, and the exact text expected.
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");

    // NaN and both infinities must give the word "undefined" whatever the pattern, as the last
    // three rows require.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    // With "###" the value rounds to a whole number: 88.888888 gives "89". Extra integer digits
    // are never cut, so 12345 keeps all five. 0.2 still shows "0", so a pattern with no decimals
    // always prints at least one digit.
    QTest::newRow("### rounds down") << 11.11 << "###" << "11";
    QTest::newRow("### rounds up") << 88.888888 << "###" << "89";
    QTest::newRow("### keeps all digits") << 100.0 << "###" << "100";
    QTest::newRow("### more digits than placeholders") << 12345.0 << "###" << "12345";
    // 2.5 is exact in binary, so this row truly tests a tie, and it must go to 3, not to the even
    // 2.
    QTest::newRow("### half away from zero") << 2.5 << "###" << "3";
    QTest::newRow("### zero still shows a digit") << 0.2 << "###" << "0";

    // Once decimals are shown, a zero integer part is dropped: 0.793651 gives ".794" and 0.0 gives
    // ".000".
    QTest::newRow("####.000 fraction drops its zero") << 0.793651 << "####.000" << ".794";
    QTest::newRow("####.000 two integer digits") << 40.820819 << "####.000" << "40.821";
    // The carry can add an integer digit: 9.9995 must print "10.000", while 9.99949 stays "9.999".
    QTest::newRow("####.000 carry into a new digit") << 9.9995 << "####.000" << "10.000";
    QTest::newRow("####.000 just below the carry") << 9.99949 << "####.000" << "9.999";
    QTest::newRow("####.000 five integer digits") << 12345.6789 << "####.000" << "12345.679";
    QTest::newRow("####.000 zero") << 0.0 << "####.000" << ".000";
    QTest::newRow("####.000 negative") << -1.5 << "####.000" << "-1.500";
    // 1e20 must come out as all 21 integer digits, never in exponent form.
    QTest::newRow("####.000 huge") << 1e20 << "####.000" << "100000000000000000000.000";

    QTest::newRow(".0000 rounds") << 0.372998 << ".0000" << ".3730";
    QTest::newRow(".0000 cap") << 0.9999 << ".0000" << ".9999";
    // Values far below the last decimal, down to the smallest subnormal double, round to ".0000".
    QTest::newRow(".0000 tiny") << 0.000001 << ".0000" << ".0000";
    QTest::newRow(".0000 half") << 0.00005 << ".0000" << ".0001";
    QTest::newRow(".0000 denormal") << 4.9e-324 << ".0000" << ".0000";

    // A leading "-" in the pattern shows the sign only for negatives. The sign is judged after
    // rounding: -0.0004 and -0.0 both give ".000" with no minus.
    QTest::newRow("-.000 negative keeps its sign") << -0.086957 << "-.000" << "-.087";
    QTest::newRow("-.000 positive has none") << 0.088736 << "-.000" << ".089";
    QTest::newRow("-.000 negative half") << -0.0005 << "-.000" << "-.001";
    QTest::newRow("-.000 negative rounding to zero") << -0.0004 << "-.000" << ".000";
    QTest::newRow("-.000 negative zero") << -0.0 << "-.000" << ".000";
    QTest::newRow("-.000 minus one") << -1.0 << "-.000" << "-1.000";

    QTest::newRow(".000 fraction") << 0.408248 << ".000" << ".408";
    QTest::newRow(".000 one") << 1.0 << ".000" << "1.000";
    QTest::newRow(".000 carry to one") << 0.9995 << ".000" << "1.000";
    QTest::newRow(".000 below the carry") << 0.99949 << ".000" << ".999";

    // A "0" before the point forces the integer digit ("0.50"). "#" after the point marks decimals
    // that are trimmed when zero: 0.5 with ".0##" gives ".5".
    QTest::newRow("0.00 forces the integer digit") << 0.5 << "0.00" << "0.50";
    QTest::newRow(".0## trims optional decimals") << 0.5 << ".0##" << ".5";

    QTest::newRow("nan") << nan << ".000" << "undefined";
    QTest::newRow("+inf") << inf << "####.000" << "undefined";
    QTest::newRow("-inf") << -inf << "-.000" << "undefined";
}

void ConversionsTest::format()
{
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    // The pattern goes in and the result comes out as std::string; the comparison is made on
    // QString so a failure prints both texts.
    QCOMPARE(QString::fromStdString(formatByPattern(value, pattern.toStdString())), text);
}

void ConversionsTest::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    const double inf = std::numeric_limits<double>::infinity();

    // These rows require any leading number to be read and the rest ignored. Empty or blank text
    // gives 0, as do a lone sign, a lone point and the words for hex, infinity and NaN. "2e" reads
    // as 2.
    QTest::newRow("digits") << "1234" << 1234.0;
    QTest::newRow("leading zeros") << "0007" << 7.0;
    QTest::newRow("zero") << "0" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("all blank") << "   " << 0.0;
    QTest::newRow("leading blanks") << "  12" << 12.0;
    QTest::newRow("decimal") << "12.7" << 12.7;
    QTest::newRow("negative decimal") << "-3.7" << -3.7;
    QTest::newRow("plus sign") << "+5" << 5.0;
    QTest::newRow("point first") << ".5" << 0.5;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    QTest::newRow("exponent with sign") << "25E-1" << 2.5;
    QTest::newRow("exponent without digits") << "2e" << 2.0;
    QTest::newRow("trailing letters") << "12ab" << 12.0;
    QTest::newRow("letters only") << "abc" << 0.0;
    QTest::newRow("sign only") << "-" << 0.0;
    QTest::newRow("point only") << "." << 0.0;
    QTest::newRow("no hexadecimal") << "0x1F" << 0.0;
    QTest::newRow("no infinity word") << "inf" << 0.0;
    QTest::newRow("no nan word") << "nan" << 0.0;
    // Overflow must give a signed infinity rather than an error, and underflow "1e-999" must give
    // 0.
    QTest::newRow("beyond double range") << "1e999" << inf;
    QTest::newRow("beyond double range, negative") << "-1e999" << -inf;
    QTest::newRow("below double range") << "1e-999" << 0.0;
    QTest::newRow("large") << "9e99" << 9e99;
}

void ConversionsTest::parse()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    // QCOMPARE on doubles is fuzzy in Qt, so "12.7" need not match 12.7 bit for bit; infinities
    // still compare equal to themselves.
    QCOMPARE(parseLeadingNumber(text.toStdString()), value);
}

void ConversionsTest::integers()
{
    // The int64 minimum has no positive counterpart, so negating it would overflow; the row
    // requires all of its digits with the sign.
    QCOMPARE(integerText(0), std::string("0"));
    QCOMPARE(integerText(1234567), std::string("1234567"));
    QCOMPARE(integerText(-42), std::string("-42"));
    QCOMPARE(integerText(std::numeric_limits<std::int64_t>::min()), std::string("-9223372036854775808"));
}

// No QApplication is built, which the conversions do not need.
QTEST_APPLESS_MAIN(ConversionsTest)
#include "conversions_test.moc"
