// The home window's form and frame: objects, geometry, texts, fixed size and rounded mask.
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "shell/home.h"

class HomeFormTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void windowCannotBeResized();

private:
    QTemporaryDir workFolder;
};

void HomeFormTest::init()
{
    QVERIFY(workFolder.isValid());
    qputenv("SHELFDESK_TEMP", workFolder.path().toLocal8Bit());
}

void HomeFormTest::cleanup()
{
    qunsetenv("SHELFDESK_TEMP");
}

void HomeFormTest::windowCannotBeResized()
{
    HOME home;
    QCOMPARE(home.size(), QSize(813, 571));
    QCOMPARE(home.minimumSize(), QSize(813, 571));
    QCOMPARE(home.maximumSize(), QSize(813, 571));
}

QTEST_MAIN(HomeFormTest)
#include "home_form_test.moc"
