/*
 * Runs text searches over rows held as Windows-1252 bytes and compares the marked places with byte
 * ranges worked out by hand. A pattern or typed text becomes a matcher through RegexMatcher::Make
 * or MakeTextMatcher, and AllMatches collects what it finds. Functions ending in _data fill the
 * table that the test of the same name reads row by row. The tests share no state, so they can run
 * in any order.
 */
#include <QTest>

#include <string>
#include <thread>
#include <vector>

#include "find/RegexMatcher.h"
#include "find/TextMatcherFactory.h"
#include "widgets/LanguageText.h"

using namespace std::string_literals;

// Lets the type serve as a column of a test table. It must stand at global scope and before the
// first addColumn or QFETCH that names the type.
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::vector<TextMatch>)

namespace {

// The count-and-character constructor keeps value 0 as a string of one byte; built from a C string
// it would be empty.
std::string Byte(int value) {
    return std::string(1, static_cast<char>(value));
}

// FindAll fills the vector passed to it. The default limit of 100 is far above what the rows here
// hold, so only a test that passes its own limit is cut short.
std::vector<TextMatch> AllMatches(const ITextMatcher& matcher, std::string_view text,
                                  size_t most = 100) {
    std::vector<TextMatch> found;
    matcher.FindAll(text, found, most);
    return found;
}

}  // namespace

class TextMatcherTest : public QObject {
    Q_OBJECT
  private slots:
    // Match places are byte places only while every byte shows as one UTF-16 unit, the
    // bytes the code page leaves undefined included.
    void EveryByteShowsAsOneUnit() {
        // The letters on both sides show a byte that is dropped (size 2) or widened to two units
        // (size 4). Value 0 is included, as std::string carries it like any other byte.
        for (int value = 0; value < 256; ++value) {
            QCOMPARE(FromCp1252("a" + Byte(value) + "b").size(), 3);
        }
    }

