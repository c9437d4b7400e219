// SPDX-License-Identifier: GPL-3.0-or-later
// The hint line's texts and the stop button's two captions, which double as its state.
#pragma once
#include <QString>

inline const QString kStartHint =
    QStringLiteral("画面上のどこかをクリックすれば対局を開始します。\n[Enter]キー押下でも対局を開始します。");
inline const QString kPausedHint = QStringLiteral("[時計スタート]ボタンを押せば対局を再開します。");
// A time over the players have not ended: a press goes on with the game; the players'
// own keys do nothing until the arbiter has put the time right.
inline const QString kTimeOverHint =
    QStringLiteral("時間切れです。画面のクリックか[Enter]キーで手番を変えると、対局を続けます。");
inline const QString kTimeOverPlayerKeysHint =
    QStringLiteral("時間切れです。対局を続けるときは、時計を止めて[時間の修正]で時間を直してから再開してください。");
inline const QString kEndedHint = QStringLiteral("メニューの[時計リセット]をクリックすれば対局を開始できます。");
inline const QString kStopCaption = QStringLiteral("時計ストップ");
inline const QString kStartCaption = QStringLiteral("時計スタート");
// The text of the menu's blank rows, which the style draws as empty space.
inline const QString kMenuSpacerText = QStringLiteral(" ");
