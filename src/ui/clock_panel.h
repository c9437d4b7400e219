// SPDX-License-Identifier: GPL-3.0-or-later
// One side's clock on the main window: the background picture, the player's caption, the
// figures, the whole-minute bar and the time the move under way has used, drawn from the
// game's view of that side. A side is measured and repainted only when what it shows
// changes: most seconds change one side's figures, and only their digits.
#pragma once
#include "../clock/game_fields.h"
#include "../clock/time_display.h"

#include <QFrame>
#include <QString>

class QLabel;
class QProgressBar;
class TBevelLabel;
class TImage;

// What a panel shows, from the game.
struct PanelView {
    PanelTexts texts;
    QString caption;  // "先手 山田"
    Rgb figureColor;  // the side to move's colour, silver for the other
    bool barShown = false;
    int progress = -1; // the minute bar's value; -1 full
};

class ClockPanel : public QFrame {
public:
    // `side` is kSente or kGote: 先手's caption is green, 後手's yellow on its own ground.
    ClockPanel(int side, int left, QWidget* parent);

    void Show(const PanelView& view);
    // Fits the figures and the used line to the panel (after its size or font changed)
    // and puts the figures in its middle.
    void CentreFigures(const PanelTexts& texts);

    TImage* Picture = nullptr;
    QLabel* Caption = nullptr;
    TBevelLabel* Figures = nullptr;
    QProgressBar* Bar = nullptr;
    QLabel* Used = nullptr;

private:
    void DrawTexts(const PanelTexts& texts);
    PanelTexts drawn_;
    bool drawnValid_ = false;
    Rgb shownColor_;
    bool colorValid_ = false;
    QString shownCaption_;
    bool captionValid_ = false;
};
