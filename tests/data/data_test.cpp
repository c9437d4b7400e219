// SPDX-License-Identifier: GPL-3.0-or-later
// Checks the generated Data folder and ReadMe.txt as the program will use them:
// the right files at the right sizes, pictures that show what they should,
// a move sound of the right length and level, and usage notes that match the menu.

#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <ostream>
#include <regex>
#include <string>

namespace {

// Opens the generated files from the source tree's Data folder and judges them by measurement, not
// against reference copies. Images come in through picture(), which gives them one pixel format.
// countPixels() and meanLightness() then reduce them to numbers, and the ink predicates say which
// colours count. The sound goes through the sox program, whose printed statistics soxStats() turns
// into a map. The tests share nothing but this path and the helpers, so they can run in any order.
const QString dataDir = QStringLiteral(KURENAI_DIR "/Data/");

// An unreadable file gives a null image, which the conversion passes on, so isNull() in the caller
// still tells. The common format also matters for comparing two pictures: QImage takes images of
// different formats as different, whatever they show.
QImage picture(const char* name)
{
    return QImage(dataDir + QString::fromUtf8(name)).convertToFormat(QImage::Format_ARGB32);
}

// Gives 0 for a null image, since neither loop runs.
int countPixels(const QImage& image, const std::function<bool(QColor)>& wanted)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += wanted(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

// Averages HSL lightness, (max + min) / 2 of the channels, and scales it from 0..1 to 0..255.
// Alpha plays no part. A null image gives 0 / 0, a NaN, which fails the upper bounds it is tested
// against.
double meanLightness(const QImage& image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += image.pixelColor(x, y).lightnessF();
    return 255.0 * sum / (image.width() * image.height());
}

// The two inks leave a gap, so a pixel with red 100 is neither. Soft edges with alpha 200 or less
// are not counted, which keeps blended outline pixels out of the counts that must be exactly 0.
bool isRedInk(QColor c) { return c.alpha() > 200 && c.red() > 150 && c.green() < 70 && c.blue() < 70; }
bool isBlackInk(QColor c) { return c.alpha() > 200 && c.red() < 70 && c.green() < 70 && c.blue() < 70; }

struct PictureCase {
    const char* id; // a test name may not hold the Japanese file name
    const char* name;
    QSize size;
    // True asks only for a clear corner pixel; false asks for full opacity in the whole picture.
    bool transparentGround;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PictureCase. Without it, a failure would print the struct as raw bytes.
void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.id; }

class DataPicture : public testing::TestWithParam<PictureCase> {};

TEST_P(DataPicture, HasItsSizeAndGround)
{
    const PictureCase& c = GetParam();
    const QImage image = picture(c.name);
    // Fatal, because the pixel reads below need an image that has pixels.
    ASSERT_FALSE(image.isNull()) << c.name << " is missing or unreadable";
    EXPECT_EQ(image.size(), c.size) << c.name;
    const QColor corner = image.pixelColor(0, 0);
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    // The unbraced if and else are fine around these macros: GoogleTest builds them so that the
    // else still belongs to this if.
    if (c.transparentGround)
        EXPECT_EQ(corner.alpha(), 0) << c.name << ": the ground must let the panel show through";
    else
        EXPECT_EQ(countPixels(image, [](QColor p) { return p.alpha() < 255; }), 0) << c.name;
    EXPECT_EQ(centre.alpha(), 255) << c.name;
}

// The last argument turns each id into the test's suffix, as in
// EveryPicture/DataPicture.HasItsSizeAndGround/Day0. Ids must therefore be unique and keep to
// ASCII letters and digits or underscores.
INSTANTIATE_TEST_SUITE_P(EveryPicture, DataPicture,
    testing::Values(PictureCase{"Day0", "Blue0.png", {720, 560}, false},
                    PictureCase{"Day1", "Blue1.png", {720, 560}, false},
                    PictureCase{"Night0", "星空0.png", {720, 560}, false},
                    PictureCase{"Night1", "星空1.png", {720, 560}, false},
                    PictureCase{"PawnFaceUp", "歩(表).png", {100, 110}, true},
                    PictureCase{"PawnReversed", "歩(裏).png", {100, 110}, true},
                    PictureCase{"TurnMarker", "teban.png", {168, 100}, true},
                    PictureCase{"Emblem", "emblem.png", {96, 96}, true}),
    [](const testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.id); });

// The skies carry silver and white figures, so neither may be bright; the day
// must be blue, the night must have stars.
TEST(Skies, DayIsBlueAndCalmNightIsDarkWithStars)
{
    for (const char* name : {"Blue0.png", "Blue1.png"}) {
        const QImage sky = picture(name);
        // Smooth scaling to one pixel gives an average colour of the whole sky. An average of red
        // 40 and blue 120 passes the next check, as 120 > 100.
        const QColor middle = sky.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(0, 0);
        EXPECT_GT(middle.blue(), middle.red() + 60) << name;
        EXPECT_LT(meanLightness(sky), 150) << name;
    }
    for (const char* name : {"星空0.png", "星空1.png"}) {
        const QImage sky = picture(name);
        EXPECT_LT(meanLightness(sky), 60) << name;
        // Stars are counted on their own because a few bright pixels hardly move the mean. More
        // than 50 of the 403200 pixels must be brighter than 200.
        EXPECT_GT(countPixels(sky, [](QColor p) { return p.lightness() > 200; }), 50) << name;
    }
    EXPECT_NE(picture("Blue0.png"), picture("Blue1.png"));
    EXPECT_NE(picture("星空0.png"), picture("星空1.png"));
}

TEST(Pawns, FaceUpInBlackReversedInRed)
{
    const QImage faceUp = picture("歩(表).png");
    const QImage reversed = picture("歩(裏).png");
    // The count proves there is a drawn character in this ink; the zero on the next line proves
    // the other side's ink is wholly absent.
    EXPECT_GT(countPixels(faceUp, isBlackInk), 300);
    EXPECT_EQ(countPixels(faceUp, isRedInk), 0);
    EXPECT_GT(countPixels(reversed, isRedInk), 300);
    EXPECT_EQ(countPixels(reversed, isBlackInk), 0);
    // the pointed top: transparent beside the point, wood just below it
    for (const QImage& piece : {faceUp, reversed}) {
        // The pieces are 100 pixels wide, so x = 49 lies at the middle, under the point, while x =
        // 12 is out to the left where the shoulder slopes away.
        EXPECT_EQ(piece.pixelColor(12, 8).alpha(), 0);
        EXPECT_EQ(piece.pixelColor(49, 14).alpha(), 255);
    }
}

TEST(Marks, MenuIconHasThreeLightBars)
{
    const QImage icon = picture("menu.png");
    ASSERT_EQ(icon.size(), QSize(66, 66));
    int bars = 0;
    bool inBar = false;
    // Walks down the middle column, x = 33, and counts the steps from unlit to lit. A column of
    // dark, lit, lit, dark, lit would give 2, however thick each bar is.
    for (int y = 0; y < icon.height(); ++y) {
        const QColor p = icon.pixelColor(icon.width() / 2, y);
        const bool lit = p.alpha() > 200 && p.lightness() > 200;
        bars += (lit && !inBar) ? 1 : 0;
        // Remembering the last pixel is what makes a thick bar count once.
        inBar = lit;
    }
    EXPECT_EQ(bars, 3);
    EXPECT_EQ(icon.pixelColor(0, 0).alpha(), 0);
}

TEST(Marks, TurnMarkerIsGreenInOrangeAndEmblemIsCrimson)
{
    const QImage marker = picture("teban.png");
    // Green must lead both other channels by more than 60: (40, 160, 60) passes, as 160 exceeds
    // 100 and 120, while a grey or white pixel fails.
    const auto green = [](QColor p) { return p.green() > p.red() + 60 && p.green() > p.blue() + 60; };
    EXPECT_GT(countPixels(marker, green), 500);
    // Five pixels in from the left edge at half height, where the frame is expected. The four
    // bounds below together describe orange: strong red, middling green, little blue.
    const QColor frame = marker.pixelColor(5, marker.height() / 2);
    EXPECT_GT(frame.red(), 200);
    EXPECT_GT(frame.green(), 100);
    EXPECT_LT(frame.green(), 190);
    EXPECT_LT(frame.blue(), 80);

    EXPECT_GT(countPixels(picture("emblem.png"), isRedInk), 300);
}

// Runs sox with the null output -n, so only the statistics are produced. They go to stderr, which
// is why the command joins stderr to the pipe. If the pipe cannot be opened the map is empty, and
// the caller's first check fails.
std::map<std::string, double> soxStats(const std::string& file)
{
    const std::string command = std::string(SOX_EXECUTABLE) + " '" + file + "' -n stats 2>&1";
    std::map<std::string, double> stats;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return stats;
    char line[256];
    // The lazy first group stops before the spaces that lead to the final number, so "Length s
    // 0.180" gives the key "Length s" and 0.18. Lines that do not end in a plain number, such as
    // messages or a value like 7.94k, are skipped.
    const std::regex entry(R"(^(.*?)\s+(-?[0-9.]+)\s*$)");
    while (std::fgets(line, sizeof line, pipe)) {
        std::cmatch m;
        if (std::regex_match(line, m, entry))
            stats[m[1].str()] = std::stod(m[2].str());
    }
    pclose(pipe);
    return stats;
}

// A short knock, loud enough to hear over a quiet room, never clipped.
TEST(MoveSound, IsAShortClickAtAGoodLevel)
{
    const auto stats = soxStats(KURENAI_DIR "/Data/decision2.mp3");
    // Fatal, since at() below would throw on a map without this entry.
    ASSERT_TRUE(stats.count("Length s")) << "sox could not read the move sound";
    EXPECT_GE(stats.at("Length s"), 0.12);
    EXPECT_LE(stats.at("Length s"), 0.25);
    // Levels are in dB below full scale: a peak from -6 to -1 is about 0.50 to 0.89 of the largest
    // amplitude, and an RMS of -40 is 0.01.
    EXPECT_LE(stats.at("Pk lev dB"), -1.0);
    EXPECT_GE(stats.at("Pk lev dB"), -6.0);
    EXPECT_GE(stats.at("RMS lev dB"), -40.0);
}

TEST(ReadMe, IsUtf8AndExplainsEveryMenuItem)
{
    QFile file(QStringLiteral(KURENAI_DIR "/ReadMe.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder does its work when its result is turned into a QString, so hasError() means
    // something only after this line.
    const QString text = utf8(bytes);
    ASSERT_FALSE(utf8.hasError());
    // Matches are exact, so a menu label changed in the program must be changed in the notes and
    // in this list as well.
    for (const char* needle : {"設定", "手番側の時計をクリックしたときだけ手番を変更する", "時計リセット",
                               "先手/後手表示位置交換", "保存された対局状態読み込み", "現在の対局状態保存",
                               "千日手指し直し", "デスクトップにショートカットを作成", "使い方",
                               "バージョン情報", "終了", "時計ストップ", "[Enter]", "Config.ini"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(needle))) << needle;
}

}