    // The expected pairs are start and end byte places, the end being one past the last byte
    // matched.
    void RegexMarksTheBytesItMatches_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<std::string>("text");
        QTest::addColumn<std::vector<TextMatch>>("expected");
        QTest::newRow("case-blind") << "src=(\\d+\\.){3}\\d+"
                                    << "DROP SRC=10.0.0.7 x"s << std::vector<TextMatch>{{5, 17}};
        // The euro sign is one byte in the row and three in UTF-8.
        QTest::newRow("after a byte shown as a far code point")
            << "drop"
            << "\x80\x80 DROP"s << std::vector<TextMatch>{{3, 7}};
        // Five bytes without a character still take one place each, which puts x at 5.
        QTest::newRow("after undefined bytes")
            << "x"
            << "\x81\x8D\x8F\x90\x9Dx"s << std::vector<TextMatch>{{5, 6}};
        // The pattern names the code point U+009D, so the row holds only if the undefined byte is
        // shown as the code point of its own value.
        QTest::newRow("an undefined byte itself") << "\\x{9D}"
                                                  << "ab\x9D"s << std::vector<TextMatch>{{2, 3}};
        // É is 0xC9 and é is 0xE9, one byte each, so both words are three places long.
        QTest::newRow("accented letters in either case")
            << QString::fromUtf8("été") << "\xC9T\xC9 \xE9t\xE9"s
            << std::vector<TextMatch>{{0, 3}, {4, 7}};
        // É and é differ by 0x20, but Š (0x8A) and š (0x9A) by 0x10, and Ÿ (0x9F) and ÿ (0xFF) by
        // 0x60. Folding case by a fixed distance between bytes would miss these.
        QTest::newRow("Š and Ÿ, which sit apart from their small letters")
            << QString::fromUtf8("šÿ") << "\x8A\x9F"s << std::vector<TextMatch>{{0, 2}};
        // a* also matches nothing at place 0 and at the end of the text; only the run of two
        // letters is a place to mark.
        QTest::newRow("empty matches left out") << "a*"
                                                << "xaax"s << std::vector<TextMatch>{{1, 3}};
        QTest::newRow("none") << "deny"
                              << "allow"s << std::vector<TextMatch>{};
    }

    void RegexMarksTheBytesItMatches() {
        QFETCH(QString, pattern);
        QFETCH(std::string, text);
        QFETCH(std::vector<TextMatch>, expected);
        const auto matcher = RegexMatcher::Make(pattern, nullptr);
        // QVERIFY leaves the test when it fails, so the null matcher is not dereferenced below.
        QVERIFY(matcher);
        QCOMPARE(AllMatches(*matcher, text), expected);
        // Matches has to agree with FindAll: true exactly when at least one place is expected.
        QCOMPARE(matcher->Matches(text), !expected.empty());
    }

    void RegexFindAllStopsAtTheLimit() {
        const auto matcher = RegexMatcher::Make("a", nullptr);
        // The letters stand at 0, 2, 4 and 6; a limit of 2 keeps the first two in text order. The
        // extra parentheses keep the commas in the braces from splitting the macro's arguments.
        QCOMPARE(AllMatches(*matcher, "a a a a", 2), (std::vector<TextMatch>{{0, 1}, {2, 3}}));
    }

    // A row matches when one of its texts does on its own: never by a match that reaches
    // from one text into the next, and anchors hold at each text's ends.
    void ARowMatchesOnlyWithinOneText_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        // The row: time "Jan  1 10:00:00", host "gw", text "drop src=10.0.0.1".
        QTest::newRow("in the text") << "src=10\\.0" << true;
        QTest::newRow("in the time") << "10:00:00$" << true;
        QTest::newRow("a whole host") << "^gw$" << true;
        // [^x] accepts nearly any separator, so this would match if the texts were joined with the
        // host after the text.
        QTest::newRow("from text into host by any character") << "0\\.1[^x]gw" << false;
        QTest::newRow("from text into host by a space") << "1\\sgw" << false;
        // \A holds only at the very start of what is searched, even in multi-line mode, so the
        // host must be searched as a text of its own.
        QTest::newRow("start of the whole text") << "\\Agw" << true;
        QTest::newRow("end of the whole text") << "drop src=10\\.0\\.0\\.1\\z" << true;
        QTest::newRow("nowhere") << "accept" << false;
    }

    void ARowMatchesOnlyWithinOneText() {
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        const auto matcher = RegexMatcher::Make(pattern, nullptr);
        QVERIFY(matcher);
        QCOMPARE(matcher->MatchesAny("Jan  1 10:00:00", "gw", "drop src=10.0.0.1"), matches);
    }

    void AnInvalidRegexIsRefusedWithItsReason() {
        QString error;
        QVERIFY(!RegexMatcher::Make("(drop", &error));
        QVERIFY(!error.isEmpty());
        // The factory refuses a broken expression too, here with no place given for the reason.
        QVERIFY(!MakeTextMatcher("[a-", true, nullptr));
    }

    // A clone owns its expression, so threads can search side by side.
    void ClonesSearchOnThreadsOfTheirOwn() {
        const auto matcher = RegexMatcher::Make("drop.*src=10\\.0\\.0\\.\\d+", nullptr);
        // The clones are made here, before any thread starts, so the threads never touch the
        // matcher they were copied from.
        std::vector<std::unique_ptr<ITextMatcher>> clones;
        for (int i = 0; i < 4; ++i) clones.push_back(matcher->Clone());
        // Sized before the threads start: each thread writes only its own element, and the vector
        // never moves.
        std::vector<int> counts(clones.size());
        std::vector<std::thread> threads;
        for (size_t i = 0; i < clones.size(); ++i) {
            // The index is captured by value because the loop changes it while earlier threads
            // run. The other captures are references, which stay good because the threads are
            // joined below.
            threads.emplace_back([&, i] {
                for (int row = 0; row < 2000; ++row) {
                    // Odd rows match and add 1, even rows add 0: 1000 of the 2000.
                    counts[i] +=
                        clones[i]->Matches(row % 2 ? "DROP IN=eth0 SRC=10.0.0.9" : "ACCEPT");
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
        // QCOMPARE returns on failure, so it waits until all threads are joined; destroying a
        // joinable std::thread ends the program.
        for (int count : counts) QCOMPARE(count, 1000);
    }

    void TypedTextMatchesAsTheRowsShowIt_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("regex");
        QTest::addColumn<std::string>("text");
        QTest::addColumn<bool>("matches");
        // Without the regex flag the dot stands for itself, so it does not match b.
        QTest::newRow("plain text is no expression") << "a.c" << false << "abc"s << false;
        QTest::newRow("plain text found") << "A.C" << false << "xa.cx"s << true;
        QTest::newRow("regex") << "a.c" << true << "abc"s << true;
        QTest::newRow("euro sign") << QString::fromUtf8("5 €") << false << "5 \x80"s << true;
        QTest::newRow("œ in either case")
            << QString::fromUtf8("Œuvre") << false << "\x9Cuvre"s << true;
        QTest::newRow("an undefined byte typed as its code point")
            << QString(QChar(0x81)) << false << "\x81"s << true;
        // U+0080 is no character of the code page, whose byte 0x80 is the euro sign.
        QTest::newRow("U+0080 is not the euro byte")
            << QString(QChar(0x80)) << false << "\x80"s << false;
        // 0xD9 is omega in the Greek code page 1253, and O merely looks like it; neither may count
        // as a match.
        QTest::newRow("a character the code page lacks")
            << QString::fromUtf8("Ω") << false << "\xD9 O"s << false;
        // A question mark is the usual substitute for a character that cannot be converted. With
        // it the typed text would become "a?" and match by mistake.
        QTest::newRow("the lacking character does not match the rest")
            << QString::fromUtf8("aΩ") << false << "a?"s << false;
    }

    void TypedTextMatchesAsTheRowsShowIt() {
        QFETCH(QString, typed);
        QFETCH(bool, regex);
        QFETCH(std::string, text);
        QFETCH(bool, matches);
        const auto matcher = MakeTextMatcher(typed, regex, nullptr);
        // Typed text that can match nothing, such as Ω, still gives a matcher; it just finds no
        // place.
        QVERIFY(matcher);
        QCOMPARE(matcher->Matches(text), matches);
        QCOMPARE(AllMatches(*matcher, text).empty(), !matches);
    }
};

// The class is defined in this source file, so its moc output has to be included after it.
QTEST_MAIN(TextMatcherTest)
#include "TextMatcherTest.moc"
