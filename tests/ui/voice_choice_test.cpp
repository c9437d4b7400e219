// SPDX-License-Identifier: GPL-3.0-or-later
// A voice whose data a distribution has not installed: the settings' list shows it as not
// installed and skips it, and a settings file naming it gets an installed voice with one
// notice that never holds up the window.
#include "ui/config_dialog.h"
#include "window_fixture.h"

#include <QComboBox>
#include <QFile>
#include <QStandardItemModel>
#include <QTest>

namespace {

const QString kFallback =
    QStringLiteral("「女声1」の声のデータ（Debian のパッケージ mbrola-jp2）がインストールされていないため、"
                   "「男声1」でしゃべります。");

class VoiceChoice : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        installVoice("m1", TEST_VOICE_LIBRARY);
        m1 = std::make_unique<FakeVoice>((folda + "m1/libkoe.so").toStdString());
        // What a machine without the non-free area has: the HTS voice and its helper, but no
        // MBROLA voice data.
        writeFile("m1/voice.db", "data");
        writeFile("m1/helper", "#!/bin/sh\n");
        QFile::setPermissions(folda + "m1/helper", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        describe("f1", "engine=mbrola\ndatabase=/nonexistent/mbrola/jp2/jp2\npackage=mbrola-jp2\nprogram=../m1/helper\n");
        describe("f2", "engine=mbrola\ndatabase=/nonexistent/mbrola/jp3/jp3\npackage=mbrola-jp3\nprogram=../m1/helper\n");
        describe("m1", "engine=hts\ndatabase=voice.db\nprogram=helper\npackage=hts-voice-nitech-jp-atr503-m001\n");
        describe("m2", "engine=mbrola\ndatabase=/nonexistent/mbrola/jp1/jp1\npackage=mbrola-jp1\nprogram=../m1/helper\n");
        describe("r1", "engine=mbrola\ndatabase=/nonexistent/mbrola/jp1/jp1\npackage=mbrola-jp1\nprogram=../m1/helper\n");
    }

    void writeFile(const QString& name, const QByteArray& text)
    {
        QDir(folda).mkpath(QFileInfo(folda + name).path());
        QFile file(folda + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    void describe(const char* voice, const QByteArray& ini) { writeFile(QString::fromUtf8(voice) + "/voice.ini", ini); }

    std::unique_ptr<FakeVoice> m1;
};

TEST_F(VoiceChoice, AVoiceWithoutItsDataGivesWayToAnInstalledOneWithOneNotice)
{
    // No settings file: the first voice of the list, 女声1, is the choice.
    ClockDriver w = shown();
    EXPECT_EQ(w.fields().VoiceNo, 2) << "男声1 speaks instead";
    EXPECT_TRUE(w.speech().HasEngine());
    EXPECT_TRUE(services.messages.isEmpty()) << "not the message of a voice that cannot speak at all";
    QCoreApplication::processEvents();
    EXPECT_EQ(services.notices, QStringList{kFallback});

    w.speak("こんなこ'えです。");
    EXPECT_EQ(m1->texts(), std::vector<std::string>{"こんなこ'えです。"});
    EXPECT_TRUE(voice->texts().empty()) << "the missing voice's library says nothing";

    // Loading again (the settings' list) finds the installed voice chosen: no second notice.
    EXPECT_TRUE(w.loadVoice());
    QCoreApplication::processEvents();
    EXPECT_EQ(services.notices.size(), 1);
}

TEST_F(VoiceChoice, AnInstalledChoiceIsKeptWithoutNotice)
{
    // 女声1's data present after all.
    describe("f1", "engine=mbrola\ndatabase=../m1/voice.db\nprogram=../m1/helper\n");
    ClockDriver w = shown();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.fields().VoiceNo, 0);
    EXPECT_TRUE(services.notices.isEmpty());
    w.speak("こんなこ'えです。");
    EXPECT_EQ(voice->texts().size(), 1u);
}

TEST_F(VoiceChoice, TheListShowsVoicesWithoutDataAsNotInstalledAndSkipsThem)
{
    ClockDriver w = shown();
    TFormConfig& d = w.settingsDialog();
    d.Load(window->SettingsNow());
    d.show();
    QApplication::setActiveWindow(&d);
    QCoreApplication::processEvents();

    QComboBox* list = d.ComboBoxVoice;
    const auto* model = qobject_cast<const QStandardItemModel*>(list->model());
    ASSERT_NE(model, nullptr);
    const struct {
        const char* text;
        bool enabled;
    } rows[] = {{"女声1（未インストール）", false},
                {"女声2（未インストール）", false},
                {"男声1", true},
                {"男声2（未インストール）", false},
                {"ロボット（未インストール）", false}};
    ASSERT_EQ(list->count(), 5);
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(list->itemText(row), QString::fromUtf8(rows[row].text)) << row;
        EXPECT_EQ(model->item(row)->isEnabled(), rows[row].enabled) << row;
    }
    EXPECT_EQ(list->currentIndex(), 2);

    // The keyboard passes over them: nothing else can be chosen here.
    for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End}) {
        QTest::keyClick(list, key);
        EXPECT_EQ(list->currentIndex(), 2) << key;
    }
    EXPECT_EQ(w.fields().VoiceNo, 2);

    // Opening again after the data came: the marks go.
    d.close();
    QCoreApplication::processEvents();
    describe("f2", "engine=mbrola\ndatabase=../m1/voice.db\nprogram=../m1/helper\n");
    d.Load(window->SettingsNow());
    d.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(list->itemText(1), "女声2");
    EXPECT_TRUE(model->item(1)->isEnabled());
    EXPECT_EQ(list->itemText(0), "女声1（未インストール）");
}

} // namespace
