// The text slots of the panel's tables and the settings file za: what a slot holds of a text, how
// za is written whole and read back, and a failed write that leaves the file saved before.
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

#include "conversion/setting.h"
#include "conversion/settings_file.h"
#include "panel_fixture.h"

class SettingsFileTest : public QObject {
    Q_OBJECT

private slots:
    void slotTexts_data();
    void slotTexts();
    void fileHoldsValueSlotsZeroTo22();
    void fileIsReplacedWhole();
    void unwritableFileReportsFailure();
    void writeCutShortLeavesTheFileSavedBefore();
    void readingSplitsAtEveryBacktick_data();
    void readingSplitsAtEveryBacktick();
    void backticksInsideValuesComeBack();
    void readingStopsAtWhatTheSlotsHold();
};

void SettingsFileTest::slotTexts_data()
{
    QTest::addColumn<QString>("kind");  // "option": copied as it is; "value": stored with its backtick
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("held");

    QTest::newRow("option as UTF-8") << "option"
                                     << "-title \"Søren 書\" " << QByteArray("-title \"Søren 書\" ");
    QTest::newRow("value with its backtick") << "value"
                                             << "Søren" << QByteArray("Søren`");
    QTest::newRow("empty value") << "value"
                                 << "" << QByteArray("`");
    QTest::newRow("backticks in a value") << "value"
                                          << "`a`b`" << QByteArray("`a`b``");
    QTest::newRow("backtick in an option") << "option"
                                           << "a`b" << QByteArray("a`b");
    // A zero byte would end the slot's string, the value's backtick with it.
    QTest::newRow("zero in a value") << "value" << QString("a") + QChar(0) + "b" << QByteArray("ab`");
    QTest::newRow("zero in an option") << "option" << QString("a") + QChar(0) + "b" << QByteArray("ab");

    // 4095 bytes fit with the terminating zero; a value keeps one of them for its backtick.
    QTest::newRow("option that fits") << "option" << QString(4095, 'o') << QByteArray(4095, 'o');
    QTest::newRow("option one byte over") << "option" << QString(4096, 'o') << QByteArray(4095, 'o');
    QTest::newRow("value that fits") << "value" << QString(4094, 'v') << QByteArray(4094, 'v') + '`';
    QTest::newRow("long value") << "value" << QString(9000, 'v') << QByteArray(4094, 'v') + '`';
    // Never half a character: two-, three- and four-byte characters across the end of the slot.
    QTest::newRow("two-byte characters") << "option" << QString(3000, QChar(0xE9))
                                         << QString(2047, QChar(0xE9)).toUtf8();
    QTest::newRow("three-byte characters in a value")
        << "value" << QString("a") + QString(2000, QChar(0x66F8)) << "a" + QString(1364, QChar(0x66F8)).toUtf8() + '`';
    QTest::newRow("four-byte characters")
        << "option" << QString("ab") + QString::fromUcs4(std::u32string(1100, U'\U0001F4D6').c_str())
        << "ab" + QString::fromUcs4(std::u32string(1023, U'\U0001F4D6').c_str()).toUtf8();
}

void SettingsFileTest::slotTexts()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QByteArray, held);
    // Bytes after the slot show whether a write went beyond it.
    struct {
        TextSlot slot;
        std::array<char, 64> after;
    } guarded{};
    guarded.slot.fill('#');
    guarded.after.fill('#');
    if (kind == "option")
        copy_to_slot(guarded.slot, to_local_chars(text));
    else
        store_value(guarded.slot, text);
    QCOMPARE(slot_bytes(guarded.slot), held);
    QCOMPARE(guarded.slot[static_cast<size_t>(held.size())], '\0');
    QVERIFY(std::all_of(guarded.after.begin(), guarded.after.end(), [](char c) { return c == '#'; }));
}

void SettingsFileTest::fileHoldsValueSlotsZeroTo22()
{
    PanelFixture fixture;
    QVERIFY(fixture.isValid());
    std::array<TextSlot, kSlotCount> values{};
    store_value(values[0], "Title");
    store_value(values[1], "");
    store_value(values[18], "12");
    store_value(values[kColorModeSlot], "customizeColor");
    // Slots past 22 are never saved.
    store_value(values[23], "unsaved");
    QVERIFY(writeSettingsFile(fixture.zaPath(), values));
    QCOMPARE(fixture.za(), QByteArray("Title``") + QByteArray(16, '`') + "12```customizeColor``");
    QCOMPARE(readSettingsFile(fixture.zaPath()).size(), 24);
}

