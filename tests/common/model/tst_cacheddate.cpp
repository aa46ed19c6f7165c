#include "NuvTest.h"

#include "common/model/CachedDate.h"

#include <thread>
#include <vector>

// The date values are taken once per process, so this executable starts its clock a moment
// before a new year and makes the first use itself, from several threads at once.
class TestCachedDate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { platform::Clock::setFake(QDateTime(QDate(2019, 12, 31), QTime(23, 59, 58))); }

    void firstUseFromSeveralThreadsAgrees()
    {
        std::vector<CachedDateComponents> seen(8);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < seen.size(); ++i)
            threads.emplace_back([&seen, i] { seen[i] = cachedTodayComponents(); });
        for (auto &t : threads)
            t.join();
        for (const auto &c : seen) {
            QCOMPARE(c.year, 2019);
            QCOMPARE(c.month, 12);
            QCOMPARE(c.day, 31);
        }
    }

    void valuesStayAfterMidnightAndTheNewYear()
    {
        const QDateTime first = cachedToday();
        platform::Clock::advance(5 * 1000);
        QCOMPARE(platform::Clock::now().date(), QDate(2020, 1, 1));
        QCOMPARE(cachedToday(), first);
        QCOMPARE(cachedToday().date(), QDate(2019, 12, 31));
        const CachedDateComponents c = cachedTodayComponents();
        QCOMPARE(c.year, 2019);
        QCOMPARE(c.month, 12);
        QCOMPARE(c.day, 31);
        QVERIFY(cachedCalendar().isGregorian());
    }
};

NUV_TEST_MAIN(TestCachedDate)
#include "tst_cacheddate.moc"
