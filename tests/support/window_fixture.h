// SPDX-License-Identifier: GPL-3.0-or-later
// A main window in a program folder of its own, with the test voice in "f1", a voice
// without its release entry point in "f2", a settable clock and recording desktop
// services. Needs a QApplication (see qt_test_main.cpp).
#pragma once
#include "clock_driver.h"
#include "fake_desktop_services.h"
#include "fake_time_source.h"
#include "fake_voice.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <filesystem>
#include <memory>

#ifndef TEST_VOICE_LIBRARY
#error "TEST_VOICE_LIBRARY must name the built test voice"
#endif
#ifndef TEST_BROKEN_VOICE_LIBRARY
#error "TEST_BROKEN_VOICE_LIBRARY must name the voice without a release entry point"
#endif

class WindowFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        folda = folder.path() + u'/';
        programFolder = QFile::encodeName(folda).toStdString();
        installVoice("f1", TEST_VOICE_LIBRARY);
        installVoice("f2", TEST_BROKEN_VOICE_LIBRARY);
        installPictures();
        voice = std::make_unique<FakeVoice>((folda + "f1/libkoe.so").toStdString());
        time.setTime(9, 30);
    }

    void TearDown() override { window.reset(); }

    void installVoice(const char* sub, const char* library)
    {
        QDir(folda).mkpath(sub);
        ASSERT_TRUE(QFile::copy(library, folda + sub + "/libkoe.so"));
    }

    // The four panel pictures, so that a window opens without a missing-picture report.
    void installPictures()
    {
        QDir(folda).mkpath("Data");
        for (const char* name : {"Blue0.png", "Blue1.png", "星空0.png", "星空1.png"}) {
            QImage picture(4, 4, QImage::Format_RGB32);
            picture.fill(Qt::darkBlue);
            ASSERT_TRUE(picture.save(folda + "Data/" + QString::fromUtf8(name)));
        }
    }

    // Builds the window now; tests may prepare the folder first.
    TFormMain& open()
    {
        window = std::make_unique<TFormMain>(services, time, programFolder);
        return *window;
    }

    // Builds the window, shows it as the active window, lets its first idle moment pass
    // and waits for the rest of the start-up, which follows the first paint.
    TFormMain& shown()
    {
        TFormMain& w = open();
        w.show();
        QApplication::setActiveWindow(&w);
        QCoreApplication::processEvents();
        QElapsedTimer waited;
        waited.start();
        while (!w.IsStartUpFinished() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return w;
    }

    // The window now open, as a test drives it.
    ClockDriver driver() const { return *window; }

    QTemporaryDir folder;
    QString folda;
    // What the window is given: `folda` as bytes, unless a test moves it elsewhere.
    std::filesystem::path programFolder;
    FakeDesktopServices services;
    FakeTimeSource time;
    std::unique_ptr<FakeVoice> voice;
    std::unique_ptr<TFormMain> window;
};