void SettingsFileTest::fileIsReplacedWhole()
{
    PanelFixture fixture;
    QVERIFY(fixture.isValid());
    QVERIFY(fixture.writeZa(QByteArray(10000, 'x')));
    std::array<TextSlot, kSlotCount> values{};
    QVERIFY(writeSettingsFile(fixture.zaPath(), values));
    QCOMPARE(fixture.za(), QByteArray(23, '`'));
    // The temporary file it was written under is gone.
    QCOMPARE(QDir(QFileInfo(fixture.zaPath()).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"za"});
}

void SettingsFileTest::unwritableFileReportsFailure()
{
    PanelFixture fixture;
    QVERIFY(fixture.isValid());
    std::array<TextSlot, kSlotCount> values{};
    // A file stands where the folder of za should be: writing there fails even for root.
    QVERIFY(fixture.writeZa("a file"));
    QVERIFY(!writeSettingsFile(fixture.zaPath() + "/za", values));
}

// The settings saved before survive a write cut short, as by a full disk.
void SettingsFileTest::writeCutShortLeavesTheFileSavedBefore()
{
    PanelFixture fixture;
    QVERIFY(fixture.isValid());
    const QByteArray before = zaOf(blankValues({{0, "Saved before"}}));
    QVERIFY(fixture.writeZa(before));
    const auto panel = fixture.makePanel();
    field<QLineEdit>(*panel, "lineEdit_title")->setText(QString(200, 'n'));
    {
        const FileSizeLimit limit(64);
        QVERIFY(limit.applied);
        panel->save_set();
    }
    QCOMPARE(fixture.za(), before);
    QCOMPARE(QDir(QFileInfo(fixture.zaPath()).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"za"});
    // Once the disk has room, the next save writes the new settings.
    panel->save_set();
    QVERIFY(fixture.za().startsWith(QByteArray(200, 'n') + '`'));
}

void SettingsFileTest::readingSplitsAtEveryBacktick_data()
{
    QTest::addColumn<QByteArray>("content");  // null: no file
    QTest::addColumn<QStringList>("sections");

    QTest::newRow("no file") << QByteArray() << QStringList{""};
    QTest::newRow("empty file") << QByteArray("") << QStringList{""};
    QTest::newRow("one value") << QByteArray("a`") << QStringList{"a", ""};
    QTest::newRow("blank values") << QByteArray("``b`") << QStringList{"", "", "b", ""};
    QTest::newRow("no closing backtick") << QByteArray("a`b") << QStringList{"a", "b"};
    QTest::newRow("UTF-8") << QByteArray("Søren`書`") << QStringList{"Søren", "書", ""};
    QTest::newRow("up to the first zero byte") << QByteArray("a`b\0c`d`", 8) << QStringList{"a", "b"};
    QTest::newRow("escaped backticks") << QByteArray("a\xFF" "b`\xFF`") << QStringList{"a`b", "`", ""};
    QTest::newRow("at most 30 sections") << QByteArray(40, '`') << QStringList(30);
}

void SettingsFileTest::readingSplitsAtEveryBacktick()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, sections);
    PanelFixture fixture;
    QVERIFY(fixture.isValid());
    if (!content.isNull())
        QVERIFY(fixture.writeZa(content));
    QCOMPARE(readSettingsFile(fixture.zaPath()), sections);
}

// Paths may hold the file's separator; it is escaped on the way out, so no later value moves.
void SettingsFileTest::backticksInsideValuesComeBack()
{
    PanelFixture fixture;
    QVERIFY(fixture.isValid());
    std::array<TextSlot, kSlotCount> values{};
    store_value(values[0], "Tide`s End");
    store_value(values[kCoverSlot], "/pics/`cover`.png");
    store_value(values[kOutputFolderSlot], "/out/tick`dir`");
    store_value(values[kColorModeSlot], "customizeColor");
    QVERIFY(writeSettingsFile(fixture.zaPath(), values));
    QCOMPARE(fixture.za().count('`'), 23);
    const QStringList sections = readSettingsFile(fixture.zaPath());
    QCOMPARE(sections.size(), 24);
    QCOMPARE(sections[0], "Tide`s End");
    QCOMPARE(sections[kCoverSlot], "/pics/`cover`.png");
    QCOMPARE(sections[kOutputFolderSlot], "/out/tick`dir`");
    QCOMPARE(sections[kColorModeSlot], "customizeColor");
}

// No file written from the slots is longer: the rest of a larger one is never read.
void SettingsFileTest::readingStopsAtWhatTheSlotsHold()
{
    PanelFixture fixture;
    QVERIFY(fixture.isValid());
    QVERIFY(fixture.writeZa(QByteArray(kSettingsFileLimit, 't') + "`beyond`"));
    QCOMPARE(readSettingsFile(fixture.zaPath()), QStringList{QString(kSettingsFileLimit, 't')});
    QCOMPARE(kSettingsFileLimit, 23 * 4095);
}

QTEST_MAIN(SettingsFileTest)
#include "settings_file_test.moc"
