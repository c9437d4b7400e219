// SPDX-License-Identifier: GPL-3.0-or-later
// kurenai-artwork OUTDIR: draws the pictures of the Data folder and the move
// sound (as WAV, for the build to encode) into OUTDIR.
// kurenai-artwork --emblem PIXELS FILE: draws only the emblem at that size (the
// application icon of the package).
// kurenai-artwork --emblem-svg FILE: the emblem as SVG (the scalable application icon).

#include "click_sound.h"
#include "emblem.h"
#include "marks.h"
#include "pieces.h"
#include "skies.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <cstdio>
#include <functional>
#include <utility>

// Picks one of three modes from the argument count and the first argument, and each mode returns
// on its own. The folder mode creates the directory if needed, saves the pictures in table order
// and writes the sound last; it stops at the first failure and leaves the files already written.
// Status 2 means wrong usage, 1 a failure and 0 success. A missing font ends the process from
// inside the drawing calls.
int main(int argc, char** argv)
{
    // Must exist before any font is used. It also takes Qt's own options out of argv, so the
    // counts below see only what remains.
    QGuiApplication application(argc, argv);
    if (argc == 4 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--emblem")) {
        const int pixels = QString::fromLocal8Bit(argv[2]).toInt();
        // toInt() gives 0 for text that is no number, which fails the lower bound. The range is
        // tested before drawing, so the oversampled canvas never exceeds 4096 × 4096.
        if (pixels < 16 || pixels > 1024 || !emblem(pixels).save(QString::fromLocal8Bit(argv[3]), "PNG")) {
            std::fprintf(stderr, "kurenai-artwork: cannot write the %s px emblem to %s\n", argv[2], argv[3]);
            return 1;
        }
        return 0;
    }
    if (argc == 3 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--emblem-svg")) {
        QFile file(QString::fromLocal8Bit(argv[2]));
        const QByteArray svg = emblemSvg().toUtf8();
        // A short write counts as a failure too, as does the -1 that write() returns on error.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(svg) != svg.size()) {
            std::fprintf(stderr, "kurenai-artwork: cannot write the SVG emblem to %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: kurenai-artwork OUTDIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "kurenai-artwork: cannot create %s\n", argv[1]);
        return 1;
    }

    // The lambdas put off the drawing until the loop reaches each entry, so one picture is held at
    // a time.
    const std::pair<QString, std::function<QImage()>> pictures[] = {
        {QStringLiteral("Blue0.png"), [] { return daySky(0); }},
        {QStringLiteral("Blue1.png"), [] { return daySky(1); }},
        {QStringLiteral("星空0.png"), [] { return nightSky(0); }},
        {QStringLiteral("星空1.png"), [] { return nightSky(1); }},
        {QStringLiteral("歩(表).png"), [] { return pawn(PawnSide::FaceUp); }},
        {QStringLiteral("歩(裏).png"), [] { return pawn(PawnSide::Reversed); }},
        {QStringLiteral("menu.png"), [] { return menuIcon(); }},
        {QStringLiteral("teban.png"), [] { return turnMarker(); }},
        {QStringLiteral("emblem.png"), [] { return emblem(); }},
    };
    for (const auto& [name, draw] : pictures) {
        if (!draw().save(out.filePath(name), "PNG")) {
            std::fprintf(stderr, "kurenai-artwork: cannot write %s\n", qPrintable(out.filePath(name)));
            return 1;
        }
    }

    const QString wav = out.filePath(QStringLiteral("decision2.wav"));
    if (!writeWav(wav.toStdString(), pieceClick(), clickSampleRate)) {
        std::fprintf(stderr, "kurenai-artwork: cannot write %s\n", qPrintable(wav));
        return 1;
    }
    return 0;
}
