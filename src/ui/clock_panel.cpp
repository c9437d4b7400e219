// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock_panel.h"

#include "bevel_label.h"
#include "figure_measures.h"
#include "image_widget.h"
#include "window_style.h"

#include <QLabel>
#include <QProgressBar>

namespace {

// Builds one side's panel once in the constructor and afterwards only updates it. Show is the way
// in: it sets the bar on each call, but compares colour, texts and caption with what was last
// drawn and touches those widgets only on a difference. Each remembered value has its own valid
// flag, so the first call draws even if the view equals the initial values. DrawTexts sets the
// figures first and then has CentreFigures fit and place them.
QColor ColorOf(Rgb c)
{
    return QColor(c.r, c.g, c.b);
}

} // namespace

ClockPanel::ClockPanel(int side, int left, QWidget* parent)
    : QFrame(parent)
{
    setGeometry(left, 60, 360, 280);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
    SetBackground(this, ColorOf(kMainTimeColor));

    // Created before the other children: siblings stack in the order they are made, so the
    // caption, figures, bar and used line lie over the picture.
    Picture = new TImage(this);
    Picture->setGeometry(1, 1, width() - 2, height() - 2);
    Picture->setAccessibleName(QStringLiteral("背景画像"));
    Caption = MakeLabel(this, side == kSente ? QStringLiteral("先手") : QStringLiteral("後手"), 35, true);
    QFont f = Caption->font();
    f.setUnderline(true);
    Caption->setFont(f);
    Caption->move(3, 10);
    FitToText(Caption);
    Figures = new TBevelLabel(this);
    Figures->setFont(KurenaiFont(72, true));
    SetTextColor(Figures, ColorOf(kSilver));
    Figures->SetShadowColor(QColor(128, 128, 128));
    Figures->SetBevelWidth(5);
    Figures->SetColorBrend(false);
    Figures->move(16, 70);
    Figures->SetCaption(QStringLiteral("00:00:00"));
    Bar = new QProgressBar(this);
    Bar->setGeometry(16, 170, 325, 20);
    Bar->setRange(0, 60);
    Bar->setValue(60);
    Bar->setTextVisible(false);
    Bar->hide();
    // Measured once for each pattern of figures, not every second.
    Used = MakeLabel<TFigureLabel>(this, QStringLiteral("今回消費 00:00:00"), 27);
    SetTextColor(Used, Qt::white);
    Used->move(115, 230);
    FitToText(Used);

    if (side == kSente) {
        SetTextColor(Caption, QColor(0, 255, 0));
        Bar->setStyleSheet(QStringLiteral("QProgressBar{background:black;border:0px}QProgressBar::chunk{background:yellow}"));
    } else {
        SetTextColor(Caption, QColor(255, 255, 0));
        Caption->setAutoFillBackground(true);
        Bar->setStyleSheet(QStringLiteral("QProgressBar{border:0px}QProgressBar::chunk{background:yellow}"));
    }
}

void ClockPanel::Show(const PanelView& view)
{
    Bar->setVisible(view.barShown);
    // -1 gives the maximum, 60, while 0 is a real value and shows an empty bar.
    Bar->setValue(view.progress < 0 ? Bar->maximum() : view.progress);
    // A new palette repaints the figures whole: only when the side to move changes.
    if (!colorValid_ || view.figureColor != shownColor_) {
        shownColor_ = view.figureColor;
        colorValid_ = true;
        SetTextColor(Figures, ColorOf(view.figureColor));
    }
    DrawTexts(view.texts);
    if (!captionValid_ || view.caption != shownCaption_) {
        shownCaption_ = view.caption;
        captionValid_ = true;
        Caption->setText(view.caption);
        Caption->adjustSize();
    }
}

void ClockPanel::DrawTexts(const PanelTexts& t)
{
    // A change of underLimit alone must also get through, since it switches the background.
    if (drawnValid_ && drawn_.figures == t.figures && drawn_.usedLine == t.usedLine && drawn_.underLimit == t.underLimit)
        return;
    drawn_ = t;
    drawnValid_ = true;
    if (t.underLimit) {
        // The picture covers all but the panel's edge, so the limit colour shows only once it is
        // hidden.
        Picture->hide();
        SetBackground(this, ColorOf(kLimitColor));
    } else {
        SetBackground(this, ColorOf(kMainTimeColor));
        Picture->show();
    }
    Used->setVisible(!t.usedLine.empty());
    Figures->SetCaption(QString::fromStdString(t.figures));
    CentreFigures(t);
    // Only the letters that changed are repainted, with what lies beneath them.
    SetFiguresText(Used, QString::fromStdString(t.usedLine));
}

void ClockPanel::CentreFigures(const PanelTexts& t)
{
    // Up to 9999:59:59 in the figures and 今回消費 9999:59:59 below them fit the panel.
    static constexpr int kMargin = 6;
    // In a panel 360 wide the figures get 348 pixels; the used line, starting at 115, gets 239.
    FitTextWidth(Figures, QString::fromStdString(t.figures), width() - 2 * kMargin);
    if (!t.usedLine.empty())
        FitTextWidth(Used, QString::fromStdString(t.usedLine), width() - Used->x() - kMargin);
    // The width is read after the fitting: figures 300 wide land at x = 30.
    Figures->move((width() - Figures->width()) / 2, Figures->y());
}
